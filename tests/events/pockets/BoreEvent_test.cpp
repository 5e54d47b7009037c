// The lathe bore: the pass and its 0.254 step off the wall by direction, its refusals, the
// block line and the record with the lathe's speed and feed kinds.

#include "events/basic/LatheUnits.h"
#include "events/pockets/BoreEvent.h"
#include "tests/events/basic/BasicEventFixture.h"

namespace {

// Checks the lathe bore through its written moves, messages, block line and record. The
// constructor selects machine mode 3 and sets up tool 4 before Bore makes an event for that tool.
// Bore fills in the geometry and feed, and Pass reduces the program to its G0 and G1 moves for
// comparison. Speed and feed keep their unit kind in the field's mode, so the mode decides which
// words and record names appear.
class BoreEvents : public BasicEventTest {
protected:
  BoreEvents() {
    UseMachineMode(3);
    SetTool(4, 0.8, 3);
  }
  // Also sets the mode, so a speed or feed that needs a unit kind must get its SetMode after
  // Enter, or Enter would overwrite it.
  static void Enter(CEventField& field, double value, bool incremental = false) {
    field.SetDouble(value);
    field.SetInt(static_cast<int>(value));
    field.SetState(CEventField::eEntered);
    field.SetMode(incremental ? CEventField::eIncremental : CEventField::eAbsolute);
  }
  // END.X takes the diameter and END.Y the end in Z, and only the end can be incremental.
  static EventPtr Bore(double diameter, double rapid, double end, bool endIncremental = false) {
    EventPtr event = Make(27);
    auto& bore = As<CBoreEvent>(event);
    Enter(bore.END.X, diameter);
    Enter(bore.ZRAPID, rapid);
    Enter(bore.END.Y, end, endIncremental);
    Enter(bore.FEED, 0.15);
    Enter(bore.TOOL, 4);
    bore.TOOL.SetInt(4);
    return event;
  }
  // The moves "G0/G1 x z" of the pass, X a radius and Z carried in Y.
  static std::string Pass(const std::string& gcode) {
    std::istringstream lines(gcode);
    std::string line, out;
    while (std::getline(lines, line)) {
      double x = 0, z = 0;
      int g = 0;
      // Lines without all three words are skipped, as are G codes above 1, so the result holds
      // just the positioning and cutting moves.
      if (std::sscanf(line.c_str(), "G%d X%lf Y%lf", &g, &x, &z) != 3 || g > 1) continue;
      char text[64];
      std::snprintf(text, sizeof text, "G%d %g %g, ", g, x, z);
      out += text;
    }
    return out;
  }
};

// For diameter 40 and a tool of 0.8 the pass runs at 20 - 0.4 = 19.6 and steps to 19.346 before it
// returns. An end above the rapid height puts both on the other side of the wall, 20.4 and 20.654;
// a negative diameter mirrors the X values. The incremental -32 counts from the rapid height 2 and
// so ends at -30.
TEST_F(BoreEvents, PassStepsOffTheWall) {
  struct Case {
    double diameter, rapid, end;
    bool incremental;
    const char* pass;
  } cases[] = {
      {40, 2, -30, false, "G0 19.6 2, G1 19.6 -30, G0 19.346 -30, G0 19.346 2, "},
      {40, 2, 32, false, "G0 20.4 2, G1 20.4 32, G0 20.654 32, G0 20.654 2, "},
      {-40, 2, -30, false, "G0 -19.6 2, G1 -19.6 -30, G0 -19.346 -30, G0 -19.346 2, "},
      {40, 2, -32, true, "G0 19.6 2, G1 19.6 -30, G0 19.346 -30, G0 19.346 2, "},
  };
  for (const Case& c : cases) {
    Program().Reset("0");
    Add(*Bore(c.diameter, c.rapid, c.end, c.incremental));
    EXPECT_EQ(Pass(WriteProgram()), c.pass) << c.diameter << " to " << c.end;
  }
  // Checked once for all four cases, as the loop does not clear the messages.
  EXPECT_TRUE(messages.empty());
}

// An end equal to the rapid height leaves nothing to bore and stops the event. A tool set with 5
// as its third value only brings a message, and the pass is still written.
TEST_F(BoreEvents, RefusalsNameTheEvent) {
  Add(*Bore(40, 2, 2));
  EXPECT_EQ(WriteProgram(), "");
  EXPECT_EQ(MessageIds(), std::vector<int>({9039}));
  messages.clear();
  SetTool(4, 0.8, 5);
  Program().Reset("0");
  Add(*Bore(40, 2, -30));
  EXPECT_NE(Pass(WriteProgram()), "") << "written all the same";
  EXPECT_EQ(MessageIds(), std::vector<int>({9135}));
}

TEST_F(BoreEvents, BlockLineAndRecordByUnitKinds) {
  EventPtr event = Bore(40, 2, -30);
  auto& bore = As<CBoreEvent>(event);
  Enter(bore.RPM, 800);
  bore.RPM.SetMode(latheunits::kRevPerMinute);
  bore.FEED.SetMode(latheunits::kPerRevolution);
  EXPECT_EQ(BlockLine(*event, CProgramStream::eLatheBlocks), "N1 G134 X+40.00A ZB+2.00A ZE-30.00A T04 S800 RV0.1500;\n");
  const std::string fields = FieldLines(Record(*event));
  EXPECT_EQ(fields,
            "XEND\t\t40.000000A\nZRAPID\t\t2.000000A\nZEND\t\t-30.000000A\nRPM\t\t800.000000\n"
            "FEED_PER_REV\t0.150000\nTOOL\t\t4\nAUXBEG\t\t0\nAUXEND\t\t0\nCOMMENT\t\t\n");
  EXPECT_EQ(FieldLines(Record(*Load(27, fields))), fields);

  Enter(bore.RPM, 150);
  bore.RPM.SetMode(latheunits::kSurfaceSpeed);
  bore.FEED.SetMode(latheunits::kPerMinute);
  // In inch units the surface speed goes from metres to feet, 150 / 0.3048 = 492, and the feed of
  // 0.15 becomes 0.006, which prints as 0.0.
  GetSysStat().SetInch();
  EXPECT_NE(BlockLine(*event, CProgramStream::eLatheBlocks).find(" SS492 F0.0;"), std::string::npos)
      << BlockLine(*event, CProgramStream::eLatheBlocks);
  GetSysStat().SetMetric();
  EXPECT_NE(FieldLines(Record(*event)).find("SURFACE_SPEED\t150.000000\nFEED_PER_MIN\t0.150000\n"), std::string::npos);

  // Without spindle output the record drops the speed line but keeps the feed.
  UseSpindleOutput(false);
  const std::string plain = FieldLines(Record(*event));
  EXPECT_EQ(plain.find("SURFACE_SPEED"), std::string::npos);
  EXPECT_NE(plain.find("FEED_PER_MIN"), std::string::npos);
  EXPECT_EQ(BlockLine(*event, CProgramStream::eMillBlocks), "") << "a lathe event has no mill line";
}

}  // namespace
