// The canned roughing cycle: its record, event line and edit list, and the G-code of its group.

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "events/basic/OvuMillEvent.h"
#include "events/basic/PosnEvent.h"
#include "events/lathe/LatheCycleEvent.h"
#include "events/lathe/LatheTurnEvent.h"
#include "settings/CConfig.h"
#include "tests/events/lathe/LatheFixture.h"

namespace {

// A profile from diameter 20 at Z 0 through the turns' ends, and the chain's positions back to it.
struct CycleShape {
  const char* name;
  std::vector<std::pair<double, double>> turns, positions;
  const char* approach;
  // What Moves() has to return for this shape; left empty where a test checks the G-code in
  // another way.
  std::vector<std::string> moves;
};

class LatheCycles : public LatheEventTest {
protected:
  // Answering the help question on PASSES or PASS_DEPTH stores the depth mode as the default of
  // new cycles. Resetting it to 0 before and after each test keeps the tests independent of their
  // order.
  LatheCycles() { GetConfig().SetDepthOfCutLatheCycle(0); }
  ~LatheCycles() override { GetConfig().SetDepthOfCutLatheCycle(0); }

  static CLatheCycleEvent& Cycle(EventPtr& event) { return As<CLatheCycleEvent>(event); }
  // A cycle starting at (x, z) with its cutting values.
  // A cycle starting at diameter 20, Z 0 with its cutting values: rough with tool 1, finish with 2.
  static EventPtr NewCycle(int passes, double fincut, const char* approach = "Z") {
    EventPtr event = Make(28);
    CLatheCycleEvent& cycle = Cycle(event);
    Put(cycle.XBEG, 20);
    Put(cycle.ZBEG(), 0);
    cycle.PASSES.SetInt(passes);
    cycle.PASSES.SetState(CEventField::eEntered);
    cycle.APPROACH.SetText(approach);
    cycle.APPROACH.SetState(CEventField::eEntered);
    Put(cycle.FINCUT, fincut);
    Put(cycle.SPEED, 800);
    // Mode 2 on a speed selects revolutions per minute, and mode 1 on a feed selects feed per
    // revolution; the record shows them as RPM and FEED_PER_REV.
    cycle.SPEED.SetMode(2);
    Put(cycle.FINSPEED, 1000);
    cycle.FINSPEED.SetMode(2);
    Put(cycle.FEEDRATE, 0.25);
    cycle.FEEDRATE.SetMode(1);
    Put(cycle.FINFEEDRATE, 0.1);
    cycle.FINFEEDRATE.SetMode(1);
    cycle.TOOL.SetInt(1);
    cycle.TOOL.SetState(CEventField::eEntered);
    cycle.FINTOOL.SetInt(2);
    cycle.FINTOOL.SetState(CEventField::eEntered);
    return event;
  }
  // The cycle (unless already there) and its group: the profile's turns and the chain's positions.
  static void AddGroup(CEvent& cycle, const CycleShape& shape, bool withCycle = true) {
    // The order matters: the cycle, the turns of its profile, then the positions of the chain.
    // Callers pass false when the cycle is already in the program, for instance to put a turn of
    // their own between it and the rest. Empty lists add nothing.
    if (withCycle) Add(cycle);
    for (auto [x, z] : shape.turns) AddTurn(x, z);
    for (auto [x, z] : shape.positions) AddPosition(x, z);
  }
  // X is a diameter, and the event's Y field holds Z. The profile starts at the cycle's XBEG and
  // ZBEG and each turn goes on from the last one, so only the end is given.
  static void AddTurn(double x, double z) {
    EventPtr event = Make(31);
    auto& turn = As<CLatheG201Event>(event);
    Put(turn.END.X, x);
    Put(turn.END.Y, z);
    Add(*event);
  }
  static void AddPosition(double x, double z) {
    EventPtr event = Make(29);
    auto& position = As<CLatheG200Event>(event);
    Put(position.END.X, x);
    Put(position.END.Y, z);
    Add(*event);
  }
};

// The moves of the G-code, one "G0 x z" or "G1 x z" (x the radius) per move, and the tool changes.
std::vector<std::string> Moves(const std::string& gcode) {
  std::vector<std::string> moves;
  std::istringstream in(gcode);
  // The leading space makes the search match the start of a word, and at + 2 skips that space and
  // the letter. A missing word reads as 0, so a move without X cannot be told from a move to X 0.
  const auto word = [](const std::string& line, const char* name) {
    const size_t at = line.find(std::string(" ") + name);
    return at == std::string::npos ? 0.0 : std::strtod(line.c_str() + at + 2, nullptr);
  };
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("T", 0) == 0) {
      moves.push_back(line);
      continue;
    }
    if (line.rfind("G0 ", 0) != 0 && line.rfind("G1 ", 0) != 0 && line.rfind("G2 ", 0) != 0 &&
        line.rfind("G3 ", 0) != 0)
      continue;
    char text[64];
    // The G-code's Y holds the lathe's Z, and arcs keep just their end point. Adding 0.0 turns a
    // rounded -0 into 0; %g would print it as "-0" and the comparison of strings would fail.
    std::snprintf(text, sizeof text, "%s %g %g", line.substr(0, 2).c_str(),
                  std::round(word(line, "X") * 1000) / 1000 + 0.0,
                  std::round(word(line, "Y") * 1000) / 1000 + 0.0);
    moves.push_back(text);
  }
  return moves;
}

