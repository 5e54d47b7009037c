// The drill event: peck schedules, boring, the lathe's peck drilling, the peck-type choice, refusals,
// the record and block lines, and the canned cycles of the NC listing.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "events/basic/DrillCycles.h"
#include "events/basic/DrillEvent.h"
#include "events/basic/EventRecord.h"
#include "events/basic/LatheUnits.h"
#include "settings/CConfig.h"
#include "tests/events/basic/BasicEventFixture.h"
#include "tests/events/basic/HoleMoves.h"
#include "tests/support/TestFolder.h"

namespace {

// Runs drill events through the whole path a program takes: a test builds an event, appends it,
// writes the G-code and reduces that text to a short list of depth moves for comparison. Other
// tests compare the record and block line of the event, reload it from its own record, or drive
// the edit callback and look at the fields it changes. The event must be complete before it is
// appended, since the program holds a copy. Machine mode, tool table and the two peck settings are
// state outside the event that also shapes the output.
class DrillEvents : public BasicEventTest {
protected:
  static CDrillEvent& Drill(EventPtr& event) { return As<CDrillEvent>(event); }
  // Sets both number forms, since some fields are read as integers and others as doubles; the
  // integer is cut toward zero, so a dwell of 0.5 has integer 0 but still writes its half second.
  // The mode is touched only for an incremental value, so entering a field again without the flag
  // does not turn it back to absolute.
  static void Enter(CEventField& field, double value, bool incremental = false) {
    field.SetDouble(value);
    field.SetInt(static_cast<int>(value));
    field.SetState(CEventField::eEntered);
    if (incremental) field.SetMode(CEventField::eIncremental);
  }
  // A mill drill at (5, 6) from 2.0 down to -10.0.
  static EventPtr MillDrill(int kind, int pecks, int peckType, double bottom = -10.0) {
    // Kind 1 is a drill and 2 a bore. The tool is left at the event's default, tool 1, which the
    // base fixture sets to 6 mm; the D6.00 in the block line depends on that.
    EventPtr event = Make(2);
    CDrillEvent& drill = Drill(event);
    drill.DRILLORBORE.SetInt(kind);
    Enter(drill.XEND, 5.0);
    Enter(drill.YEND, 6.0);
    Enter(drill.ZEND, bottom);
    Enter(drill.ZRAPID, 2.0);
    Enter(drill.PECKS, pecks);
    drill.PECKTYPE.SetInt(peckType);
    Enter(drill.ZFEEDRATE, 100.0);
    Enter(drill.RPM, 1200.0);
    return event;
  }
  // The peck settings live in the shared configuration, not in the event, so a test that changes
  // them would alter the ones after it. Done in the destructor, the restore also happens when an
  // ASSERT leaves a test early.
  ~DrillEvents() override {
    GetConfig().SetVariableDepthDrillPecking(1);
    GetConfig().SetChipBreakDrillPecking(1);
  }
};

TEST_F(DrillEvents, PeckSchedulesByPeckType) {
  struct Case {
    int pecks, type;
    const char* moves;
  } cases[] = {
      {4, 1, "G0 2, G1 -2.8, G0 2, G0 -2.292, G1 -6.4, G0 2, G0 -5.892, G1 -8.8, G0 2, G0 -8.292, G1 -10, G0 2, "},
      {4, 0, "G0 2, G1 -2.8, G0 2, G0 -2.292, G1 -6.4, G0 2, G0 -5.892, G1 -8.8, G0 2, G0 -8.292, G1 -10, G0 2, "},
      {4, 2, "G0 2, G1 -1, G0 2, G0 -0.492, G1 -4, G0 2, G0 -3.492, G1 -7, G0 2, G0 -6.492, G1 -10, G0 2, "},
      {4, 3, "G0 2, G1 -1, G0 -0.492, G1 -4, G0 -3.492, G1 -7, G0 -6.492, G1 -10, G0 2, "},
      {1, 3, "G0 2, G1 -10, G0 2, "},
      {0, 1, "G0 2, G1 -10, G0 2, "},
  };
  for (const Case& c : cases) {
    Program().Reset("0");
    EventPtr event = MillDrill(1, c.pecks, c.type);
    Add(*event);
    const std::string gcode = WriteProgram();
    EXPECT_EQ(HoleMoves(gcode), c.moves) << "pecks " << c.pecks << " type " << c.type;
    // The move list holds depths only, so the hole's position and the rapid height are checked in
    // the full text.
    EXPECT_NE(gcode.find("G0 X5.000000 Y6.000000 Z2.000000"), std::string::npos) << gcode;
  }
  EXPECT_TRUE(messages.empty());
}

// Seconds become milliseconds with the fraction dropped: 0.0019 s is 1.9 ms and gives P 1, and
// 0.0004 s gives no dwell at all. The 1.001 case guards the other side, as it must give 1001
// although the product in floating point may fall just below it. The bore comes back up at feed,
// G1 2, where the drill uses G0.
TEST_F(DrillEvents, DwellOnlyWithTheProgramsDwellsInWholeMilliseconds) {
  struct Case {
    bool useDwell;
    double dwell;
    int kind;
    const char* moves;
  } cases[] = {
      {true, 0.5, 1, "G0 2, G1 -5, P 500, G0 2, "},
      {true, 0.0004, 1, "G0 2, G1 -5, G0 2, "},
      {true, 1.001, 1, "G0 2, G1 -5, P 1001, G0 2, "},
      {true, 0.0019, 1, "G0 2, G1 -5, P 1, G0 2, "},
      {false, 0.5, 1, "G0 2, G1 -5, G0 2, "},
      {true, 1.25, 2, "G0 2, G1 -5, P 1250, G1 2, "},
  };
  for (const Case& c : cases) {
    Program().Reset("0");
    Program().USE_DWELL = c.useDwell;
    EventPtr event = MillDrill(c.kind, 1, 0, -5.0);
    Enter(Drill(event).DWELL, c.dwell);
    Add(*event);
    EXPECT_EQ(HoleMoves(WriteProgram()), c.moves) << c.dwell;
  }
}

// The height check is strict: a bottom equal to the rapid height is refused like one above it.
// Only the drill is checked, so the bore with its bottom at 3 and rapid height at 2 is written
// without a message.
TEST_F(DrillEvents, RefusalsNameTheEvent) {
  struct Case {
    const char* what;
    int mode, kind;
    double bottom;
    bool teach;
    int message;
    bool writes;
  } cases[] = {
      {"bottom above the rapid height", 1, 1, 3.0, false, 9046, false},
      {"bottom at the rapid height", 1, 1, 2.0, false, 9046, false},
      {"teach pending", 1, 1, -5.0, true, 9196, false},
      {"a bore is not checked", 1, 2, 3.0, false, 0, true},
      {"a third kind writes nothing", 1, 3, -5.0, false, 0, false},
      {"Z by hand writes nothing", 2, 1, -5.0, false, 0, false},
  };
  for (const Case& c : cases) {
    UseMachineMode(c.mode);
    Program().Reset("0");
    messages.clear();
    EventPtr event = MillDrill(c.kind, 1, 0, c.bottom);
    // Has to come before Add, because the program gets a copy and later changes to this event
    // would not reach it.
    event->SetTeachPending(c.teach);
    Add(*event);
    EXPECT_EQ(WriteProgram().empty(), !c.writes) << c.what;
    // The listing form must agree with the run form on whether the hole is made. It is searched
    // for a G0 rather than tested for being empty.
    EXPECT_EQ(WriteProgram(true).find("G0") != std::string::npos, c.writes) << c.what;
    if (c.message == 0) {
      EXPECT_TRUE(messages.empty()) << c.what;
    } else {
      ASSERT_FALSE(messages.empty()) << c.what;
      // Both writes may add messages, so only the first one is compared; its number is the event's
      // place in the program, 1 here.
      EXPECT_EQ(messages[0].id, c.message) << c.what;
      EXPECT_EQ(messages[0].number, 1) << c.what;
    }
  }
}

// From 2 to -10 in 3 pecks, type 2 takes 4 mm each time and type 1 takes shares of 3:2:1, so 6, 4
// and 2 mm. An incremental end counts from the rapid height: 2 - 10 = -8, leaving 10 mm and pecks
// of 3.33333. The return height is again 0.508 above the last depth.
TEST_F(DrillEvents, LatheDrillsOnTheSpindleAxis) {
  struct Case {
    int type;
    double bottom;
    bool incremental;
    const char* moves;
  } cases[] = {
      {2, -10.0, false, "G0 2, G1 -2, G0 2, G0 -1.492, NEW, G1 -6, G0 2, G0 -5.492, NEW, G1 -10, G0 2, "},
      {1, -10.0, false, "G0 2, G1 -4, G0 2, G0 -3.492, NEW, G1 -8, G0 2, G0 -7.492, NEW, G1 -10, G0 2, "},
      {3, -10.0, false, "G0 2, G1 -2, G0 -1.492, NEW, G1 -6, G0 -5.492, NEW, G1 -10, G0 2, "},
      {2, -10.0, true, "G0 2, G1 -1.33333, G0 2, G0 -0.825333, NEW, G1 -4.66667, G0 2, G0 -4.15867, NEW, G1 -8, G0 2, "},
  };
  UseMachineMode(3);
  SetTool(4, 8.0, 5);
  for (const Case& c : cases) {
    Program().Reset("0");
    EventPtr event = Make(2);
    auto& drill = As<CLatheDrillEvent>(event);
    Enter(drill.ZRAPID, 2.0);
    Enter(drill.LATHE_ZEND, c.bottom, c.incremental);
    Enter(drill.PECKS, 3);
    drill.PECKTYPE.SetInt(c.type);
    Enter(drill.ZFEEDRATE, 50.0);
    Enter(drill.TOOL, 4);
    Add(*event);
    const std::string gcode = WriteProgram();
    // On the lathe the depth along the spindle is written as the Y word, so the moves are read
    // from Y instead of Z.
    EXPECT_EQ(HoleMoves(gcode, 'Y'), c.moves) << "type " << c.type;
    EXPECT_EQ(gcode.find(" X0.000000") == std::string::npos, false);
    EXPECT_EQ(gcode.find("X-"), std::string::npos) << "X is 0 in every move";
  }
  EXPECT_TRUE(messages.empty());
  // The same tool with kind 1 instead of 5 brings message 9135, which warns but does not hold back
  // the G-code.
  SetTool(4, 8.0, 1);
  Program().Reset("0");
  EventPtr event = Make(2);
  Enter(As<CLatheDrillEvent>(event).TOOL, 4);
  Add(*event);
  EXPECT_FALSE(WriteProgram().empty()) << "the G-code is written all the same";
  EXPECT_EQ(MessageIds(), std::vector<int>({9135}));
}

TEST_F(DrillEvents, RecordAndBlockLineInBothUnits) {
  EventPtr event = MillDrill(1, 3, 2);
  // 254 mm is exactly 10 inches, so the feed reads FZ254.0 in metric and FZ10.0 in inch. The dwell
  // is a time and stays 0.5 in both.
  Enter(Drill(event).ZFEEDRATE, 254.0);
  Enter(Drill(event).DWELL, 0.5);
  Drill(event).YEND.SetMode(CEventField::eIncremental);
  Drill(event).COMMENT.SetText("CENTRE");
  const std::string fields = FieldLines(Record(*event));
  EXPECT_EQ(fields,
            "DRILLORBORE\t1\nXEND\t\t5.000000A\nYEND\t\t6.000000I\nZRAPID\t\t2.000000A\nZEND\t\t-10.000000A\n"
            "PECKS\t\t3\nPECKTYPE\t\t2\nRPM\t\t1200.000000\nZFEEDRATE\t254.000000\nTOOL\t\t1\nAUXBEG\t\t0\n"
            "AUXEND\t\t0\nDWELL\t\t0.500000\nCOMMENT\t\tCENTRE\nFIXTURE\t\t0\n");
  EXPECT_EQ(FieldLines(Record(*Load(2, fields))), fields);
  EXPECT_EQ(BlockLine(*event, CProgramStream::eMillBlocks),
            "N1 G116 X+5.00A Y+6.00I ZR+2.00A ZE-10.00A NP03 FZ254.0 DB1 D6.00 DW0.5 S1200 T01;\n");
  GetSysStat().SetInch();
  EXPECT_EQ(BlockLine(*event, CProgramStream::eMillBlocks),
            "N1 G116 X+0.1969A Y+0.2362I ZR+0.0787A ZE-0.3937A NP03 FZ10.0 DB1 D0.2362 DW0.5 S1200 T01;\n");
  EXPECT_EQ(BlockLine(*event, CProgramStream::eLatheBlocks), "") << "a mill event has no lathe line";
  std::string zeroKind = fields;
  // The replacement works at position 0 because DRILLORBORE is the first line once the header is
  // stripped; a new field ahead of it would break this step.
  zeroKind.replace(0, std::string("DRILLORBORE\t1").size(), "DRILLORBORE\t0");
  EventPtr zero = Load(2, zeroKind);
  EXPECT_EQ(Drill(zero).DRILLORBORE.GetInt(), 1) << "kind 0 reads back as a drill";
}

TEST_F(DrillEvents, LatheRecordAndBlockLine) {
  UseMachineMode(3);
  EventPtr event = Make(2);
  auto& drill = As<CLatheDrillEvent>(event);
  Enter(drill.ZRAPID, 2.0);
  Enter(drill.LATHE_ZEND, -30.0);
  Enter(drill.PECKS, 3);
  Enter(drill.TOOL, 4);
  Enter(drill.RPM, 800.0);
  // The mode of RPM and ZFEEDRATE holds their unit. For the feed it selects the FEED_PER_REV
  // keyword in the record and the RV word in the block line.
  drill.RPM.SetMode(latheunits::kRevPerMinute);
  Enter(drill.ZFEEDRATE, 0.15);
  drill.ZFEEDRATE.SetMode(latheunits::kPerRevolution);
  EXPECT_EQ(BlockLine(*event, CProgramStream::eLatheBlocks),
            "N1 G130 ZB+2.00A ZE-30.00A NP03 T04 S800 RV0.1500;\n");
  const std::string fields = FieldLines(Record(*event));
  // The lathe record leaves out the kind, X, Y, dwell and fixture lines, and LATHE_ZEND is stored
  // under the same ZEND keyword as the mill's depth.
  EXPECT_EQ(fields,
            "ZRAPID\t\t2.000000A\nZEND\t\t-30.000000A\nRPM\t\t800.000000\nFEED_PER_REV\t0.150000\nPECKS\t\t3\n"
            "PECKTYPE\t\t0\nTOOL\t\t4\nAUXBEG\t\t0\nAUXEND\t\t0\nCOMMENT\t\t\n");
  EventPtr back = Load(2, fields);
  EXPECT_EQ(FieldLines(Record(*back)), fields);
  // The prompt follows the unit, so this shows that reading FEED_PER_REV restored the mode and not
  // just the number.
  EXPECT_EQ(As<CLatheDrillEvent>(back).ZFEEDRATE.GetPromptTextId(), 767);
}

TEST_F(DrillEvents, PeckTypeChoiceBecomesTheMachinesDefault) {
  // Must exist before the edit below, which saves the choice to the configuration file; the test
  // then reads that file from this machine folder.
  qen::test::MachineRoot machine("peck-choice");
  const std::filesystem::path written = machine.QenFolder() / "QENQZConfig.ini";
  EventPtr event = MillDrill(1, 4, 1);
  CDrillEvent& drill = Drill(event);
  EditFieldList list;
  // The second text id carries the answer, here type 2. The edit takes it over as PECKTYPE, stores
  // both settings as 0 and puts the marker back so that the next answer can be told apart.
  drill.PECKS.SetSecondTextId(2);
  EXPECT_TRUE(drill.OnFieldEdited(list));
  EXPECT_EQ(drill.PECKTYPE.GetInt(), 2);
  EXPECT_EQ(drill.PECKS.GetPromptTextId(), 1356);
  EXPECT_EQ(drill.PECKS.GetSecondTextId(), drillcycles::kPeckChoiceMarker);
  EXPECT_FALSE(GetConfig().IsVariableDepthDrillPecking());
  EXPECT_FALSE(GetConfig().IsChipBreakDrillPecking());
  std::ifstream file(written);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("IsVariableDepthDrillPecking=0"), std::string::npos) << written;

