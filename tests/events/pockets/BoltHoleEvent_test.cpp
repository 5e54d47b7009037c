// The bolt hole event: hole positions and the wrap of the first angle, every kind of hole, the
// positioning of MachineMode 2, refusals, the canned bolt circle, record and block line.

#include <algorithm>
#include <sstream>

#include "events/pockets/BoltHoleEvent.h"
#include "tests/events/basic/BasicEventFixture.h"
#include "tests/events/basic/HoleMoves.h"

namespace {

// Writes bolt circles as G-code, records and block lines and compares the text with worked values.
// Circle builds a complete event, a test changes the fields it is about, Add puts the event in the
// program and WriteProgram turns it into code that the helpers reduce to hole positions or Z
// moves. Machine mode, units and spindle output are state shared by everything in a test, so they
// are set before the code that depends on them. Tests that loop over cases reset the program each
// time, so one case's holes do not run into the next.
class BoltHoleEvents : public BasicEventTest {
protected:
  // Serves real and whole-number fields alike by storing both forms. The whole number is cut
  // toward zero, so a pitch of 1.5 has 1 beside it; the feed of 750 expected for tapping shows
  // that the real value is kept.
  static void Enter(CEventField& field, double value) {
    field.SetDouble(value);
    field.SetInt(static_cast<int>(value));
    field.SetState(CEventField::eEntered);
  }
  static CBoltHoleEvent& Bolt(EventPtr& event) { return As<CBoltHoleEvent>(event); }
  // A circle of holes about (0, 0) of radius 10, from 2.0 down to -5.0.
  static EventPtr Circle(int kind, int holes, double angle) {
    // The depth from 2.0 to -5.0 is 7, the figure behind the peck heights below. PECKS and the
    // centre stay at their defaults unless a test enters them.
    EventPtr event = Make(3);
    CBoltHoleEvent& bolt = Bolt(event);
    bolt.DRILLORBORE.SetInt(kind);
    Enter(bolt.NUMHOLES, holes);
    Enter(bolt.RADIUS, 10.0);
    Enter(bolt.ANGLE, angle);
    Enter(bolt.ZRAPID, 2.0);
    Enter(bolt.ZEND, -5.0);
    Enter(bolt.ZFEEDRATE, 80.0);
    Enter(bolt.RPM, 500.0);
    Enter(bolt.PITCH, 1.5);
    return event;
  }
  // The XY of every rapid at the Z rapid height, "x y;" rounded to 4 decimals.
  static std::string HolePositions(const std::string& gcode) {
    std::istringstream lines(gcode);
    std::string line, out;
    while (std::getline(lines, line)) {
      double x = 0, y = 0, z = 0;
      // A line counts only if X, Y and Z all parse and Z is exactly 2.0, the ZRAPID that Circle
      // enters. Another rapid height there, or output in inches, would leave the result empty.
      if (std::sscanf(line.c_str(), "G0 X%lf Y%lf Z%lf", &x, &y, &z) != 3 || z != 2.0) continue;
      char text[64];
      // Adding 0.0 turns a negative zero into a plain one, so a coordinate written as -0.000000
      // compares as 0.0000 and not -0.0000.
      std::snprintf(text, sizeof text, "%.4f %.4f;", x + 0.0, y + 0.0);
      out += text;
    }
    return out;
  }
};

// The first hole lies at the entered angle brought into one turn, and the others follow
// counterclockwise at equal spacing. For three holes from -30 that gives -30, 90 and 210 degrees;
// 400 becomes 40, where 10 times the cosine is 7.6604.
TEST_F(BoltHoleEvents, HolesStartAtTheWrappedAngle) {
  struct Case {
    int holes;
    double angle;
    const char* positions;
  } cases[] = {
      {4, 45.0, "7.0711 7.0711;-7.0711 7.0711;-7.0711 -7.0711;7.0711 -7.0711;"},
      {3, -30.0, "8.6603 -5.0000;0.0000 10.0000;-8.6603 -5.0000;"},
      {1, 400.0, "7.6604 6.4279;"},
      {2, -720.0, "10.0000 0.0000;-10.0000 0.0000;"},
  };
  for (const Case& c : cases) {
    Program().Reset("0");
    Add(*Circle(2, c.holes, c.angle));
    const std::string gcode = WriteProgram();
    EXPECT_EQ(HolePositions(gcode), c.positions) << "angle " << c.angle;
    EXPECT_EQ(gcode.find("T1 M06"), gcode.rfind("T1 M06")) << "only the first hole has the approach";
  }
}

// Drilling with two pecks takes 4.66667 of the depth 7 first, which ends at -2.66667, and the last
// third second. Between them the tool leaves the hole and comes back by rapid to 0.508 above the
// depth reached, -2.15867. Kinds 2 and 3 go down in one move and feed out again with G1 instead of
// a rapid.
TEST_F(BoltHoleEvents, EveryHoleByKind) {
  struct Case {
    int kind, pecks;
    const char* moves;
  } cases[] = {
      {1, 2, "G0 2, G1 -2.66667, G0 2, G0 -2.15867, G1 -5, G0 2, G0 2, G1 -2.66667, G0 2, G0 -2.15867, G1 -5, G0 2, "},
      {2, 1, "G0 2, G1 -5, G1 2, G0 2, G1 -5, G1 2, "},
      {3, 1, "G0 2, G1 -5, G1 2, G0 2, G1 -5, G1 2, "},
  };
  // Needed for kind 3, since a tapping circle falls back to drilling without spindle output.
  UseSpindleOutput(true);
  for (const Case& c : cases) {
    Program().Reset("0");
    EventPtr event = Circle(c.kind, 2, 0.0);
    Enter(Bolt(event).PECKS, c.pecks);
    Bolt(event).PECKTYPE.SetInt(1);
    Add(*event);
    const std::string gcode = WriteProgram();
    EXPECT_EQ(HoleMoves(gcode), c.moves) << "kind " << c.kind;
    if (c.kind == 3) {
      EXPECT_NE(gcode.find("F750.000000"), std::string::npos) << "500 rev/min times a pitch of 1.5";
      EXPECT_EQ(gcode.find("M79 P19"), gcode.rfind("M79 P19")) << "once per event";
      size_t endings = 0;
      // Starting each search one character after the last hit steps past it; two holes must give
      // two endings.
      for (size_t at = gcode.find("M79 P22"); at != std::string::npos; at = gcode.find("M79 P22", at + 1)) ++endings;
      EXPECT_EQ(endings, 2u);
    }
  }
}

TEST_F(BoltHoleEvents, ZByHandStopsOverEveryHole) {
  UseMachineMode(2);
  Add(*Circle(1, 3, 0.0));
  const std::string gcode = WriteProgram();
  size_t stops = 0;
  for (size_t at = gcode.find("M00 (Set Z)"); at != std::string::npos; at = gcode.find("M00 (Set Z)", at + 1)) ++stops;
  EXPECT_EQ(stops, 3u) << gcode;
  EXPECT_EQ(gcode.find("G1 "), std::string::npos);
}

// A bottom of 3.0 lies above the rapid height of 2.0, and zero holes are refused in both modes.
// Each refusal leaves the program empty and gives exactly one message.
TEST_F(BoltHoleEvents, RefusalsNameTheEvent) {
  struct Case {
    int mode, holes;
    double bottom;
    int message;
  } cases[] = {{1, 4, 3.0, 9046}, {1, 0, -5.0, 9061}, {2, 0, -5.0, 9061}};
  for (const Case& c : cases) {
    UseMachineMode(c.mode);
    Program().Reset("0");
    messages.clear();
    EventPtr event = Circle(1, c.holes, 0.0);
    Enter(Bolt(event).ZEND, c.bottom);
    Add(*event);
    EXPECT_EQ(WriteProgram(), "");
    EXPECT_EQ(MessageIds(), std::vector<int>({c.message}));
  }
}

// Here the control repeats the cycle itself: a G83, G84 or G85 line carries the centre, and the
// G70 line the radius as I, the angle as J and the number of holes as L. The angle goes out as
// entered, 400, not wrapped to 40 as it is for separately written holes.
TEST_F(BoltHoleEvents, CannedBoltCircle) {
  struct Case {
    int kind;
    bool inch;
    const char* expected;
  } cases[] = {
      {1, false, "G98\nG83 X1.000000 Y2.000000 Z-5.000000 R2.000000 F80.000000 L1\nG70 I10.000000 J400.000000 L4\nG80\n"},
      {3, false, "\nG84 X1.000000 Y2.000000 Z-5.000000 R2.000000 F750.000000 L1\nG70 I10.000000 J400.000000 L4\nG80\n"},
      {2, true, "G98\nG85 X0.039370 Y0.078740 Z-0.196850 R0.078740 F3.149606 L1\nG70 I0.393701 J400.000000 L4\nG80\n"},
  };
  UseSpindleOutput(true);
  for (const Case& c : cases) {
    // Nothing switches back to metric, so the inch case has to stay last in the table. Lengths and
    // feed are divided by 25.4, 80 giving 3.149606, while the angle is left alone.
    if (c.inch) GetSysStat().SetInch();
    Program().Reset("0");
    EventPtr event = Circle(c.kind, 4, 400.0);
    Enter(Bolt(event).XCENT, 1.0);
    Enter(Bolt(event).YCENT, 2.0);
    event->SetListingLevel(8);
    Add(*event);
    const std::string gcode = WriteProgram(true);
    EXPECT_NE(gcode.find(c.expected), std::string::npos) << gcode;
    if (c.kind == 3) {
      EXPECT_EQ(gcode.find("G98"), std::string::npos) << "no G98 line for tapping";
    }
  }
}

TEST_F(BoltHoleEvents, RecordAndBlockLine) {
  EventPtr event = Circle(1, 6, 400.0);
  Enter(Bolt(event).XCENT, 25.4);
  Enter(Bolt(event).PECKS, 3);
  Bolt(event).PECKTYPE.SetInt(2);
  const std::string fields = FieldLines(Record(*event));
  EXPECT_EQ(fields,
            "DRILLORBORE\t1\nNUMHOLES\t6\nXCENT\t\t25.400000A\nYCENT\t\t0.000000A\nZRAPID\t\t2.000000A\n"
            "ZEND\t\t-5.000000A\nRADIUS\t\t10.000000\nANGLE\t\t400.000000\nPECKS\t\t3\nPECKTYPE\t\t2\n"
            "PITCH\t\t1.500000\nTOOL\t\t1\nRPM\t\t500.000000\nZFEEDRATE\t80.000000\nAUXBEG\t\t0\nAUXEND\t\t0\n"
            "DWELL\t\t0.000000\nCOMMENT\t\t\nFIXTURE\t\t0\n");
  // Loading the text and recording it again must give the same text, so no field is lost or
  // reformatted on the way.
  EXPECT_EQ(FieldLines(Record(*Load(3, fields))), fields);
  EXPECT_EQ(BlockLine(*event, CProgramStream::eMillBlocks),
            "N1 G104 XC+25.40A YC+0.00A ZR+2.00A Z-5.00A HL06 DB1 FZ80.0 R10.00 A400.000 NP03 D6.00 DW0.0 S500 T01;\n");
  // The same event is written again, so only the units differ: 25.4 becomes 1.0000 and the tool
  // diameter 6.00 becomes 0.2362, but the angle stays at 400.000.
  GetSysStat().SetInch();
  EXPECT_EQ(BlockLine(*event, CProgramStream::eMillBlocks),
            "N1 G104 XC+1.0000A YC+0.0000A ZR+0.0787A Z-0.1969A HL06 DB1 FZ3.1 R0.3937 A400.000 NP03 D0.2362 DW0.0 "
            "S500 T01;\n");
  Bolt(event).DRILLORBORE.SetInt(3);
  EXPECT_EQ(BlockLine(*event, CProgramStream::eMillBlocks), "") << "a tapping circle has no line, not even its number";
}

TEST_F(BoltHoleEvents, KindPromptsFollowTheSpindleOutput) {
  EventPtr event = Circle(3, 4, 0.0);
  CBoltHoleEvent& bolt = Bolt(event);
  EXPECT_EQ(Fields(*event).size(), 11u);
  EXPECT_EQ(bolt.DRILLORBORE.GetInt(), 1) << "without spindle output a tapping circle drills";
  EXPECT_EQ(bolt.DRILLORBORE.GetPromptTextId(), 578);
  UseSpindleOutput(true);
  // The kind is entered again because the 3 from Circle has already been replaced by 1. With
  // spindle output on it stays, and PITCH is listed while ZFEEDRATE and PECKS are not.
  bolt.DRILLORBORE.SetInt(3);
  const std::vector<CEventField*> fields = Fields(*event);
  EXPECT_EQ(bolt.DRILLORBORE.GetPromptTextId(), 1290);
  EXPECT_NE(std::find(fields.begin(), fields.end(), &bolt.PITCH), fields.end());
  EXPECT_EQ(std::find(fields.begin(), fields.end(), &bolt.ZFEEDRATE), fields.end());
  EXPECT_EQ(std::find(fields.begin(), fields.end(), &bolt.PECKS), fields.end());
  UseMachineMode(3);
  EXPECT_TRUE(Fields(*Make(3)).empty());
}

}  // namespace
