/*
 * Turns a run of lathe cycle events into lines and arcs, offsets them, and either collects them in
 * a list or writes them as tool moves. One route builds a joined contour, then offsets and trims
 * it in place as a whole. The other walks the events in pairs: a pair is built, given its corner,
 * offset and written, and its second element then becomes the first of the next pair. A cloned
 * state, the programmed position and the tool position are carried along that walk, so the events
 * have to be taken in ascending order.
 */
#include <cmath>
#include <memory>

#include "geometry/Clearance.h"
#include "geometry/GeoArc.h"
#include "geometry/GeoLine.h"
#include "geometry/GeoTolerance.h"
#include "geometry/ToolPathMessages.h"
#include "geometry/toolpaths/ContourAccess.h"

namespace {

// Lathe cycle position events stand for a break in the profile.
constexpr int kCyclePositionEvent = 29;
// Approach and retract moves that do not run along the retract direction are this long.
constexpr double kShortRetract = kClearance;

// For an arc this is the direction from its start to its end, not a tangent.
CGeoVector UnitChord(const CGeoElement& element) {
  CGeoVector v = element.GetEndPoint() - element.GetStartPoint();
  v.Normalize();
  return v;
}

// The direction is normalized only for the parallel test. Callers multiply the returned length by
// the direction as they received it, so it is a true distance only when that vector has unit
// length.
double RetractLengthFor(const CGeoVector& along, const CGeoVector& retractDirection,
                        double retractLength) {
  CGeoVector unit = retractDirection;
  unit.Normalize();
  return along.IsParallel(unit) ? retractLength : kShortRetract;
}

// Arcs never count as short here, whatever their length.
bool IsLineNoLongerThan(const CGeoElement& element, double length) {
  return element.IsLine() && element.GetLength() <= length;
}

}  // namespace

// Chains the elements end to start: the first one begins where startContour ends, or at the
// state's start point when that list is empty. The events are computed on a clone, so the caller's
// state does not move.
bool ToolPathEvent::BuildCycleContour(int first, int last, const ToolPathState& state,
                                      EventList& startContour, EventList& contour,
                                      EventList& events) {
  const CGeoElement* previous = LastElement(startContour);
  CGeoPoint join = previous != nullptr ? previous->GetEndPoint() : state.GetStartPoint();
  const std::unique_ptr<ToolPathState> copy = state.Clone();
  copy->Shift();
  events.ClearErrors();
  for (int i = first; i <= last; ++i) {
    ToolPathEvent* event = EventAt(events, i);
    if (event == nullptr) return false;
    event->SetEventNumber(i + 1);
    event->ComputeStates(*copy);
    const CGeoPoint from = copy->GetStartPoint();
    double position[3] = {from.x, from.y, from.z};
    double value = 0;
    // An event that yields no element leaves join alone, so the next element starts at the end of
    // the last one appended and no gap opens.
    if (std::unique_ptr<CGeoElement> element = event->MakeCycleElement(value, position)) {
      element->SetStartPoint(join);
      AppendElement(contour, *element);
      join = element->GetEndPoint();
    }
    copy->Shift();
  }
  return true;
}

