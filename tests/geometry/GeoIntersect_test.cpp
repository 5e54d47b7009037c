#include "geometry/GeoIntersect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "geometry/GeoArc.h"
#include "geometry/GeoIntersectionSearch.h"
#include "geometry/GeoLine.h"
#include "geometry/GeoTolerance.h"

namespace {

CGeoLine Line(double x1, double y1, double x2, double y2, double z = 0) {
  return CGeoLine(CGeoPoint(x1, y1, z), CGeoPoint(x2, y2, z));
}

CGeoArc Arc(double sx, double sy, double ex, double ey, double cx, double cy, int direction, double z = 0) {
  return CGeoArc(CGeoPoint(sx, sy, z), CGeoPoint(ex, ey, z), CGeoPoint(cx, cy, z), direction);
}

// Every crossing an element pair reports lies on both elements. With two crossings each parameter
// list is sorted on its own, so a parameter of one list need not pair with the same entry of the other.
void ExpectOnBoth(const CGeoElement& a, const CGeoElement& b, int count, const double* ta, const double* tb,
                  const char* name) {
  auto nearestXY = [&](const CGeoElement& element, const double* params, const CGeoPoint& p) {
    double best = 1e300;
    for (int j = 0; j < count; ++j) {
      CGeoPoint q;
      element.PointAtParameter(q, params[j]);
      best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
    }
    return best;
  };
  for (int i = 0; i < count; ++i) {
    CGeoPoint p;
    a.PointAtParameter(p, ta[i]);
    EXPECT_LT(nearestXY(b, tb, p), 0.002) << name << " crossing " << i << " of the first";
    b.PointAtParameter(p, tb[i]);
    EXPECT_LT(nearestXY(a, ta, p), 0.002) << name << " crossing " << i << " of the second";
  }
}

struct IntersectCase {
  const char* name;
  const CGeoElement& a;
  const CGeoElement& b;
  int count;
};

TEST(GeoIntersect, LevelElementPairs) {
  CGeoLine diagonal = Line(0, 0, 10, 10);
  CGeoLine antiDiagonal = Line(0, 10, 10, 0, 5);  // another height: XY projections cross
  CGeoLine along = Line(2, 2, 20, 20);
  CGeoLine vertical = Line(3, -5, 3, 5);
  CGeoLine horizontal = Line(-5, 1, 5, 1);
  CGeoLine shortOfEnd = Line(10.0004, -1, 10.0004, 1);
  CGeoLine pastEnd = Line(10.001, -1, 10.001, 1);
  CGeoLine base = Line(0, 0, 10, 0);
  CGeoArc upper = Arc(5, 0, -5, 0, 0, 0, 1);                  // upper half circle, radius 5
  CGeoLine chordThrough = Line(-10, 3, 10, 3);
  CGeoLine tangent = Line(-10, 5, 10, 5);
  CGeoLine below = Line(-10, -3, 10, -3);
  CGeoLine tiny = Line(4.9999, 0.1, 5.0002, 0.1);
  CGeoArc touching = Arc(15, 0, 5, 0, 10, 0, 1);              // circle radius 5 about (10, 0)
  CGeoArc concentric = Arc(3, 0, -3, 0, 0, 0, 1);
  CGeoArc crossing = Arc(13, 0, 3, 0, 8, 0, 1);               // meets the first at (4, 3)
  CGeoArc crossingLow = Arc(3, 0, 13, 0, 8, 0, 1);            // lower half: misses the upper half

  const IntersectCase cases[] = {
      {"lines crossing at (5, 5), other height", diagonal, antiDiagonal, 1},
      {"collinear overlap", diagonal, along, 0},
      {"vertical and horizontal", vertical, horizontal, 1},
      {"just past the end, within tolerance", base, shortOfEnd, 1},
      {"past the end", base, pastEnd, 0},
      {"line through the half circle twice", chordThrough, upper, 2},
      {"arc first", upper, chordThrough, 2},
      {"tangent line", tangent, upper, 1},
      {"below the half circle", below, upper, 0},
      {"line no longer than the tolerance", tiny, upper, 0},
      {"circles touching outside", upper, touching, 1},
      {"concentric", upper, concentric, 0},
      {"crossing circles in span", upper, crossing, 1},
      {"crossing circles out of span", upper, crossingLow, 0},
  };
  for (const IntersectCase& c : cases) {
    int count = -1;
    double ta[GeoIntersectionCapacity];
    double tb[GeoIntersectionCapacity];
    bool any = c.a.Intersect(c.b, count, ta, tb);
    EXPECT_EQ(count, c.count) << c.name;
    EXPECT_EQ(any, c.count > 0) << c.name;
    ExpectOnBoth(c.a, c.b, count, ta, tb, c.name);
    if (count == 2) {
      EXPECT_LE(ta[0], ta[1]) << c.name;
      EXPECT_LE(tb[0], tb[1]) << c.name;
    }
  }
}

TEST(GeoIntersect, LineLineParametersAndPoint) {
  CGeoPoint point;
  double t = 0;
  double u = 0;
  CGeoSegment a(CGeoPoint(0, 0, 3), CGeoPoint(10, 10, 3));
  CGeoSegment b(CGeoPoint(0, 10, 3), CGeoPoint(10, 0, 3));
  ASSERT_EQ(IntersectLineLine(a, b, point, t, u), 1);
  EXPECT_NEAR(point.x, 5, 1e-12);
  EXPECT_EQ(point.z, 0);
  EXPECT_NEAR(t, 0.5, 1e-12);
  EXPECT_NEAR(u, 0.5, 1e-12);
  CGeoSegment base(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 0));
  CGeoSegment beyond(CGeoPoint(10.0004, -1, 0), CGeoPoint(10.0004, 1, 0));
  ASSERT_EQ(IntersectLineLine(base, beyond, point, t, u), 1);
  EXPECT_GT(t, 1);
}