  struct Case {
    int variable, chipBreak, type, prompt;
  } cases[] = {{0, 0, 2, 1356}, {1, 1, 1, 1355}, {0, 1, 3, 1357}};
  // A fresh event takes its type from the settings. Variable depth decides first: 1 and 1 give
  // type 1, while chip breaking gives type 3 only when variable depth is 0.
  for (const Case& c : cases) {
    GetConfig().SetVariableDepthDrillPecking(c.variable);
    GetConfig().SetChipBreakDrillPecking(c.chipBreak);
    EventPtr fresh = Make(2);
    EXPECT_TRUE(fresh->OnFieldEdited(list));
    EXPECT_EQ(Drill(fresh).PECKTYPE.GetInt(), c.type);
    EXPECT_EQ(Drill(fresh).PECKS.GetPromptTextId(), c.prompt);
  }

  // A single peck has no schedule to choose, so the type falls back to 0 and the prompt changes
  // with it.
  Enter(drill.PECKS, 1);
  EXPECT_TRUE(drill.OnFieldEdited(list));
  EXPECT_EQ(drill.PECKTYPE.GetInt(), 0);
  EXPECT_EQ(drill.PECKS.GetPromptTextId(), 580);
  // Neither 0 nor 8 is one of the types 1 to 3.
  for (int answer : {0, 8}) {
    drill.PECKS.SetSecondTextId(answer);
    drill.OnFieldEdited(list);
    EXPECT_EQ(drill.PECKS.GetSecondTextId(), drillcycles::kPeckChoiceMarker) << "the choice is offered again";
  }
}

