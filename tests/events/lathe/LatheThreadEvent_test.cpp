// The lathe thread event: its pass table in both modes, the points of the final pass and retract,
// starts and spring passes, the refusals, and its record and event line.

#include <cmath>

#include "events/lathe/ThreadEvents.h"
#include "settings/CConfig.h"
#include "tests/events/lathe/LatheFixture.h"

namespace {

// Builds outside threads, has them written as G-code and compares the radii, lengths and messages
// that come out. Outside() gives a ready event, Thread() reaches its concrete class, and a test
// changes fields before Add() and WriteProgram(). Diameters go in and radii come out: X 20 is
// checked as 10. The fixture shares the program, the message list and the machine mode between
// events, so tables of program cases reset them for each row. The later tests leave the program
// aside and check the record, the edit list and the state passed between events.
class LatheThreads : public LatheEventTest {
protected:
  // A new thread takes its starting mode from this config flag. Clearing it makes Outside() start
  // in number-of-passes mode, where its PASSES value counts.
  LatheThreads() { GetConfig().SetDepthOfCutLatheCycle(0); }
  // The destructor also runs after a failed assertion, so a test that stops while the flag is set
  // does not hand depth mode to the next one.
  ~LatheThreads() override { GetConfig().SetDepthOfCutLatheCycle(0); }
  static CLatheThreadEvent& Thread(EventPtr& event) { return As<CLatheThreadEvent>(event); }
  // An outside thread along -Z at diameter 20, pitch 1.5.
  static EventPtr Outside(int passes = 4) {
    // ANGLE, NUMSTARTS and SPRING_PASSES keep the values of a new event: 29.5, 1 and 0, as the
    // record test shows. The expected flank positions depend on that angle.
    EventPtr event = Make(30);
    CLatheThreadEvent& thread = Thread(event);
    Put(thread.BeginX(), 20);
    Put(thread.BeginZ(), 0);
    Put(thread.XEND, 20);
    Put(thread.END_Z, -30);
    thread.PITCH.SetDouble(1.5);
    // SIDE 2 is the outside thread and comes out as G138 with SI1; SIDE 1 gives G137 with SI0.
    thread.SIDE.SetInt(2);
    thread.PASSES.SetInt(passes);
    thread.TOOL.SetInt(7);
    thread.RPM.SetDouble(400);
    return event;
  }
};

TEST_F(LatheThreads, TheFactoryPicksTheClassByMachineModeAlone) {
  // Each row asks for the type its mode does not build, so a factory that went by the requested
  // type would fail in all four.
  struct Case {
    int mode;
    int asked;
    int type;
  } cases[] = {{3, 26, 30}, {4, 26, 30}, {1, 30, 26}, {2, 30, 26}};
  for (const Case& c : cases) {
    // The mode has to be set before Make(), because the class is chosen when the event is created.
    MachineMode = c.mode;
    EventPtr event = Make(c.asked);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetTypeCode(), c.type) << c.mode;
  }
}

TEST_F(LatheThreads, OutsideThreadFinalPassAndRetract) {
  // With a single pass there is no roughing, so the one G8 line already stands at full depth.
  Add(*Outside(1));
  const std::string gcode = WriteProgram();
  EXPECT_TRUE(messages.empty());
  EXPECT_NE(gcode.find("G97\n"), std::string::npos);
  const auto passes = LinesStartingWith(gcode, "G8 ");
  const auto retracts = LinesStartingWith(gcode, "G9 ");
  ASSERT_EQ(passes.size(), 1u) << gcode;
  ASSERT_EQ(retracts.size(), 1u);
  // Without a minor diameter the depth comes from the pitch: 1.5 * 0.61343 = 0.920145, which puts
  // the final pass at radius 9.079855.
  const double depth = 1.5 * 0.61343;
  EXPECT_NEAR(depth, 0.920145, 1e-6);
  EXPECT_NEAR(Word(passes[0], "X"), 10.0 - depth, 1e-6);
  EXPECT_NEAR(Word(passes[0], "Y"), -30.0, 1e-6);
  EXPECT_NEAR(Word(passes[0], "Z"), 1.5, 1e-9);
  // L packs two numbers: starts * 65536 + index of the start, counted from 1. One start gives
  // 65536 + 1.
  EXPECT_EQ(Word(passes[0], "L"), 65537);
  EXPECT_EQ(Word(passes[0], "D"), 2);
  // The pass starts on the flank: one flank length back along the 29.5-degree infeed.
  const double flank = depth / std::cos(29.5 * M_PI / 180.0);
  EXPECT_NEAR(Word(passes[0], "I"), 10.0 - flank * std::cos(29.5 * M_PI / 180.0), 1e-6);
  EXPECT_NEAR(Word(passes[0], "J"), -flank * std::sin(29.5 * M_PI / 180.0), 1e-6);
  // The retract radius is 1.27 outside the thread's radius of 10, and Y stays at the end of the
  // pass, so the tool leaves straight outwards.
  EXPECT_NEAR(Word(retracts[0], "X"), 11.27, 1e-6);
  EXPECT_NEAR(Word(retracts[0], "Y"), -30.0, 1e-6);
  EXPECT_NE(gcode.find("(PASS #1)\n"), std::string::npos);
  // Approach and return at the retract radius, level with the start.
  const auto rapids = LinesStartingWith(gcode, "G0 ");
  ASSERT_GE(rapids.size(), 2u);
  EXPECT_NEAR(Word(rapids.back(), "X"), 11.27, 1e-6);
  EXPECT_NEAR(Word(rapids.back(), "Y"), 0.0, 1e-6);
}