// Worked numbers: diameter 30 stock, radius 10.6 = 10 + the 0.2 allowance + the 0.4 nose radius of
// tool 1, three passes over the 4.4 of material (depth 1.467 along Z, 3.133 along X); the sharp finish
// tool 2 runs on the profile itself.
TEST_F(LatheCycles, RoughsBetweenProfileAndChainThenFinishes) {
  // The rough levels step in from 15 by 1.467: 13.533, 12.067 and 10.6. The cut at 13.533 ends at
  // Z -14.725 and not at -14.4 because it meets the arc of radius 0.6 round the corner (13, -15):
  // the root of 0.36 - 0.533 * 0.533 is 0.275, and -15 + 0.275 = -14.725. The bore counts the
  // other way, from 5 to 6.467, 7.933 and 9.4, and its stand-off of 0.508 goes inwards to 4.492.
  const CycleShape shapes[] = {
      {"shoulder turned along Z",
       {{20, -15}, {26, -15}, {26, -30}, {30, -30}},
       {{30, 0}, {20, 0}},
       "Z",
       {"T1", "G0 15.508 0.508", "G0 13.533 0.508", "G1 13.533 -14.725", "G0 15 0.508", "G0 12.067 0.508",
        "G1 12.067 -14.4", "G0 13.533 0.508", "G0 10.6 0.508", "G1 10.6 -14.4", "G0 12.067 0.508",
        // The profile pass: in from the lead direction, round the shoulder's corner.
        "G0 12.067 0.908", "G0 10.6 0.908", "G1 10.6 0", "G1 10.6 -14.4", "G1 13 -14.4", "G2 13.6 -15",
        "G1 13.6 -29.4", "G1 15 -29.4", "G0 15.508 -29.4", "G0 15.508 0", "G0 15.508 0",
        // The finish tool on the profile.
        "T2", "G0 15.508 0.908", "G0 10 0.908", "G1 10 0", "G1 10 -15", "G1 13 -15", "G1 13 -30", "G1 15 -30",
        "G0 15 0", "G0 15.508 0"}},
      {"shoulder faced along X",
       {{20, -10}, {30, -10}},
       {{30, 0}, {20, 0}},
       "X",
       {"T1", "G0 15.508 0.508", "G0 15.508 -3.133", "G1 10.6 -3.133", "G0 15.508 0", "G0 15.508 -6.267",
        "G1 10.6 -6.267", "G0 15.508 -3.133", "G0 15.508 -9.4", "G1 10.6 -9.4", "G0 15.508 -6.267",
        "G0 15.508 0.908", "G0 10.6 0.908", "G1 10.6 0", "G1 10.6 -9.4", "G1 15 -9.4", "G0 15 0.508",
        "G0 15 0.508", "G0 15 0.508", "T2", "G0 15 0.908", "G0 10 0.908", "G1 10 0", "G1 10 -10", "G1 15 -10",
        "G0 15 0.508", "G0 15 0.508"}},
      {"bore opened from diameter 10",
       {{20, -30}, {10, -30}},
       {{10, 0}, {20, 0}},
       "Z",
       {"T1", "G0 4.492 0.508", "G0 6.467 0.508", "G1 6.467 -29.4", "G0 5 0.508", "G0 7.933 0.508",
        "G1 7.933 -29.4", "G0 6.467 0.508", "G0 9.4 0.508", "G1 9.4 -29.4", "G0 7.933 0.508", "G0 7.933 0.908",
        "G0 9.4 0.908", "G1 9.4 0", "G1 9.4 -29.4", "G1 5 -29.4", "G0 4.492 -29.4", "G0 4.492 0", "G0 4.492 0",
        "T2", "G0 4.492 0.908", "G0 10 0.908", "G1 10 0", "G1 10 -30", "G1 5 -30", "G0 5 0", "G0 4.492 0"}},
  };
  for (const CycleShape& shape : shapes) {
    Program().events.RemoveAll();
    EventPtr cycle = NewCycle(3, 0.2, shape.approach);
    AddGroup(*cycle, shape);
    EXPECT_EQ(Moves(WriteProgram()), shape.moves) << shape.name;
    EXPECT_TRUE(messages.empty()) << shape.name;
  }
}