TEST_F(DrillEvents, EditListFollowsTheKind) {
  Program().USE_DWELL = 1;
  EventPtr event = MillDrill(1, 3, 3);
  CDrillEvent& drill = Drill(event);
  EXPECT_EQ(Fields(*event), (std::vector<CEventField*>{&drill.DRILLORBORE, &drill.XEND, &drill.YEND, &drill.ZRAPID,
                                                        &drill.ZEND, &drill.PECKS, &drill.ZFEEDRATE, &drill.TOOL,
                                                        &drill.DWELL}));
  EXPECT_EQ(drill.PECKS.GetPromptTextId(), 1357);
  drill.DRILLORBORE.SetInt(2);
  EditFieldList list;
  // The return value tells whether the list had to change: true after the switch to a bore, false
  // when called again with nothing altered. The count falls from 9 to 8 as PECKS drops out.
  EXPECT_TRUE(drill.OnFieldEdited(list));
  EXPECT_EQ(list.Count(), 8) << "a bore has no pecks";
  EXPECT_FALSE(drill.OnFieldEdited(list));
}

// The hole is 6 mm deep, from 2 to -4. Three equal pecks give Q2, while variable depth gives I3 J1
// K1, matching pecks of 3, 2 and 1 mm. PECKTYPE is 2 in every case, so the difference comes from
// the listing level and the setting.
TEST_F(DrillEvents, CannedCyclesOfTheListing) {
  struct Case {
    int kind, pecks, level, variable;
    const char* line;
  } cases[] = {
      {1, 1, 1, 1, "G98\nG83 X5.000000 Y6.000000 Z-4.000000 R2.000000 F100.000000 L1\nG80\n"},
      {1, 3, 3, 1, "G98\nG83 X5.000000 Y6.000000 Z-4.000000 R2.000000 F100.000000 I3.000000 J1.000000 K1.000000\nG80\n"},
      {1, 3, 1, 0, "G98\nG83 X5.000000 Y6.000000 Z-4.000000 R2.000000 F100.000000 Q2.000000\nG80\n"},
      {2, 1, 2, 1, "G98\nG85 X5.000000 Y6.000000 Z-4.000000 R2.000000 F100.000000 L1\nG80\n"},
      {2, 1, 1, 1, "G40\n"},
  };
  for (const Case& c : cases) {
    GetConfig().SetVariableDepthDrillPecking(c.variable);
    Program().Reset("0");
    EventPtr event = MillDrill(c.kind, c.pecks, 2, -4.0);
    event->SetListingLevel(c.level);
    Add(*event);
    const std::string gcode = WriteProgram(true);
    EXPECT_NE(gcode.find(c.line), std::string::npos) << gcode;
  }
}

}  // namespace