// Number-of-passes mode: pass g reaches the fraction sqrt(g / (k - 1)) of the depth segment; the
// final pass is at full depth. Each pass once per start, with the L word carrying starts and index.
TEST_F(LatheThreads, PassTableWithStartsAndSpringPasses) {
  EventPtr event = Outside(4);
  Thread(event).NUMSTARTS.SetInt(2);
  Thread(event).SPRING_PASSES.SetInt(1);
  Add(*event);
  const std::string gcode = WriteProgram();
  // A pass comment appears once per pass, not once per start, although two starts are cut under
  // it.
  for (const char* comment : {"(PASS #1)", "(PASS #2)", "(PASS #3)", "(PASS #4)", "(SPRING PASS #1)"})
    EXPECT_EQ(Count(gcode, comment), 1) << comment;
  const auto passes = LinesStartingWith(gcode, "G8 ");
  // Four passes and one spring pass, each for two starts, make 10 lines, and each of them has its
  // own retract.
  ASSERT_EQ(passes.size(), 10u) << gcode;
  EXPECT_EQ(LinesStartingWith(gcode, "G9 ").size(), 10u);
  const double depth = 1.5 * 0.61343;
  const double flank = depth / std::cos(29.5 * M_PI / 180.0);
  // The finishing allowance is capped: 1.0572 * 0.5 / 4 is about 0.132, so 0.05 applies and
  // roughing stops near radius 9.1234.
  const double allowance = std::fmin(flank * 0.5 / 4, 0.05);
  const double q = 10.0 - depth + allowance * std::cos(29.5 * M_PI / 180.0);  // radius where roughing stops
  for (int g = 1; g <= 3; ++g) {
    // For k = 4 the fractions are 0.577, 0.816 and 1, giving radii of about 9.4939, 9.2842 and
    // 9.1234. The steps shrink as the groove gets deeper.
    const double fraction = std::sqrt(g / 3.0);
    for (int i = 0; i < 2; ++i) {
      const std::string& line = passes[static_cast<size_t>(2 * (g - 1) + i)];
      EXPECT_NEAR(Word(line, "X"), 10.0 - fraction * (10.0 - q), 1e-6) << line;
      EXPECT_NEAR(Word(line, "Y"), -30.0, 1e-6);
      EXPECT_EQ(Word(line, "L"), 131073 + i) << line;
    }
  }
  for (size_t i = 6; i < 10; ++i) EXPECT_NEAR(Word(passes[i], "X"), 10.0 - depth, 1e-6) << passes[i];
}

TEST_F(LatheThreads, DepthModeTakesTheRemainderFirst) {
  // Minor diameter 18 under 20: a thread 1.0 deep, all of it the depth segment in depth mode.
  struct Case {
    double passDepth;
    std::vector<double> depths;
    std::vector<int> messages;
  } cases[] = {{0.3, {0.1, 0.4, 0.7, 1.0}, {}}, {0.6, {0.4, 1.0}, {9213}}};
  // 0.3 fits three times into 1.0 and leaves 0.1, so the first pass cuts 0.1 and the others add
  // 0.3 each. 0.6 leaves 0.4, which gives 0.4 and 1.0; that row also raises message 9213 but is
  // still written.
  for (const Case& c : cases) {
    Program().Reset("0");
    messages.clear();
    EventPtr event = Outside();
    CLatheThreadEvent& thread = Thread(event);
    thread.SetMinorMode(true);
    // The minor diameter replaces the depth derived from the pitch: (20 - 18) / 2 = 1.0.
    Put(thread.MINOR_DIAMETER_L, 18);
    thread.SetDepthMode(true);
    thread.PASS_DEPTH.SetDouble(c.passDepth);
    Add(*event);
    const std::string gcode = WriteProgram();
    EXPECT_EQ(MessageIds(), c.messages) << c.passDepth;
    const auto passes = LinesStartingWith(gcode, "G8 ");
    // PASSES is still 4 from Outside(), yet the second row has two passes: in depth mode the count
    // follows from the depths. The size must match before the loop indexes c.depths.
    ASSERT_EQ(passes.size(), c.depths.size()) << gcode;
    for (size_t i = 0; i < passes.size(); ++i)
      EXPECT_NEAR(10.0 - Word(passes[i], "X"), c.depths[i], 1e-6) << c.passDepth << ": " << passes[i];
  }
}

