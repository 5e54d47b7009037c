/*
 * Checks how a straight element gets its data and how it changes: ids from a running counter,
 * words read into points and settings, ends moved once, offsets to a side, and plain geometry
 * queries. Word reading takes an ElementWordState holding the last position and leaves the new one
 * in it, so relative words depend on what was read before. Tool-path mode is set outside the line
 * and decides whether an offset also lifts it, so a test that switches it on has to switch it off
 * again.
 */
#include "geometry/GeoLine.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/GeoContour.h"
#include "geometry/GeoLabel.h"
#include "geometry/GeoOffsetSpec.h"

namespace {
bool SamePoint(const CGeoPoint& p, double x, double y, double z) { return p.x == x && p.y == y && p.z == z; }

// Ids are counted from the value read at the start, since earlier tests in the same run may have
// made elements. A clone or copy uses up no number: the second new line gets before + 2 although
// two copies were made in between.
TEST(GeoElementIds, NewElementsCountUpAndCopiesKeepTheirId) {
  int before = LastGeoElementId();
  CGeoLine first;
  EXPECT_EQ(first.GetId(), before + 1);
  auto clone = first.Clone();
  EXPECT_EQ(clone->GetId(), first.GetId());
  CGeoLine copy(first);
  EXPECT_EQ(copy.GetId(), first.GetId());
  CGeoLine second(CGeoPoint(0, 0, 0), CGeoPoint(1, 0, 0));
  EXPECT_EQ(second.GetId(), before + 2);
}

TEST(GeoLineWords, ReadsWordsAgainstTheState) {
  struct Case {
    const char* name;
    std::vector<const char*> words;
    CGeoPoint start, end;
    int compSide;
    bool outOfPlane;
  } cases[] = {
      {"incremental end", {"XB10", "YB0", "XE5I", "YE0"}, {10, 0, 0}, {15, 0, 0}, 4, false},
      {"incremental begin from the state", {"XB1I", "YB2I", "XE3", "YE4"}, {101, 202, 0}, {3, 4, 0}, 4, false},
      {"semicolon and unknown names", {"XB12.5;", "QQ3", "XBX2", "XE1", "YE1"}, {12.5, 0, 0}, {1, 1, 0}, 4, false},
      {"missing begin is the origin", {"XE7", "YE8"}, {0, 0, 0}, {7, 8, 0}, 4, false},
      {"out of plane", {"ZB1", "ZE2"}, {0, 0, 1}, {0, 0, 2}, 4, true},
      {"level", {"ZB1", "ZE1"}, {0, 0, 1}, {0, 0, 1}, 4, false},
      {"side 2 is the left", {"TC2"}, {0, 0, 0}, {0, 0, 0}, -1, false},
      {"side 1", {"TC1"}, {0, 0, 0}, {0, 0, 0}, 1, false},
      {"side 0", {"TC0"}, {0, 0, 0}, {0, 0, 0}, 0, false},
      {"side 7 leaves it unset", {"TC7"}, {0, 0, 0}, {0, 0, 0}, 4, false},
      {"last of a repeated word", {"XE1", "XE2"}, {0, 0, 0}, {2, 0, 0}, 4, false},
  };
  for (const Case& c : cases) {
    ElementWordState state;
    state.x = 100;
    state.y = 200;
    state.w = 9;
    CGeoLine line;
    EXPECT_TRUE(line.ReadWords(static_cast<int>(c.words.size()), c.words.data(), state)) << c.name;
    EXPECT_TRUE(SamePoint(line.start, c.start.x, c.start.y, c.start.z)) << c.name;
    EXPECT_TRUE(SamePoint(line.end, c.end.x, c.end.y, c.end.z)) << c.name;
    EXPECT_EQ(line.compSide, c.compSide) << c.name;
    EXPECT_EQ(line.IsOutOfPlane(), c.outOfPlane) << c.name;
    // Reading moves the state to the line's end, so a relative begin read next counts from there.
    EXPECT_EQ(state.x, c.end.x) << c.name;
    EXPECT_EQ(state.valid, 1) << c.name;
  }
}

TEST(GeoLineWords, ValuesAndFeed) {
  // ZR2I adds to state.w, 10 + 2 = 12, and the sum is written back to the state. D6 is halved into
  // a tool radius of 3.
  const char* words[] = {"ZR2I", "CR1.5", "FZ100", "F500", "S1200", "T3", "D6", "XE1"};
  ElementWordState state;
  state.w = 10;
  CGeoLine line;
  line.ReadWords(8, words, state);
  EXPECT_EQ(line.zRapid, 12);
  EXPECT_EQ(line.cornerRadius, 1.5);
  EXPECT_EQ(line.zFeed, 100);
  EXPECT_EQ(line.feed, 0);
  EXPECT_EQ(line.speed, 1200);
  EXPECT_EQ(line.GetToolNumber(), 3);
  EXPECT_EQ(line.GetToolRadius(), 3);
  EXPECT_EQ(state.w, 12);
}

// The line refuses a move until SetValid, and a successful move fixes that end: the second
// MoveStart leaves x at 1. Each end is fixed separately, so MoveEnd still works afterwards.
TEST(GeoLine, MovesOnlyValidUnfixedEnds) {
  CGeoLine line(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 0));
  EXPECT_FALSE(line.MoveStart(CGeoPoint(1, 0, 0), 0.1));
  EXPECT_EQ(line.start.x, 0);
  line.SetValid();
  EXPECT_TRUE(line.MoveStart(CGeoPoint(1, 0, 0), 0.1));
  EXPECT_TRUE(line.IsStartFixed());
  EXPECT_FALSE(line.MoveStart(CGeoPoint(2, 0, 0), 0.2));
  EXPECT_EQ(line.start.x, 1);
  EXPECT_TRUE(line.MoveEnd(CGeoPoint(9, 0, 0), 0.9));
  EXPECT_TRUE(line.IsComplete());
}