// Diameter 20 turned to Z -30, with a shoulder out to diameter 30. The tests that use it look for
// pieces of the G-code, so it names no moves.
const CycleShape kShoulder{"shoulder", {{20, -30}, {30, -30}}, {{30, 0}, {20, 0}}, "Z", {}};

TEST_F(LatheCycles, WhatIsWrittenAroundTheRoughing) {
  struct Case {
    const char* name;
    std::function<void(CLatheCycleEvent&)> change;
    std::vector<std::string> present, absent;
    // By default the program opens with the rough tool's change and speed. Only the finish-only
    // case gives its own opening, as it starts with tool 2.
    const char* begins = "T1\n M06\nS800\n";
  };
  // S800 directly followed by (Event 2) means that no roughing pass stands between the speed and
  // the profile pass, which begins with the first turn. The pieces X13, X12 and X11 would catch
  // levels such as 13.533 and 12.067. Without an allowance the profile pass runs at radius 10 +
  // 0.4 = 10.4 and Z -30 + 0.4 = -29.6, and neither T2 nor S1000 is written.
  const Case cases[] = {
      {"one pass roughs nothing: the profile pass comes at once",
       [](CLatheCycleEvent& c) { c.PASSES.SetInt(1); }, {"S800\n(Event 2)"}, {"G1 X13", "G1 X12", "G1 X11"}},
      {"a depth thicker than the material is one pass",
       [](CLatheCycleEvent& c) {
         // Depth mode makes the cycle go by PASS_DEPTH instead of PASSES. The material is 4.4
         // thick, so a depth of 10 leaves no level ahead of the profile pass.
         c.SetDepthMode(true);
         Put(c.PASS_DEPTH, 10);
       },
       {"S800\n(Event 2)"}, {"G1 X13", "G1 X12", "G1 X11"}},
      {"finish only: the finish tool's words first, no roughing",
       [](CLatheCycleEvent& c) { c.SetFinishOnly(true); }, {"G1 X10.000000 Y-30.000000"}, {"T1", "G1 X10.6"},
       "T2\n M06\nG97\nS1000\n"},
      {"no allowance: the profile pass is the last",
       [](CLatheCycleEvent& c) { Put(c.FINCUT, 0); }, {"G1 X10.400000 Y-29.600000"}, {"T2", "S1000"}},
      {"one tool for both: no change between, the speed still written",
       [](CLatheCycleEvent& c) { c.FINTOOL.SetInt(1); }, {"S1000\n"}, {"T2"}},
      {"a feed per minute for the finish",
       [](CLatheCycleEvent& c) { c.FINFEEDRATE.SetMode(2); }, {"S1000\nG98\n"}, {}},
      {"a surface speed for the finish",
       [](CLatheCycleEvent& c) { c.FINSPEED.SetMode(1); }, {"M06\nG96\nS1000\n"}, {}},
  };
  for (const Case& c : cases) {
    Program().events.RemoveAll();
    EventPtr cycle = NewCycle(3, 0.2);
    c.change(Cycle(cycle));
    AddGroup(*cycle, kShoulder);
    const std::string gcode = WriteProgram();
    EXPECT_EQ(gcode.rfind(c.begins, 0), 0u) << c.name << "\n" << gcode;
    for (const std::string& piece : c.present) EXPECT_NE(gcode.find(piece), std::string::npos) << c.name << ": " << piece << "\n" << gcode;
    for (const std::string& piece : c.absent) EXPECT_EQ(gcode.find(piece), std::string::npos) << c.name << ": " << piece << "\n" << gcode;
    EXPECT_TRUE(messages.empty()) << c.name;
  }
}