TEST_F(LatheThreads, RefusedThreadsLeaveNoCode) {
  struct Case {
    const char* name;
    void (*change)(CLatheThreadEvent&);
    int message;
  } cases[] = {
      {"towards +Z", [](CLatheThreadEvent& t) { Put(t.END_Z, 5); }, 9204},
      {"radial infeed angle", [](CLatheThreadEvent& t) { t.ANGLE.SetDouble(90.05); }, 9233},
      {"pass depth of zero",
       [](CLatheThreadEvent& t) {
         // Outside() starts in number-of-passes mode, so this row has to switch modes for the zero
         // pass depth to matter.
         t.SetDepthMode(true);
         t.PASS_DEPTH.SetDouble(0.0);
       },
       9213},
  };
  for (const Case& c : cases) {
    Program().Reset("0");
    messages.clear();
    EventPtr event = Outside();
    Thread(event).TOOL.SetInt(3);  // not the current tool: a tool change comes first, and is cut back
    // Tool 3 is of the outside threading kind, so no tool warning joins the expected message.
    SetTool(3, 0.0, 7);
    c.change(Thread(event));
    Add(*event);
    EXPECT_EQ(WriteProgram(), "") << c.name;
    EXPECT_EQ(MessageIds(), std::vector<int>({c.message})) << c.name;
  }
}

TEST_F(LatheThreads, AWrongToolKindWarnsAndStillThreads) {
  EventPtr event = Outside(1);
  // Tool 8 is the inside threading tool while SIDE asks for an outside thread.
  Thread(event).TOOL.SetInt(8);
  Add(*event);
  const std::string gcode = WriteProgram();
  EXPECT_EQ(MessageIds(), std::vector<int>({9135}));
  EXPECT_EQ(LinesStartingWith(gcode, "G8 ").size(), 1u);
}

TEST_F(LatheThreads, RecordKeepsTheModesAndTheEventLineTheSide) {
  EventPtr event = Outside(3);
  CLatheThreadEvent& thread = Thread(event);
  thread.SetMinorMode(true);
  Put(thread.MINOR_DIAMETER_L, 18.2);
  const std::string fields = FieldLines(Record(*event));
  EXPECT_EQ(fields,
            "XBEG\t\t20.000000A\nZBEG\t\t0.000000A\nXEND\t\t20.000000A\nZEND\t\t-30.000000A\nPITCH\t\t1.500000\n"
            "SIDE\t\t2\nANGLE\t\t29.500000\nSPRING_PASSES\t0\nNUMSTARTS\t\t1\nTOOL\t\t7\nAUXBEG\t\t0\nAUXEND\t\t0\n"
            "COMMENT\t\t\nRPM\t\t400.000000\nPASSES\t\t3\nMINOR_DIAMETER_L\t18.200000A\n");
  // XM carries the minor diameter, while NP03 shows that the number of passes is still the active
  // mode.
  EXPECT_EQ(BlockLine(*event, CProgramStream::eLatheBlocks),
            "N1 G138 XB+20.00A ZB+0.00A XM+18.20A XE+20.00A ZE-30.00A PI+1.50 NP03 SP00 A+29.50 SI1 ST01 T07 S400;\n");
  EventPtr back = Load(30, fields);
  // The record has no key for the mode itself; the presence of MINOR_DIAMETER_L switches it on
  // when loading.
  EXPECT_TRUE(Thread(back).IsMinorMode());
  EXPECT_EQ(Thread(back).GetNameTextId(), 994);
  EXPECT_EQ(FieldLines(Record(*back)), fields);

  // The key MINOR_DIAMETER is also read, but saving writes MINOR_DIAMETER_L. PASS_DEPTH alone is
  // enough to select depth mode.
  EventPtr old = Load(30, "XBEG\t\t20A\nMINOR_DIAMETER\t17.5\nPASS_DEPTH\t\t0.2\n");
  EXPECT_TRUE(Thread(old).IsMinorMode());
  EXPECT_TRUE(Thread(old).IsDepthMode());
  const std::string saved = FieldLines(Record(*old));
  EXPECT_NE(saved.find("PASS_DEPTH\t\t0.200000\nMINOR_DIAMETER_L\t17.500000"), std::string::npos) << saved;

  thread.SetMinorMode(false);
  thread.SIDE.SetInt(1);
  EXPECT_NE(BlockLine(*event, CProgramStream::eLatheBlocks).find(" G137 XB+20.00A"), std::string::npos);
  EXPECT_NE(BlockLine(*event, CProgramStream::eLatheBlocks).find(" SI0 ST01"), std::string::npos);
}

