/*
 * Checks what is measured on a contour before it is machined: the extents, direction, closure and
 * last index of a run of events, and the crossings and direction of a collected contour. The event
 * tests go through Scan, which gathers the many output arguments in one ScanResult; the others
 * call the static functions on lists built from corner points. Directions are 1 for
 * counter-clockwise and 0 for clockwise.
 */
#include <gtest/gtest.h>

#include "geometry/GeoContour.h"
#include "tests/geometry/toolpaths/RecordingEvent.h"

namespace {

struct ScanResult {
  bool ok = false;
  int lastIndex = 0;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  int counterClockwise = -1;
  bool open = false;
  double lastStart[3] = {0, 0, 0};
};

// The scan starts at index 1, after the owning event. givenLast goes in as lastIndex and comes
// back unchanged when no other event ends the run, hence the odd values 77 and 99 in the tests.
ScanResult Scan(EventList& events, int givenLast) {
  RecordingEvent owner;
  RecordingState state;
  ScanResult r;
  r.lastIndex = givenLast;
  r.ok = owner.ScanContourEvents(1, state, r.lastIndex, r.minX, r.minY, r.maxX, r.maxY,
                                 r.counterClockwise, r.open, r.lastStart, events);
  return r;
}

TEST(ContourScan, MeasuresTheRunOfContourEvents) {
  struct Case {
    const char* name;
    std::vector<ContourEvent> contour;
    int counterClockwise;
    bool open;
  };
  using E = ContourEvent;
  // The two gap cases differ only in the last end point, 0.01271 or 0.0126 away from the begin
  // point (0, 0). The full arcs start and end at (0, 0) about (5, 0), so their direction cannot
  // come from corner points.
  const Case cases[] = {
      {"counter-clockwise square", {E::Line(10, 0), E::Line(10, 10), E::Line(0, 10), E::Line(0, 0)}, 1,
       false},
      {"clockwise square", {E::Line(0, 10), E::Line(10, 10), E::Line(10, 0), E::Line(0, 0)}, 0, false},
      {"gap just above 0.0127 is open", {E::Line(10, 0).From(0, 0), E::Line(10, 10), E::Line(0, 0.01271)}, 1, true},
      {"gap below 0.0127 is closed", {E::Line(10, 0).From(0, 0), E::Line(10, 10), E::Line(0, 0.0126)}, 1, false},
      {"one full clockwise arc", {E::Arc(0, 0, 5, 0, 0)}, 0, false},
      {"one full counter-clockwise arc", {E::Arc(0, 0, 5, 0, 1)}, 1, false},
  };
  for (const Case& c : cases) {
    EventList events;
    AddContour(events, c.contour);
    const ScanResult r = Scan(events, 77);
    ASSERT_TRUE(r.ok) << c.name;
    EXPECT_EQ(r.counterClockwise, c.counterClockwise) << c.name;
    EXPECT_EQ(r.open, c.open) << c.name;
    EXPECT_EQ(r.lastIndex, 77) << c.name << ": the run reached the end of the list";
  }
}

TEST(ContourScan, StopsAtTheFirstOtherEventAndReportsExtents) {
  EventList events;
  AddContour(events, {ContourEvent::Line(10, 0), ContourEvent::Arc(10, 10, 10, 5, 1),
                      ContourEvent::Line(0, 0)});
  ContourEvent other;
  other.contour = false;
  events.Append(other);
  // Had the scan run past the other event, this line would have raised both maxima to 50.
  AddContour(events, {ContourEvent::Line(50, 50)});
  const ScanResult r = Scan(events, 99);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.lastIndex, 3);
  EXPECT_NEAR(r.minX, 0, 1e-9);
  EXPECT_NEAR(r.minY, 0, 1e-9);
  EXPECT_NEAR(r.maxX, 15, 0.1) << "the arc bulges to x 15 (its box is sampled)";
  EXPECT_NEAR(r.maxY, 10, 1e-9);
  EXPECT_EQ(r.counterClockwise, 1);
  // The last element, built from the running position, starts at the arc's end.
  EXPECT_NEAR(r.lastStart[0], 10, 1e-9);
  EXPECT_NEAR(r.lastStart[1], 10, 1e-9);
}

TEST(ContourScan, CrossingsBetweenNearNeighbours) {
  struct Case {
    const char* name;
    std::vector<CGeoPoint> corners;
    bool clear;
  };
  // The first contour does cross itself at (5, 5), yet it is reported clear, so true is no proof
  // for so few elements. In the last case the fifth element cuts the first at x of about 4.6; they
  // are near neighbours only when counting runs on past the end of the list.
  const Case cases[] = {
      {"four elements pass untested", {{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}}, true},
      {"simple pentagon", {{0, 0, 0}, {10, 0, 0}, {12, 6, 0}, {5, 10, 0}, {-2, 6, 0}}, true},
      {"pentagon crossing itself", {{0, 0, 0}, {10, 0, 0}, {0, 8, 0}, {10, 8, 0}, {-2, 6, 0}},
       false},
      {"crossing across the wrap", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 12, 0}, {0, 10, 0},
                                    {6, -3, 0}},
       false},
  };
  for (const Case& c : cases) {
    EventList contour;
    AddPolygon(contour, c.corners);
    EXPECT_EQ(ToolPathEvent::CheckContourCrossings(contour), c.clear) << c.name;
  }
}

TEST(ContourScan, DirectionOfACollectedContour) {
  struct Case {
    const char* name;
    std::vector<CGeoPoint> corners;
    int counterClockwise;
  };
  const Case cases[] = {
      {"counter-clockwise", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 1},
      {"clockwise", {{0, 0, 0}, {10, 10, 0}, {10, 0, 0}}, 0},
      {"zero area", {{0, 0, 0}, {10, 0, 0}}, 1},
  };
  for (const Case& c : cases) {
    EventList contour;
    AddPolygon(contour, c.corners);
    // Starts at a value that is neither direction, so a result left unset would show.
    int ccw = -1;
    ASSERT_TRUE(ToolPathEvent::GetContourDirection(ccw, contour, 123));
    EXPECT_EQ(ccw, c.counterClockwise) << c.name;
  }
  // A half circle closed by its diameter: only the arc's midpoint tells the direction.
  EventList half;
  // Clockwise from (10, 0) the arc passes (0, -10). The two end points alone enclose no area,
  // which would be answered as 1 like the zero area case; with the midpoint the area is negative
  // and the answer is 0.
  half.Append(CGeoArc(CGeoPoint(10, 0, 0), CGeoPoint(-10, 0, 0), CGeoPoint(0, 0, 0), 0));
  half.Append(CGeoLine(CGeoPoint(-10, 0, 0), CGeoPoint(10, 0, 0)));
  int ccw = -1;
  ASSERT_TRUE(ToolPathEvent::GetContourDirection(ccw, half, 0));
  EXPECT_EQ(ccw, 0);
}

}  // namespace
