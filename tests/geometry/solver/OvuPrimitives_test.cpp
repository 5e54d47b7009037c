/*
 * Checks the plain geometry helpers that work on points, angles and candidate lists: directions,
 * intersections, tangents and the choice among several solutions. Constructions fill a candidate
 * list in a fixed order, or return false when there is no solution, and the choosing functions
 * then pick one item by reference values or by sign hints. The order is tested as closely as the
 * coordinates, since a caller that takes an item by its position would otherwise get the other
 * solution.
 */
#include "geometry/solver/OvuPrimitives.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
void ExpectAt(const OvuVector& v, double x, double y, const char* name) {
  EXPECT_TRUE(v.Valid) << name;
  EXPECT_NEAR(v.X, x, 1e-9) << name;
  EXPECT_NEAR(v.Y, y, 1e-9) << name;
}

TEST(OvuPrimitives, Directions) {
  // A Y of -0.0000001 counts as 0; taken literally it would give an angle just below 360. The zero
  // vector has no direction and yields 0.
  struct Case {
    double x, y, degrees;
  } cases[] = {{0, -1, 270}, {1, -0.0000001, 0}, {0, 0, 0}, {-1, 0, 180}, {1, 1, 45}, {-1, -1, 225}};
  for (const Case& c : cases) EXPECT_NEAR(OvuDirection(OvuMake(c.x, c.y)), c.degrees, 1e-9) << c.x << "," << c.y;
  // The comparison is exact, while a plain sine of pi in doubles is not quite 0. Out-of-range
  // input gives a usable number too: the root of -4 is taken from 4, and an arcsine argument of 2
  // is held at 1.
  EXPECT_EQ(OvuSin(180), 0);
  EXPECT_EQ(OvuSqrt(-4), 2);
  EXPECT_EQ(OvuAsinDegrees(2), 90);
  // The sweep runs across 360: 10 degrees up to the full turn and 10 beyond it.
  EXPECT_NEAR(OvuSweep(350, 10), 20, 1e-12);
  EXPECT_FALSE(ValuesDiffer(1, 1.0019));
  EXPECT_TRUE(ValuesDiffer(1, 1.002));
}

TEST(OvuPrimitives, CircleConstructionsKeepTheirOrder) {
  OvuCandidates list;
  // Half the distance is 4, so the crossing points lie sqrt(25 - 16) = 3 to either side of the
  // centres' line.
  ASSERT_TRUE(OvuCircleCircle(OvuMake(0, 0), 5, OvuMake(8, 0), 5, list));
  ASSERT_EQ(list.Count, 2);
  ExpectAt(list.Items[0], 4, 3, "circles, left first");
  ExpectAt(list.Items[1], 4, -3, "circles, right second");
  EXPECT_FALSE(OvuCircleCircle(OvuMake(0, 0), 1, OvuMake(8, 0), 1, list));
  // The radii add up to exactly 8, so the circles touch, and the single point is listed once, not
  // twice.
  ASSERT_TRUE(OvuCircleCircle(OvuMake(0, 0), 4, OvuMake(8, 0), 4, list));
  EXPECT_EQ(list.Count, 1);

  ASSERT_TRUE(OvuCircleLine(OvuMake(0, 0), 5, OvuMake(10, 3), OvuMake(-10, 3), list));
  ASSERT_EQ(list.Count, 2);
  ExpectAt(list.Items[0], 4, 3, "line, towards its first point");
  ExpectAt(list.Items[1], -4, 3, "line, second");
  ASSERT_TRUE(OvuCircleLine(OvuMake(0, 0), 5, OvuMake(0, 0), OvuMake(0, 10), list));
  ExpectAt(list.Items[0], 0, -5, "through the centre, away from the second point");
  EXPECT_FALSE(OvuCircleLine(OvuMake(0, 0), 5, OvuMake(-10, 6), OvuMake(10, 6), list));

  ASSERT_TRUE(OvuCircleTouchingCircleThroughPoint(OvuMake(0, 0), 5, OvuMake(10, 0), 3, list));
  // Centres 8 from the origin and 3 from (10, 0).
  for (int i = 0; i < list.Count; ++i) {
    EXPECT_NEAR(OvuLength(list.Items[i]), 8, 1e-9);
    EXPECT_NEAR(OvuLength(OvuSubtract(OvuMake(10, 0), list.Items[i])), 3, 1e-9);
  }
  // Left of the direction from the point to the centre (-X) first.
  ASSERT_EQ(list.Count, 2);
  EXPECT_LT(list.Items[0].Y, 0);
  EXPECT_GT(list.Items[1].Y, 0);
}