TEST(GeoIntersect, ArcParameterOfPoint) {
  CGeoArc ccw = Arc(1, 0, 0, 1, 0, 0, 1);
  CGeoArc cw = Arc(1, 0, 0, -1, 0, 0, 0);
  struct Row {
    const CGeoArc& arc;
    CGeoPoint p;
    double t;
  } rows[] = {
      {ccw, {std::cos(std::numbers::pi / 8), std::sin(std::numbers::pi / 8), 0}, 0.25},
      {ccw, {0, 1, 0}, 1},
      {ccw, {-1, 0, 0}, -1},
      {cw, {std::cos(std::numbers::pi / 8), -std::sin(std::numbers::pi / 8), 0}, 0.25},
      {cw, {0, 1, 0}, -1},
  };
  for (const Row& row : rows) {
    EXPECT_NEAR(ArcParameterOfPoint(row.arc, row.p), row.t, 1e-9) << row.p.x << "," << row.p.y;
  }
}

TEST(GeoIntersect, NonLevelElementsGoThroughTheSearch) {
  // A line and a quarter circle standing in the XZ plane. (A half circle with both ends and the
  // centre at one height counts as level and would be intersected in XY.)
  CGeoLine across(CGeoPoint(0, 0, 3), CGeoPoint(10, 0, 3));
  CGeoArc standing(CGeoPoint(5, 0, 0), CGeoPoint(0, 0, 5), CGeoPoint(0, 0, 0), CGeoVector(0, -1, 0), 1);
  EXPECT_FALSE(standing.IsLevel());
  int count = 0;
  double ta[GeoIntersectionCapacity];
  double tb[GeoIntersectionCapacity];
  ASSERT_TRUE(across.Intersect(standing, count, ta, tb));
  ASSERT_EQ(count, 1);
  CGeoPoint p;
  across.PointAtParameter(p, ta[0]);
  EXPECT_NEAR(p.x, 4, 1e-3);
  standing.PointAtParameter(p, tb[0]);
  EXPECT_NEAR(p.x, 4, 1e-3);
  EXPECT_NEAR(p.z, 3, 1e-3);

  // An arc whose centre sits 0.0002 above its ends is not level; two vertical arcs cross twice.
  CGeoArc raised(CGeoPoint(5, 0, 0), CGeoPoint(-5, 0, 0), CGeoPoint(0, 0, 0.0002), 1);
  EXPECT_FALSE(raised.IsLevel());
  // Two quarter circles standing in the YZ plane cross at (0, 3, 5.196).
  CGeoArc upright(CGeoPoint(0, 6, 0), CGeoPoint(0, 0, 6), CGeoPoint(0, 0, 0), CGeoVector(1, 0, 0), 1);
  CGeoArc other(CGeoPoint(0, 0, 0), CGeoPoint(0, 6, 6), CGeoPoint(0, 6, 0), CGeoVector(-1, 0, 0), 1);
  EXPECT_FALSE(upright.IsLevel());
  ASSERT_TRUE(upright.Intersect(other, count, ta, tb));
  EXPECT_EQ(count, 1);
  ExpectOnBoth(upright, other, count, ta, tb, "upright arcs");
  upright.PointAtParameter(p, ta[0]);
  EXPECT_NEAR(p.y, 3, 1e-3);
  EXPECT_NEAR(p.z, std::sqrt(27.0), 1e-3);
  EXPECT_NEAR(ta[0], 2.0 / 3, 1e-4);
}

