// Tool paths that cannot be built give their numbered messages back to the caller, each with the
// number of the event it is about; nothing is shown from inside the call.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/EventList.h"
#include "geometry/GeoLine.h"
#include "tests/geometry/toolpaths/RecordingEvent.h"
#include "tests/geometry/toolpaths/ToolpathModeTest.h"

namespace {

using E = ContourEvent;
// Differs from the numbers of the profile events, so an expected message shows whether the owner
// or a profile event is named.
constexpr int kOwnerNumber = 7;

// What one refused call needs: the event that makes it, a state, the program's events.
struct Call {
  RecordingEvent owner;
  RecordingState state;
  EventList events;
  std::string out;
  CGeoPoint tool{5, 30, 0};
};

// The first corner is left at the request's default; only the second one is set here.
bool RectPass(Call& call, double x2, double y2, double cornerRadius, double cutter, int side,
              int turn) {
  RectPathRequest request;
  request.State = &call.state;
  request.Output = &call.out;
  request.Corner2[0] = x2;
  request.Corner2[1] = y2;
  request.Z = -1;
  request.RectSide = side;
  request.RectTurn = turn;
  request.CutterOffset = cutter;
  request.CornerRadius = cornerRadius;
  request.Feed = 400;
  return call.owner.BuildRectPath(request);
}

// A lathe profile walked from (0, 10) at the given offset, as the roughing cycles walk it.
bool CyclePath(Call& call, const std::vector<ContourEvent>& profile, double offset) {
  call.state.start = CGeoPoint(0, 10, 0);
  // AddContour puts a non-contour event at index 0 of the empty list, so the profile occupies
  // indexes 1 to its size, which is the range the request walks.
  AddContour(call.events, profile);
  CyclePathRequest request;
  request.FirstEvent = 1;
  request.LastEvent = static_cast<int>(profile.size());
  request.State = &call.state;
  request.Output = &call.out;
  request.Offset = offset;
  request.Side = 1;
  request.Feed = 0.2;
  request.Events = &call.events;
  request.Approach = true;
  request.ToolPosition = &call.tool;
  return call.owner.WriteLatheCyclePath(request);
}

ContourEvent Refusing(ContourEvent e) {
  // The flag makes MatchesElement return false, so the event turns down an arc whose geometry may
  // be perfectly sound. The change is made to the copy passed in.
  e.matches = false;
  return e;
}

class ToolPathMessages : public ToolpathModeTest {};

TEST_F(ToolPathMessages, RefusedPathsGiveBackTheirMessages) {
  struct Case {
    const char* name;
    std::function<bool(Call&)> run;
    // The whole list is compared, so an additional message fails a case just as a missing one
    // does.
    std::vector<ToolPathMessage> expected;
  };
  // The sizes are chosen far beyond the limit. A cutter offset of 30 in a 40 by 20 rectangle moves
  // each side past the opposite one, and a corner of 50 has to fit between lathe elements 10 and 5
  // long.
  const Case cases[] = {
      {"arc that cannot be offset",
       [](Call& c) { return c.owner.WriteHalfCircle(c.state, c.out, 1, 0, 0, 0, 10, 0, 2, 0.5, 200, 1); },
       {{9154, 2, kOwnerNumber}}},
      {"rectangle corner larger than its sides", [](Call& c) { return RectPass(c, 40, 20, 30, 3, -1, 1); },
       {{9172, 0, kOwnerNumber}}},
      {"side that cannot be joined to its corner on the cutter's side",
       [](Call& c) {
         CGeoLineData side, next;
         const double from[3] = {0, 0, -1}, corner[3] = {10, 0, -1}, to[3] = {0, 5, -1};
         // The second line turns back by about 153 degrees, from +x towards (-10, 5), leaving a
         // very sharp corner to join.
         side.Set(from, corner);
         next.Set(corner, to);
         return c.owner.WriteRectSide(c.state, &c.out, side, next, -1, 0.5, 3, false, 400, false, nullptr, nullptr,
                                      nullptr);
       },
       {{9173, 0, kOwnerNumber}}},
      {"rectangle side the cutter cannot follow", [](Call& c) { return RectPass(c, 40, 20, 0, 30, -1, 1); },
       {{9174, 0, kOwnerNumber}}},
      {"lathe corner radius that does not fit",
       [](Call& c) { return CyclePath(c, {E::Line(-10, 10, 50), E::Line(-10, 15), E::Line(-20, 15)}, 0); },
       {{9042, 0, kOwnerNumber}}},
      {"lathe chamfer that does not fit",
       [](Call& c) {
         return CyclePath(c, {Chamfer(E::Line(-10, 10, 50)), E::Line(-10, 15), E::Line(-20, 15)}, 0);
       },
       {{9179, 0, kOwnerNumber}}},
      {"lathe arc its event refuses, named by that event",
       [](Call& c) {
         // The arc itself is valid, a half circle of radius 5 from (0, 10) to (-10, 10), so only
         // the event's refusal can stop the walk. The message therefore carries that event's
         // number 2 and not the owner's 7.
         return CyclePath(c, {Refusing(E::Arc(-10, 10, -5, 10, 1)), E::Line(-10, 15), E::Line(-20, 15)}, 0);
       },
       {{9048, 2, 2}}},
      {"lathe elements that cannot be joined at the offset",
       [](Call& c) { return CyclePath(c, {E::Line(-10, 10), E::Line(-10, 15), E::Line(-20, 15)}, 40); },
       {{9154, 0, kOwnerNumber}}},
      {"contour walk that does not come back to its start",
       [](Call& c) {
         EventList open;
         open.Append(CGeoLine(CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 0)));
         open.Append(CGeoLine(CGeoPoint(10, 0, 0), CGeoPoint(10, 10, 0)));
         // From (5, 5) the direction (-1, -1) points at the contour's first corner (0, 0), while
         // its last line ends at (10, 10), so a lap cannot close.
         CGeoPoint point(5, 5, 0);
         CGeoVector direction(-1, -1, 0);
         return c.owner.WriteLapFromRay(c.state, c.out, -1, 300, open, point, false, direction, true, false,
                                        0, nullptr);
       },
       {{9154, 0, kOwnerNumber}}},
  };
  for (const Case& c : cases) {
    // A new call for each case keeps messages, events and state of one refusal out of the next.
    Call call;
    // The number has to be set before the run, because the messages are expected to carry it.
    call.owner.SetEventNumber(kOwnerNumber);
    EXPECT_FALSE(c.run(call)) << c.name;
    // TakeMessages hands the messages over and empties the owner's list, so it has to come before
    // the check that nothing is left.
    EXPECT_EQ(call.owner.TakeMessages(), c.expected) << c.name;
    EXPECT_TRUE(call.owner.GetMessages().empty()) << c.name << ": taken messages are gone";
  }
}

}  // namespace
