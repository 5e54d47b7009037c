/*
 * Checks the plain line, arc and helix records and the free functions that offset, fillet and
 * chamfer them. The fillet and chamfer functions edit the two passed records in place, write the
 * new arc or chamfer to an out parameter, and report through a return code and a made flag, so the
 * tests read all of these back. Other cases turn a record into a CGeoArc element or ask whether
 * records share a plane. Tests that offset records also switch the shared tool-path mode, so they
 * save it first and set it back at the end.
 */
#include "geometry/GeoArcData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/GeoArc.h"
#include "geometry/GeoContour.h"
#include "geometry/GeoLine.h"

namespace {

constexpr double kTol = 1e-6;

void ExpectXYZ(const double* p, double x, double y, double z, const char* what) {
  EXPECT_NEAR(p[0], x, kTol) << what;
  EXPECT_NEAR(p[1], y, kTol) << what;
  EXPECT_NEAR(p[2], z, kTol) << what;
}

TEST(GeoArcData, SetByRadiusPutsTheCentreBesideTheChord) {
  struct Case {
    const char* name;
    double radius;
    int direction;
    double cx, cy;
  };
  // Half the chord is 5, so a radius of 10 puts the centre sqrt(100 - 25) = sqrt(75), about 8.66,
  // away from the chord. At radius 5 that distance is 0 and both directions share the centre (5,
  // 0). Radius 4 cannot span a chord of 10, and the centre is then expected at the origin.
  const double b = std::sqrt(75.0);
  const Case cases[] = {
      {"half circle, direction 1", 5, 1, 5, 0},
      {"half circle, direction 0", 5, 0, 5, 0},
      {"radius 10, direction 1: right of the chord", 10, 1, 5, -b},
      {"radius 10, direction 0: left of the chord", 10, 0, 5, b},
      {"chord longer than the diameter", 4, 1, 0, 0},
  };
  for (const Case& c : cases) {
    CGeoArcData arc;
    arc.SetByRadius(0, 0, 0, 10, 0, 0, c.radius, c.direction);
    ExpectXYZ(arc.center, c.cx, c.cy, 0, c.name);
    EXPECT_EQ(arc.direction, c.direction) << c.name;
  }
}

TEST(GeoArcData, HelixEnds) {
  CGeoHelixData helix;
  const double centre[3] = {0, 0, 0};
  // The start angle is in degrees, and the height of -3 covers the whole helix rather than one
  // turn. From 90 degrees, 1.5 turns lead to the point opposite the start, (0, -2).
  helix.Set(centre, -3, 90, 1.5, 2, 1);
  double start[3];
  double end[3];
  helix.GetStartPoint(start);
  helix.GetEndPoint(end);
  ExpectXYZ(start, 0, 2, 0, "start");
  ExpectXYZ(end, 0, -2, -3, "end");
}

TEST(GeoArcData, ArcOutOfLevelIsBuiltFromItsPoints) {
  // The centre lies 0.001 above the ends: form B with direction 1, whatever the record says.
  CGeoArcData record;
  record.Set(1, 0, 0, 0, 1, 0, 0, 0, 0.001, 0);
  CGeoArc arc;
  ArcDataToElement(record, arc);
  EXPECT_EQ(arc.GetDirection(), 1);
  EXPECT_NEAR(std::fabs(arc.GetSweepAngle()), std::numbers::pi / 2, 1e-3);
}

TEST(GeoArcData, FitFilletRadiusToArc) {
  struct Case {
    const char* name;
    int direction;
    OffsetSide side;
    double radius;
    bool fits;
    double fitted;
  };
  // The arc has radius 5. On its inner side 5.0003 is pulled down to 4.9998 and accepted, while
  // 5.001 is refused and the caller's radius stays as it was.
  const Case cases[] = {
      {"well inside", 1, OffsetSide::Left, 4, true, 4},
      {"just above the arc radius, inside", 1, OffsetSide::Left, 5.0003, true, 5.0003 - 0.0005},
      {"too large, inside", 1, OffsetSide::Left, 5.001, false, 5.001},
      {"clockwise arc, inside is the right", 0, OffsetSide::Right, 5.001, false, 5.001},
      {"outside: any radius", 1, OffsetSide::Right, 50, true, 50},
  };
  for (const Case& c : cases) {
    const CGeoArc arc(CGeoPoint(5, 0, 0), CGeoPoint(0, 5, 0), CGeoPoint(0, 0, 0), c.direction);
    double radius = c.radius;
    EXPECT_EQ(FitFilletRadiusToArc(&arc, radius, c.side), c.fits) << c.name;
    EXPECT_NEAR(radius, c.fitted, 1e-9) << c.name;
  }
  double radius = 3;
  const CGeoLine line(CGeoPoint(0, 0, 0), CGeoPoint(1, 0, 0));
  // A partner that is not an arc, or is null, sets no limit on the radius.
  EXPECT_TRUE(FitFilletRadiusToArc(&line, radius, OffsetSide::Left));
  EXPECT_TRUE(FitFilletRadiusToArc(nullptr, radius, OffsetSide::Left));
}

TEST(GeoArcData, FilletOfTwoLineRecords) {
  CGeoLineData a;
  CGeoLineData b;
  a.Set(0, 0, 0, 10, 0, 0);
  b.Set(10, 0, 0, 10, 10, 0);
  CGeoArcData arc;
  bool made = false;
  // The lines are perpendicular, so each is cut back by exactly the radius: a now ends at 10 - 3 =
  // 7 and b starts at 0 + 3.
  ASSERT_EQ(FilletLines(a, b, 3, arc, made), 1);
  ASSERT_TRUE(made);
  ExpectXYZ(a.end, 7, 0, 0, "a trimmed");
  ExpectXYZ(b.start, 10, 3, 0, "b trimmed");
  ExpectXYZ(arc.center, 7, 3, 0, "centre");
  EXPECT_EQ(arc.direction, 1);
  ExpectXYZ(a.start, 0, 0, 0, "a start kept");
}

TEST(GeoArcData, FilletOnSideOffsetsBothRecords) {
  const bool saved = GetToolpathMode();
  for (bool mode : {true, false}) {
    SetToolpathMode(mode);
    CGeoLineData a;
    CGeoLineData b;
    a.Set(0, 0, 0, 10, 0, 0);
    b.Set(10, 0, 0, 10, 10, 0);
    CGeoArcData arc;
    bool made = false;
    // The right side is the outside of this left turn, so the offsets y = -1 and x = 11 leave a
    // gap. An arc of radius 1 about the old corner (10, 0) bridges it, in either mode.
    ASSERT_EQ(FilletLinesOnSide(a, b, 1, OffsetSide::Right, arc, made), 1);
    EXPECT_TRUE(made);
    ExpectXYZ(a.start, 0, -1, 0, "a offset");
    ExpectXYZ(a.end, 10, -1, 0, "a offset");
    ExpectXYZ(b.start, 11, 0, 0, "b offset");
    ExpectXYZ(arc.center, 10, 0, 0, "corner arc");
  }
  SetToolpathMode(saved);
}

TEST(GeoArcData, OffsetRecords) {
  const bool saved = GetToolpathMode();
  SetToolpathMode(false);
  CGeoLineData line;
  line.Set(0, 0, 2, 10, 0, 2);
  ASSERT_EQ(OffsetLineData(line, 1, OffsetSide::Left), 1);
  ExpectXYZ(line.start, 0, 1, 2, "left of +X, same height");
  CGeoArcData arc;
  arc.Set(5, 0, 0, 0, 5, 0, 0, 0, 0, 1);
  ASSERT_EQ(OffsetArcData(arc, 1, OffsetSide::Right), 1);
  EXPECT_NEAR(arc.GetRadius(), 6, kTol);
  // Three collinear points not at one height make a degenerate arc: no offset.
  CGeoArcData slanted;
  slanted.Set(0, 0, 0, 2, 0, 2, 1, 0, 1, 1);
  EXPECT_EQ(OffsetArcData(slanted, 1, OffsetSide::Right), 0);
  // At one height the record makes a half circle, which offsets.
  CGeoArcData half;
  half.Set(0, 0, 0, 2, 0, 0, 1, 0, 0, 1);
  EXPECT_EQ(OffsetArcData(half, 0.5, OffsetSide::Right), 1);
  SetToolpathMode(saved);
}

TEST(GeoArcData, Chamfers) {
  CGeoLineData a;
  CGeoLineData b;
  CGeoLineData chamfer;
  // Starting from true proves that the refused call below really writes false.
  bool made = true;
  a.Set(0, 0, 0, 4, 0, 0);
  b.Set(4, 0, 0, 4, 10, 0);
  EXPECT_EQ(ChamferLines(a, b, 4, chamfer, made), 0) << "as long as the shorter line";
  EXPECT_FALSE(made);
  ExpectXYZ(a.end, 4, 0, 0, "unchanged");
  // The length is measured back from the corner along each line, not along the chamfer: 4 - 1 = 3
  // on a and 0 + 1 on b.
  ASSERT_EQ(ChamferLines(a, b, 1, chamfer, made), 1);
  EXPECT_TRUE(made);
  ExpectXYZ(chamfer.start, 3, 0, 0, "chamfer start");
  ExpectXYZ(chamfer.end, 4, 1, 0, "chamfer end");
  ExpectXYZ(b.start, 4, 1, 0, "b shortened");

  // Each arc measures the chamfer along its own length.
  CGeoArcData first;
  CGeoArcData second;
  first.Set(10, 0, 0, 0, 10, 0, 0, 0, 0, 1);    // radius 10, quarter
  second.Set(0, 10, 0, -2, 12, 0, 0, 12, 0, 1);  // radius 2, quarter
  const double length = 0.5;
  ASSERT_EQ(ChamferArcs(first, second, length, chamfer, made), 1);
  // Arc length divided by radius gives the angle removed: 0.5 / 10 = 0.05 rad back from the end of
  // the first arc, and 0.5 / 2 = 0.25 rad forward from the start of the second.
  const double angleA = std::numbers::pi / 2 - length / 10;
  ExpectXYZ(first.end, 10 * std::cos(angleA), 10 * std::sin(angleA), 0, "on the large arc");
  const double angleB = -std::numbers::pi / 2 + length / 2;
  ExpectXYZ(second.start, 2 * std::cos(angleB), 12 + 2 * std::sin(angleB), 0, "on the small arc");
}

TEST(GeoArcData, ChamferElementsMovesTheElementEnds) {
  CGeoLine a(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 0));
  CGeoArc b(CGeoPoint(10, 0, 0), CGeoPoint(20, 0, 0), CGeoPoint(15, 0, 0), 1);
  CGeoLineData chamfer;
  bool made = false;
  ASSERT_EQ(ChamferElements(a, b, 1, chamfer, made), 1);
  EXPECT_NEAR(a.GetEndPoint().x, 9, kTol);
  EXPECT_NEAR(b.GetStartPoint().DistanceTo(CGeoPoint(15, 0, 0)), 5, kTol);
  EXPECT_NEAR(b.GetLength(), 5 * std::numbers::pi - 1, 1e-6);
}

TEST(GeoArcData, PlaneTests) {
  CGeoLineData a;
  CGeoLineData b;
  a.Set(0, 0, 1, 10, 0, 1);
  b.Set(10, 0, 1, 10, 10, 1);
  EXPECT_TRUE(AreLinesCoplanar(a, b));
  // Two lines that meet in a point do span a plane, yet the expected answer is false: b climbs
  // from 1 to 3 while a stays level.
  b.Set(10, 0, 1, 10, 10, 3);
  EXPECT_FALSE(AreLinesCoplanar(a, b));
  CGeoArcData arc;
  arc.Set(10, 0, 1, 0, 10, 1, 0, 0, 1, 1);
  EXPECT_TRUE(AreLineArcCoplanar(a, arc));
  CGeoArcData other;
  other.Set(10, 0, 1.2, 0, 10, 1.2, 0, 0, 1.2, 1);
  EXPECT_FALSE(AreArcsCoplanar(arc, other));
  EXPECT_TRUE(AreArcsCoplanar(arc, arc));
}

}  // namespace
