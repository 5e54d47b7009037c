/*
 * Checks the circle helpers of the tool-path events: rotation of a point, arcs written as two
 * halves, the ray from one circle to the next, and the closed contour built for a circle. The
 * writing tests pass a RecordingEvent through the call and then read the arcs from its moves, so
 * they compare geometry and not the output text. Expected points come from plain trigonometry on
 * small circles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/GeoContour.h"
#include "tests/geometry/toolpaths/RecordingEvent.h"

namespace {


void ExpectXY(const double* p, double x, double y, const char* what) {
  EXPECT_NEAR(p[0], x, 1e-9) << what;
  EXPECT_NEAR(p[1], y, 1e-9) << what;
}

TEST(CirclePath, RotatePointXY) {
  double x = 1;
  double y = 0;
  ToolPathEvent::RotatePointXY(x, y, 90, 0, 0);
  EXPECT_NEAR(x, 0, 1e-12);
  EXPECT_NEAR(y, 1, 1e-12);
  x = 3;
  y = 2;
  // The offset from the centre (2, 2) is (1, 0); turned by -90 degrees it becomes (0, -1), which
  // gives (2, 1).
  ToolPathEvent::RotatePointXY(x, y, -90, 2, 2);
  EXPECT_NEAR(x, 2, 1e-12);
  EXPECT_NEAR(y, 1, 1e-12);
}

TEST(CirclePath, ArcInHalves) {
  struct Case {
    const char* name;
    int direction;
    // The sweep is a positive size in both directions; direction decides which way it is run. The
    // clockwise quarter starts at pi/2, reaches its middle at pi/4 and ends at angle 0, the point
    // (5, 0).
    double startAngle, sweep;
    double middle[2];
    double end[2];
  };
  const Case cases[] = {
      {"full circle counter-clockwise", 1, 0, 2 * std::numbers::pi, {-5, 0}, {5, 0}},
      {"full circle clockwise", 0, 0, 2 * std::numbers::pi, {-5, 0}, {5, 0}},
      {"clockwise quarter from the top", 0, std::numbers::pi / 2, std::numbers::pi / 2,
       {5 * std::cos(std::numbers::pi / 4), 5 * std::sin(std::numbers::pi / 4)}, {5, 0}},
  };
  for (const Case& c : cases) {
    RecordingEvent event;
    RecordingState state;
    std::string out;
    ASSERT_TRUE(event.WriteArcInHalves(state, out, c.direction, 0, 0, -1, 5, 0, 300, 1,
                                       c.startAngle, c.sweep))
        << c.name;
    ASSERT_EQ(event.moves.size(), 2u) << c.name;
    ExpectXY(event.moves[0].arc.end, c.middle[0], c.middle[1], c.name);
    // The second half must start at the very point where the first one ends, or the tool path
    // would have a gap.
    ExpectXY(event.moves[1].arc.start, c.middle[0], c.middle[1], c.name);
    ExpectXY(event.moves[1].arc.end, c.end[0], c.end[1], c.name);
    EXPECT_EQ(event.moves[0].arc.direction, c.direction) << c.name;
    EXPECT_NEAR(event.moves[1].arc.end[2], -1, 1e-12) << c.name;
  }
  // A clockwise full circle passes through the bottom first.
  RecordingEvent event;
  RecordingState state;
  std::string out;
  event.WriteArcInHalves(state, out, 0, 0, 0, 0, 5, 0, 300, 0, std::numbers::pi / 2, 2 * std::numbers::pi);
  ExpectXY(event.moves[0].arc.end, 0, -5, "clockwise from the top");
}

TEST(CirclePath, HalfCircleBetweenTwoPoints) {
  RecordingEvent event;
  RecordingState state;
  std::string out;
  // The points (0, 0) and (10, 0) are a diameter, so the radius is 5. Counter-clockwise from the
  // left end, at angle pi, the first half ends at 3 pi/2, the point (5, -5).
  ASSERT_TRUE(event.WriteHalfCircle(state, out, 1, 0, 0, 0, 10, 0, 0, 0, 200, 1));
  ASSERT_EQ(event.moves.size(), 2u);
  ExpectXY(event.moves[0].arc.center, 5, 0, "centre on the diameter");
  ExpectXY(event.moves[0].arc.end, 5, -5, "counter-clockwise passes below");
  ExpectXY(event.moves[1].arc.end, 10, 0, "ends at the second point");
}

TEST(CirclePath, ArcThatCannotBeOffsetFailsThePath) {
  RecordingEvent event;
  RecordingState state;
  std::string out;
  // Start and end at different heights on one line through the centre: no arc can be made.
  EXPECT_FALSE(event.WriteHalfCircle(state, out, 1, 0, 0, 0, 10, 0, 2, 0.5, 200, 1));
  EXPECT_EQ(event.MessageNumbers(), std::vector<int>{9154});
  EXPECT_TRUE(event.moves.empty()) << "nothing after the failed half is written";
}

TEST(CirclePath, RayToTheNextCircle) {
  struct Case {
    const char* name;
    double toRadius;
    bool turn;
  };
  // The ray leaves (13, 3) on the circle of radius 10 about (3, 3) and runs at 45 degrees, so x
  // and y change by the same amount t. Outward to radius 20, (10 + t)^2 + t^2 = 400 gives t of
  // about 8.23; inward to radius 8 the sign of t in the first term turns.
  for (const Case& c : {Case{"outward", 20, true}, Case{"inward", 8, true},
                        Case{"outward, other turn", 20, false}}) {
    double parameter = -1;
    bool found = false;
    const double angle =
        IntersectRayCircle(0, 13, 3, c.toRadius, 10, 3, 3, c.turn, parameter, found);
    ASSERT_TRUE(found) << c.name;
    EXPECT_GT(parameter, 0) << c.name;
    // The point at the answered angle on the target circle is where the ray lands.
    const double x = 3 + c.toRadius * std::cos(angle);
    const double y = 3 + c.toRadius * std::sin(angle);
    const double k = c.toRadius > 10 ? 1 : -1;
    EXPECT_NEAR(x, 13 + parameter * k, 1e-9) << c.name;
    EXPECT_NEAR(std::fabs(y - 3), parameter, 1e-9) << c.name;
  }
  // Both results are preset to the opposite of what is expected, so the miss has to overwrite
  // them.
  double parameter = 1;
  bool found = true;
  EXPECT_EQ(IntersectRayCircle(0, 100, 0, 5, 10, 0, 0, true, parameter, found), 0);
  EXPECT_FALSE(found);
  EXPECT_EQ(parameter, 0);
}

TEST(CirclePath, CircleContour) {
  EventList contour;
  // The list starts with a stray line, so a count of 4 also shows that building replaces the old
  // content. The second pass relies on this too.
  contour.Append(CGeoLine(CGeoPoint(0, 0, 0), CGeoPoint(1, 1, 1)));
  for (bool ccw : {true, false}) {
    ASSERT_TRUE(ToolPathEvent::BuildCircleContour(10, 20, -3, 4, ccw, 1, &contour));
    ASSERT_EQ(contour.Count(), 4);
    double sweep = 0;
    for (int i = 0; i < 4; ++i) {
      contour.ClearErrors();
      const CGeoArc* arc = dynamic_cast<const CGeoArc*>(ContourElementAt(contour, i));
      ASSERT_NE(arc, nullptr);
      EXPECT_NEAR(arc->GetRadius(), 5, 1e-9);
      EXPECT_NEAR(arc->GetStartZ(), -3, 1e-12);
      sweep += std::fabs(arc->GetSweepAngle());
    }
    EXPECT_NEAR(sweep, 2 * std::numbers::pi, 1e-9);
    contour.ClearErrors();
    EXPECT_TRUE(PointsNear(ContourElementAt(contour, 0)->GetStartPoint(), CGeoPoint(10, 15, -3)));
    // The sweeps were summed without their sign and say nothing about the turn, so the direction
    // is asked for separately.
    int direction = -1;
    ToolPathEvent::GetContourDirection(direction, contour, 0);
    EXPECT_EQ(direction, ccw ? 1 : 0);
  }
  EXPECT_FALSE(ToolPathEvent::BuildCircleContour(0, 0, 0, 1, true, 0, nullptr));
}

}  // namespace