TEST_F(LatheCycles, AToolOfAnotherKindIsReportedAndUsed) {
  // Tool 5 has a nose diameter of 0.8, so the profile pass still lies at radius 10 + 0.2 + 0.4 =
  // 10.6. Here 9135 does not stop the cycle: the message comes under the cycle's number and the
  // G-code is written all the same.
  SetTool(5, 0.8, 5);
  EventPtr cycle = NewCycle(3, 0.2);
  Cycle(cycle).TOOL.SetInt(5);
  AddGroup(*cycle, kShoulder);
  const std::string gcode = WriteProgram();
  EXPECT_EQ(MessageIds(), std::vector<int>{9135});
  EXPECT_EQ(messages.front().number, 1);
  EXPECT_EQ(gcode.rfind("T5\n M06\n", 0), 0u);
  EXPECT_NE(gcode.find("G1 X10.600000 Y-29.400000"), std::string::npos) << gcode;
}

// A cycle that cannot be cut shows its message with its number and leaves no G-code, its tool change
// included, so that nothing of it runs; the events behind it go on.
TEST_F(LatheCycles, ACycleThatCannotBeCutLeavesNothing) {
  struct Case {
    const char* name;
    CycleShape shape;
    std::function<void(CLatheCycleEvent&)> change;
    int message;
  };
  const auto none = [](CLatheCycleEvent&) {};
  // The chain must lead back to diameter 20 at Z 0: one that ends at diameter 21 misses it by 0.5
  // in radius. The hook goes in to diameter 12 while Z climbs from -20 to -10 and then falls to
  // -40, so neither direction can rough it.
  const Case cases[] = {
      {"no profile or chain", {"empty", {}, {}, "Z", {}}, none, 9040},
      {"a profile without its chain", {"open", {{20, -30}, {30, -30}}, {}, "Z", {}}, none, 9040},
      {"undercut both ways",
       {"hook", {{20, -20}, {16, -20}, {16, -10}, {12, -10}, {12, -40}, {30, -40}}, {{30, 0}, {20, 0}},
        "Z", {}},
       none, 9195},
      {"a chain stepping back", {"back", {{20, -30}, {30, -30}}, {{30, 0}, {32, 2}, {20, 0}}, "Z", {}}, none, 9197},
      {"a chain that misses the start", {"short", {{20, -30}, {30, -30}}, {{30, 0}, {21, 0}}, "Z", {}}, none, 9236},
      {"a Z allowance above the finish allowance", kShoulder,
       [](CLatheCycleEvent& c) {
         // Text id 0 followed by OnFieldEdited answers the help question with yes and brings
         // ZFINCUT into the cycle. Its 0.5 then stands above the finish allowance of 0.2.
         c.FINCUT.SetSecondTextId(0);
         EditFieldList list;
         c.OnFieldEdited(list);
         Put(c.ZFINCUT, 0.5);
       },
       9217},
      {"a depth of cut too small to end", kShoulder,
       [](CLatheCycleEvent& c) {
         c.SetDepthMode(true);
         // At 0.01 a pass, the 4.4 of material would take 440 passes, and the cycle is refused.
         Put(c.PASS_DEPTH, 0.01);
       },
       9040},
  };
  for (const Case& c : cases) {
    Program().events.RemoveAll();
    messages.clear();
    EventPtr cycle = NewCycle(3, 0.2);
    c.change(Cycle(cycle));
    AddGroup(*cycle, c.shape);
    // A plain turn behind the cycle, along diameter 40, has to survive the refusal. It uses tool 1
    // as well, and at radius 20 it cannot write the "G1 X10." that the last check looks for.
    EventPtr after = Make(4);
    auto& turn = As<CLatheTurnEvent>(after);
    Put(turn.START.X, 40);
    Put(turn.START.Y, 5);
    Put(turn.END.X, 40);
    Put(turn.END.Y, 10);
    Put(turn.TOOL, 1);
    Add(*after);
    const std::string gcode = WriteProgram();
    EXPECT_EQ(MessageIds(), std::vector<int>{c.message}) << c.name;
    if (!messages.empty()) {
      EXPECT_EQ(messages.front().number, 1) << c.name;
    }
    // The first and the last find agree when the tool change stands in the program once at most; a
    // change left behind by the refused cycle would make two.
    EXPECT_EQ(gcode.find("T1\n M06"), gcode.rfind("T1\n M06")) << c.name << ": only the event behind writes\n" << gcode;
    EXPECT_EQ(gcode.find("G1 X10."), std::string::npos) << c.name << "\n" << gcode;
  }
}