// Works in two passes over the list itself: the first drops short notches and offsets what
// remains, the second trims neighbours to their common point. A false return can leave the contour
// partly changed.
bool ToolPathEvent::OffsetCycleContour(EventList& contour, int side, double distance) {
  for (int i = 0; i < contour.Count();) {
    CGeoElement* element = ElementAt(contour, i);
    if (element == nullptr) return false;
    if (i + 1 < contour.Count()) {
      const CGeoVector u = UnitChord(*element);
      const CGeoElement* next = ElementAt(contour, i + 1);
      if (next == nullptr) return false;
      const CGeoVector v = UnitChord(*next);
      // Both chords are still the ones before offsetting, because the pass has not reached them
      // yet. The cross product is positive for a left turn: u = (1, 0) and v = (0, 1) give 1,
      // which counts as towards the side for side -1 but not for side 1. With side 0 both turns
      // count.
      const double turn = u.x * v.y - u.y * v.x;
      const bool towardsSide = (turn > 0 && side != 1) || (turn <= 0 && side != -1);
      const double length = PointDistance(element->GetStartPoint(), element->GetEndPoint());
      if (length <= distance && towardsSide) {
        // A notch shorter than the offset on the offset side would only make a loop.
        contour.ClearErrors();
        if (!contour.SeekTo(i)) return false;
        contour.RemoveCurrent();
        contour.ClearErrors();
        // The index stays put because the follower has moved into this place and must be judged
        // against its own follower. The gap left by the removal is closed by the trimming pass
        // when the neighbours are not parallel.
        continue;
      }
      element = ElementAt(contour, i);
    }
    if (element == nullptr || !OffsetElement(*element, distance, OffsetSideOfSign(side))) return false;
    ++i;
  }
  for (int i = 0; i + 1 < contour.Count(); ++i) {
    CGeoElement* a = ElementAt(contour, i);
    CGeoElement* b = ElementAt(contour, i + 1);
    if (a == nullptr || b == nullptr) return false;
    const CGeoVector ua = UnitChord(*a);
    const CGeoVector ub = UnitChord(*b);
    if (ua.IsParallel(ub)) continue;
    // Lines are lengthened so that their offsets surely meet; an arc keeps its ends.
    const double reach = 2 * distance;
    // Example with distance 1: the offsets (0,-1)-(10,-1) and (11,0)-(11,10) do not touch.
    // Lengthened by 2 they reach (12,-1) and (11,-2), cross at (11,-1), and both are cut back to
    // that point.
    if (a->IsLine()) {
      const CGeoPoint& end = a->GetEndPoint();
      a->SetEndPoint(CGeoPoint(end.x + reach * ua.x, end.y + reach * ua.y, end.z + reach * ua.z));
    }
    if (b->IsLine()) {
      const CGeoPoint& start = b->GetStartPoint();
      b->SetStartPoint(
          CGeoPoint(start.x - reach * ub.x, start.y - reach * ub.y, start.z - reach * ub.z));
    }
    int hits = 0;
    double onA[GeoIntersectionCapacity];
    double onB[GeoIntersectionCapacity];
    // Exactly one meeting point is accepted; with two, as a line and an arc can have, there would
    // be no telling which one is the corner.
    if (!a->Intersect(*b, hits, onA, onB) || hits != 1) return false;
    const CGeoPoint meet = PointOf(*a, onA[0]);
    a->SetEndPoint(meet);
    b->SetStartPoint(meet);
  }
  return true;
}

// With Collect set, the element is only appended, its start pulled to the end of the last one, and
// the tool position is not touched. Otherwise it is written as moves and the tool position follows
// to its end. Unless First is set, no move to the start is written, so the element must begin
// where the tool already is.
void ToolPathEvent::WriteCycleElement(CycleElementRequest request) {
  CGeoElement* element = request.Element;
  if (element == nullptr) return;
  if (request.Collect != nullptr) {
    if (const CGeoElement* last = LastElement(*request.Collect))
      element->SetStartPoint(last->GetEndPoint());
    AppendElement(*request.Collect, *element);
    return;
  }
  if (request.State == nullptr || request.Output == nullptr || request.ToolPosition == nullptr ||
      (!element->IsLine() && !element->IsArc()))
    return;
  ToolPathState& state = *request.State;
  std::string& out = *request.Output;
  CGeoPoint& tool = *request.ToolPosition;
  const CGeoPoint start = element->GetStartPoint();
  if (request.First) {
    if (request.Approach) {
      const double length = RetractLengthFor(UnitChord(*element), request.RetractDirection,
                                             request.RetractLength);
      const double dx = length * request.RetractDirection.x;
      const double dy = length * request.RetractDirection.y;
      const CGeoPoint clear(start.x + dx, start.y + dy, start.z);
      const double drop = request.ApproachDrop;
      // The order of the two rapids depends on the retract direction. With direction (1, 0),
      // length 5, start (20, -3), tool (50, 10) and no drop, the tool goes to (25, 10), then (25,
      // -3), and feeds to (20, -3). When the direction has a y part, y is moved first and x
      // second.
      if (std::fabs(dy) < GetGeoTolerance())
        WriteRapidMove(state, out, clear.x, tool.y - drop, 0);
      else
        WriteRapidMove(state, out, tool.x, clear.y - drop, 0);
      WriteRapidMove(state, out, clear.x, clear.y - drop, 0);
      if (drop != 0) WriteFeedMoveTo(state, out, request.Feed, clear, 0);
      WriteFeedMoveTo(state, out, request.Feed, start, 0);
    } else {
      WriteFeedMoveTo(state, out, request.Feed, start, 0);
    }
  }
  if (element->IsLine()) {
    WriteFeedMoveTo(state, out, request.Feed, element->GetEndPoint(), 0);
  } else {
    CGeoArcData arc;
    element->GetArcData(arc);
    WriteArcMove(state, out, request.Feed, arc, 0);
  }
  tool = element->GetEndPoint();
}

