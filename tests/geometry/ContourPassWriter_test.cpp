// Passes along contours: entries, single passes and laps.

#include <gtest/gtest.h>

#include "geometry/GeoContour.h"
#include "tests/geometry/toolpaths/RecordingEvent.h"

namespace {

// Checks the moves written for passes along contours: the entry, a single pass, a lap that starts
// where a ray meets the contour, and a lap round two joined contours. Each test builds its
// contours, calls a writer on the recording event and compares the recorded end points, kinds and
// return values with a path worked out by hand. The event keeps adding to its moves, so tests
// clear them between calls, while the state carries the tool's position from one call to the next.
class PassTest : public ::testing::Test {
protected:
  // Starts at (x0, y0) and runs first towards x1, counter-clockwise when x0 < x1 and y0 < y1. The
  // expected paths rest on this order and on the bottom side being element 0.
  static void Square(EventList& contour, double x0, double y0, double x1, double y1) {
    AddPolygon(contour, {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
  }
  // Gives end points only: where the tool stood before the first move, and the kinds of the moves,
  // have to be checked separately.
  std::vector<CGeoPoint> Targets() const {
    std::vector<CGeoPoint> points;
    for (const RecordedMove& m : event.moves) points.push_back(m.to);
    return points;
  }
  static void ExpectPath(const std::vector<CGeoPoint>& got, const std::vector<CGeoPoint>& want,
                         const char* name) {
    // A wrong count leaves this helper before the indexing below can overrun, but the calling test
    // carries on.
    ASSERT_EQ(got.size(), want.size()) << name;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_TRUE(PointsNear(got[k], want[k]))
          << name << " move " << k << ": " << got[k].x << ", " << got[k].y << ", " << got[k].z;
    }
  }

  RecordingEvent event;
  RecordingState state;
  std::string out;
};

TEST_F(PassTest, ContourPassStartsWithARapidOnlyOnce) {
  EventList contour;
  Square(contour, 0, 0, 10, 10);
  // Away from the contour in every axis, so the pass needs a move to its start: one rapid and four
  // sides make five moves.
  state.current = CGeoPoint(50, 50, 50);
  ASSERT_TRUE(event.WriteContourPass(state, out, -1, 300, contour));
  ExpectPath(Targets(), {{0, 0, -1}, {10, 0, -1}, {10, 10, -1}, {0, 10, -1}, {0, 0, -1}},
             "first pass");
  EXPECT_EQ(event.moves[0].kind, 'R');
  // The next pass continues from where the tool is: no move to a start it is already at.
  event.moves.clear();
  ASSERT_TRUE(event.WriteContourPass(state, out, -1, 300, contour));
  EXPECT_EQ(event.moves.size(), 4u);
  EXPECT_EQ(event.moves[0].kind, 'F');
  // A pass at another depth feeds to its start.
  event.moves.clear();
  ASSERT_TRUE(event.WriteContourPass(state, out, -2, 300, contour));
  EXPECT_EQ(event.moves.size(), 5u);
  EXPECT_TRUE(PointsNear(event.moves[0].to, CGeoPoint(0, 0, -2)));
}

TEST_F(PassTest, PassEntry) {
  EventList empty;
  bool first = true;
  // An empty contour has no start point to enter at, and the answer is -1.
  EXPECT_EQ(event.WritePassEntry(state, out, 5, -3, 100, false, 2, empty, first), -1);

  EventList line;
  line.Append(CGeoLine(CGeoPoint(0, 0, 0), CGeoPoint(20, 0, 0)));
  // Clears the flag it is given, which decides the kind of the approach: 'P' here, 'R' in the
  // ramped entry below, which gets the flag already false.
  EXPECT_EQ(event.WritePassEntry(state, out, 5, -3, 100, false, 2, line, first), 0);
  EXPECT_FALSE(first);
  ExpectPath(Targets(), {{0, 0, 5}, {0, 0, -3}}, "approach and plunge");
  EXPECT_EQ(event.moves[0].kind, 'P');

  // The ramp runs along an arc's start tangent, 4 ramp lengths of room.
  EventList arc;
  // Starts at (10, 0) heading along +Y, so ramp legs of length 2 stay at x = 10 with y between 0
  // and 2. The arc is about 15.7 long, more than the 8 that four ramp lengths take.
  arc.Append(CGeoArc(CGeoPoint(10, 0, 0), CGeoPoint(0, 10, 0), CGeoPoint(0, 0, 0), 1));
  event.moves.clear();
  EXPECT_EQ(event.WritePassEntry(state, out, 5, -3, 100, true, 2, arc, first), 0);
  EXPECT_EQ(event.moves[0].kind, 'R');
  for (size_t k = 1; k < event.moves.size(); ++k) {
    EXPECT_NEAR(event.moves[k].to.x, 10, 1e-9) << "legs run along +Y";
    EXPECT_GE(event.moves[k].to.y, -1e-9);
    EXPECT_LE(event.moves[k].to.y, 2 + 1e-9);
  }
  EXPECT_NEAR(event.moves.back().to.z, -3, 1e-9);

  // A line shorter than the leg leaves no room: straight plunge and 9130.
  EventList shortLine;
  shortLine.Append(CGeoLine(CGeoPoint(0, 0, 0), CGeoPoint(1, 0, 0)));
  event.moves.clear();
  // The code 9130 is no refusal: the entry is still written, down to the full depth of -3.
  EXPECT_EQ(event.WritePassEntry(state, out, 5, -3, 100, true, 2, shortLine, first), 9130);
  EXPECT_TRUE(PointsNear(event.moves.back().to, CGeoPoint(0, 0, -3)));
}

TEST_F(PassTest, LapFromRayStartsWhereTheRayMeetsTheContour) {
  struct Case {
    const char* name;
    CGeoPoint from;
    CGeoVector direction;
    std::vector<CGeoPoint> path;
  };
  // From (5, 5) downwards the ray meets the bottom side at (5, 0). The lap starts with that side's
  // second half and ends with its first, which gives six points. At a corner no side is cut, so
  // there are five.
  const Case cases[] = {
      {"ray meets a side", {5, 5, 0}, {0, -1, 0},
       {{5, 0, -1}, {10, 0, -1}, {10, 10, -1}, {0, 10, -1}, {0, 0, -1}, {5, 0, -1}}},
      {"ray through a corner", {5, 5, 0}, {1, 1, 0},
       {{10, 10, -1}, {0, 10, -1}, {0, 0, -1}, {10, 0, -1}, {10, 10, -1}}},
      {"ray that misses starts at element 0", {50, 50, 0}, {1, 0, 0},
       {{0, 0, -1}, {10, 0, -1}, {10, 10, -1}, {0, 10, -1}, {0, 0, -1}}},
  };
  for (const Case& c : cases) {
    EventList contour;
    Square(contour, 0, 0, 10, 10);
    event.moves.clear();
    state.current = c.from;
    // Copies, because the call takes both as variables it can write to, as the lap without a ray
    // shows.
    CGeoPoint point = c.from;
    CGeoVector direction = c.direction;
    ASSERT_TRUE(event.WriteLapFromRay(state, out, -1, 300, contour, point, false, direction, true,
                                      false, 0, nullptr))
        << c.name;
    ExpectPath(Targets(), c.path, c.name);
    EXPECT_EQ(contour.Count(), 4) << c.name << ": the contour itself is not split";
  }
}

TEST_F(PassTest, LapFromRayRefusesAContourThatDoesNotClose) {
  // The lap starts at the open contour's first point, which no element comes back to.
  EventList open;
  open.Append(CGeoLine(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 0)));
  open.Append(CGeoLine(CGeoPoint(10, 0, 0), CGeoPoint(10, 10, 0)));
  CGeoPoint point(5, 5, 0);
  CGeoVector direction(-1, -1, 0);
  // The ray from (5, 5) goes through (0, 0), where the first line starts, but the second line ends
  // at (10, 10), so the lap cannot come back.
  EXPECT_FALSE(event.WriteLapFromRay(state, out, -1, 300, open, point, false, direction, true,
                                     false, 0, nullptr));
  EXPECT_EQ(event.MessageNumbers(), std::vector<int>{9154});
}

TEST_F(PassTest, LapWithoutRayTurnsTheDirectionAndLinksBack) {
  EventList contour;
  Square(contour, 0, 0, 10, 10);
  CGeoPoint point(3, 3, -1);
  state.current = point;
  CGeoVector direction;
  // Without a ray the direction is an output: it starts out unset here and is derived from the
  // contour's first element.
  ASSERT_TRUE(event.WriteLapFromRay(state, out, -1, 300, contour, point, true, direction, false,
                                    true, 1, nullptr));
  EXPECT_NEAR(direction.x, 0, 1e-12);
  // Element 0 runs (10, 0); turned to the right that is (0, -10). The length is kept, not brought
  // to 1.
  EXPECT_NEAR(direction.y, -10, 1e-12) << "right of the first element's direction";
  EXPECT_TRUE(PointsNear(point, CGeoPoint(3, 3, -1))) << "back at the lap's start";
  ASSERT_GE(event.moves.size(), 2u);
  EXPECT_EQ(event.moves[0].kind, 'A') << "half-circle link to the first element";
  EXPECT_EQ(event.moves.back().kind, 'A') << "half-circle link back";
  EXPECT_TRUE(PointsNear(event.moves.back().to, CGeoPoint(3, 3, -1)));
}

TEST_F(PassTest, LapCollectsInListMode) {
  EventList contour;
  Square(contour, 0, 0, 10, 10);
  EventList collect;
  CGeoPoint point(5, 5, 0);
  CGeoVector direction(0, -1, 0);
  ASSERT_TRUE(event.WriteLapFromRay(state, out, -1, 300, contour, point, false, direction, true,
                                    false, 0, &collect));
  // The four sides with the bottom one cut in two. Written out, the same lap has six moves, as the
  // move to its start is recorded too but not collected.
  EXPECT_EQ(collect.Count(), 5);
  EXPECT_TRUE(event.moves.empty());
}

// The boundary of a pocket (A) joined with an island (B) that reaches over it: both were split
// where they cross, and the part of A inside B is left out.
TEST_F(PassTest, LapOfTwoContoursFollowsTheJoinedBoundary) {
  EventList a;
  AddPolygon(a, {{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {20, 20, 0}, {10, 20, 0}, {0, 20, 0}});
  // Elements 2 and 3 run (20, 10) to (20, 20) to (10, 20), the part of A inside B. They are marked
  // but stay in the list, so the other indices hold.
  for (int i : {2, 3}) {
    a.ClearErrors();
    ContourElementAt(a, i)->SetDegenerate();
  }
  EventList b;
  // B's first and last sides lie inside A and are not marked. The lap misses them by changing to B
  // at (20, 10) and back to A at (10, 20).
  AddPolygon(b, {{10, 10, 0}, {20, 10, 0}, {30, 10, 0}, {30, 30, 0}, {10, 30, 0}, {10, 20, 0}});
  state.current = CGeoPoint(5, 5, -1);
  // The ray from (5, 5) towards -X meets A's left side at (0, 5), so that side is cut and the lap
  // both starts and ends there.
  ASSERT_TRUE(event.WriteLapOfTwoContours(state, out, -1, 300, a, b, CGeoPoint(5, 5, 0),
                                          CGeoVector(-1, 0, 0), nullptr));
  ExpectPath(Targets(),
             {{0, 5, -1}, {0, 0, -1}, {20, 0, -1}, {20, 10, -1}, {30, 10, -1}, {30, 30, -1},
              {10, 30, -1}, {10, 20, -1}, {0, 20, -1}, {0, 5, -1}},
             "union boundary");
  EventList empty;
  // With B empty nothing leads on from (20, 10), where A's marked part begins, and the lap is
  // refused.
  EXPECT_FALSE(event.WriteLapOfTwoContours(state, out, -1, 300, a, empty, CGeoPoint(5, 5, 0),
                                           CGeoVector(-1, 0, 0), nullptr));
}

}  // namespace
