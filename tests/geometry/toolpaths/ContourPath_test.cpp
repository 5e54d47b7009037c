/*
 * Checks how a run of contour events becomes a tool path, either collected as elements in a list
 * or written as G-code with an approach. Walk builds the event list and the request from a few
 * arguments, and the fixture holds the state, output, end points and error number that the request
 * points to. The tests then examine the collected elements or the recorded moves. The last test
 * calls the offset of a single element towards its successor directly, without Walk.
 */
#include <gtest/gtest.h>

#include "geometry/GeoContour.h"
#include "tests/geometry/toolpaths/ContourMeasure.h"
#include "tests/geometry/toolpaths/RecordingEvent.h"
#include "tests/geometry/toolpaths/ToolpathModeTest.h"

namespace {

using E = ContourEvent;

// An irregular pocket event at index 0 followed by its contour events.
class ContourPathTest : public ToolpathModeTest {
protected:
  // Walks the contour events 1 .. n; the tool starts at `start` and the last event's element is
  // built from lastStart.
  bool Walk(const std::vector<ContourEvent>& contour, CGeoPoint start, CGeoPoint lastStart,
            double offset, int side, EventList* collect) {
    // The list is built anew, so one test can walk several contours in turn. The error number is
    // not reset here; a test that reads it after several walks must clear it itself.
    events = EventList();
    AddContour(events, contour);
    state.start = start;
    // The current position lies far from the contour, so it cannot be mistaken for the start
    // point.
    state.current = CGeoPoint(-100, -100, 50);
    ContourPathRequest request;
    request.FirstEvent = 1;
    // Index 0 holds the pocket event, so the last contour event has the index size(), not size() -
    // 1: a square uses 1 to 4.
    request.LastEvent = static_cast<int>(contour.size());
    request.State = &state;
    request.Output = &out;
    request.Z = -2;
    request.Offset = offset;
    request.Side = side;
    request.ClearanceZ = 5;
    request.PlungeFeed = 100;
    request.CutFeed = 500;
    request.StartPosition[0] = lastStart.x;
    request.StartPosition[1] = lastStart.y;
    request.Collect = collect;
    request.Events = &events;
    request.Approach = true;
    request.FirstPoint = firstPoint;
    request.LastPoint = lastPoint;
    request.ErrorNumber = &error;
    request.FailOnLengthened = failOnLengthened;
    return owner.WriteContourPath(request);
  }

  // The result is dereferenced unchecked, so i must be the index of an element in the list.
  static const CGeoElement& At(EventList& contour, int i) {
    contour.ClearErrors();
    return *ContourElementAt(contour, i);
  }

  // The modulo also compares the last end with the first start: with four elements, joint 3 joins
  // element 3 to element 0.
  static void ExpectClosedChain(EventList& contour, const char* name) {
    for (int i = 0; i < contour.Count(); ++i) {
      EXPECT_TRUE(PointsNear(At(contour, i).GetEndPoint(),
                             At(contour, (i + 1) % contour.Count()).GetStartPoint()))
          << name << " joint " << i;
    }
  }

