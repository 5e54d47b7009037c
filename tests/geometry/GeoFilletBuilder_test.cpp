/*
 * Checks how two consecutive elements are joined, either by offsetting both to one side or by
 * rounding their corner. ConnectElements and ConnectWithRadius shift the elements and fill the arc
 * only when the offsets leave a gap; CGeoFilletBuilder trims both elements to a tangent arc.
 * Success and a usable arc are separate answers: a call may return true with no arc because none
 * was needed, so the tests check both. Tool-path mode is shared state that changes how the work is
 * done but not the expected result, and the fixture restores it after each test.
 */
#include "geometry/GeoFilletBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/GeoContour.h"
#include "geometry/GeoLine.h"
#include "geometry/GeoOffsetSpec.h"

namespace {

constexpr double kFilletTol = 1e-6;

void ExpectFilletPoint(const CGeoPoint& p, double x, double y, double z, const char* what) {
  EXPECT_NEAR(p.x, x, kFilletTol) << what;
  EXPECT_NEAR(p.y, y, kFilletTol) << what;
  EXPECT_NEAR(p.z, z, kFilletTol) << what;
}

// Runs each test in and out of tool-path mode as the test asks, and restores the mode.
class ConnectTest : public ::testing::Test {
protected:
  void SetUp() override { saved = GetToolpathMode(); }
  void TearDown() override { SetToolpathMode(saved); }
  bool saved = false;
};

TEST_F(ConnectTest, ZeroRadiusOnlyMarksTheJoint) {
  CGeoLine a(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 0));
  CGeoLine b(CGeoPoint(10, 0, 0), CGeoPoint(10, 10, 0));
  CGeoArc arc;
  // With nothing to offset the call still succeeds: it leaves the geometry alone, yields no arc,
  // and fixes the end of a and the start of b at the shared corner.
  EXPECT_TRUE(ConnectElements(a, b, CGeoOffsetSpec(0), OffsetSide::Right, arc));
  EXPECT_FALSE(arc.IsUsable());
  EXPECT_TRUE(a.IsValid() && b.IsValid());
  EXPECT_TRUE(a.IsEndFixed());
  EXPECT_TRUE(b.IsStartFixed());
  ExpectFilletPoint(a.GetEndPoint(), 10, 0, 0, "a untouched");
  ExpectFilletPoint(b.GetStartPoint(), 10, 0, 0, "b untouched");
}

