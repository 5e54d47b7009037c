// Offsetting, trimming, loop removal and splitting of contours.

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/GeoArc.h"
#include "geometry/GeoContour.h"
#include "geometry/GeoLine.h"
#include "tests/geometry/toolpaths/ContourMeasure.h"
#include "tests/geometry/toolpaths/RecordingEvent.h"
#include "tests/geometry/toolpaths/ToolpathModeTest.h"

namespace {

// Checks ToolPathEvent's contour routines on small contours whose element counts and joints can be
// worked out by hand. The tests append lines and arcs head to tail, since the order in the list
// makes the joints and the last element closes onto the first. They then call a routine on the
// list and read the result back through its count, At or sampled points. The tool radius test
// chains the steps: offset, trim, remove loops, trim again, then measure against an untouched copy
// of the input.
class ContourOffsetTest : public ToolpathModeTest {
protected:
  // Clears the list's errors before the lookup. The index must exist, as the result is
  // dereferenced unchecked, and the reference is to the list's own element, so changes to the list
  // can outdate it.
  static CGeoElement& At(EventList& contour, int i) {
    contour.ClearErrors();
    return *ContourElementAt(contour, i);
  }
};

// Only the middle line's length varies. At 0.0127 all three elements stay and at 0.01269 two do,
// so the limit lies between them and 0.0127 itself is kept.
TEST_F(ContourOffsetTest, ShortElementsAreDroppedBeforeTheOffset) {
  struct Case {
    double length;
    int kept;
  };
  for (const Case& c : {Case{0.0127, 3}, Case{0.01269, 2}}) {
    EventList contour;
    contour.Append(CGeoLine(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 0)));
    contour.Append(CGeoLine(CGeoPoint(10, 0, 0), CGeoPoint(10 + c.length, 0, 0)));
    contour.Append(CGeoLine(CGeoPoint(10 + c.length, 0, 0), CGeoPoint(10 + c.length, 10, 0)));
    ASSERT_TRUE(ToolPathEvent::OffsetContour(1, 1, contour, true));
    EXPECT_EQ(contour.Count(), c.kept) << "length " << c.length;
  }
}

TEST_F(ContourOffsetTest, ArcsThatShrinkToNothingAreRemoved) {
  struct Case {
    const char* name;
    double radius;
    int side;
    int kept;
  };
  // A counter-clockwise arc offset to the left (-1) shrinks by the distance 1.
  const Case cases[] = {
      {"shrinks to 0.001", 1.001, -1, 0},
      {"shrinks to 0.0011", 1.0011, -1, 1},
      {"grows", 0.5, 1, 1},
  };
  for (const Case& c : cases) {
    EventList contour;
    // A quarter circle about the origin, so the radius after the offset is simply radius plus or
    // minus 1: 1.001 leaves 0.001 and is removed, 1.0011 leaves 0.0011 and stays, 0.5 grows to
    // 1.5.
    contour.Append(CGeoArc(CGeoPoint(c.radius, 0, 0), CGeoPoint(0, c.radius, 0),
                           CGeoPoint(0, 0, 0), 1));
    // The result is not asserted; the count left in the list is the judge, and in the first case
    // that is an empty list.
    ToolPathEvent::OffsetContour(1, c.side, contour, false);
    EXPECT_EQ(contour.Count(), c.kept) << c.name;
  }
}

TEST_F(ContourOffsetTest, TrimmingClosesGapsBetweenNeighbours) {
  struct Case {
    const char* name;
    double gap;
    int count;
  };
  const Case cases[] = {
      {"near enough", 0.0004, 3},
      {"small gap: next start moves", 0.01, 3},
      {"larger gap: connecting line", 0.02, 4},
  };
  for (const Case& c : cases) {
    // A triangle whose second side starts gap beyond the end of the first.
    const double x = 10 + c.gap;
    EventList contour;
    contour.Append(CGeoLine(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 0)));
    contour.Append(CGeoLine(CGeoPoint(x, 0, 0), CGeoPoint(x, 10, 0)));
    // The last side returns exactly to the first one's start, so the only open joint is the one
    // between elements 0 and 1.
    contour.Append(CGeoLine(CGeoPoint(x, 10, 0), CGeoPoint(0, 0, 0)));
    ASSERT_TRUE(ToolPathEvent::TrimContourCorners(contour));
    // Three elements mean the gap was closed without adding anything; four mean a line was put in
    // to bridge it.
    EXPECT_EQ(contour.Count(), c.count) << c.name;
    for (int i = 0; i < contour.Count(); ++i) {
      // The modulo takes in the closing joint from the last element back to element 0.
      const int j = (i + 1) % contour.Count();
      EXPECT_TRUE(PointsNear(At(contour, i).GetEndPoint(), At(contour, j).GetStartPoint()))
          << c.name << " joint " << i;
    }
  }
}

