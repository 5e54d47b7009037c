// The helix event: its G-code words and radius with the tool offset, its states, its drawing counts
// and its block line.

#include <cmath>

#include "events/EventDrawing.h"
#include "drawing/EventDrawStyle.h"
#include "drawing/LineBatch.h"
#include "drawing/DrawPrimitives.h"
#include "events/basic/HelixEvent.h"
#include "events/basic/MillEvent.h"
#include "geometry/GeoArcData.h"
#include "tests/events/basic/BasicEventFixture.h"

namespace {

// Drives one helix, built by NewHelix around X50 Y20 from Z0 down to Z-6, through the G-code
// writer, the drawing code and the record. Expected positions follow from that centre, the radius
// and, where an offset is set, the tool's radius. G-code tests add the event to the shared program
// and then write it; drawing tests call Draw on the event directly, with a running position and a
// box that it updates.
class HelixEvents : public BasicEventTest {
protected:
  static CHelixEvent& Helix(EventPtr& event) { return As<CHelixEvent>(event); }
  static EventPtr NewHelix(double radius, int dir, int offset, double turns = 1.0) {
    EventPtr event = Make(25);
    CHelixEvent& helix = Helix(event);
    helix.CENTER.X.SetDouble(50);
    helix.CENTER.Y.SetDouble(20);
    helix.CENTER.Z.SetDouble(0);
    helix.ZEND.SetDouble(-6);
    helix.ZRAPID.SetDouble(5);
    helix.RADIUS.SetDouble(radius);
    helix.NUMREV.SetDouble(turns);
    helix.ARCDIR.SetInt(dir);
    helix.TOOL_OFFSET.SetInt(offset);
    helix.FEEDRATE.SetDouble(200);
    helix.ZFEEDRATE.SetDouble(100);
    // The mode is set on each position because the block line and record print it as a letter
    // after the number, as in XC+50.00A.
    for (CCoordField* f : {&helix.CENTER.X, &helix.CENTER.Y, &helix.CENTER.Z, &helix.ZEND, &helix.ZRAPID})
      f->SetMode(CEventField::eAbsolute);
    return event;
  }
  // The event drawn from the running position into an empty box.
  static void Draw(CEvent& event, const EventDrawStyle& style, double running[4], double box[6]) {
    // Drawing extends the box it is given, so the box has to start empty for the result to be this
    // event's extent alone.
    EmptyBox(box);
    event.Draw(style, running, box);
  }
};

// The tool is 6 mm wide, so its centre runs 3 mm inside or outside the radius: X starts at 50 + 10
// - 3 = 57 or 50 + 10 + 3 = 63. Reversing the direction swaps the two, as the same side of the
// path then lies on the other side of the circle. Without an offset it starts at 60.
TEST_F(HelixEvents, RadiusFollowsTheToolOffsetAndDirection) {
  struct Case {
    int dir, offset;
    double startX;
    const char* word;
  } cases[] = {{1, 1, 57, "G6"}, {1, 2, 63, "G6"}, {2, 1, 63, "G7"}, {2, 2, 57, "G7"}, {1, 0, 60, "G6"}};
  for (const Case& c : cases) {
    Program().Reset("0");
    EventPtr event = NewHelix(10.0, c.dir, c.offset);
    Add(*event);
    const std::string gcode = WriteProgram();
    char rapid[64];
    std::snprintf(rapid, sizeof rapid, "G0 X%f Y20.000000 Z5.000000", c.startX);
    EXPECT_NE(gcode.find(rapid), std::string::npos) << c.dir << "/" << c.offset << ": " << gcode;
    EXPECT_NE(gcode.find(std::string("G61\nF200.000000\nG17\n") + c.word + " X"), std::string::npos) << gcode;
    EXPECT_NE(gcode.find(" D1.000000\n"), std::string::npos);
  }
}

TEST_F(HelixEvents, DrawingHasOneVertexPerDegree) {
  struct Case {
    double turns;
    // Whole degrees plus the starting vertex: 1.5 turns give 540 + 1. A thousandth of a turn is
    // 0.36 degrees, which leaves the starting vertex alone, as does no turn at all.
    int vertices;
  } cases[] = {{1.5, 541}, {3.0, 1081}, {0.001, 1}, {0.0, 1}};
  for (const Case& c : cases) EXPECT_EQ(CHelixEvent::VertexCount(c.turns), c.vertices) << c.turns;
}

TEST_F(HelixEvents, BelowOneDegreeTheRunningPositionIsTheStart) {
  EventPtr event = NewHelix(10.0, 2, 0, 0.001);
  double running[4] = {0, 0, 0, 0};
  double box[6];
  // No context is current: the GL calls do nothing, the positions are what count.
  Draw(*event, EventDrawStyle(), running, box);
  // X and Y are those of the start, 50 + 10 and 20, but Z is already the end depth -6, so what is
  // drawn next begins at the bottom.
  EXPECT_DOUBLE_EQ(running[0], 60.0);
  EXPECT_NEAR(running[1], 20.0, 1e-12);
  EXPECT_DOUBLE_EQ(running[2], -6.0);
  // One vertex means no segments to divide the turn or depth by; a division by that zero could
  // show up here as NaN.
  for (double v : box) EXPECT_FALSE(std::isnan(v));
}

TEST_F(HelixEvents, DrawingJoinsThePartViewsBatchOnItsCircle) {
  EventPtr event = NewHelix(10.0, 1, 0, 1.5);
  double running[4] = {0, 0, 0, 0};
  double box[6];
  CLineBatch batch;
  EventDrawStyle style;
  style.Colour = 0x00FF9F00;
  style.Batch = &batch;
  Draw(*event, style, running, box);
  // The whole helix shares one look, so it must not split the batch.
  EXPECT_EQ(batch.LookCount(), 1u);
  EXPECT_EQ(batch.SegmentCount(), static_cast<std::size_t>(CHelixEvent::VertexCount(1.5) - 1))
      << "one segment a degree";
  // The box runs in pairs of lowest and highest: X 50 - 10 to 50 + 10, Y 20 - 10 to 20 + 10, Z -6
  // to 0. Neither the rapid height 5 nor the running position at the origin widens it.
  const double expected[6] = {40, 60, 10, 30, -6, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(box[i], expected[i], 1e-9) << i;
}

// In mode 2 the event is passed over without a move, and the listing keeps just its leading G40.
TEST_F(HelixEvents, TwoAxisHelixWritesNothing) {
  UseMachineMode(2);
  EventPtr event = NewHelix(10.0, 1, 0);
  Add(*event);
  EXPECT_EQ(WriteProgram(), "");
  EXPECT_EQ(WriteProgram(true), "G40\n");
}

TEST_F(HelixEvents, BlockLineKeepsAngleAndTurnsUnconverted) {
  EventPtr event = NewHelix(10.0, 1, 0, 1.5);
  Helix(event).ANGLE.SetDouble(45.0);
  EXPECT_EQ(BlockLine(*event, CProgramStream::eMillBlocks),
            "N1 G119 XC+50.00A YC+20.00A ZR+5.00A ZB+0.00A ZE-6.00A R10.00 A45.000 NR+1.5000 DR1 TC0 FZ100.0 F200.0 "
            "D6.00 S0 T01;\n");
  GetSysStat().SetInch();
  // The radius becomes 10 / 25.4 = 0.3937, while the angle in degrees and the number of turns read
  // the same in either unit.
  EXPECT_NE(BlockLine(*event, CProgramStream::eMillBlocks).find(" R0.3937 A45.000 NR+1.5000 "), std::string::npos);
  const std::string fields = FieldLines(Record(*event));
  EXPECT_NE(fields.find("ARCDIR\t\t1\n"), std::string::npos);
  EventPtr back = Load(25, fields);
  EXPECT_EQ(FieldLines(Record(*back)), fields);
  // On a lathe the record leaves the fixture line out.
  UseLathe();
  EXPECT_EQ(FieldLines(Record(*event)).find("FIXTURE"), std::string::npos);
}

TEST_F(HelixEvents, ALevelLineAfterTheHelixContinuesWithoutApproach) {
  for (int offset : {0, 1}) {
    Program().Reset("0");
    EventPtr helix = NewHelix(10.0, 2, offset);
    Add(*helix);
    // The helix ends at its start angle, one turn on, at Z -6.
    EventPtr event = Make(4);
    // The line starts exactly where the uncompensated helix ends, X60 Y20 Z-6, and runs on along X
    // at that depth.
    CMillEvent& line = As<CMillEvent>(event);
    line.START.X.SetDouble(60);
    line.START.Y.SetDouble(20);
    line.START.Z.SetDouble(-6);
    line.END.X.SetDouble(70);
    line.END.Y.SetDouble(20);
    line.END.Z.SetDouble(-6);
    line.TOOL_OFFSET.SetInt(offset);
    line.TOOL_OFFSET.SetState(CEventField::eEntered);
    line.FEEDRATE.SetDouble(100);
    for (CCoordField* f : {&line.START.X, &line.START.Y, &line.START.Z, &line.END.X, &line.END.Y, &line.END.Z})
      f->SetMode(CEventField::eAbsolute);
    Add(*event);
    const std::string gcode = WriteProgram();
    const size_t helixAt = gcode.find("G7 ");
    ASSERT_NE(helixAt, std::string::npos) << gcode;
    // The search starts at the helix move, so the helix's own approach does not count. With offset
    // 1 the helix leaves the tool at X63 Y20, while a line along X is offset in Y, so the two do
    // not meet and a rapid must follow.
    EXPECT_EQ(gcode.find("G0", helixAt) == std::string::npos, offset == 0) << offset << ": " << gcode;
  }
}

}  // namespace