// The walk of WriteLatheCyclePath: the group's events taken in pairs, each element offset towards the
// next one, with the corner radius or chamfer an event asks for made between them.
class LatheCycleWalk {
public:
  LatheCycleWalk(ToolPathEvent& path, CyclePathRequest& request);
  bool Walk();

private:
  // The corner made between the pair's elements, and the copies they are put back from when it cannot
  // be joined.
  struct Corner {
    // Set by the fillet or chamfer call; element can be set while this is still false, so both are
    // tested before the corner is used.
    bool made = false;
    bool keepPrevious = true;
    bool keepCurrent = true;
    std::unique_ptr<CGeoElement> previousCopy;
    std::unique_ptr<CGeoElement> currentCopy;
    CGeoArc fillet;
    CGeoLine chamfer;
    // Points at fillet or chamfer inside this same object, so a Corner must not be copied or moved
    // once it is set.
    CGeoElement* element = nullptr;
  };

  // The element of event index, moved by the shift; 9048 when an arc event rejects it.
  bool Build(ToolPathEvent& event, double* position, double& corner, bool check, std::unique_ptr<CGeoElement>& out);
  // The pair of the event at i: its element (built for the first pair only) and the next one's.
  bool BuildPair(int i, ToolPathEvent& event, bool isLast);
  bool MakeCorner(bool isLast, Corner& corner);
  // The previous element up to the corner, and the corner up to the current element; false when the walk
  // fails. cornerWritten stays false when the corner was dropped.
  bool WriteCorner(int& i, int pairIndex, double firstDrop, Corner& corner, bool& cornerWritten);
  // The element that follows an element too short to keep after its corner.
  bool SkipShortCurrent(int& i);
  bool WritePrevious(int pairIndex, double firstDrop);
  void RetractAtLast();
  void WriteElement(CGeoElement& element, bool first, double drop);
  void Emit(const CGeoArcData& arc);

  ToolPathEvent& path;
  CyclePathRequest& request;
  EventList& events;
  // The clone on which the events are computed and which is shifted from pair to pair;
  // WriteElement and Emit pass request.State instead. It must stay declared before wrap, which is
  // initialized from it.
  const std::unique_ptr<ToolPathState> state;
  const CGeoPoint wrap;
  // The caller's array, which must have room for four values: three coordinates and a fourth that
  // is set to zero.
  double* running;
  // Lines up to this length are dropped when a corner has been made beside them.
  double shortest = 0;
  // Takes the place of the tool position when the request brings none, so that tool always refers
  // to something.
  CGeoPoint localTool;
  CGeoPoint& tool;
  std::unique_ptr<CGeoElement> previous;
  std::unique_ptr<CGeoElement> current;
  // Corner size asked for by the event that made the previous element; it applies between previous
  // and current.
  double previousCorner = 0;
  double currentCorner = 0;
  bool previousIsRadius = true;
  bool currentIsRadius = true;
  // Programmed position from which the next element is built; ElementShift is not added to it.
  double nextPosition[3] = {0, 0, 0};
  bool arcMade = false;
  CGeoArcData connection;
};