// Offsets of corners of two lines, in and out of tool-path mode (out of it the elements are
// lifted by the offset and lowered again, so the results must agree).
TEST_F(ConnectTest, CornersOfTwoLines) {
  struct Case {
    const char* name;
    CGeoPoint a0, a1, b1;
    OffsetSide side;
    bool arc;             // a corner arc joins the offsets
    CGeoPoint aEnd, bStart;
  };
  const Case cases[] = {
      // Travel +X then +Y: the left side is the inside of the corner.
      {"inside corner", {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, OffsetSide::Left, false, {9, 1, 0}, {9, 1, 0}},
      {"outside corner", {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, OffsetSide::Right, true, {10, -1, 0}, {11, 0, 0}},
      {"collinear lines", {0, 0, 0}, {10, 0, 0}, {20, 0, 0}, OffsetSide::Right, false, {10, -1, 0}, {10, -1, 0}},
  };
  for (bool toolpathMode : {true, false}) {
    SetToolpathMode(toolpathMode);
    for (const Case& c : cases) {
      CGeoLine a(c.a0, c.a1);
      CGeoLine b(c.a1, c.b1);
      CGeoArc arc;
      // The spec takes a diameter, so 2 offsets by 1. On the inside the lines y = 1 and x = 9
      // cross at (9, 1) and both are cut there. On the outside a ends at (10, -1) and b starts at
      // (11, 0), so an arc about (10, 0) has to fill the gap. Collinear offsets already meet.
      ASSERT_TRUE(ConnectElements(a, b, CGeoOffsetSpec(2), c.side, arc)) << c.name;
      EXPECT_EQ(arc.IsUsable(), c.arc) << c.name;
      ExpectFilletPoint(a.GetEndPoint(), c.aEnd.x, c.aEnd.y, c.aEnd.z, c.name);
      ExpectFilletPoint(b.GetStartPoint(), c.bStart.x, c.bStart.y, c.bStart.z, c.name);
      if (c.arc) {
        ExpectFilletPoint(arc.GetCenterPoint(), 10, 0, 0, c.name);
        EXPECT_NEAR(arc.GetRadius(), 1, kFilletTol) << c.name;
        ExpectFilletPoint(arc.GetStartPoint(), c.aEnd.x, c.aEnd.y, 0, c.name);
        ExpectFilletPoint(arc.GetEndPoint(), c.bStart.x, c.bStart.y, 0, c.name);
        // Travel +X then +Y on the right side turns counter-clockwise round the corner.
        EXPECT_EQ(arc.GetDirection(), 1) << c.name;
      }
    }
  }
}

TEST_F(ConnectTest, LineIntoArcOutsideCornerKeepsOffsetDistance) {
  SetToolpathMode(true);
  // A line along +X into a counter-clockwise half circle that starts going -Y: a right turn
  // whose outside is on the left.
  CGeoLine a(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 0));
  CGeoArc b(CGeoPoint(10, 0, 0), CGeoPoint(20, 0, 0), CGeoPoint(15, 0, 0), 1);
  CGeoArc arc;
  // This call takes the offset distance itself, not a diameter. The left side is the inside of the
  // counter-clockwise arc, so its radius drops from 5 to 4 and its start moves from x = 10 to 11.
  ASSERT_TRUE(ConnectWithRadius(a, b, 1, OffsetSide::Left, arc));
  ASSERT_TRUE(arc.IsUsable());
  EXPECT_NEAR(arc.GetRadius(), 1, kFilletTol);
  ExpectFilletPoint(arc.GetCenterPoint(), 10, 0, 0, "corner arc about the corner");
  // The corner arc runs from (10, 1) above the corner to (11, 0) beside it, which is clockwise.
  EXPECT_EQ(arc.GetDirection(), 0);
  ExpectFilletPoint(a.GetEndPoint(), 10, 1, 0, "offset line");
  ExpectFilletPoint(b.GetStartPoint(), 11, 0, 0, "offset arc");
  EXPECT_NEAR(b.GetRadius(), 4, kFilletTol);
}

TEST_F(ConnectTest, PlungeFollowedByLineMovesAlongTheLine) {
  SetToolpathMode(true);
  // Seen from above the plunge is a single point, so it has no left or right of its own and must
  // take its shift from the cut that follows.
  CGeoLine plunge(CGeoPoint(0, 0, 5), CGeoPoint(0, 0, 0));
  CGeoLine cut(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 0));
  CGeoArc arc;
  ASSERT_TRUE(ConnectElements(plunge, cut, CGeoOffsetSpec(2), OffsetSide::Right, arc));
  // The plunge cannot move sideways; it comes down where the offset cut starts.
  EXPECT_NEAR(plunge.GetStartPoint().x, cut.GetStartPoint().x, kFilletTol);
  EXPECT_NEAR(plunge.GetStartPoint().y, cut.GetStartPoint().y, kFilletTol);
  EXPECT_NEAR(cut.GetStartPoint().y, -1, kFilletTol);
  EXPECT_NEAR(plunge.GetStartPoint().z, 5, kFilletTol);
}

TEST_F(ConnectTest, BothCollapsedFailOnASide) {
  CGeoLine a(CGeoPoint(0, 0, 5), CGeoPoint(0, 0, 0));
  CGeoLine b(CGeoPoint(0, 0, 0), CGeoPoint(0, 0, -5));
  CGeoArc arc;
  // Both lines are vertical and neither offers a direction in plan, so a side cannot be resolved.
  // With OffsetSide::None no sideways shift is asked for, and the same shapes succeed without an
  // arc.
  EXPECT_FALSE(ConnectElements(a, b, CGeoOffsetSpec(2), OffsetSide::Right, arc));
  CGeoLine c(CGeoPoint(0, 0, 5), CGeoPoint(0, 0, 0));
  CGeoLine d(CGeoPoint(0, 0, 0), CGeoPoint(0, 0, -5));
  EXPECT_TRUE(ConnectElements(c, d, CGeoOffsetSpec(2), OffsetSide::None, arc));
  EXPECT_FALSE(arc.IsUsable());
}

TEST_F(ConnectTest, OffsetOnceRefusesAnElementOffsetBefore) {
  CGeoLine line(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 0));
  SetToolpathMode(true);
  EXPECT_TRUE(OffsetOnce(line, CGeoOffsetSpec(2), OffsetSide::Right));
  EXPECT_NEAR(line.GetStartPoint().y, -1, kFilletTol);
  // The second call must refuse and leave the line at y = -1; a repeated offset would push it to
  // -2.
  EXPECT_FALSE(OffsetOnce(line, CGeoOffsetSpec(2), OffsetSide::Right));
  EXPECT_NEAR(line.GetStartPoint().y, -1, kFilletTol);
}

