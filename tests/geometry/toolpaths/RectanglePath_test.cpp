/*
 * Checks the tool-path geometry for rectangles from the single helpers up to a whole pass. The
 * helper tests compare offset sides, start points, corner arcs, lead-ins, ramps and the closed
 * rectangle contour with worked coordinates. The pass tests then run BuildRectPath, which either
 * collects its elements in a list or writes moves that the recording event stores. Collected
 * passes are measured against a separately built boundary, while written ones are read back from
 * the recorded moves. The fixture owns everything a request points to, so a request must not
 * outlive its test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "geometry/GeoContour.h"
#include "tests/geometry/toolpaths/ContourMeasure.h"
#include "tests/geometry/toolpaths/RecordingEvent.h"

namespace {

// The corners and the finish are changed in place, and the finish comes back signed: negative for
// an inside pass, positive otherwise. Side and turn count together, so side -1 with turn 1 and
// side 1 with turn 0 both mean inside.
TEST(RectanglePath, OffsetRectangleSides) {
  struct Case {
    const char* name;
    int side, turn;
    double pass, finish;
    double x1, y1, x2, y2;  // expected corners
    double signedFinish;
  };
  // In the inside cases each side moves in by finish plus pass, 1 + 2 = 3, which turns 0..40 by
  // 0..20 into 3..37 by 3..17. Outside with pass 0 each side moves out by the finish of 1.
  const Case cases[] = {
      {"inside pass shrinks by finish and pass", -1, 1, 2, 1, 3, 3, 37, 17, -1},
      {"inside the other way round", 1, 0, 2, 1, 3, 3, 37, 17, -1},
      {"outside grows by the finish", 1, 1, 0, 1, -1, -1, 41, 21, 1},
      {"no side: unchanged", 0, 1, 2, 1, 0, 0, 40, 20, 1},
  };
  for (const Case& c : cases) {
    double x1 = 0, y1 = 0, x2 = 40, y2 = 20;
    double finish = c.finish;
    ToolPathEvent::OffsetRectangleSides(c.side, c.turn, c.pass, finish, x1, y1, x2, y2);
    EXPECT_DOUBLE_EQ(x1, c.x1) << c.name;
    EXPECT_DOUBLE_EQ(y1, c.y1) << c.name;
    EXPECT_DOUBLE_EQ(x2, c.x2) << c.name;
    EXPECT_DOUBLE_EQ(y2, c.y2) << c.name;
    EXPECT_DOUBLE_EQ(finish, c.signedFinish) << c.name;
  }
  // Corners given the other way round move the same sides.
  double x1 = 40, y1 = 20, x2 = 0, y2 = 0;
  double finish = 1;
  // Here x1 is the larger x and y2 the smaller y, so the same inset of 3 has to lower x1 from 40
  // to 37 and raise y2 from 0 to 3.
  ToolPathEvent::OffsetRectangleSides(-1, 1, 2, finish, x1, y1, x2, y2);
  EXPECT_DOUBLE_EQ(x1, 37);
  EXPECT_DOUBLE_EQ(y2, 3);
}

TEST(RectanglePath, StartPointAndCornerArc) {
  double x = 0;
  double y = 0;
  ToolPathEvent::GetRectPathStart(0, 0, 40, 20, 1, -1, 3, 0, 0, 0, x, y);
  EXPECT_DOUBLE_EQ(x, 3);
  EXPECT_DOUBLE_EQ(y, 3);
  // With corner radius 8 and offset 3 the tool's corner arc has radius 5 about (8, 8), so it meets
  // the lower side at (8, 3).
  ToolPathEvent::GetRectPathStart(0, 0, 40, 20, 1, -1, 3, 8, 0, 0, x, y);
  EXPECT_DOUBLE_EQ(x, 8) << "the straight part starts after the corner radius";
  EXPECT_DOUBLE_EQ(y, 3);

  // Every corner arc is a quarter circle from the given point about a centre one radius away.
  for (int turn : {0, 1}) {
    for (int side : {-1, 1}) {
      const double corners[4][4] = {{0, 0, 40, 20}, {40, 0, 0, 20}, {40, 20, 0, 0}, {0, 20, 40, 0}};
      for (const auto& k : corners) {
        CGeoArcData arc;
        ToolPathEvent::BuildRectCornerArc(k[0], k[1], k[2], k[3], turn, side, 3, 5, 7, -1, arc);
        const CGeoPoint centre(arc.center);
        // A radius of 3 at both ends and a chord of 3 times the square root of 2 together force a
        // right angle at the centre. They do not tell which way the corner faces; the fixed
        // example after the loops settles that.
        EXPECT_NEAR(centre.DistanceTo(CGeoPoint(5, 7, -1)), 3, 1e-12);
        EXPECT_NEAR(centre.DistanceTo(CGeoPoint(arc.end)), 3, 1e-12);
        EXPECT_NEAR(CGeoPoint(arc.end).DistanceTo(CGeoPoint(5, 7, -1)), 3 * std::sqrt(2.0), 1e-12);
        // The direction follows the side alone and is the same for both turns.
        EXPECT_EQ(arc.direction, side == -1 ? 1 : 0);
      }
    }
  }
  CGeoArcData arc;
  ToolPathEvent::BuildRectCornerArc(0, 0, 40, 20, 1, -1, 3, 0, 3, -1, arc);
  EXPECT_DOUBLE_EQ(arc.center[0], 3);
  EXPECT_DOUBLE_EQ(arc.center[1], 3);
  EXPECT_DOUBLE_EQ(arc.end[0], 3);
  EXPECT_DOUBLE_EQ(arc.end[1], 0);
}

TEST(RectanglePath, LeadInContinuesTheArc) {
  CGeoArcData arc;
  arc.Set(0, 3, -1, 3, 0, -1, 3, 3, -1, 1);
  CGeoLineData line;
  // The arc is input and output. The line leaves its old end (3, 0) along the tangent for 0.508,
  // and the arc is then replaced by the next quarter turn, from (3.508, 0) to (6.508, 3) about
  // (3.508, 3).
  ToolPathEvent::BuildLeadIn(arc, line);
  EXPECT_DOUBLE_EQ(line.start[0], 3);
  EXPECT_DOUBLE_EQ(line.end[0], 3.508);
  EXPECT_DOUBLE_EQ(line.end[1], 0);
  EXPECT_NEAR(arc.start[0], 3.508, 1e-12);
  EXPECT_NEAR(arc.start[1], 0, 1e-12);
  EXPECT_NEAR(arc.center[0], 3.508, 1e-12);
  EXPECT_NEAR(arc.center[1], 3, 1e-12);
  EXPECT_NEAR(arc.end[0], 6.508, 1e-12);
  EXPECT_NEAR(arc.end[1], 3, 1e-12);
  EXPECT_EQ(arc.direction, 1);
}

TEST(RectanglePath, ZigZagRamp) {
  struct Case {
    const char* name;
    double depth, leg, room;
    bool ramped;
    size_t moves;
  };
  // The last two cases differ only in the room: 4 is less than the leg of 5, so the ten ramp legs
  // give way to one plunge and the call returns false.
  const Case cases[] = {
      {"shallow: one pair of legs", 1, 5, 10, true, 2},
      {"deep: five pairs", 10, 5, 10, true, 10},
      {"no room: straight plunge", 10, 5, 4, false, 1},
  };
  for (const Case& c : cases) {
    RecordingEvent event;
    RecordingState state;
    std::string out;
    EXPECT_EQ(event.WriteZigZagRamp(state, out, 100, 0, 0, 0, -c.depth, c.leg, 10, 0, c.room),
              c.ramped)
        << c.name;
    // Legs come in pairs, out and back, which is why a ramp has an even number of moves and ends
    // over its starting x. The assert also guards the back() calls that follow.
    ASSERT_EQ(event.moves.size(), c.moves) << c.name;
    EXPECT_NEAR(event.moves.back().to.z, -c.depth, 1e-12) << c.name;
    EXPECT_NEAR(event.moves.back().to.x, 0, 1e-12) << c.name << ": ends where it began";
    for (size_t k = 0; k < event.moves.size(); ++k) {
      EXPECT_LE(event.moves[k].to.x, c.leg + 1e-12) << c.name;
      if (k > 0) {
        // Each move has to end deeper than the one before, so no leg runs level or climbs.
        EXPECT_LT(event.moves[k].to.z, event.moves[k - 1].to.z) << c.name;
      }
    }
  }
}

TEST(RectanglePath, RectangleContour) {
  struct Case {
    const char* name;
    double radius, minRadius;
    int direction;
    int lines, arcs;
  };
  // The contour starts at (15, 0), the middle of a long side, which splits that side and gives
  // five lines instead of four. Radius 5 uses up both sides of length 10, leaving three lines.
  // Radius 2 under a minimum of 3 is dropped and the corners stay sharp.
  const Case cases[] = {
      {"sharp corners", 0, 0, 1, 5, 0},
      {"rounded, counter-clockwise", 2, 0, 1, 5, 4},
      {"rounded, clockwise", 2, 0, 0, 5, 4},
      {"radius of half the shorter side", 5, 0, 1, 3, 4},
      {"radius not above the tool radius", 2, 3, 1, 5, 0},
  };
  for (const Case& c : cases) {
    EventList contour;
    ASSERT_TRUE(ToolPathEvent::BuildRectContour(30, 10, 0, 0, c.radius, c.minRadius, c.direction,
                                                -2, contour));
    int lines = 0;
    int arcs = 0;
    for (int i = 0; i < contour.Count(); ++i) {
      contour.ClearErrors();
      const CGeoElement* e = ContourElementAt(contour, i);
      (e->IsArc() ? arcs : lines)++;
      EXPECT_EQ(e->GetStartPoint().z, -2) << c.name;
    }
    EXPECT_EQ(lines, c.lines) << c.name;
    EXPECT_EQ(arcs, c.arcs) << c.name;
    contour.ClearErrors();
    EXPECT_TRUE(PointsNear(ContourElementAt(contour, 0)->GetStartPoint(), CGeoPoint(15, 0, -2)))
        << c.name;
    if (c.arcs > 0) {
      // Starting from -1, which is neither direction, makes the comparison fail if the call leaves
      // the value unset.
      int direction = -1;
      ToolPathEvent::GetContourDirection(direction, contour, 0);
      EXPECT_EQ(direction, c.direction) << c.name;
      for (int i = 0; i < contour.Count(); ++i) {
        contour.ClearErrors();
        const CGeoElement* e = ContourElementAt(contour, i);
        contour.ClearErrors();
        // The modulo also compares the last element with the first, so the check covers closure as
        // well as the joints in between.
        const CGeoElement* next = ContourElementAt(contour, (i + 1) % contour.Count());
        EXPECT_TRUE(PointsNear(e->GetEndPoint(), next->GetStartPoint())) << c.name << " " << i;
      }
    }
  }
}

// One pass of a rectangle pocket, collected or written.
class RectPassTest : public ::testing::Test {
protected:
  // The request points into the fixture for its state, output and last position. A null collect
  // list makes the pass write moves; otherwise the elements go into the list. Finish allowance and
  // pass offset keep their defaults until a test sets them.
  RectPathRequest Request(double cornerRadius, double cutter, EventList* collect) {
    RectPathRequest request;
    request.State = &state;
    request.Output = &out;
    request.Corner1[0] = 0;
    request.Corner1[1] = 0;
    request.Corner2[0] = 40;
    request.Corner2[1] = 20;
    request.Z = -1;
    request.RectSide = -1;
    request.RectTurn = 1;
    request.CutterOffset = cutter;
    request.CornerRadius = cornerRadius;
    request.Feed = 400;
    request.LastX = &lastX;
    request.LastY = &lastY;
    request.Collect = collect;
    return request;
  }

  RecordingEvent event;
  RecordingState state;
  std::string out;
  double lastX = 0;
  double lastY = 0;
};

TEST_F(RectPassTest, PocketPassStaysInsideTheRectangle) {
  struct Case {
    const char* name;
    double cornerRadius;
    double finish;
    double pass;
    int arcs;
  };
  const Case cases[] = {
      {"sharp corners", 0, 0, 0, 0},
      {"corner radius not above the cutter: sharp", 3, 0, 0, 0},
      {"rounded corners", 8, 0, 0, 4},
      {"finish allowance and a later pass", 8, 1, 4, 4},
  };
  const double cutter = 3;
  for (const Case& c : cases) {
    EventList collect;
    RectPathRequest request = Request(c.cornerRadius, cutter, &collect);
    request.FinishAllowance = c.finish;
    request.PassOffset = c.pass;
    ASSERT_TRUE(event.BuildRectPath(request)) << c.name;
    int arcs = 0;
    for (int i = 0; i < collect.Count(); ++i) {
      collect.ClearErrors();
      const CGeoElement* e = ContourElementAt(collect, i);
      if (e->IsArc()) {
        ++arcs;
        // The finish and the cutter reduce the corner radius but the pass offset does not: 8 - 0 -
        // 3 = 5 in the third case and 8 - 1 - 3 = 4 in the last, although its pass offset is 4.
        EXPECT_NEAR(static_cast<const CGeoArc*>(e)->GetRadius(),
                    c.cornerRadius - c.finish - cutter, 1e-6)
            << c.name;
      }
    }
    EXPECT_EQ(arcs, c.arcs) << c.name;
    // The programmed rectangle with its rounded corners.
    EventList boundary;
    // The minimum radius of 0 keeps the boundary rounded even where the path is sharp. With radius
    // 3 and cutter 3 the path corner (3, 3) is the centre of the boundary's corner arc, so it
    // still lies exactly 3 from the wall.
    ToolPathEvent::BuildRectContour(0, 0, 40, 20, c.cornerRadius, 0, 1, -1, boundary);
    const ContourDistance distance(boundary);
    const std::vector<CGeoPoint> polygon = SampleContour(boundary, 0.05);
    // Unlike the arc radius, the clearance includes the pass offset: 3 + 1 + 4 = 8 in the last
    // case.
    const double clearance = cutter + c.finish + c.pass;
    for (const CGeoPoint& p : SampleContour(collect, 0.1)) {
      ASSERT_TRUE(InsideContour(polygon, p)) << c.name << " at " << p.x << ", " << p.y;
      ASSERT_GE(distance(p), clearance - 0.001) << c.name << " at " << p.x << ", " << p.y;
    }
  }
}

TEST_F(RectPassTest, SwappedCornersGiveTheSamePath) {
  EventList first;
  ASSERT_TRUE(event.BuildRectPath(Request(8, 3, &first)));
  RectPathRequest swapped = Request(8, 3, nullptr);
  EventList second;
  swapped.Collect = &second;
  swapped.Corner1[0] = 40;
  swapped.Corner1[1] = 20;
  swapped.Corner2[0] = 0;
  swapped.Corner2[1] = 0;
  ASSERT_TRUE(event.BuildRectPath(swapped));
  ASSERT_EQ(first.Count(), second.Count());
  // Sorting leaves the starting corner out of the comparison, and rounding to a millionth keeps
  // floating-point noise from making equal points differ. Only the set of end points is compared,
  // not their order.
  const auto ends = [](EventList& list) {
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < list.Count(); ++i) {
      list.ClearErrors();
      const CGeoPoint& p = ContourElementAt(list, i)->GetEndPoint();
      points.emplace_back(std::round(p.x * 1e6), std::round(p.y * 1e6));
    }
    std::sort(points.begin(), points.end());
    return points;
  };
  EXPECT_EQ(ends(first), ends(second));
}

TEST_F(RectPassTest, WritesTheSidesAsMoves) {
  RectPathRequest request = Request(0, 3, nullptr);
  ASSERT_TRUE(event.BuildRectPath(request));
  ASSERT_EQ(event.moves.size(), 4u);
  // Inset by 3, the path runs round 3..37 by 3..17. It sets out from (3, 3) without writing a move
  // there, so the first move already ends at (37, 3) and the fourth closes the loop.
  EXPECT_NEAR(event.moves[0].to.x, 37, 1e-9);
  EXPECT_NEAR(event.moves[0].to.y, 3, 1e-9);
  EXPECT_NEAR(event.moves[3].to.x, 3, 1e-9);
  EXPECT_NEAR(event.moves[3].to.y, 3, 1e-9);
  EXPECT_NEAR(lastX, 3, 1e-9);
  EXPECT_NEAR(lastY, 3, 1e-9);
  EXPECT_FALSE(state.continuous) << "the pass writes against its own copy of the state";
}

TEST_F(RectPassTest, CornerThatCannotBeBuiltFailsThePass) {
  // A corner radius larger than the sides: the corner fillet cannot be made.
  RectPathRequest request = Request(30, 3, nullptr);
  // Less the cutter, the radius is still 27, while the inset sides are only 34 and 14 long.
  EXPECT_FALSE(event.BuildRectPath(request));
  EXPECT_EQ(event.MessageNumbers(), std::vector<int>{9172});
  EXPECT_TRUE(event.moves.empty()) << "no side after the failed corner is written";
}

}  // namespace