// Output may be null only when Collect is set, and the walk relies on this when it dereferences
// Output. The request is taken by value and outlives the walk, which keeps a reference to it.
bool ToolPathEvent::WriteLatheCyclePath(CyclePathRequest request) {
  if (request.State == nullptr || request.Events == nullptr ||
      (request.Collect == nullptr && request.Output == nullptr))
    return false;
  return LatheCycleWalk(*this, request).Walk();
}

// The start point is read into wrap before the state is shifted, since the closing pair needs the
// point where the group began.
LatheCycleWalk::LatheCycleWalk(ToolPathEvent& path, CyclePathRequest& request)
    : path(path),
      request(request),
      events(*request.Events),
      state(request.State->Clone()),
      wrap(state->GetStartPoint()),
      running(request.RunningPosition),
      tool(request.ToolPosition != nullptr ? *request.ToolPosition : localTool) {
  running[0] = wrap.x;
  running[1] = wrap.y;
  running[2] = wrap.z;
  running[3] = 0;
  state->Shift();
  events.ClearErrors();
  shortest = request.FineTolerance ? 0.00254 : GetGeoMinLength();
  nextPosition[0] = running[0];
  nextPosition[1] = running[1];
  nextPosition[2] = running[2];
}

bool LatheCycleWalk::Walk() {
  // i only grows, so the walk ends after at most LastEvent - FirstEvent + 1 pairs.
  for (int i = request.FirstEvent; i <= request.LastEvent;) {
    ToolPathEvent* event = EventAt(events, i);
    if (event == nullptr) return false;
    // WriteCorner can advance i past a dropped element, so the index the pair started with is kept
    // for the tests on the first event.
    const int pairIndex = i;
    const bool isLast = i == request.LastEvent;
    if (!BuildPair(i, *event, isLast)) return false;
    Corner corner;
    if (!MakeCorner(isLast, corner)) return false;
    if (request.Collect == nullptr) ToolPathEvent::WriteEventComment(*request.Output, *event);
    const double firstDrop = pairIndex == request.FirstEvent ? request.ElementShift.y : 0.0;
    bool cornerWritten = false;
    if (corner.made && corner.element != nullptr && !WriteCorner(i, pairIndex, firstDrop, corner, cornerWritten))
      return false;
    // Also reached when WriteCorner gave the corner up: it has then put both elements back, and
    // the previous one is written without a corner.
    if (!cornerWritten && !WritePrevious(pairIndex, firstDrop)) return false;
    // Tests i again rather than isLast, because skipping a short element may have brought i to the
    // last event. It has to come before previous is replaced, as the retract reads its direction.
    if (i == request.LastEvent && request.Retract) RetractAtLast();
    previous = std::move(current);
    previousCorner = currentCorner;
    previousIsRadius = currentIsRadius;
    state->Shift();
    ++i;
  }
  if (request.FinalState != nullptr) request.FinalState->Assign(*state);
  return true;
}