// A corner radius the profile has no room for: the walk's message comes first, then the cycle's own
// refusal, both with the cycle's number.
TEST_F(LatheCycles, ACornerWithoutRoomIsShownBeforeTheRefusal) {
  struct Case {
    const char* name;
    int unitKind;
    int walkMessage;
  } cases[] = {{"corner radius", CLatheTurnEvent::kCornerRadius, 9042}, {"chamfer", CLatheTurnEvent::kChamfer, 9179}};
  for (const Case& c : cases) {
    Program().events.RemoveAll();
    messages.clear();
    EventPtr cycle = NewCycle(3, 0.2);
    Add(*cycle);
    EventPtr turn = Make(31);
    auto& first = As<CLatheG201Event>(turn);
    Put(first.END.X, 20);
    Put(first.END.Y, -30);
    // A corner of 50 cannot fit on a turn that is 30 long. This turn is added by hand to carry the
    // corner, and AddGroup then appends the rest of the group without adding the cycle again.
    Put(first.Corner(), 50);
    first.Corner().SetMode(c.unitKind);
    Add(*turn);
    AddGroup(*cycle, {"rest", {{30, -30}}, {{30, 0}, {20, 0}}, "Z", {}}, false);
    // The call is needed for its messages; the returned G-code is not looked at. The corner
    // belongs to the second event, yet both messages carry number 1, the cycle's.
    WriteProgram();
    ASSERT_EQ(MessageIds(), (std::vector<int>{c.walkMessage, 9040})) << c.name;
    for (const Message& m : messages) EXPECT_EQ(m.number, 1) << c.name << " " << m.id;
  }
}