TEST_F(ContourOffsetTest, LoopsAndSplits) {
  EventList single;
  single.Append(CGeoLine(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 0)));
  // One line cannot cross itself: nothing is removed and the line stays.
  EXPECT_EQ(ToolPathEvent::RemoveContourLoops(single), 0);
  EXPECT_EQ(single.Count(), 1);

  // A square split by a line across it: two sides are cut, not at their corners.
  EventList square;
  AddPolygon(square, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  EventList across;
  across.Append(CGeoLine(CGeoPoint(5, -5, 0), CGeoPoint(5, 15, 0)));
  EXPECT_FALSE(ToolPathEvent::ContourClearOf(square, across));
  EXPECT_EQ(square.Count(), 4) << "ContourClearOf splits a scratch copy";
  EventList split;
  ASSERT_TRUE(ToolPathEvent::CopyContourAndSplit(square, &split, across));
  // Four sides plus two cuts make six: the bottom becomes elements 0 and 1, the right side is 2,
  // the top becomes 3 and 4, the left side is 5. Hence the cuts at x = 5 are looked for at the
  // ends of 0 and 3.
  ASSERT_EQ(split.Count(), 6);
  EXPECT_NEAR(At(split, 0).GetEndPoint().x, 5, 1e-9);
  EXPECT_NEAR(At(split, 1).GetStartPoint().x, 5, 1e-9);
  EXPECT_NEAR(At(split, 3).GetEndPoint().x, 5, 1e-9);

  // A line through a corner meets the sides at their end points only: nothing is split.
  EventList diagonal;
  // Passes through the square's corner (0, 0) and touches it nowhere else.
  diagonal.Append(CGeoLine(CGeoPoint(-5, 5, 0), CGeoPoint(5, -5, 0)));
  EXPECT_TRUE(ToolPathEvent::ContourClearOf(square, diagonal));
}

TEST_F(ContourOffsetTest, RoundedBox) {
  struct Case {
    const char* name;
    double x, y, radius, margin;
    bool inside;
  };
  // With radius 2 the corner's rounding is centred on (2, 2): (0.2, 0.2) is about 2.55 away and so
  // outside, (1, 1) about 1.41 and so inside. A margin of 3 shrinks the box to 3..7 and uses up
  // the radius, so 3.05 passes and 2.9 does not.
  const Case cases[] = {
      {"centre", 5, 5, 2, 0, true},
      {"in the corner zone, outside the rounding", 0.2, 0.2, 2, 0, false},
      {"in the corner zone, inside the rounding", 1, 1, 2, 0, true},
      {"on the edge within 0.001", 10.0009, 5, 2, 0, true},
      {"beyond the edge", 10.002, 5, 2, 0, false},
      {"margin larger than the radius: plain rectangle", 3.05, 3.05, 2, 3, true},
      {"outside the shrunk box", 2.9, 5, 2, 3, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToolPathEvent::IsPointInRoundedBox(10, 10, 0, 0, c.radius, CGeoPoint(c.x, c.y, 0),
                                                 c.margin),
              c.inside)
        << c.name;
  }
  EventList contour;
  contour.Append(CGeoLine(CGeoPoint(1, 5, 0), CGeoPoint(9, 5, 0)));
  // Centred on (9, 10) with radius 5, this arc bulges to x = 14 and ends at y = 15, outside the
  // box of 10 by 10.
  contour.Append(CGeoArc(CGeoPoint(9, 5, 0), CGeoPoint(9, 15, 0), CGeoPoint(9, 10, 0), 1));
  EXPECT_TRUE(ToolPathEvent::ExcludeElementsOutside(0, 0, 10, 10, 0, contour, 0));
  EXPECT_FALSE(At(contour, 0).IsDegenerate());
  // The element outside is marked degenerate but not taken out of the list, so index 1 is still
  // valid.
  EXPECT_TRUE(At(contour, 1).IsDegenerate());
  EXPECT_FALSE(ToolPathEvent::IsContourInsideAndClear(0, 0, 10, 10, 0, 0, contour, contour));
}