TEST_F(ConnectTest, OffsetDirectionFollowsTheElements) {
  CGeoLine flat(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 0));
  CGeoLine slanted(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 10));
  // For level elements the offset direction is the Z axis. Once one element climbs, the result is
  // instead a unit vector perpendicular to that element, which the zero dot product with (1, 0, 1)
  // confirms.
  const CGeoVector up = GetOffsetDirection(flat, flat);
  EXPECT_NEAR(up.z, 1, kFilletTol);
  const CGeoVector across = GetOffsetDirection(slanted, flat);
  EXPECT_NEAR(across.GetLength(), 1, kFilletTol);
  EXPECT_NEAR(across.Dot(CGeoVector(1, 0, 1)), 0, kFilletTol);
}

// Inherits the saving and restoring of tool-path mode, so tests here may switch it freely.
class FilletTest : public ConnectTest {};

TEST_F(FilletTest, RightAngleOfTwoLines) {
  for (bool toolpathMode : {true, false}) {
    SetToolpathMode(toolpathMode);
    CGeoLine a(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 0));
    CGeoLine b(CGeoPoint(10, 0, 0), CGeoPoint(10, 10, 0));
    CGeoFilletBuilder builder;
    CGeoArc arc;
    // Here the argument is the fillet radius. At a right angle the tangent points lie one radius
    // from the corner, at (8, 0) and (10, 2), and the centre (8, 2) is level with both.
    ASSERT_TRUE(builder.FilletAndTrim(a, b, 2, arc));
    ASSERT_TRUE(arc.IsUsable());
    ExpectFilletPoint(arc.GetCenterPoint(), 8, 2, 0, "fillet centre");
    ExpectFilletPoint(arc.GetStartPoint(), 8, 0, 0, "fillet start");
    ExpectFilletPoint(arc.GetEndPoint(), 10, 2, 0, "fillet end");
    EXPECT_EQ(arc.GetDirection(), 1);
    ExpectFilletPoint(a.GetEndPoint(), 8, 0, 0, "a trimmed");
    ExpectFilletPoint(b.GetStartPoint(), 10, 2, 0, "b trimmed");
    // The attempts switch tool-path mode off; it comes back as it was.
    EXPECT_EQ(GetToolpathMode(), toolpathMode);
  }
}

TEST_F(FilletTest, FilletWithLeavesTheElements) {
  CGeoLine a(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 0));
  CGeoLine b(CGeoPoint(10, 0, 0), CGeoPoint(0, 10, 0));
  CGeoArc arc;
  // Unlike FilletAndTrim, this only computes the arc. The corner is a sharp 45 degrees, so the
  // tangent points lie 1 / tan(22.5 degrees), about 2.41, from it, which both lines can hold.
  ASSERT_TRUE(a.FilletWith(&b, 1, arc));
  EXPECT_TRUE(arc.IsUsable());
  EXPECT_NEAR(arc.GetRadius(), 1, kFilletTol);
  ExpectFilletPoint(a.GetEndPoint(), 10, 0, 0, "a unchanged");
  ExpectFilletPoint(b.GetStartPoint(), 10, 0, 0, "b unchanged");
}

TEST_F(FilletTest, TangentElementsNeedNoFillet) {
  CGeoLine a(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 0));
  // The centre is straight above the joint, so the arc sets off along +X, just as the line
  // arrives. There is no corner to round, and the builder reports success without a usable arc.
  CGeoArc b(CGeoPoint(10, 0, 0), CGeoPoint(10, 10, 0), CGeoPoint(10, 5, 0), 1);
  CGeoFilletBuilder builder;
  CGeoArc arc;
  EXPECT_TRUE(builder.FilletAndTrim(a, b, 2, arc));
  EXPECT_FALSE(arc.IsUsable());
  ExpectFilletPoint(a.GetEndPoint(), 10, 0, 0, "a unchanged");
}

TEST_F(FilletTest, FilletTooLargeForTheLinesFails) {
  SetToolpathMode(true);
  CGeoLine a(CGeoPoint(0, 0, 0), CGeoPoint(1, 0, 0));
  CGeoLine b(CGeoPoint(1, 0, 0), CGeoPoint(1, 1, 0));
  CGeoFilletBuilder builder;
  CGeoArc arc;
  // A radius of 5 at a right angle needs 5 units of each line, but they are only 1 long. The
  // failure must leave no usable arc and must still put tool-path mode back on.
  EXPECT_FALSE(builder.FilletAndTrim(a, b, 5, arc));
  EXPECT_FALSE(arc.IsUsable());
  EXPECT_TRUE(GetToolpathMode());
}

}  // namespace