// With a Z allowance of 0.1 under a finish allowance of 0.5 the profile pass keeps 0.5 off the
// diameter (at radius 10 + 0.5 + 0.4) but only 0.1 off the shoulder (at Z -30 + 0.1 + 0.4).
TEST_F(LatheCycles, ZAllowanceMovesTheProfilePassAlongZ) {
  EventPtr cycle = NewCycle(1, 0.5);
  CLatheCycleEvent& c = Cycle(cycle);
  c.FINCUT.SetSecondTextId(0);
  EditFieldList list;
  ASSERT_TRUE(c.OnFieldEdited(list));
  ASSERT_TRUE(c.HasZAllowance());
  Put(c.ZFINCUT, 0.1);
  AddGroup(c, kShoulder);
  const std::vector<std::string> moves = Moves(WriteProgram());
  EXPECT_TRUE(messages.empty());
  // With one pass there are no rough levels, so these moves can only come from the profile pass.
  // std::search wants the two next to each other and in this order.
  const std::vector<std::string> profilePass = {"G1 10.9 -29.5", "G1 15 -29.5"};
  EXPECT_NE(std::search(moves.begin(), moves.end(), profilePass.begin(), profilePass.end()), moves.end())
      << ::testing::PrintToString(moves);
  const std::vector<std::string> finishPass = {"G1 10 -30", "G1 15 -30"};
  EXPECT_NE(std::search(moves.begin(), moves.end(), finishPass.begin(), finishPass.end()), moves.end())
      << ::testing::PrintToString(moves);
}

// ---- Record, event line and editing.

TEST_F(LatheCycles, RecordKeepsTheModesItWasWrittenIn) {
  EventPtr cycle = NewCycle(3, 0.5);
  // In depth mode the record holds PASS_DEPTH and no PASSES key, and a loaded cycle takes its mode
  // from the key it finds. ZFINCUT is likewise left out while the Z allowance is off.
  Cycle(cycle).SetDepthMode(true);
  Put(Cycle(cycle).PASS_DEPTH, 1.5);
  const std::string record = FieldLines(Record(*cycle));
  EXPECT_EQ(record,
            "XBEG\t\t20.000000A\nZBEG\t\t0.000000A\nAPPROACH\t\tZ\nRPM\t\t800.000000\nFEED_PER_REV\t0.250000\n"
            "TOOL\t\t1\nFINCUT\t\t0.500000\nFINRPM\t\t1000.000000\nFINFEED_PER_REV\t0.100000\nFINTOOL\t\t2\n"
            "PASS_DEPTH\t\t1.500000\nAUXBEG\t\t0\nAUXEND\t\t0\nCOMMENT\t\t\n");
  EventPtr back = Load(28, record);
  ASSERT_NE(back, nullptr);
  CLatheCycleEvent& loaded = Cycle(back);
  EXPECT_TRUE(loaded.IsDepthMode());
  EXPECT_DOUBLE_EQ(loaded.PASS_DEPTH.GetDouble(), 1.5);
  EXPECT_FALSE(loaded.HasZAllowance());
  EXPECT_EQ(loaded.FINCUT.GetSecondTextId(), CLatheCycleEvent::kZAllowanceOffAction);
  EXPECT_EQ(FieldLines(Record(loaded)), record);

  // A record without PASS_DEPTH counts passes whatever the default; ZFINCUT switches the Z allowance on.
  GetConfig().SetDepthOfCutLatheCycle(1);
  EventPtr passes = Load(28, "PASSES\t\t4\nFINCUT\t\t0.3\nZFINCUT\t0.1\nFEED_PER_MIN\t120\nRPM\t\t900\n");
  CLatheCycleEvent& counted = Cycle(passes);
  EXPECT_FALSE(counted.IsDepthMode());
  EXPECT_EQ(counted.PASSES.GetInt(), 4);
  EXPECT_TRUE(counted.HasZAllowance());
  EXPECT_EQ(counted.FINCUT.GetSecondTextId(), CLatheCycleEvent::kZAllowanceOnAction);
  EXPECT_EQ(counted.FEEDRATE.GetPromptTextId(), 768);
  const std::string again = Record(counted);
  EXPECT_NE(again.find("PASSES\t\t4\n"), std::string::npos);
  EXPECT_NE(again.find("ZFINCUT\t0.100000\n"), std::string::npos);
  EXPECT_NE(again.find("FEED_PER_MIN\t120.000000\n"), std::string::npos);
}