TEST(GeoIntersectionSearch, SinglePairAndDuplicates) {
  CGeoLine a(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 1));
  CGeoLine b(CGeoPoint(5, -5, 0.5), CGeoPoint(5, 5, 0.5));
  CGeoIntersectionSearch search(a, b);
  EXPECT_TRUE(search.Solve());
  ASSERT_EQ(search.GetHitCount(), 1);
  EXPECT_NEAR(search.GetHit(0)->firstParam, 0.5, 1e-9);
  EXPECT_EQ(search.GetHit(0)->firstSpan, 0);
  EXPECT_EQ(search.GetHit(1), nullptr);

  // A crossing exactly at a shared chord end is found by two neighbouring chord pairs, kept once.
  CGeoArc arc(CGeoPoint(5, 0, 0), CGeoPoint(-5, 0, 0), CGeoPoint(0, 0, 0), CGeoVector(0, 0, 1), 1);
  arc.sweep = std::numbers::pi;
  CGeoLine through(CGeoPoint(0, 0, -1), CGeoPoint(0, 10, 1));
  CGeoIntersectionSearch pairs(through, arc, 1, 4, 1);
  EXPECT_TRUE(pairs.Solve());
  EXPECT_EQ(pairs.GetHitCount(), 1);
}

TEST(GeoIntersectionSearch, HitCountsHandedOut) {
  CGeoArc circle(CGeoPoint(5, 0, 0), CGeoPoint(5, 0, 0), CGeoPoint(0, 0, 0), CGeoVector(0, 0, 1), 1);
  circle.sweep = 2 * std::numbers::pi;
  CGeoArc shifted(CGeoPoint(9, 0, 0), CGeoPoint(9, 0, 0), CGeoPoint(4, 0, 0), CGeoVector(0, 0, 1), 1);
  shifted.sweep = 2 * std::numbers::pi;
  int count = -1;
  CGeoIntersectionHit hits[GeoIntersectionCapacity];
  EXPECT_TRUE(SearchIntersections(circle, shifted, count, hits));
  EXPECT_EQ(count, 2);
  for (int i = 0; i < count; ++i) {
    CGeoPoint p;
    circle.PointAtParameter(p, hits[i].firstParam);
    EXPECT_NEAR(p.x, 2, 1e-3) << i;
    EXPECT_NEAR(std::fabs(p.y), std::sqrt(21.0), 1e-3) << i;
  }
  // An arc over itself meets at every chord: more than two hits, none handed out.
  EXPECT_TRUE(SearchIntersections(circle, circle, count, hits));
  EXPECT_EQ(count, 0);
  CGeoArc raised(circle);
  raised.center.z = 0.001;
  raised.start.z = raised.end.z = 0.001;
  raised.SetZ(0.001);
  EXPECT_FALSE(SearchIntersections(circle, raised, count, hits));
}

TEST(GeoIntersect, RandomLevelPairsLieOnBothElements) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> coord(-20, 20);
  std::uniform_real_distribution<double> radius(1, 15);
  std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
  auto randomArc = [&]() {
    CGeoPoint c(coord(random), coord(random), 0);
    double r = radius(random);
    double a = angle(random);
    double b = angle(random);
    return CGeoArc(CGeoPoint(c.x + r * std::cos(a), c.y + r * std::sin(a), 0),
                   CGeoPoint(c.x + r * std::cos(b), c.y + r * std::sin(b), 0), c, static_cast<int>(random() % 2));
  };
  auto randomLine = [&]() { return Line(coord(random), coord(random), coord(random), coord(random)); };
  int found = 0;
  for (int i = 0; i < 300; ++i) {
    CGeoArc arcA = randomArc();
    CGeoArc arcB = randomArc();
    CGeoLine lineA = randomLine();
    CGeoLine lineB = randomLine();
    const IntersectCase pairs[] = {{"line-line", lineA, lineB, 0}, {"line-arc", lineA, arcA, 0}, {"arc-line", arcA, lineB, 0},
                          {"arc-arc", arcA, arcB, 0}};
    for (const IntersectCase& c : pairs) {
      int count = 0;
      double ta[GeoIntersectionCapacity];
      double tb[GeoIntersectionCapacity];
      c.a.Intersect(c.b, count, ta, tb);
      found += count;
      ExpectOnBoth(c.a, c.b, count, ta, tb, c.name);
    }
  }
  EXPECT_GT(found, 100);
}