// Only the first pair builds two elements; later pairs take over current as previous. For the last
// event the partner is the group's first event, built again from the starting point.
bool LatheCycleWalk::BuildPair(int i, ToolPathEvent& event, bool isLast) {
  event.SetEventNumber(i + 1);
  event.ComputeStates(*state);
  if (!previous) {
    if (!Build(event, running, previousCorner, true, previous)) return false;
    nextPosition[0] = running[0];
    nextPosition[1] = running[1];
    nextPosition[2] = running[2];
    previousIsRadius = event.IsCornerRadius();
  }
  if (isLast) {
    nextPosition[0] = wrap.x;
    nextPosition[1] = wrap.y;
    nextPosition[2] = wrap.z;
  }
  ToolPathEvent* nextEvent = EventAt(events, isLast ? request.FirstEvent : i + 1);
  if (nextEvent == nullptr) return false;
  if (!Build(*nextEvent, nextPosition, currentCorner, true, current)) return false;
  currentIsRadius = nextEvent->IsCornerRadius();

  // A last element that runs in both x and y gets a partner shrunk to a point at its own end, in
  // place of the group's first element, so it is not offset towards the beginning of the profile.
  // A run of (5, 0) keeps the first element as partner.
  if (isLast && request.Side != 0) {
    const CGeoVector run = previous->GetEndPoint() - previous->GetStartPoint();
    if (std::fabs(run.x) > GetGeoCoarseTolerance() && std::fabs(run.y) > GetGeoCoarseTolerance()) {
      current->SetStartPoint(previous->GetEndPoint());
      current->SetEndPoint(previous->GetEndPoint());
    }
  }
  return true;
}

// The copies are taken before the corner is made, and the lengths are measured afterwards, when
// the corner may have used up a line. The last pair gets no corner, which also guarantees that i
// can still be advanced by one in SkipShortCurrent.
bool LatheCycleWalk::MakeCorner(bool isLast, Corner& corner) {
  if (!(previousCorner > 0)) return true;
  corner.previousCopy = previous->Clone();
  corner.currentCopy = current->Clone();
  if (isLast) return true;
  if (previousIsRadius) {
    if (!ToolPathEvent::FilletContourCorner(*previous, *current, previousCorner, corner.fillet, corner.made)) {
      path.ReportMessage(kCornerRadiusFailedMessage);
      return false;
    }
    corner.element = &corner.fillet;
  } else {
    if (!ToolPathEvent::ChamferContourCorner(*previous, *current, previousCorner, corner.chamfer, corner.made)) {
      path.ReportMessage(kChamferFailedMessage);
      return false;
    }
    corner.element = &corner.chamfer;
  }
  corner.keepPrevious = !IsLineNoLongerThan(*previous, shortest);
  corner.keepCurrent = !IsLineNoLongerThan(*current, shortest);
  return true;
}

// Offsets previous towards the corner, then the corner towards current. When previous is too short
// to keep, the corner is written first and takes over the approach of the first pair.
bool LatheCycleWalk::WriteCorner(int& i, int pairIndex, double firstDrop, Corner& corner, bool& cornerWritten) {
  const OffsetSide side = OffsetSideOfSign(request.Side);
  bool previousWritten = false;
  if (corner.keepPrevious) {
    if (ToolPathEvent::OffsetElementToNext(*previous, *corner.element, request.Offset, side, connection, arcMade) == 1) {
      WriteElement(*previous, pairIndex == request.FirstEvent, firstDrop);
      previousWritten = true;
      if (arcMade) Emit(connection);
    } else {
      // The corner cannot be joined: it is left out and the elements meet as programmed.
      previous = std::move(corner.previousCopy);
      current = std::move(corner.currentCopy);
      return true;
    }
  }
  if (!corner.keepCurrent && !SkipShortCurrent(i)) return false;
  if (ToolPathEvent::OffsetElementToNext(*corner.element, *current, request.Offset, side, connection, arcMade) != 1) {
    path.ReportMessage(kOffsetFailedMessage);
    return false;
  }
  WriteElement(*corner.element, !previousWritten && pairIndex == request.FirstEvent, firstDrop);
  if (arcMade) Emit(connection);
  cornerWritten = true;
  return true;
}