  EventList events;
  RecordingEvent owner;
  RecordingState state;
  std::string out;
  double firstPoint[3] = {0, 0, 0};
  double lastPoint[3] = {0, 0, 0};
  int error = 0;
  bool failOnLengthened = false;
};

// A line names just its end point and begins where the one before it ended; the first begins at
// the start given to Walk. The last line begins at (0, 20), which is why the tests pass that as
// lastStart.
const std::vector<ContourEvent> kSquare = {E::Line(20, 0), E::Line(20, 20), E::Line(0, 20),
                                           E::Line(0, 0)};

TEST_F(ContourPathTest, NothingToWalk) {
  // State, Output and Events are not filled in, so the empty range 3 to 2 has to be answered
  // before they are needed.
  ContourPathRequest request;
  request.FirstEvent = 3;
  request.LastEvent = 2;
  EXPECT_TRUE(owner.WriteContourPath(request));
  EXPECT_TRUE(out.empty());
}

TEST_F(ContourPathTest, CollectsTheContourAsProgrammed) {
  EventList collect;
  ASSERT_TRUE(Walk(kSquare, {0, 0, 0}, {0, 20, 0}, 0, 0, &collect));
  ASSERT_EQ(collect.Count(), 4);
  EXPECT_TRUE(PointsNear(At(collect, 0).GetStartPoint(), CGeoPoint(0, 0, -2)));
  EXPECT_TRUE(PointsNear(At(collect, 1).GetStartPoint(), CGeoPoint(20, 0, -2)));
  ExpectClosedChain(collect, "square");
  EXPECT_TRUE(out.empty()) << "list mode writes nothing";
  EXPECT_EQ(events.Current<ToolPathEvent>() != nullptr, true);
}

// The inside offset of a closed contour (with corner radii, an arc and a short corner line)
// keeps the offset from the programmed boundary, stays inside it and closes without a gap.
TEST_F(ContourPathTest, InsideOffsetKeepsTheDistance) {
  struct Case {
    const char* name;
    std::vector<ContourEvent> contour;
    CGeoPoint lastStart;
  };
  // With radii of 5 on sides of 10, 5 + 5 uses up the whole side and no straight part is left
  // between the arcs. The notch adds two corners that turn the other way; its arms are 10 wide, so
  // an offset of 2 from both sides leaves 6.
  const Case cases[] = {
      {"square", kSquare, {0, 20, 0}},
      {"rounded corners", {E::Line(20, 0, 4), E::Line(20, 20), E::Line(0, 20, 3), E::Line(0, 0)},
       {0, 20, 0}},
      {"arc side", {E::Line(30, 0), E::Arc(30, 20, 30, 10, 1), E::Line(0, 20), E::Line(0, 0)},
       {0, 20, 0}},
      {"corner radii that use up the sides",
       {E::Line(10, 0, 5), E::Line(10, 10, 5), E::Line(0, 10, 5), E::Line(0, 0, 5)}, {0, 10, 0}},
      {"notch", {E::Line(30, 0), E::Line(30, 20), E::Line(20, 20), E::Line(20, 10),
                 E::Line(10, 10), E::Line(10, 20), E::Line(0, 20), E::Line(0, 0)},
       {0, 20, 0}},
  };
  const double offset = 2;
  for (const Case& c : cases) {
    EventList boundary;
    // The same events are walked twice: without an offset for the boundary to measure against,
    // then with it for the path.
    ASSERT_TRUE(Walk(c.contour, {0, 0, 0}, c.lastStart, 0, 0, &boundary)) << c.name;
    EventList path;
    ASSERT_TRUE(Walk(c.contour, {0, 0, 0}, c.lastStart, offset, -1, &path)) << c.name;
    ASSERT_GT(path.Count(), 2) << c.name;
    ExpectClosedChain(path, c.name);
    EXPECT_TRUE(ToolPathEvent::CheckContourCrossings(path)) << c.name;
    const ContourDistance distance(boundary);
    const std::vector<CGeoPoint> polygon = SampleContour(boundary, 0.05);
    for (const CGeoPoint& p : SampleContour(path, 0.1)) {
      ASSERT_GE(distance(p), offset - 0.001) << c.name << " at " << p.x << ", " << p.y;
      // The distance has no sign, so a path offset to the wrong side would pass the check above;
      // the inside test catches it.
      ASSERT_TRUE(InsideContour(polygon, p)) << c.name << " at " << p.x << ", " << p.y;
    }
  }
}

TEST_F(ContourPathTest, GCodeModeWritesCommentsApproachAndAClosedPath) {
  ASSERT_TRUE(Walk(kSquare, {0, 0, 0}, {0, 20, 0}, 2, -1, nullptr));
  // The number in the comments is one more than the list index: events 1 to 4 appear as 2 to 5,
  // and the pocket event at index 0 would be 1.
  EXPECT_NE(out.find("(Event 2)\nN2 ("), std::string::npos);
  EXPECT_NE(out.find("(Event 5)\nN5 ("), std::string::npos);
  EXPECT_EQ(out.find("(Event 1)"), std::string::npos) << "the owner has no comment block";
  ASSERT_GE(owner.moves.size(), 5u);
  EXPECT_EQ(owner.moves[0].kind, 'P');
  EXPECT_NEAR(owner.moves[0].to.z, 5, 1e-9);
  EXPECT_NEAR(owner.moves[1].to.z, -2, 1e-9) << "plunge to the depth";
  // The corner (0, 0) moved in by 2 from both of its sides gives the entry (2, 2). The last side
  // comes down along x = 2 and has to stop at y = 2 to meet it.
  const CGeoPoint entry = owner.moves[1].to;
  EXPECT_NEAR(entry.x, 2, 1e-6);
  EXPECT_NEAR(entry.y, 2, 1e-6);
  EXPECT_TRUE(PointsNear(owner.moves.back().to, entry)) << "the path ends where it began";
  EXPECT_NEAR(firstPoint[0], 2, 1e-6);
  EXPECT_NEAR(lastPoint[1], 2, 1e-6) << "the last element ends at the entry";
}

TEST_F(ContourPathTest, OpenContourHasNoClosingCorner) {
  EventList path;
  // The first element starts at its own begin point, away from the last end.
  ASSERT_TRUE(
      Walk({E::Line(20, 0).From(0, 0), E::Line(20, 20, 5)}, {0, 0, 0}, {20, 0, 0}, 1, 1, &path));
  // The contour turns left at (20, 0) and is offset to the right, so the offset lines y = -1 and x
  // = 21 are joined by an arc on the outside of the corner.
  ASSERT_EQ(path.Count(), 3) << "line, corner arc, line";
  EXPECT_TRUE(At(path, 1).IsArc());
  EXPECT_TRUE(PointsNear(At(path, 0).GetStartPoint(), CGeoPoint(0, -1, -2)));
  EXPECT_TRUE(PointsNear(At(path, 2).GetEndPoint(), CGeoPoint(21, 20, -2)))
      << "the last line is offset on its own, without its corner radius";
}

TEST_F(ContourPathTest, FailuresAreNumbered) {
  struct Case {
    const char* name;
    std::vector<ContourEvent> contour;
    CGeoPoint lastStart;
    double offset;
    int side;
    bool failOnLengthened;
    int error;
  };
  // The first case asks for a radius of 30 on sides of about 5. In the second the arc has radius
  // 1.9, and 1.9 - 2 is below zero. In the third the line from 10 to 10.5 is shorter than the
  // offset of 2, which is an error because failOnLengthened is set.
  const Case cases[] = {
      {"corner radius larger than the sides", {E::Line(5, 0, 30), E::Line(5, 5), E::Line(0, 0)},
       {5, 5, 0}, 0, 0, false, 9042},
      {"arc that the offset shrinks to nothing",
       {E::Line(20, 0), E::Arc(20, 3.8, 20, 1.9, 1), E::Line(0, 3.8), E::Line(0, 0)},
       {0, 3.8, 0}, 2, -1, false, 9154},
      {"line shorter than the offset moved back, on request a failure",
       {E::Line(10, 0), E::Line(10.5, 0), E::Line(15.5, 5), E::Line(15.5, 20), E::Line(0, 20),
        E::Line(0, 0)},
       {0, 20, 0}, 2, -1, true, 9219},
  };
  for (const Case& c : cases) {
    EventList path;
    // Cleared for each case, so a number left by the case before cannot stand in for a missing
    // one.
    error = 0;
    failOnLengthened = c.failOnLengthened;
    EXPECT_FALSE(Walk(c.contour, {0, 0, 0}, c.lastStart, c.offset, c.side, &path)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST_F(ContourPathTest, OffsetElementToNextMovesAShortLineBack) {
  // A line shorter than the offset before a turn to the offset side: its own offset ends
  // before the offset of the next line begins.
  CGeoLine line(CGeoPoint(0, 0, 0), CGeoPoint(0.5, 0, 0));
  CGeoLine next(CGeoPoint(0.5, 0, 0), CGeoPoint(5.5, 5, 0));
  CGeoArcData arc;
  bool arcMade = false;
  ASSERT_EQ(ToolPathEvent::OffsetElementToNext(line, next, 2, OffsetSide::Left, arc, arcMade), 2);
  // The next line runs at 45 degrees; moved left by 2 it starts at (0.5 - 1.414214, 1.414214). It
  // reaches y = 2 after a further 0.585786 in x, at about -0.328. That is left of the line's own
  // offset, which spans 0 to 0.5, so the line slides back to start near -0.828.
  const double meet = -0.914214 + (2 - 1.414214);
  EXPECT_NEAR(line.GetEndPoint().x, meet, 1e-5);
  EXPECT_NEAR(line.GetEndPoint().y, 2, 1e-6);
  EXPECT_NEAR(line.GetLength(), 0.5, 1e-6) << "the element keeps its length";
  EXPECT_TRUE(next.GetStartPoint().x == 0.5) << "next stays as it was";
  CGeoLine far(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 0));
  CGeoLine apart(CGeoPoint(12, 0, 0), CGeoPoint(12, 10, 0));
  // The first line ends at x = 10 and the next begins at x = 12, so there is no shared corner to
  // fit.
  EXPECT_EQ(ToolPathEvent::OffsetElementToNext(far, apart, 1, OffsetSide::Right, arc, arcMade), 1);
  EXPECT_FALSE(arcMade);
  EXPECT_TRUE(PointsNear(far.GetEndPoint(), CGeoPoint(10, -1, 0))) << "offset alone";
}

}  // namespace