TEST(GeoLine, DirectionFlagAndAssign) {
  CGeoLine line(CGeoPoint(0, 0, 0), CGeoPoint(1, 0, 0));
  line.SetDirection(1);
  EXPECT_TRUE(line.IsFlagsClear());
  line.SetDirection(0);
  EXPECT_TRUE(line.IsClockwise());

  CGeoLine source(CGeoPoint(1, 2, 3), CGeoPoint(4, 5, 6));
  source.SetMarked();
  CGeoLine target;
  target.cornerRadius = 3;
  target.toolNumber = 7;
  // The target's own radius 3 and tool number 7 do not survive the assignment.
  target.Assign(source);
  EXPECT_TRUE(target.IsMarked());
  EXPECT_TRUE(target.IsOutOfPlane());
  EXPECT_EQ(target.end.z, 6);
  EXPECT_EQ(target.cornerRadius, 0);
  EXPECT_EQ(target.toolNumber, 0);
  EXPECT_EQ(target.compSide, 4);
}

class GeoLineOffset : public ::testing::Test {
protected:
  // The mode outlives the line it was set for. TearDown runs even if a fatal assertion ends the
  // test early, so later tests don't inherit it.
  void TearDown() override { SetToolpathMode(false); }
};

TEST_F(GeoLineOffset, SidesAndLift) {
  // A spec of 4 moves the line by 2, half its value, both sideways and in height.
  struct Case {
    const char* name;
    bool toolpath;
    OffsetMode mode;
    CGeoPoint start;
  } cases[] = {
      // Along +X about +Z the right side is -Y; outside tool-path mode the line is also lifted.
      {"right in tool-path mode", true, OffsetMode::Right, {0, -2, 0}},
      {"left in tool-path mode", true, OffsetMode::Left, {0, 2, 0}},
      {"right, lifted", false, OffsetMode::Right, {0, -2, 2}},
      {"no side, lifted", false, OffsetMode::None, {0, 0, 2}},
      {"down lowers again", false, OffsetMode::Down, {0, 0, -2}},
  };
  for (const Case& c : cases) {
    SetToolpathMode(c.toolpath);
    CGeoLine line(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 0));
    CGeoFrame frame;
    EXPECT_TRUE(line.Offset(CGeoOffsetSpec(4), frame, c.mode)) << c.name;
    EXPECT_NEAR(line.start.x, c.start.x, 1e-12) << c.name;
    EXPECT_NEAR(line.start.y, c.start.y, 1e-12) << c.name;
    EXPECT_NEAR(line.start.z, c.start.z, 1e-12) << c.name;
    EXPECT_NEAR(line.end.x - line.start.x, 10, 1e-12) << c.name;
    // A freshly built line is not valid; the offset makes it so.
    EXPECT_TRUE(line.IsValid()) << c.name;
  }
}