TEST_F(LatheThreads, HelpActionsSwitchModesAndRememberTheDepthMode) {
  EventPtr event = Make(30);
  CLatheThreadEvent& thread = Thread(event);
  EditFieldList list;
  // A second text id of 0 stands for a used help action. OnFieldEdited() takes it as the request
  // to switch, then sets the id again and refills the list.
  thread.BeginX().SetSecondTextId(0);
  EXPECT_TRUE(thread.OnFieldEdited(list));
  EXPECT_TRUE(thread.IsMinorMode());
  EXPECT_EQ(thread.BeginX().GetPromptTextId(), 812);
  EXPECT_EQ(thread.BeginX().GetSecondTextId(), CLatheThreadEvent::kMinorAction);
  EXPECT_EQ(list.fields[2], &thread.MINOR_DIAMETER_L);

  thread.PASSES.SetSecondTextId(0);
  EXPECT_TRUE(thread.OnFieldEdited(list));
  EXPECT_TRUE(thread.IsDepthMode());
  // The switch is also stored in the config, which is how the next new event comes up in depth
  // mode.
  EXPECT_TRUE(GetConfig().IsDepthOfCutLatheCycle());
  EXPECT_EQ(list.fields[6], &thread.PASS_DEPTH);
  EventPtr next = Make(30);
  EXPECT_TRUE(Thread(next).IsDepthMode());

  // PASS_DEPTH has taken the place of PASSES in the list, so the way back hangs on this field.
  thread.PASS_DEPTH.SetSecondTextId(0);
  EXPECT_TRUE(thread.OnFieldEdited(list));
  EXPECT_FALSE(thread.IsDepthMode());
  EXPECT_FALSE(GetConfig().IsDepthOfCutLatheCycle());
  // No id was cleared since the last call, so there is nothing to switch and the result is false.
  EXPECT_FALSE(thread.OnFieldEdited(list));
}

TEST_F(LatheThreads, TakeOverFillsAngleAndPassesOnALatheOnly) {
  CModalSnapshot previous;
  previous.tool.Set(7, true);
  previous.spindleSpeed.Set(300, true);
  EventPtr event = Make(30);
  Thread(event).ANGLE.SetDouble(0);
  Thread(event).TakeOverState(previous);
  EXPECT_DOUBLE_EQ(Thread(event).ANGLE.GetDouble(), 29.5);
  EXPECT_EQ(Thread(event).TOOL.GetInt(), 7);
  EXPECT_DOUBLE_EQ(Thread(event).RPM.GetDouble(), 300);
  // On a mill the angle of 12 must survive the same call that fills in 29.5 on the lathe.
  MachineMode = 1;
  EventPtr mill = Make(26);
  // The cast to a reference throws when the event is not a thread, so a wrong class cannot go
  // unnoticed.
  auto& base = dynamic_cast<CThreadEventBase&>(*mill);
  base.ANGLE.SetDouble(12);
  base.TakeOverState(previous);
  EXPECT_DOUBLE_EQ(base.ANGLE.GetDouble(), 12);
}

TEST_F(LatheThreads, TheNextEventStartsWhereTheThreadBegan) {
  EventPtr event = Outside();
  CModalSnapshot end;
  event->GetEndState(end);
  // The end point is the beginning of the thread, not END_Z -30. It stays a diameter, unlike the X
  // words of the G-code, and pointY holds the Z position.
  EXPECT_DOUBLE_EQ(end.pointX.value, 20);
  EXPECT_DOUBLE_EQ(end.pointY.value, 0);
}

}  // namespace