TEST(OvuPrimitives, LinesAndTangents) {
  OvuVector p;
  EXPECT_FALSE(OvuLineLine(OvuMake(0, 0), OvuMake(1, 0), OvuMake(0, 1e-12), OvuMake(1, 1e-12), p));
  ASSERT_TRUE(OvuLineLine(OvuMake(0, 0), OvuMake(1, 1), OvuMake(0, 2), OvuMake(2, 0), p));
  ExpectAt(p, 1, 1, "crossing");

  // Two clockwise circles of radius 1 about (0, 0) and (10, 0): the line on their left side, y = 1.
  OvuVector t1;
  OvuVector t2;
  // The sign of a radius carries the sense: positive is clockwise and negative is
  // counter-clockwise.
  ASSERT_TRUE(OvuCommonTangent(OvuMake(0, 0), 1, OvuMake(10, 0), 1, t1, t2));
  ExpectAt(t1, 0, 1, "clockwise first");
  ExpectAt(t2, 10, 1, "clockwise second");
  // A clockwise circle then a counter-clockwise one: the crossing tangent.
  ASSERT_TRUE(OvuCommonTangent(OvuMake(0, 0), 1, OvuMake(10, 0), -1, t1, t2));
  EXPECT_GT(t1.Y, 0);
  EXPECT_LT(t2.Y, 0);
  EXPECT_NEAR(OvuLength(t1), 1, 1e-9);
  // A crossing tangent needs centres at least 3 + 3 = 6 apart, and these are 1 apart.
  EXPECT_FALSE(OvuCommonTangent(OvuMake(0, 0), 3, OvuMake(1, 0), -3, t1, t2));

  OvuCandidates eight;
  // The centres lie 10 - 2 = 8 or 10 + 2 = 12 from the origin and 2 to either side of the line.
  // Each of these four combinations has two points, at X plus or minus sqrt(64 - 4) or sqrt(144 -
  // 4), which makes eight.
  OvuCircleTouchingCircleAndLine(OvuMake(0, 0), 10, OvuMake(-20, 0), OvuMake(20, 0), 2, eight);
  EXPECT_EQ(eight.Count, 8);
  // Each pair starts towards the line's first point.
  ExpectAt(eight.Items[0], -std::sqrt(60.0), 2, "R - r, left");
  ExpectAt(eight.Items[3], std::sqrt(60.0), -2, "R - r, right");
  ExpectAt(eight.Items[5], std::sqrt(140.0), 2, "R + r, left");
}

TEST(OvuPrimitives, ChoosingACandidate) {
  OvuCandidates list;
  list.Add(OvuMake(0, 5));
  list.Add(OvuMake(2, -5));
  COvuCell x{};
  COvuCell y{};
  OvuVector chosen;
  // Neither cell has a value or a valid guess yet, so there is nothing to measure against.
  EXPECT_FALSE(OvuChooseByReference(list, x, y, chosen));
  x.Guess = 1;
  x.Flags = OvuGuessValid;
  ASSERT_TRUE(OvuChooseByReference(list, x, y, chosen));
  EXPECT_EQ(chosen.X, 2);  // equally near: the later one
  // Now Y counts as well: (0, 5) is 1 away from 4 and (2, -5) is 9 away, which settles the tie in
  // X.
  y.State = OvuComputed;
  y.Value = 4;
  ASSERT_TRUE(OvuChooseByReference(list, x, y, chosen));
  EXPECT_EQ(chosen.X, 0);
  // An item marked invalid is passed over even though it is the nearest.
  list.Items[0].Valid = false;
  ASSERT_TRUE(OvuChooseByReference(list, x, y, chosen));
  EXPECT_EQ(chosen.X, 2);

  // The remaining item (2, -5) does lie on the positive X side, yet a hint for one axis alone does
  // not choose it.
  EXPECT_FALSE(OvuChooseByHints(list, OvuMake(0, 0), OvuHintPositive, OvuNoHint, chosen));
  ASSERT_TRUE(OvuChooseByHints(list, OvuMake(0, 0), OvuHintPositive, OvuHintNegative, chosen));
  EXPECT_EQ(chosen.Y, -5);
  EXPECT_FALSE(OvuChooseByHints(list, OvuMake(0, 0), OvuHintNegative, OvuHintNegative, chosen));
}
}  // namespace
