// The concentric passes that clear a pocket, and offsets that fall apart into islands.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/GeoContour.h"
#include "geometry/toolpaths/ToolPathEvent.h"
#include "tests/geometry/toolpaths/ClipperOracle.h"
#include "tests/geometry/toolpaths/ContourMeasure.h"
#include "tests/geometry/toolpaths/HardContours.h"
#include "tests/geometry/toolpaths/ToolpathModeTest.h"

namespace {

using namespace hard_contours;

using PocketPassesTest = ToolpathModeTest;

// Every point the tool's centre can reach lies within the tool radius of a pass: nothing is left
// standing inside the pocket.
TEST_F(PocketPassesTest, PassesClearThePocketToTheEnd) {
  // Zero in the last field skips the count check, as the random contour does; the coverage checks
  // below still run for it.
  struct Case {
    const char* name;
    EventList boundary;
    double toolRadius, stepOver;
    size_t passes;  // 0: not counted
  };
  Case cases[] = {
      {"irregular pocket", IrregularPocket(), 2, 3, 12},
      // Elements so short that raw offsets cross at small angles beside every kept piece.
      {"irregular pocket of 3,200 elements", IrregularPocketOf(3200), 2, 3, 12},
      {"narrow neck", Dumbbell(6), 2, 3, 7},
      {"random smooth", RandomSmoothContour(2, 40), 1.5, 2.5, 0},
  };
  for (Case& c : cases) {
    std::vector<std::vector<EventList>> passes;
    // The outer vector holds the passes and each inner one the contours of that pass, more than
    // one where the offset region has fallen apart. Side -1 is the inside of these boundaries.
    ASSERT_TRUE(ToolPathEvent::CollectPocketPasses(c.boundary, -1, c.toolRadius, c.toolRadius,
                                                   c.stepOver, passes))
        << c.name;
    if (c.passes > 0) {
      EXPECT_EQ(passes.size(), c.passes) << c.name;
    }
    ASSERT_FALSE(passes.empty()) << c.name;
    std::vector<std::vector<CGeoPoint>> cut;
    for (std::vector<EventList>& pass : passes) {
      ASSERT_FALSE(pass.empty()) << c.name;
      for (EventList& contour : pass) {
        EXPECT_TRUE(ToolPathEvent::CheckContourCrossings(contour)) << c.name;
        cut.push_back(clipper_oracle::FlattenContour(contour, 0.01));
      }
    }
    const ContourDistance fromWall(c.boundary);
    const std::vector<CGeoPoint> outline = SampleContour(c.boundary, 0.5);
    int reachable = 0;
    // The grid runs over 71 by 48 points, x from -60 to 59 and y from -40 to 39.9.
    for (double x = -60; x <= 60; x += 1.7) {
      for (double y = -40; y <= 40; y += 1.7) {
        const CGeoPoint p(x, y, 0);
        // A centre closer to the wall than the tool radius would cut into it, so with radius 2 a
        // point 1.5 from the wall is not asked about.
        if (!InsideContour(outline, p) || fromWall(p) < c.toolRadius) continue;
        ++reachable;
        double nearest = 1e9;
        for (const std::vector<CGeoPoint>& line : cut) {
          // The modulo joins the last point back to the first, so the closing segment of each
          // contour counts as cut too.
          for (size_t k = 0; k < line.size(); ++k)
            nearest = std::min(nearest, DistanceToSegmentXY(p, line[k], line[(k + 1) % line.size()]));
        }
        EXPECT_LE(nearest, c.toolRadius + 0.01) << c.name << " left material at " << x << ", " << y;
      }
    }
    // Without this check a pocket lying off the grid, or one with hardly any reachable point,
    // would pass with nothing measured.
    EXPECT_GT(reachable, 50) << c.name;
  }
}

TEST_F(PocketPassesTest, ARegionThatFallsApartGivesEachIslandItsContour) {
  EventList dumbbell = Dumbbell(6);
  std::vector<EventList> pieces;
  // The same shape breaks in two at offset 4 but stays in one piece at offset 2, which the last
  // check of this test relies on.
  ASSERT_TRUE(ToolPathEvent::OffsetContourPieces(4, -1, dumbbell, pieces));
  ASSERT_EQ(pieces.size(), 2u);
  for (EventList& piece : pieces) {
    int counterClockwise = 0;
    ASSERT_TRUE(ToolPathEvent::GetContourDirection(counterClockwise, piece, 0));
    EXPECT_EQ(counterClockwise, 1);
  }
  // The in-place offset cannot hold two contours: it says so and leaves none.
  EventList inPlace = Dumbbell(6);
  // Each in-place call gets a newly built dumbbell, because it overwrites its input; after a
  // failure the list is empty and the caller's contour is gone.
  EXPECT_FALSE(ToolPathEvent::OffsetContour(4, -1, inPlace, true));
  EXPECT_EQ(inPlace.Count(), 0);
  EventList whole = Dumbbell(6);
  EXPECT_TRUE(ToolPathEvent::OffsetContour(2, -1, whole, true));
  EXPECT_GT(whole.Count(), 0);
}

TEST_F(PocketPassesTest, RefusalsAndPocketsTooSmallForTheTool) {
  EventList boundary = Dumbbell(6);
  std::vector<std::vector<EventList>> passes;
  // With radius 2 the tool cuts a band 4 wide, so a step of 4.5 would leave 0.5 standing between
  // neighbouring passes.
  EXPECT_FALSE(ToolPathEvent::CollectPocketPasses(boundary, -1, 2, 2, 4.5, passes))
      << "a step-over larger than the diameter leaves ridges";
  // Too large a tool is no error: the call succeeds with an empty result, so callers have to look
  // at both. The step of 10 is well under the diameter of 50, which keeps the step-over refusal
  // out of this check.
  EXPECT_TRUE(ToolPathEvent::CollectPocketPasses(boundary, -1, 25, 25, 10, passes));
  EXPECT_TRUE(passes.empty()) << "a tool larger than the pocket gets no pass";
  // Two lines from (0, 0) to (10, 10) that never return to their start, so there is no inside to
  // offset towards.
  EventList open;
  open.Append(CGeoLine(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 0)));
  open.Append(CGeoLine(CGeoPoint(10, 0, 0), CGeoPoint(10, 10, 0)));
  std::vector<EventList> pieces;
  EXPECT_FALSE(ToolPathEvent::OffsetContourPieces(1, -1, open, pieces));
}

}  // namespace