// Sloped, vertical and horizontal lines in every pairing: each crossing well inside both lines is
// found where the two line equations, solved on their own, put it, and none is found well outside
// either line. Pairs too near parallel, or crossing near an end, are left to the tolerance cases.
TEST(GeoIntersect, RandomLinePairsOfEveryDirectionMissNoCrossing) {
  std::mt19937 random(17);
  std::uniform_real_distribution<double> coord(-20, 20);
  enum Direction { eSloped, eVertical, eHorizontal };
  auto randomLine = [&](int direction) {
    const double x1 = coord(random);
    const double y1 = coord(random);
    const double x2 = direction == eVertical ? x1 : coord(random);
    const double y2 = direction == eHorizontal ? y1 : coord(random);
    return Line(x1, y1, x2, y2);
  };
  constexpr double kMargin = 0.01;
  int inside = 0;
  int outside = 0;
  for (int i = 0; i < 1800; ++i) {
    const int directionA = i % 3;
    const int directionB = (i / 3) % 3;
    const CGeoLine a = randomLine(directionA);
    const CGeoLine b = randomLine(directionB);
    const double ax = a.end.x - a.start.x, ay = a.end.y - a.start.y;
    const double bx = b.end.x - b.start.x, by = b.end.y - b.start.y;
    const double lengthA = std::hypot(ax, ay), lengthB = std::hypot(bx, by);
    const double cross = ax * by - ay * bx;
    if (lengthA < 1 || lengthB < 1 || std::fabs(cross) < 0.05 * lengthA * lengthB) continue;
    // a.start + t (a.end - a.start) = b.start + u (b.end - b.start), by Cramer's rule.
    const double wx = b.start.x - a.start.x, wy = b.start.y - a.start.y;
    const double t = (wx * by - wy * bx) / cross;
    const double u = (wx * ay - wy * ax) / cross;
    const auto within = [](double along, double length) { return along > kMargin && along < length - kMargin; };
    const auto beyond = [](double along, double length) { return along < -kMargin || along > length + kMargin; };
    const bool expected = within(t * lengthA, lengthA) && within(u * lengthB, lengthB);
    const bool none = beyond(t * lengthA, lengthA) || beyond(u * lengthB, lengthB);
    if (!expected && !none) continue;
    int count = 0;
    double ta[GeoIntersectionCapacity];
    double tb[GeoIntersectionCapacity];
    a.Intersect(b, count, ta, tb);
    const std::string pair = "pair " + std::to_string(i) + " of directions " + std::to_string(directionA) + " and " +
                             std::to_string(directionB);
    if (none) {
      ++outside;
      EXPECT_EQ(count, 0) << pair;
      continue;
    }
    ++inside;
    ASSERT_EQ(count, 1) << pair << ": a crossing at t " << t << ", u " << u << " was missed";
    CGeoPoint onA;
    CGeoPoint onB;
    a.PointAtParameter(onA, ta[0]);
    b.PointAtParameter(onB, tb[0]);
    const double x = a.start.x + t * ax, y = a.start.y + t * ay;
    EXPECT_LT(std::hypot(onA.x - x, onA.y - y), 1e-6) << pair;
    EXPECT_LT(std::hypot(onB.x - x, onB.y - y), 1e-6) << pair;
  }
  // Enough crossings were there to find and to miss for the check to tell.
  EXPECT_GT(inside, 100);
  EXPECT_GT(outside, 100);
}
}  // namespace

// The points list of two arcs pairs with the parameter lists: a crossing outside one arc's span takes
// no place in any list.
TEST(GeoIntersect, ArcArcPointsPairWithTheirParameters) {
  // The circles about (0, 0) and (6, 0) of radius 5 cross at (3, 4) and (3, -4).
  const CGeoArc lowerQuarter = Arc(0, -5, 5, 0, 0, 0, 1);  // holds (3, -4) only
  const CGeoArc rightHalf = Arc(0, -5, 0, 5, 0, 0, 1);     // holds both
  const CGeoArc leftHalf = Arc(6, 5, 6, -5, 6, 0, 1);      // holds both
  auto distance = [](const CGeoPoint& p, const CGeoPoint& q) { return std::hypot(p.x - q.x, p.y - q.y); };

  CGeoPoint points[2];
  double ta[2] = {-1, -1}, tb[2] = {-1, -1};
  ASSERT_EQ(IntersectArcArc(lowerQuarter, leftHalf, points, ta, tb), 1);
  EXPECT_LT(distance(points[0], CGeoPoint(3, -4, 0)), 1e-9) << points[0].x << " " << points[0].y;
  CGeoPoint onA, onB;
  lowerQuarter.PointAtParameter(onA, ta[0]);
  leftHalf.PointAtParameter(onB, tb[0]);
  EXPECT_LT(distance(onA, points[0]), 1e-6) << "the point is the one at the first arc's parameter";
  EXPECT_LT(distance(onB, points[0]), 1e-6) << "the point is the one at the second arc's parameter";

  ASSERT_EQ(IntersectArcArc(rightHalf, leftHalf, points, ta, tb), 2);
  EXPECT_LT(distance(points[0], CGeoPoint(3, 4, 0)), 1e-9);
  EXPECT_LT(distance(points[1], CGeoPoint(3, -4, 0)), 1e-9);
}