// The gouge property: after offset, trimming and loop removal every point of the tool's path
// keeps at least the tool radius from the contour.
TEST_F(ContourOffsetTest, OffsetContourKeepsTheToolRadius) {
  struct Case {
    const char* name;
    int side;          // -1 into the counter-clockwise contour, +1 out of it
    double slotWidth;  // width of a slot cut into the top side
  };
  // The slot runs from x = 15 to 15 + w and down to y = 15. The tool is 4 across, so it fits a
  // slot of 10 but not one of 3, where the offsets of the two walls overlap and must go as a loop.
  const Case cases[] = {
      {"inside, wide slot", -1, 10},
      {"outside, wide slot", 1, 10},
      {"outside, slot narrower than the tool", 1, 3},
  };
  const double radius = 2;
  for (bool toolpathMode : {true, false}) {
    SetToolpathMode(toolpathMode);
    for (const Case& c : cases) {
      const double w = c.slotWidth;
      EventList original;
      original.Append(CGeoLine(CGeoPoint(0, 0, 0), CGeoPoint(40, 0, 0)));
      original.Append(CGeoLine(CGeoPoint(40, 0, 0), CGeoPoint(40, 20, 0)));
      original.Append(CGeoArc(CGeoPoint(40, 20, 0), CGeoPoint(30, 30, 0), CGeoPoint(30, 20, 0), 1));
      original.Append(CGeoLine(CGeoPoint(30, 30, 0), CGeoPoint(15 + w, 30, 0)));
      original.Append(CGeoLine(CGeoPoint(15 + w, 30, 0), CGeoPoint(15 + w, 15, 0)));
      original.Append(CGeoLine(CGeoPoint(15 + w, 15, 0), CGeoPoint(15, 15, 0)));
      original.Append(CGeoLine(CGeoPoint(15, 15, 0), CGeoPoint(15, 30, 0)));
      original.Append(CGeoLine(CGeoPoint(15, 30, 0), CGeoPoint(0, 30, 0)));
      original.Append(CGeoLine(CGeoPoint(0, 30, 0), CGeoPoint(0, 0, 0)));
      EventList offset;
      // The offset works in place, so it gets a copy; the original is needed below to measure
      // from.
      ToolPathEvent::CopyContour(original, &offset);
      ToolPathEvent::OffsetContour(radius, c.side, offset, true);
      // Trimming joins the neighbours that the offset has parted, so that loop removal works on a
      // connected contour. The second trimming closes what the removal leaves open; the joint
      // check below judges the list after it.
      ToolPathEvent::TrimContourCorners(offset);
      ToolPathEvent::RemoveContourLoops(offset);
      ToolPathEvent::TrimContourCorners(offset);
      // An empty result would pass the loops below without a single check.
      ASSERT_GT(offset.Count(), 0) << c.name;
      const ContourDistance distance(original);
      const std::vector<CGeoPoint> polygon = SampleContour(original, 0.05);
      for (const CGeoPoint& p : SampleContour(offset, 0.1)) {
        ASSERT_GE(distance(p), radius - 0.001)
            << c.name << (toolpathMode ? "" : " (lifted)") << " at " << p.x << ", " << p.y;
        // The distance alone does not tell the sides apart: a path on the wrong side of the
        // contour could keep the radius too.
        EXPECT_EQ(InsideContour(polygon, p), c.side == -1) << c.name;
        EXPECT_NEAR(p.z, 0, 1e-9) << c.name;
      }
      for (int i = 0; i < offset.Count(); ++i) {
        EXPECT_TRUE(PointsNear(At(offset, i).GetEndPoint(),
                               At(offset, (i + 1) % offset.Count()).GetStartPoint()))
            << c.name << " joint " << i;
      }
    }
  }
}

TEST_F(ContourOffsetTest, SetContourZAndCopy) {
  EventList contour;
  AddPolygon(contour, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  ToolPathEvent::SetContourZ(-3, contour);
  EventList copy;
  // An element already in the target shows that copying replaces the contents: appending would
  // give 4 elements, not 3.
  copy.Append(CGeoLine(CGeoPoint(1, 1, 1), CGeoPoint(2, 2, 2)));
  ToolPathEvent::CopyContour(contour, &copy);
  ASSERT_EQ(copy.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(At(copy, i).GetStartPoint().z, -3);
    EXPECT_EQ(At(copy, i).GetEndPoint().z, -3);
  }
  // A null target must be accepted; the test only needs the call to return.
  ToolPathEvent::CopyContour(contour, nullptr);
}

}  // namespace
