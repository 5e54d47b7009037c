/*
 * Exercises CGeoArc from construction to drawing and offsetting. An arc is built from start, end
 * and centre in one of several forms, which settle its normal, direction and signed sweep; the
 * later tests rely on that sweep, because points, chords, boxes and tangents are found by a
 * parameter running from 0 at the start to 1 at the end. Edits such as moving, trimming, reversing
 * and offsetting must keep the ends, centre, radius and sweep in agreement. Moves are refused
 * until the arc is marked valid, and the offset tests run with the shared tool-path mode switched
 * on.
 */
#include "geometry/GeoArc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "geometry/GeoCanvas.h"
#include "geometry/GeoContour.h"
#include "geometry/GeoLabel.h"
#include "geometry/GeoOffsetSpec.h"

namespace {

void ExpectPoint(const CGeoPoint& p, double x, double y, double z, const char* name) {
  EXPECT_NEAR(p.x, x, 1e-9) << name;
  EXPECT_NEAR(p.y, y, 1e-9) << name;
  EXPECT_NEAR(p.z, z, 1e-9) << name;
}

// The same three points give different arcs by form. With ArcForm::Direction the argument picks
// the way round, so a clockwise quarter from (1, 0) to (0, 1) sweeps 270 degrees about a downward
// normal. With ArcForm::PointNormal the points decide and the argument is overridden: clockwise
// points passed with 1 end up with direction 0. Collinear points give that form no normal, which
// shows as sweep 0 and direction 2.
TEST(GeoArcForms, SweepNormalAndDirection) {
  struct Case {
    const char* name;
    CGeoPoint start, end, center;
    int direction;
    ArcForm form;
    double normalZ, radius, sweep;
    int expectedDirection;
  } cases[] = {
      {"A quarter ccw", {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1, ArcForm::Direction, 1, 1, std::numbers::pi / 2, 1},
      {"A quarter cw", {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 0, ArcForm::Direction, -1, 1, 3 * std::numbers::pi / 2, 0},
      {"A half, direction 1", {1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, 1, ArcForm::Direction, 1, 1, std::numbers::pi, 1},
      {"A half, direction 0", {1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, 0, ArcForm::Direction, -1, 1, -std::numbers::pi, 0},
      {"B quarter, ccw points", {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1, ArcForm::PointNormal, 1, 1, std::numbers::pi / 2, 1},
      {"B quarter, cw points", {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, 1, ArcForm::PointNormal, -1, 1, std::numbers::pi / 2, 0},
      {"B collinear", {1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, 1, ArcForm::PointNormal, 0, 1, 0, 2},
  };
  for (const Case& c : cases) {
    CGeoArc arc(c.start, c.end, c.center, c.direction, c.form);
    EXPECT_NEAR(arc.normal.z, c.normalZ, 1e-12) << c.name;
    EXPECT_NEAR(arc.radius, c.radius, 1e-12) << c.name;
    EXPECT_NEAR(arc.sweep, c.sweep, 1e-12) << c.name;
    EXPECT_EQ(arc.direction, c.expectedDirection) << c.name;
  }
  CGeoArc degenerate(CGeoPoint(1, 0, 0), CGeoPoint(-1, 0, 0), CGeoPoint(0, 0, 0), 1, ArcForm::PointNormal);
  EXPECT_TRUE(degenerate.IsDegenerate());
  EXPECT_FALSE(degenerate.IsUsable());

  // With an explicit normal the sweep of a half circle is negative although the direction stays 1,
  // so the sign of the sweep alone does not tell the direction.
  CGeoArc formC(CGeoPoint(1, 0, 0), CGeoPoint(-1, 0, 0), CGeoPoint(0, 0, 0), CGeoVector(0, 0, 1), 1);
  EXPECT_NEAR(formC.sweep, -std::numbers::pi, 1e-12);
  EXPECT_EQ(formC.direction, 1);
}

TEST(GeoArcForms, CentreIsRepairedOntoTheBisector) {
  // The given centre is 1.7 from the start but about 2.02 from the end. Points equally far from
  // (2, 0) and (0, 2) satisfy x = y, so that equality shows the centre was moved onto the
  // bisector.
  CGeoArc arc(CGeoPoint(2, 0, 0), CGeoPoint(0, 2, 0), CGeoPoint(0.3, 0, 0), 1);
  EXPECT_NEAR(arc.start.DistanceTo(arc.center), arc.end.DistanceTo(arc.center), 1e-9);
  EXPECT_NEAR(arc.center.x, arc.center.y, 1e-9);
  EXPECT_NEAR(arc.radius, arc.GetRadiusFromPoints(), 1e-9);
  // Collinear points with an uneven centre take the chord's middle.
  CGeoArc half(CGeoPoint(2, 0, 0), CGeoPoint(-2, 0, 0), CGeoPoint(0.5, 0, 0), 1);
  ExpectPoint(half.center, 0, 0, 0, "collinear");
  EXPECT_NEAR(half.radius, 2, 1e-12);
}

TEST(GeoArc, OutOfPlaneAndLevel) {
  CGeoArc vertical(CGeoPoint(1, 0, 0), CGeoPoint(0, 0, 1), CGeoPoint(0, 0, 0), 1);
  EXPECT_TRUE(vertical.IsOutOfPlane());
  EXPECT_FALSE(vertical.IsLevel());
  // A centre only 0.0002 above the ends is already enough to make the arc not level.
  CGeoArc raisedCentre(CGeoPoint(1, 0, 0), CGeoPoint(0, 1, 0), CGeoPoint(0, 0, 0.0002), 1);
  EXPECT_FALSE(raisedCentre.IsLevel());
  CGeoArc flat(CGeoPoint(1, 0, 5), CGeoPoint(0, 1, 5), CGeoPoint(0, 0, 5), 1);
  EXPECT_TRUE(flat.IsLevel());
}

TEST(GeoArc, MovesAndTrimsScaleTheSweep) {
  CGeoArc arc(CGeoPoint(1, 0, 0), CGeoPoint(-1, 0, 0), CGeoPoint(0, 0, 0), 1);
  CGeoPoint quarter(std::cos(std::numbers::pi / 4), std::sin(std::numbers::pi / 4), 0);
  // The move is refused while the arc is not marked valid.
  EXPECT_FALSE(arc.MoveEnd(quarter, 0.25));
  arc.SetValid();
  EXPECT_TRUE(arc.MoveEnd(quarter, 0.25));
  // The second argument is the fraction of the old sweep to keep: 0.25 of pi leaves pi / 4. The
  // radius and centre are not recomputed from the new end.
  EXPECT_NEAR(arc.sweep, std::numbers::pi / 4, 1e-12);
  EXPECT_EQ(arc.radius, 1);
  ExpectPoint(arc.center, 0, 0, 0, "centre kept");
  // The same end cannot be moved a second time, even though the first move succeeded.
  EXPECT_FALSE(arc.MoveEnd(CGeoPoint(0, 1, 0), 0.5));

  CGeoArc trimmed(CGeoPoint(1, 0, 0), CGeoPoint(-1, 0, 0), CGeoPoint(0, 0, 0), 1);
  trimmed.SetValid();
  const double parameters[] = {0.75, 0.5};
  // A count of 0 means there is no parameter to trim to, so the call fails.
  EXPECT_FALSE(trimmed.TrimStartToParameter(0, parameters));
  // From the same list the start trim uses 0.5 and the end trim uses 0.75. The second value
  // applies to the arc already shortened, so the final sweep is 0.75 of pi / 2, not of pi.
  EXPECT_TRUE(trimmed.TrimStartToParameter(2, parameters));
  ExpectPoint(trimmed.start, 0, 1, 0, "trimmed start");
  EXPECT_NEAR(trimmed.sweep, std::numbers::pi / 2, 1e-12);
  EXPECT_TRUE(trimmed.TrimEndToParameter(2, parameters));
  EXPECT_NEAR(trimmed.sweep, 0.75 * std::numbers::pi / 2, 1e-12);
}

// Stands in for a drawing surface by counting calls and keeping the last text. Points are scaled
// by 1000 and rounded, so arcs of radius 1 still map to distinct integer positions.
class RecordingCanvas : public CGeoCanvas {
public:
  void Begin() override { ++begins; }
  void MapPoint(const CGeoPoint& point, int& x, int& y) override {
    x = static_cast<int>(std::lround(point.x * 1000));
    y = static_cast<int>(std::lround(point.y * 1000));
  }
  void MoveTo(int, int) override { ++moves; }
  void LineTo(int, int) override { ++lines; }
  void TextOut(int, int, const char* value, int length) override { text.assign(value, length); }

  int begins = 0;
  int moves = 0;
  int lines = 0;
  std::string text;
};

TEST(GeoArc, DrawnChords) {
  struct Case {
    CGeoArc arc;
    int chords;
  } cases[] = {
      {CGeoArc(CGeoPoint(1, 0, 0), CGeoPoint(0, 1, 0), CGeoPoint(0, 0, 0), 1), 9},
      {CGeoArc(CGeoPoint(1, 0, 0), CGeoPoint(1, 0, 0), CGeoPoint(0, 0, 0), 1, ArcForm::Direction), 17},
  };
  // Start and end coincide here, so the points cannot tell a full turn from an empty arc; the
  // sweep is set by hand.
  cases[1].arc.sweep = 2 * std::numbers::pi;
  // A quarter turn draws 9 lines and a full turn 33, which is 8 for each quarter plus one. The
  // single MoveTo means that the lines form one connected path.
  int expected[] = {9, 33};
  for (int i = 0; i < 2; ++i) {
    RecordingCanvas canvas;
    CGeoLabel label("L1");
    EXPECT_TRUE(cases[i].arc.Draw(canvas, &label));
    EXPECT_EQ(canvas.moves, 1) << i;
    EXPECT_EQ(canvas.lines, expected[i]) << i;
    EXPECT_EQ(canvas.text, "L1") << i;
  }
}

TEST(GeoArc, ChordCountsAndSegments) {
  CGeoArc big(CGeoPoint(100, 0, 0), CGeoPoint(-100, 0, 0), CGeoPoint(0, 0, 0), 1);
  EXPECT_EQ(big.SegmentCount(0, 1, 2), 8);
  // An empty parameter range still yields one chord, never zero.
  EXPECT_EQ(big.SegmentCount(0.5, 0.5, 1), 1);
  int n = big.SegmentCount(0, 1, 1);
  // On a circle of radius 100, e is the small-angle estimate of the angle spanned by a chord that
  // strays 0.0005 from the arc, about 0.00632 rad. The count is then pi / 0.0253 = 124.2, rounded
  // to 124, plus 1, which gives 125.
  double e = 2 * std::sqrt(2 * 0.0005 / 100);
  EXPECT_EQ(n, static_cast<int>(std::floor(std::numbers::pi / (4 * e) + 0.5)) + 1);
  std::vector<CGeoSegment> chords(n);
  // The caller owns the buffer and must size it for the count it passes.
  ASSERT_TRUE(big.FillSegments(n, chords.data(), 0, 1, 1));
  ExpectPoint(chords.front().start, 100, 0, 0, "first chord");
  ExpectPoint(chords.back().end, -100, 0, 0, "last chord");
  for (int i = 1; i < n; ++i) EXPECT_TRUE(PointsNearTight(chords[i - 1].end, chords[i].start)) << i;
  // A clockwise arc chords along its own sense too.
  CGeoArc cw(CGeoPoint(1, 0, 0), CGeoPoint(0, -1, 0), CGeoPoint(0, 0, 0), 0);
  CGeoSegment four[4];
  ASSERT_TRUE(cw.FillSegments(4, four, 0, 1, 1));
  ExpectPoint(four[3].end, 0, -1, 0, "clockwise end");
  // The first of four chords ends at -22.5 degrees, below the X axis. Going counter-clockwise it
  // would have ended above it.
  EXPECT_LT(four[0].end.y, 0);

  CGeoArc point(CGeoPoint(1, 1, 0), CGeoPoint(1, 1, 0), CGeoPoint(1, 1, 0), 1);
  // An arc shrunk to a point can be given as one chord but not split into two, and a count of 0 is
  // refused for an ordinary arc as well.
  EXPECT_FALSE(point.FillSegments(2, four, 0, 1, 1));
  EXPECT_TRUE(point.FillSegments(1, four, 0, 1, 1));
  EXPECT_FALSE(big.FillSegments(0, four, 0, 1, 1));
}

TEST(GeoArc, Boxes) {
  CGeoArc half(CGeoPoint(1, 0, 0), CGeoPoint(-1, 0, 0), CGeoPoint(0, 0, 0), 1);
  CGeoBox box;
  half.GetBox(box);
  // Ten samples, 20 degrees apart: the top of the circle falls between two of them.
  double top = std::sin(4 * std::numbers::pi / 9);
  // The box holds minimum and maximum pairs in the order x, y, z. The highest samples lie at 80
  // and 100 degrees, so the top is sin(80 degrees), about 0.985, instead of 1.
  const double expected[6] = {-1, 1, 0, top, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(box.values[i], expected[i], 1e-12) << i;
  CGeoTransform mirror;
  mirror.identity = 0;
  mirror.rows[1][1] = -1;
  half.GetBoxTransformed(mirror, box);
  // Mirroring Y swaps the roles of the limits: the old top becomes the minimum and the old 0 the
  // maximum, so each pair stays ordered.
  EXPECT_NEAR(box.values[2], -top, 1e-12);
  EXPECT_NEAR(box.values[3], 0, 1e-12);
  // Ten samples on a half circle miss the top only slightly; the fine box is closer still.
  CGeoArc shifted(CGeoPoint(10, 0, 0), CGeoPoint(-10, 0, 0), CGeoPoint(0, 0, 0), 1);
  CGeoBox fine;
  shifted.GetBox(box);
  shifted.GetBoxFine(fine);
  EXPECT_LE(box.values[3], 10);
  EXPECT_GE(fine.values[3], box.values[3] - 1e-12);
  // Ten samples would reach only 9.848 here, 0.152 short of the top, so this tolerance can be met
  // only by a finer box.
  EXPECT_NEAR(fine.values[3], 10, 0.0508);
}

TEST(GeoArc, TangentsFollowTheTravel) {
  struct Case {
    int direction;
    double t;
    CGeoVector expected;
  } cases[] = {
      {1, 0, {0, 1, 0}}, {1, 1, {-1, 0, 0}}, {0, 0, {0, -1, 0}}, {0, 1, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    // The end point changes with the direction so that both arcs are quarter turns. Both finish
    // heading along -X, one at the top of the circle and the other at the bottom.
    CGeoPoint end = c.direction == 1 ? CGeoPoint(0, 1, 0) : CGeoPoint(0, -1, 0);
    CGeoArc arc(CGeoPoint(1, 0, 0), end, CGeoPoint(0, 0, 0), c.direction);
    CGeoVector tangent;
    arc.TangentAt(tangent, c.t);
    EXPECT_TRUE(tangent.IsNear(c.expected)) << c.direction << " at " << c.t;
  }
}

TEST(GeoArcWords, ReadsACounterClockwiseArc) {
  const char* words[] = {"XB1", "YB0", "XE0", "YE1", "XC0", "YC0", "ZR5", "TC1"};
  // These points are not collinear, so they settle the direction, and the value left in the arc
  // from before must not matter.
  for (int previous : {0, 1}) {
    CGeoArc arc;
    arc.direction = previous;
    ElementWordState state;
    EXPECT_TRUE(arc.ReadWords(8, words, state));
    EXPECT_EQ(arc.direction, 1) << previous;
    EXPECT_NEAR(arc.sweep, std::numbers::pi / 2, 1e-12) << previous;
    EXPECT_EQ(arc.zRapid, 5);
    EXPECT_EQ(arc.cornerRadius, 0);
    EXPECT_EQ(arc.compSide, 1);
  }
  // A half circle read with direction character "1" (an arc whose direction was 0) runs clockwise.
  const char* half[] = {"XB1", "XE-1", "XC0.5I"};
  CGeoArc clockwise;
  clockwise.direction = 0;
  ElementWordState state;
  clockwise.ReadWords(3, half, state);
  EXPECT_NEAR(clockwise.sweep, -std::numbers::pi, 1e-12);
  EXPECT_EQ(clockwise.direction, 0);
  // The expected centre is the middle of the chord, (1 + -1) / 2 = 0, not the 0.5 in the XC word.
  ExpectPoint(clockwise.center, 0, 0, 0, "centre from the chord");
}

TEST(GeoArc, ReverseAndReverseDirection) {
  CGeoArc arc(CGeoPoint(1, 0, 0), CGeoPoint(0, 1, 0), CGeoPoint(0, 0, 0), 1);
  arc.toolNumber = 4;
  arc.SetValid();
  CGeoArc reversed(arc);
  // Reverse swaps the ends and flips the normal while the sweep keeps its value. It runs on a copy
  // because the original is needed for ReverseDirection below.
  reversed.Reverse();
  EXPECT_EQ(reversed.normal.z, -1);
  EXPECT_EQ(reversed.sweep, arc.sweep);
  ExpectPoint(reversed.start, 0, 1, 0, "reverse");

  int before = arc.GetId();
  // Unlike a plain swap, this also gives the arc a new id and clears its flags and tool number, so
  // callers must not look it up by the old id or expect it to be valid still.
  arc.ReverseDirection();
  EXPECT_NE(arc.GetId(), before);
  EXPECT_EQ(arc.flags, 0);
  EXPECT_EQ(arc.toolNumber, 0);
  EXPECT_EQ(arc.direction, 0);
  ExpectPoint(arc.start, 0, 1, 0, "reverse direction");
  EXPECT_NEAR(arc.sweep, std::numbers::pi / 2, 1e-12);
  CGeoPoint middle;
  arc.PointAtParameter(middle, 0.5);
  ExpectPoint(middle, std::sqrt(0.5), std::sqrt(0.5), 0, "same path backwards");
}

class GeoArcOffset : public ::testing::Test {
protected:
  void SetUp() override { SetToolpathMode(true); }
  void TearDown() override { SetToolpathMode(false); }
};

TEST_F(GeoArcOffset, SidesOfACounterClockwiseArc) {
  struct Case {
    OffsetMode mode;
    double radius;
    bool answer;
  } cases[] = {{OffsetMode::Right, 7, true}, {OffsetMode::Left, 3, true}, {OffsetMode::None, 5, true},
               {OffsetMode::Left, 1, true}};
  for (const Case& c : cases) {
    CGeoArc arc(CGeoPoint(5, 0, 0), CGeoPoint(0, 5, 0), CGeoPoint(0, 0, 0), 1);
    // The spec takes a diameter, so 4 shifts the arc by 2 and 8 by 4. For radius 5 that gives 5 +
    // 2 = 7 on the right, 5 - 2 = 3 on the left, and 5 - 4 = 1 for the larger tool.
    double d = c.mode == OffsetMode::Left && c.radius == 1 ? 8 : 4;
    CGeoFrame frame;
    EXPECT_EQ(arc.Offset(CGeoOffsetSpec(d), frame, c.mode), c.answer) << static_cast<int>(c.mode);
    EXPECT_NEAR(arc.radius, c.radius, 1e-9) << static_cast<int>(c.mode) << " " << d;
    EXPECT_TRUE(arc.IsValid());
  }
  // An offset of 6 to the inside of radius 5 passes through the centre.
  CGeoArc arc(CGeoPoint(5, 0, 0), CGeoPoint(0, 5, 0), CGeoPoint(0, 0, 0), 1);
  EXPECT_FALSE(arc.OffsetSimple(CGeoOffsetSpec(12), OffsetMode::Left));
}

TEST_F(GeoArcOffset, OffsetPointsLieAtTheOffsetDistance) {
  // The fixed seed repeats the same arcs on each run, so a failing index can be reproduced.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
  std::uniform_real_distribution<double> size(1, 50);
  for (int i = 0; i < 200; ++i) {
    double r = size(random);
    double a = angle(random);
    double b = angle(random);
    CGeoPoint c(size(random), size(random), 0);
    CGeoPoint start(c.x + r * std::cos(a), c.y + r * std::sin(a), 0);
    CGeoPoint end(c.x + r * std::cos(b), c.y + r * std::sin(b), 0);
    int direction = i % 2;
    CGeoArc original(start, end, c, direction);
    if (ArePointsCollinear(start, end, c)) continue;
    CGeoArc offset(original);
    // A third of the radius keeps an inward offset well clear of the centre, leaving 2r / 3. The
    // spec below gets 2 * d because it expects a diameter.
    double d = r / 3;
    ASSERT_TRUE(offset.OffsetSimple(CGeoOffsetSpec(2 * d), OffsetMode::Right)) << i;
    for (double t : {0.0, 0.3, 0.7, 1.0}) {
      CGeoPoint p;
      offset.PointAtParameter(p, t);
      CGeoPoint q;
      original.PointAtParameter(q, t);
      // An offset changes the radius but not the angles, so points at the same parameter lie on
      // one ray from the centre, exactly d apart.
      EXPECT_NEAR(p.DistanceTo(q), d, 1e-6) << i << " at " << t;
    }
    // The right of travel: inside a clockwise arc, outside a counter-clockwise one.
    EXPECT_NEAR(offset.radius, direction == 0 ? r - d : r + d, 1e-6) << i;
  }
}

TEST_F(GeoArcOffset, ArcAcrossThePlaneIsRefused) {
  CGeoArc tilted(CGeoPoint(1, 0, 0), CGeoPoint(0, 0, 1), CGeoPoint(0, 0, 0), 1);
  CGeoFrame frame;
  CGeoVector axis(1, 1, 0);
  axis.Normalize();
  // The arc lies in the XZ plane, so its normal runs along Y, while the tool axis is 45 degrees
  // away from it.
  EXPECT_FALSE(tilted.Offset(CGeoOffsetSpec(2, axis), frame, OffsetMode::Right));
}

TEST(GeoArc, ElementQueries) {
  CGeoArc arc(CGeoPoint(2, 0, 0), CGeoPoint(0, 2, 0), CGeoPoint(0, 0, 0), 1);
  EXPECT_NEAR(arc.GetLength(), std::numbers::pi, 1e-12);
  CGeoPoint middle;
  arc.GetMidPoint(middle);
  ExpectPoint(middle, std::sqrt(2.0), std::sqrt(2.0), 0, "mid point");
  CGeoLabel label;
  arc.GetLabel(label);
  EXPECT_STREQ(label.GetText(0), "undefined");
  // The argument is the number of leading characters to skip: five drops "undef".
  EXPECT_STREQ(label.GetText(5), "ined");
  arc.sweep = 5 * std::numbers::pi;
  // Whole turns are removed: 5 pi - 4 pi = pi.
  EXPECT_NEAR(arc.GetNormalizedSweep(), std::numbers::pi, 1e-12);
  EventList contour;
  contour.Append(arc);
  CGeoElement* stored = ContourElementAt(contour, 0);
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->IsArc());
  // The element found in the contour carries the same id as the arc that was appended.
  EXPECT_EQ(stored->GetId(), arc.GetId());
}
}  // namespace
