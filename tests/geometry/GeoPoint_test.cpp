/*
 * Tests the tolerances and special cases of the basic geometry helpers: vectors, machine
 * positions, angles, lists, point relations, transforms and segments. Many expected values sit
 * just inside or just outside a limit, so a changed tolerance shows up as a failed row. Several
 * helpers write results back through their arguments, and some leave those untouched in special
 * cases, so what a caller puts there beforehand matters.
 */
#include "geometry/GeoPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/GeoBox.h"
#include "geometry/GeoPosition.h"
#include "geometry/GeoSegment.h"
#include "geometry/GeoTolerance.h"
#include "geometry/GeoVec3.h"

namespace {

// Two end points; a table row cannot brace-initialise a CGeoSegment (point or vector second).
struct Ends {
  CGeoPoint p, q;
  CGeoSegment Segment() const { return CGeoSegment(p, q); }
};

// A letter that names no axis gives the zero vector, not an error.
TEST(GeoVector, AxisLettersInEitherCase) {
  struct Case {
    char letter;
    CGeoVector expected;
  } cases[] = {{'x', {1, 0, 0}}, {'Y', {0, 1, 0}}, {'y', {0, 1, 0}}, {'Z', {0, 0, 1}}, {'q', {0, 0, 0}}};
  for (const Case& c : cases) {
    CGeoVector v(c.letter);
    EXPECT_TRUE(v.Equals(c.expected)) << c.letter;
  }
}

// A zero vector has no direction: Normalize returns false and leaves it at zero. It counts as
// perpendicular to X but not as collinear with it, so the two tests are not opposites.
TEST(GeoVector, ZeroVectorRules) {
  CGeoVector zero;
  EXPECT_FALSE(zero.Normalize());
  EXPECT_TRUE(zero.Equals(CGeoVector(0, 0, 0)));
  CGeoVector x('X');
  EXPECT_TRUE(x.IsPerpendicular(zero));
  EXPECT_FALSE(x.IsCollinearWith(zero));
  EXPECT_TRUE(x.IsCollinearWith(CGeoVector(-3, 0, 0)));
  // An offset of 0.001 over a length of 3 is already too much to be collinear.
  EXPECT_FALSE(x.IsCollinearWith(CGeoVector(3, 0.001, 0)));
  CGeoVec3 unit = CGeoVec3().GetUnit();
  EXPECT_EQ(unit.GetLength(), 0);
  EXPECT_TRUE(unit.IsValid());
}

TEST(GeoVector, ParallelComparesTheCosineWithOne) {
  EXPECT_TRUE(CGeoVector(1, 0, 0).IsParallel(CGeoVector(-1, 0, 0)));
  // The dot product is 0.99, too far from 1 to count as parallel.
  EXPECT_FALSE(CGeoVector(1, 0, 0).IsParallel(CGeoVector(0.99, 0.14, 0)));
  // Not unit vectors: the dot product is not a cosine.
  EXPECT_FALSE(CGeoVector(2, 0, 0).IsParallel(CGeoVector(2, 0, 0)));
  // Building a vector from two others gives their cross product at unit length: (0, 0, 6) becomes
  // (0, 0, 1).
  CGeoVector cross(CGeoVector(2, 0, 0), CGeoVector(0, 3, 0));
  EXPECT_TRUE(cross.Equals(CGeoVector(0, 0, 1)));
}

TEST(GeoPosition, EqualityAndAxes) {
  CGeoPosition a(0, 2, 3, 4);
  CGeoPosition b = a;
  b.x += 0.0126;
  EXPECT_TRUE(a.Equals(b));
  // Differs is stricter than Equals: at a distance of 0.0126 both return true, so neither can
  // stand in for the negation of the other.
  EXPECT_TRUE(a.Differs(b));
  b.x = a.x + 0.0127;
  EXPECT_FALSE(a.Equals(b));

  CGeoPosition masked;
  masked.xAbs = masked.yAbs = masked.zAbs = masked.wAbs = 0;
  // Mask 1 lets x alone take its value, so y stays 0, yet the flags of y, z and w add up to 3
  // afterwards.
  masked.SetAxes(1, 7, 8, 9, 10);
  EXPECT_EQ(masked.x, 7);
  EXPECT_EQ(masked.y, 0);
  EXPECT_EQ(masked.yAbs + masked.zAbs + masked.wAbs, 3);

  CGeoPosition increment(1, 1, 1, 1);
  increment.zAbs = 0;
  // An axis whose flag is 0 is an increment: z becomes 1 + 30 = 31 and its flag turns to 1. x is
  // already absolute and keeps its 1.
  increment.MakeAbsolute(CGeoPosition(10, 20, 30, 40));
  EXPECT_EQ(increment.x, 1);
  EXPECT_EQ(increment.z, 31);
  EXPECT_EQ(increment.zAbs, 1);
}

TEST(GeoScalars, Table) {
  double a = 3 * std::numbers::pi / 2;
  NormalizeAngleSigned(a);
  EXPECT_NEAR(a, -std::numbers::pi / 2, 1e-12);
  double b = -0.5;
  NormalizeAnglePositive(b);
  EXPECT_NEAR(b, 2 * std::numbers::pi - 0.5, 1e-12);
  // At this size subtracting a full turn no longer changes the double, so folding the angle by
  // repeated subtraction would never end.
  double huge = 1e300;
  NormalizeAngleSigned(huge);
  EXPECT_LE(std::fabs(huge), std::numbers::pi);
  double infinite = INFINITY;
  NormalizeAnglePositive(infinite);  // must return
  // Radius 1 with 0.5 gives acos(0.5), a third of pi, while 0.6 gives twice that. A zero radius
  // gives a step of 0.
  EXPECT_NEAR(ChordStepAngle(1, 0.6), 2 * std::numbers::pi / 3, 1e-12);
  EXPECT_EQ(ChordStepAngle(0, 0.1), 0);
  EXPECT_NEAR(ChordStepAngle(1, 0.5), std::acos(0.5), 1e-12);

  EXPECT_TRUE(NearlyEqual(1000, 1000.009));
  EXPECT_FALSE(NearlyEqual(1000, 1000.03));
  // One value is nine times the other, but they differ by just 0.000008; a purely relative
  // comparison would reject them.
  EXPECT_TRUE(NearlyEqual(0.000001, 0.000009));
  EXPECT_TRUE(IsInRange(10.00005, 0, 10, true));
  EXPECT_FALSE(IsInRange(10.00005, 0, 10, false));

  double snapped[] = {1.0004, -0.0003, 1.001, 0.5};
  double expected[] = {1, 0, 1.001, 0.5};
  for (int i = 0; i < 4; ++i) {
    SnapParameter(GetGeoTolerance(), snapped[i]);
    // Compared exactly: a parameter near 0 or 1 must become that very number, while 1.001 is too
    // far off and stays as it is.
    EXPECT_EQ(snapped[i], expected[i]) << i;
  }

  const double values[] = {3, 7, 7, 1};
  int index = -1;
  EXPECT_EQ(MaxOfList(4, values, index), 7);
  // Of two equal maxima the first one's index is reported.
  EXPECT_EQ(index, 1);
  EXPECT_EQ(MinOfList(4, values, index), 1);
  EXPECT_EQ(index, 3);
  index = 5;
  // A list of one leaves the index as the caller set it, so it needs a sensible value beforehand.
  MaxOfList(1, values, index);
  EXPECT_EQ(index, 5);
}

TEST(GeoSweep, DirectionRows) {
  // Each expected value is the given angle or that angle less a full turn. For direction 1, 3 pi /
  // 2 becomes -pi / 2; for direction 0, pi becomes -pi. Direction 2 changes nothing.
  struct Case {
    int direction;
    double angle;
    double expected;
  } cases[] = {
      {0, std::numbers::pi, -std::numbers::pi}, {1, std::numbers::pi, std::numbers::pi}, {1, std::numbers::pi / 2, std::numbers::pi / 2}, {1, 3 * std::numbers::pi / 2, -std::numbers::pi / 2},
      {0, std::numbers::pi / 2, std::numbers::pi / 2 - 2 * std::numbers::pi}, {0, 3 * std::numbers::pi / 2, 3 * std::numbers::pi / 2}, {2, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ApplyDirectionToSweep(c.direction, c.angle), c.expected, 1e-12)
        << "direction " << c.direction << " angle " << c.angle;
  }
  CGeoPoint center(0, 0, 0);
  EXPECT_NEAR(SweepAngleAbout({1, 0, 0}, {0, 1, 0}, center, CGeoVector(0, 0, 1)), std::numbers::pi / 2, 1e-12);
  // Reversing the normal measures the other way round: 2 pi - pi / 2 = 3 pi / 2.
  EXPECT_NEAR(SweepAngleAbout({1, 0, 0}, {0, 1, 0}, center, CGeoVector(0, 0, -1)), 3 * std::numbers::pi / 2, 1e-12);
  // A point lying on the centre has no direction from it, so the angle is 0.
  EXPECT_EQ(SweepAngleAbout(center, {0, 1, 0}, center, CGeoVector(0, 0, 1)), 0);
}

TEST(GeoPoints, CollinearAndEquidistant) {
  EXPECT_TRUE(ArePointsCollinear({0, 0, 0}, {1, 1, 0}, {2, 2, 0}));
  // Two coinciding points are collinear with whatever third point is given.
  EXPECT_TRUE(ArePointsCollinear({0, 0, 0}, {0, 0, 0}, {2, 5, 0}));
  EXPECT_FALSE(ArePointsCollinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  EXPECT_TRUE(AreEquidistant({1, 0, 0}, {0, 1, 0}, {0, 0, 0}));
  EXPECT_FALSE(AreEquidistant({1, 0, 0}, {0, 2, 0}, {0, 0, 0}));

  // This centre is about 0.81 from the first point and 1.30 from the second; RecenterArcPoints
  // corrects it in place.
  CGeoPoint c(0.2, 0.1, 0);
  RecenterArcPoints({1, 0, 0}, {-1, 0.0, 0.5}, c);
  EXPECT_TRUE(AreEquidistant({1, 0, 0}, {-1, 0.0, 0.5}, c));
}

TEST(GeoTransform, RotatesWithTheLeftPart) {
  CGeoTransform turn;
  turn.identity = 0;
  // The 99s in the fourth column must not reach the result. The point (1, 2, 3) turns into (-2, 1,
  // 3) by the left three columns alone.
  double rows[3][4] = {{0, -1, 0, 99}, {1, 0, 0, 99}, {0, 0, 1, 99}};
  std::copy(&rows[0][0], &rows[0][0] + 12, &turn.rows[0][0]);
  CGeoPoint p(1, 2, 3);
  turn.Apply(p);
  EXPECT_EQ(p.x, -2);
  EXPECT_EQ(p.y, 1);
  EXPECT_EQ(p.z, 3);
  // With identity set the rows are ignored; another turn would have made x -1.
  turn.identity = 1;
  turn.Apply(p);
  EXPECT_EQ(p.x, -2);
}

TEST(GeoSegment, ClosestParameters) {
  struct Case {
    const char* name;
    Ends a, b;
    double t, u;
  } cases[] = {
      {"crossing at midpoints", {{0, 0, 0}, {2, 2, 0}}, {{0, 2, 0}, {2, 0, 0}}, 0.5, 0.5},
      {"parallel", {{0, 0, 0}, {10, 0, 0}}, {{3, 1, 0}, {13, 1, 0}}, 0, -3},
      {"first a point", {{1, 1, 0}, {1.0001, 1, 0}}, {{0, 0, 0}, {4, 0, 0}}, 0.5, 1},
      {"skew in space", {{0, 0, 0}, {2, 0, 0}}, {{1, -1, 1}, {1, 1, 1}}, 0.5, 0.5},
  };
  for (const Case& c : cases) {
    // Preset to a value that no row expects, so an output left unwritten fails.
    double t = -9;
    double u = -9;
    EXPECT_TRUE(SegmentClosestParameters(c.a.Segment(), c.b.Segment(), t, u));
    EXPECT_NEAR(t, c.t, 1e-12) << c.name;
    EXPECT_NEAR(u, c.u, 1e-12) << c.name;
  }
}

TEST(GeoSegment, IntersectParamsSnapsAndFallsBackOnEndPoints) {
  // Snapping works on the parameter, not on length: 10.004 on a line of length 10 is 1.0004 and
  // snaps to 1, leaving a gap of 0.004, while 10.01 is 1.001 and misses. In the row where the ends
  // meet, the lines cross near x 0.98, before the second segment begins. Collinear segments do not
  // meet, even when they share an end.
  struct Case {
    const char* name;
    Ends a, b;
    bool meets;
    double t, u, gap;
  } cases[] = {
      {"cross", {{0, 0, 0}, {2, 2, 0}}, {{0, 2, 0}, {2, 0, 0}}, true, 0.5, 0.5, 0},
      {"snap onto the end", {{0, 0, 0}, {10, 0, 0}}, {{10.004, -1, 0}, {10.004, 1, 0}}, true, 1, 0.5, 0.004},
      {"past the end", {{0, 0, 0}, {10, 0, 0}}, {{10.01, -1, 0}, {10.01, 1, 0}}, false, 0, 0, 0},
      // The lines cross well before the ends; the end pair within the tolerance decides.
      {"ends meet, lines cross elsewhere", {{0, 0, 0}, {1, 0, 0}}, {{1.0004, 0.0002, 0}, {2, 0.01, 0}}, true, 1, 0, std::hypot(0.0004, 0.0002)},
      {"collinear, end to end", {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {3, 0, 0}}, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    double t = 0;
    double u = 0;
    CGeoGap gap;
    bool meets = c.a.Segment().Intersect(c.b.Segment(), t, u, gap);
    EXPECT_EQ(meets, c.meets) << c.name;
    // Rows without a meeting have placeholder zeros for t, u and gap, which are not compared.
    if (!c.meets || !meets) continue;
    EXPECT_NEAR(t, c.t, 1e-9) << c.name;
    EXPECT_NEAR(u, c.u, 1e-9) << c.name;
    EXPECT_NEAR(gap.length, c.gap, 1e-9) << c.name;
  }
}

TEST(GeoSegment, BoxesAndDistances) {
  CGeoSegment a(CGeoPoint(0, 0, 0), CGeoPoint(1, 0, 0));
  EXPECT_TRUE(a.BoxesOverlap(CGeoSegment(CGeoPoint(1.0004, 0, 0), CGeoPoint(2, 0, 0))));
  EXPECT_FALSE(a.BoxesOverlap(CGeoSegment(CGeoPoint(1.0006, 0, 0), CGeoPoint(2, 0, 0))));
  // The boxes overlap in x and y, so the 0.001 between them in z is what separates them.
  EXPECT_FALSE(a.BoxesOverlap(CGeoSegment(CGeoPoint(0, 0, 0.001), CGeoPoint(1, 0, 0.002))));

  // Heights are ignored, so the point at z 7 is 3 away. Past an end the distance runs to that end:
  // from (13, 4) to (10, 0) it is 5.
  struct Case {
    Ends segment;
    CGeoPoint p;
    double distance;
  } cases[] = {
      {{{0, 0, 0}, {10, 0, 0}}, {5, 3, 7}, 3},
      {{{0, 0, 0}, {10, 0, 0}}, {13, 4, 0}, 5},
      {{{0, 0, 0}, {10, 0, 0}}, {-3, 4, 0}, 5},
      {{{0, 0, 0}, {0, 10, 0}}, {2, 5, 0}, 2},
      {{{0, 0, 0}, {10, 10, 0}}, {0, 10, 0}, std::sqrt(50.0)},
      {{{1, 1, 0}, {1, 1, 5}}, {4, 5, 0}, 5},  // a single point in XY
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.segment.Segment().DistanceToPointXY(c.p), c.distance, 1e-12) << c.p.x << "," << c.p.y;
  }
}
}  // namespace