TEST_F(LatheCycles, WithoutSpindleControlNoSpeedsAndFeedsPerMinute) {
  // The feeds were set per revolution; without spindle output their numbers are saved unconverted
  // under the per-minute keys. The event line shows one decimal, so 0.25 appears there as 0.2.
  UseSpindleOutput(false);
  EventPtr cycle = NewCycle(3, 0.5);
  const std::string record = Record(*cycle);
  EXPECT_EQ(record.find("RPM"), std::string::npos);
  EXPECT_EQ(record.find("_PER_REV"), std::string::npos);
  EXPECT_NE(record.find("FEED_PER_MIN\t0.250000\n"), std::string::npos);
  EXPECT_NE(record.find("FINFEED_PER_MIN\t0.100000\n"), std::string::npos);
  const std::vector<CEventField*> fields = Fields(*cycle);
  EXPECT_EQ(std::count(fields.begin(), fields.end(), &Cycle(cycle).SPEED), 0);
  Add(*cycle);
  AddGroup(*cycle, {"none", {}, {}, "Z", {}}, false);
  const std::string line = BlockLine(*cycle, 2);
  EXPECT_NE(line.find(" F0.2 FF0.1;\n"), std::string::npos) << line;
}

TEST_F(LatheCycles, EventLineNamesSideApproachAndAllowance) {
  for (const char* approach : {"Z", "X"}) {
    Program().events.RemoveAll();
    EventPtr cycle = NewCycle(3, 0.5, approach);
    AddGroup(*cycle, kShoulder);
    Program().events.SeekTo(0);
    const std::string line = BlockLine(*Program().events.Current<CEvent>(), 2);
    // NP03 is the 3 passes, AP is 1 for approach Z and 0 for X, and FC+0.50 is the finish
    // allowance. Only the beginning of the text is compared with this, because the lines of the
    // group come behind it.
    const std::string expected = std::string("N1 G136 SI1 NP03 AP") + (approach[0] == 'Z' ? "1" : "0") +
                                 " T01 FC+0.50 FT02 S800 RV0.2500 FR1000 FV0.1000;\n";
    EXPECT_EQ(line.substr(0, expected.size()), expected) << line;
    // The group's elements follow, each its own line.
    EXPECT_NE(line.find(" G201", expected.size()), std::string::npos) << line;
    EXPECT_NE(line.find(" G200", expected.size()), std::string::npos) << line;
  }
}