// The line runs along the Z axis, so there is no sideways direction to take. OffsetSimple still
// returns true and leaves the start in place; a caller must ask IsOffsetCollapsed or IsValid to
// learn that nothing moved.
TEST_F(GeoLineOffset, LineAlongTheAxisCollapses) {
  CGeoLine line(CGeoPoint(1, 1, 0), CGeoPoint(1, 1, 5));
  CGeoFrame frame;
  EXPECT_TRUE(line.OffsetSimple(CGeoOffsetSpec(4), OffsetMode::Right));
  EXPECT_TRUE(line.IsOffsetCollapsed());
  EXPECT_FALSE(line.IsValid());
  EXPECT_EQ(line.start.x, 1);

  // With a side vector from a neighbour it moves along its up vector instead.
  CGeoLine moved(CGeoPoint(1, 1, 0), CGeoPoint(1, 1, 5));
  // The up vector is at right angles to this side and to the line's +Z direction, so it lies along
  // X. Half of 4 takes start.x from 1 to 3.
  frame.startSide = CGeoVector(0, 1, 0);
  EXPECT_TRUE(moved.Offset(CGeoOffsetSpec(4), frame, OffsetMode::Up));
  EXPECT_NEAR(moved.start.x, 3, 1e-12);
  EXPECT_TRUE(moved.IsValid());
}

TEST(GeoLine, OffsetOppositeSwapsTheSide) {
  SetToolpathMode(true);
  CGeoLine line(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 0));
  EXPECT_TRUE(line.OffsetSimpleOpposite(CGeoOffsetSpec(4), OffsetSide::Right));
  EXPECT_NEAR(line.start.y, 2, 1e-12);
  CGeoLine untouched(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 0));
  // With no side there is no opposite: the call succeeds, but the line does not become valid.
  EXPECT_TRUE(untouched.OffsetSimpleOpposite(CGeoOffsetSpec(4), OffsetSide::None));
  EXPECT_FALSE(untouched.IsValid());
  SetToolpathMode(false);
}

TEST(GeoLine, GeometryQueries) {
  CGeoLine line(CGeoPoint(0, 0, 1), CGeoPoint(4, -3, 1));
  EXPECT_EQ(line.GetLength(), 5);
  CGeoPoint p;
  line.PointAtParameter(p, 0.5);
  EXPECT_TRUE(SamePoint(p, 2, -1.5, 1));
  CGeoBox box;
  line.GetBox(box);
  // Box values come in pairs, lowest then highest, for x, y and z.
  const double expected[6] = {0, 4, -3, 0, 1, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(box.values[i], expected[i]) << i;
  CGeoSegment segments[1];
  EXPECT_TRUE(line.FillSegments(1, segments, 0.25, 0.75, 1));
  // A quarter of the way along, x is 4 * 0.25 = 1 and y is -3 * 0.25 = -0.75.
  EXPECT_TRUE(SamePoint(segments[0].start, 1, -0.75, 1));
  EXPECT_TRUE(line.IsLevel());
  EXPECT_FALSE(line.IsZeroLengthXY());
  // The ends are about 0.00028 apart in XY, which counts as zero; the height difference of 5 is
  // ignored.
  EXPECT_TRUE(CGeoLine(CGeoPoint(1, 1, 0), CGeoPoint(1.0002, 1.0002, 5)).IsZeroLengthXY());
  CGeoLabel label;
  line.GetLabel(label);
  EXPECT_STREQ(label.GetText(0), "unknown");
}

TEST(GeoContour, ElementsAreCopiedAndReachedByIndex) {
  EventList contour;
  CGeoLine first(CGeoPoint(0, 0, 0), CGeoPoint(1, 0, 0));
  CGeoLine second(CGeoPoint(1, 0, 0), CGeoPoint(1, 1, 0));
  contour.Append(first);
  contour.Append(second);
  // Changed after Append to show that the contour holds its own copy: the stored end stays at x 1.
  first.end.x = 99;
  CGeoElement* stored = ContourElementAt(contour, 0);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetEndPoint().x, 1);
  EXPECT_TRUE(stored->IsConnectedTo(ContourElementAt(contour, 1)));
  EXPECT_EQ(ContourElementAt(contour, 5), nullptr);
  contour.ClearErrors();
  ContourElementAt(contour, 1);
  EXPECT_TRUE(StoreFreshCopy(contour));
  ClearContour(contour);
  EXPECT_EQ(contour.Count(), 0);
  EXPECT_FALSE(StoreFreshCopy(contour));
}
}  // namespace
