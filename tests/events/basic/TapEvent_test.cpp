// The tap event: the board's tapping sequence, the lathe's tapping move, the canned "G84" line and
// the record, which has no block line.

#include "events/basic/TapEvent.h"
#include "tests/events/basic/BasicEventFixture.h"
#include "tests/events/basic/HoleMoves.h"

namespace {

// Builds tap events of type 24, writes them out as a program and compares the G-code or the record
// text with fixed expectations. Tap supplies the mill cases with one shared event, and Sequence
// cuts the G-code down to the lines whose order matters. The machine mode has to be set before the
// event is made, since it decides which class type 24 yields.
class TapEvents : public BasicEventTest {
protected:
  // Stores the value both as a real and as an integer, so one helper serves XEND and TOOL alike;
  // the cast drops any fraction.
  static void Enter(CEventField& field, double value) {
    field.SetDouble(value);
    field.SetInt(static_cast<int>(value));
    field.SetState(CEventField::eEntered);
  }
  // A tap at (3, 4) from zRapid down to bottom, 600 rev/min and a pitch of 1.25.
  static EventPtr Tap(double rapid = 2.0, double bottom = -12.0) {
    EventPtr event = Make(24);
    auto& tap = As<CTapEvent>(event);
    Enter(tap.XEND, 3.0);
    Enter(tap.YEND, 4.0);
    Enter(tap.ZRAPID, rapid);
    Enter(tap.ZEND, bottom);
    Enter(tap.PITCH, 1.25);
    Enter(tap.RPM, 600.0);
    return event;
  }
  // The M79 words and the feed moves in their order.
  static std::string Sequence(const std::string& gcode) {
    std::istringstream lines(gcode);
    std::string line, out;
    while (std::getline(lines, line)) {
      // The blank in "G1 " keeps words such as G17 out, and G64 has to match the whole line.
      if (line.rfind("M79", 0) == 0 || line.rfind("G1 ", 0) == 0 || line.rfind("F", 0) == 0 || line == "G64")
        out += line + "|";
    }
    return out;
  }
};

TEST_F(TapEvents, MillTapsUnderTheBoardsTappingCommands) {
  Add(*Tap());
  const std::string gcode = WriteProgram();
  EXPECT_EQ(gcode.find("S600\n"), 0u) << gcode;
  // The feed is pitch times speed, 1.25 * 600 = 750. The tap goes down to -12 after P21 and back
  // up to the rapid height 2 after P20, at the same feed.
  EXPECT_EQ(Sequence(gcode),
            "M79 P19|G64|G64|M79 P21|G64|F750.000000|G1 X3.000000 Y4.000000 Z-12.000000|G64|M79 P20|"
            "F750.000000|G1 X3.000000 Y4.000000 Z2.000000|G64|M79 P20|M79 P22|");
  EXPECT_NE(gcode.find("G0 X3.000000 Y4.000000 Z2.000000"), std::string::npos);
  // Without the reset the first tap's moves would still be in the program and the searches for P21
  // and G1 would find them.
  Program().Reset("0");
  Add(*Tap(2.0, 2.0));
  const std::string shallow = WriteProgram();
  EXPECT_NE(shallow.find("M79 P19"), std::string::npos);
  EXPECT_EQ(shallow.find("M79 P21"), std::string::npos) << "no tapping moves when the bottom is the rapid height";
  EXPECT_EQ(shallow.find("G1 "), std::string::npos);
}

TEST_F(TapEvents, LatheTapsWithOneMove) {
  UseMachineMode(3);
  SetTool(5, 6.0, 12);
  EventPtr event = Make(24);
  auto& tap = As<CLatheTapEvent>(event);
  Enter(tap.ZRAPID, 5.0);
  Enter(tap.ZEND, -20.0);
  Enter(tap.PITCH, 1.5);
  Enter(tap.RPM, 300.0);
  Enter(tap.TOOL, 5);
  Add(*event);
  const std::string gcode = WriteProgram();
  EXPECT_NE(gcode.find("G97\nG98\nS300\n"), std::string::npos) << gcode;
  EXPECT_EQ(HoleMoves(gcode, 'Y'), "G0 7.54, G0 7.54, ");
  // The bottom goes out as Y, the rapid height as J and the pitch itself, not a feed, as D.
  EXPECT_NE(gcode.find("G5 X0.000000 Y-20.000000 J5.000000 D1.500000\n"), std::string::npos) << gcode;
  EXPECT_TRUE(messages.empty());
  SetTool(5, 6.0, 5);
  WriteProgram();
  EXPECT_EQ(MessageIds(), std::vector<int>({9135})) << "a tool that is no tap";
}

TEST_F(TapEvents, CannedLineInTheDisplayUnit) {
  struct Case {
    bool inch;
    int level;
    const char* expected;
  } cases[] = {
      {false, 4, "G98\nG84 X3.000000 Y4.000000 Z-12.000000 R2.000000 F750.000000 L1\nG80\n"},
      {true, 4, "G98\nG84 X0.118110 Y0.157480 Z-0.472441 R0.078740 F29.527559 L1\nG80\n"},
      {false, 3, "G40\nS600\n"},
  };
  for (const Case& c : cases) {
    // The event keeps millimetres and the inch output divides by 25.4: 3 gives 0.118110 and the
    // feed 750 gives 29.527559. Both branches set the unit because a metric case follows the inch
    // one.
    if (c.inch) GetSysStat().SetInch();
    else GetSysStat().SetMetric();
    Program().Reset("0");
    EventPtr event = Tap();
    event->SetListingLevel(c.level);
    Add(*event);
    const std::string gcode = WriteProgram(true);
    EXPECT_NE(gcode.find(c.expected), std::string::npos) << gcode;
  }
}

TEST_F(TapEvents, RecordWithoutBlockLine) {
  EventPtr event = Tap();
  As<CTapEvent>(event).FIXTURE.SetInt(2);
  const std::string fields = FieldLines(Record(*event));
  EXPECT_EQ(fields,
            "XEND\t\t3.000000A\nYEND\t\t4.000000A\nZRAPID\t\t2.000000A\nZEND\t\t-12.000000A\nPITCH\t\t1.250000\n"
            "RPM\t\t600.000000\nTOOL\t\t1\nAUXBEG\t\t0\nAUXEND\t\t0\nCOMMENT\t\t\nFIXTURE\t\t2\n");
  // Loading the written lines and writing them again must give the same text, so no field is lost
  // or reformatted on the way.
  EXPECT_EQ(FieldLines(Record(*Load(24, fields))), fields);
  EXPECT_EQ(BlockLine(*event, CProgramStream::eMillBlocks), "");
  EXPECT_EQ(BlockLine(*event, CProgramStream::eLatheBlocks), "");
  UseMachineMode(4);
  EXPECT_NE(dynamic_cast<CTapEvent*>(Make(24).get()), nullptr);
  EXPECT_EQ(dynamic_cast<CLatheTapEvent*>(Make(24).get()), nullptr) << "MachineMode 4 taps as a mill";
}

}  // namespace