// With i = 3 and event 4 too short, i becomes 4 and current becomes the element of event 5; the
// loop's own increment then reaches 5, in step with previous. The position still includes the
// dropped element, so event 5 starts in the right place.
bool LatheCycleWalk::SkipShortCurrent(int& i) {
  ++i;
  ToolPathEvent* following = i + 1 < events.Count() ? EventAt(events, i + 1) : nullptr;
  if (following == nullptr || following->GetTypeCode() == kCyclePositionEvent) {
    // Nothing follows to offset towards, so a distant line with no corner stands in as the
    // partner.
    current = std::make_unique<CGeoLine>(CGeoPoint(10000, 10000, 0), CGeoPoint(10000, 10001, 0));
    currentCorner = 0;
    currentIsRadius = false;
  } else {
    if (!Build(*following, nextPosition, currentCorner, false, current)) return false;
    currentIsRadius = following->IsCornerRadius();
  }
  // The loop ends after this pair, so BuildPair will not visit the last event; its number and
  // states are set here.
  if (i == request.LastEvent) {
    ToolPathEvent* lastEvent = EventAt(events, i);
    if (lastEvent == nullptr) return false;
    lastEvent->SetEventNumber(i + 1);
    lastEvent->ComputeStates(*state);
  }
  return true;
}

bool LatheCycleWalk::WritePrevious(int pairIndex, double firstDrop) {
  const OffsetSide side = OffsetSideOfSign(request.Side);
  if (ToolPathEvent::OffsetElementToNext(*previous, *current, request.Offset, side, connection, arcMade) != 1) {
    path.ReportMessage(kOffsetFailedMessage);
    return false;
  }
  // The tool position is kept up to date only when moves are written, so the test is skipped when
  // collecting. Example: with the tool at (5, 0), an element from (8, 0) to (6, 0) gives (-2, 0) ·
  // (1, 0) = -2 and fails, while a tool at (10, 0) gives 8 and passes.
  if (request.Collect == nullptr && pairIndex > request.FirstEvent) {
    const CGeoVector along = previous->GetEndPoint() - previous->GetStartPoint();
    const CGeoVector fromTool = previous->GetEndPoint() - tool;
    // The element would run back towards the tool.
    if (along.Dot(fromTool) < 0) return false;
  }
  WriteElement(*previous, pairIndex == request.FirstEvent, firstDrop);
  // After the last event no further element is written, so an arc leading to its partner is left
  // out.
  if (arcMade && pairIndex != request.LastEvent) Emit(connection);
  return true;
}

// An element whose chord has no direction gives no retract. The tool position moves even without
// an Output.
void LatheCycleWalk::RetractAtLast() {
  CGeoVector along = previous->GetEndPoint() - previous->GetStartPoint();
  if (!along.Normalize()) return;
  const double length = RetractLengthFor(along, request.RetractDirection, request.RetractLength);
  tool.x += length * request.RetractDirection.x;
  tool.y += length * request.RetractDirection.y;
  if (request.Output != nullptr) path.WriteRapidMove(*state, *request.Output, tool.x, tool.y, 0);
}

// The arc is compared with its event before the shift is added, while both are still in programmed
// coordinates.
bool LatheCycleWalk::Build(ToolPathEvent& event, double* position, double& corner, bool check,
                           std::unique_ptr<CGeoElement>& out) {
  out = event.MakeContourElement(corner, position);
  if (!out) return false;
  if (check && out->IsArc() && !event.MatchesElement(*out)) {
    path.ReportMessage(event, kArcDoesNotFitMessage, 2);
    return false;
  }
  out->Translate(request.ElementShift);
  return true;
}

// Hands over the address of tool, so the end of one element is known when the next is checked or
// the retract is made.
void LatheCycleWalk::WriteElement(CGeoElement& element, bool first, double drop) {
  path.WriteCycleElement({&element, request.State, request.Output, first, request.Approach, request.Feed,
                          request.Collect, &tool, {request.ClearanceValues[0], request.ClearanceValues[1]},
                          request.RetractLength, request.RetractDirection, drop});
}

void LatheCycleWalk::Emit(const CGeoArcData& arc) {
  path.EmitConnectingArc(*request.State, request.Output, request.Feed, arc, request.Collect);
}