TEST_F(LatheCycles, EditListFollowsAllowanceAndHelpQuestions) {
  EventPtr event = Make(28);
  CLatheCycleEvent& cycle = Cycle(event);
  EXPECT_EQ(cycle.PASSES.GetInt(), 1);
  EXPECT_EQ(cycle.FINTOOL.GetInt(), 1);
  const std::vector<CEventField*> full = {&cycle.XBEG, &cycle.ZBEG(), &cycle.PASSES, &cycle.APPROACH,
                                          &cycle.SPEED, &cycle.FEEDRATE, &cycle.TOOL, &cycle.FINCUT,
                                          &cycle.FINSPEED, &cycle.FINFEEDRATE, &cycle.FINTOOL};
  EXPECT_EQ(Fields(cycle), full);
  EditFieldList list;
  // An allowance of 0 hides the finish fields; an empty one shows them again.
  Put(cycle.FINCUT, 0);
  EXPECT_TRUE(cycle.OnFieldEdited(list));
  // The first eight fields end with FINCUT; the three behind it, the finish pass's speed, feed and
  // tool, are gone.
  EXPECT_EQ(Fields(cycle), std::vector<CEventField*>(full.begin(), full.begin() + 8));
  cycle.FINCUT.SetState(CEventField::eEmpty);
  EXPECT_TRUE(cycle.OnFieldEdited(list));
  EXPECT_EQ(Fields(cycle), full);
  // Yes to the help question on FINCUT brings the Z allowance in; a second yes takes it out.
  cycle.FINCUT.SetSecondTextId(0);
  EXPECT_TRUE(cycle.OnFieldEdited(list));
  EXPECT_EQ(cycle.FINCUT.GetSecondTextId(), CLatheCycleEvent::kZAllowanceOnAction);
  // FINCUT has index 7, so the Z allowance comes right behind it and moves the finish fields back
  // by one.
  EXPECT_EQ(list.fields[8], &cycle.ZFINCUT);
  cycle.FINCUT.SetSecondTextId(0);
  EXPECT_TRUE(cycle.OnFieldEdited(list));
  EXPECT_EQ(cycle.FINCUT.GetSecondTextId(), CLatheCycleEvent::kZAllowanceOffAction);
  EXPECT_EQ(Fields(cycle), full);
  EXPECT_EQ(Record(cycle).find("ZFINCUT"), std::string::npos);
}

TEST_F(LatheCycles, TheLastDepthModeChosenIsTheDefaultOfNewCycles) {
  EventPtr first = Make(28);
  EXPECT_FALSE(Cycle(first).IsDepthMode());
  EditFieldList list;
  // Yes on PASSES swaps it for PASS_DEPTH at the same place, index 2, and stores the choice in the
  // configuration. Cycles made later start from that setting, while each existing cycle holds its
  // own mode, so switching the second one back does not touch the first.
  Cycle(first).PASSES.SetSecondTextId(0);
  EXPECT_TRUE(Cycle(first).OnFieldEdited(list));
  EXPECT_TRUE(Cycle(first).IsDepthMode());
  EXPECT_EQ(list.fields[2], &Cycle(first).PASS_DEPTH);
  EXPECT_TRUE(GetConfig().IsDepthOfCutLatheCycle());
  EventPtr second = Make(28);
  EXPECT_TRUE(Cycle(second).IsDepthMode());
  Cycle(second).PASS_DEPTH.SetSecondTextId(0);
  EXPECT_TRUE(Cycle(second).OnFieldEdited(list));
  EXPECT_FALSE(GetConfig().IsDepthOfCutLatheCycle());
  EXPECT_TRUE(Cycle(first).IsDepthMode()) << "an existing cycle keeps its mode";
}

TEST_F(LatheCycles, VariantBTakesNoSpeeds) {
  // The machine mode has to be set before Make, which picks the class by it: code 28 then gives
  // the B variant, with other feed prompts and no SPEED among its fields. Code 8 also makes an
  // event of type 28 in this mode.
  UseMachineMode(4);
  EventPtr event = Make(28);
  ASSERT_NE(dynamic_cast<CLatheCycleEventB*>(event.get()), nullptr);
  CLatheCycleEvent& cycle = Cycle(event);
  const std::vector<CEventField*> fields = Fields(cycle);
  EXPECT_EQ(std::count(fields.begin(), fields.end(), &cycle.SPEED), 0);
  EXPECT_EQ(cycle.FEEDRATE.GetPromptTextId(), 34);
  EXPECT_EQ(cycle.FINFEEDRATE.GetPromptTextId(), 475);
  EXPECT_EQ(Make(8)->GetTypeCode(), 28);
}

}  // namespace
