/*
 * Walks a range of contour events and produces the offset path, either as moves in an output
 * string or as elements in a list. WriteContourPath holds a pair, an element and its successor,
 * rounds their corner if asked, and trims the first against the second through
 * OffsetElementToNext, which may also return a connecting arc. WriteContourElement then writes or
 * collects the result. A preparing round over the last and first events runs before anything is
 * written, because a closed path must begin where its last corner ends.
 */
#include <cmath>
#include <memory>

#include "geometry/GeoArc.h"
#include "geometry/GeoLine.h"
#include "geometry/GeoTolerance.h"
#include "geometry/ToolPathMessages.h"
#include "geometry/toolpaths/ContourAccess.h"

namespace {

bool IsShortLine(const CGeoElement& element) {
  // Arcs never count as short, however small, so only lines are dropped from a path.
  return element.IsLine() && element.GetLength() <= GetGeoCoarseTolerance();
}

void StorePoint(double* out, const CGeoPoint& point) {
  if (out == nullptr) return;
  out[0] = point.x;
  out[1] = point.y;
  out[2] = point.z;
}

// Offsets an element alone, when it does not meet its successor.
int OffsetAlone(CGeoElement& element, double distance, OffsetSide side) {
  if (element.IsLine()) {
    CGeoLineData record;
    record.SetFromElement(element);
    // The offset is made on a separate record, so a failure leaves the line as it was.
    if (!OffsetLineData(record, distance, side)) return 0;
    element.SetStartPoint(CGeoPoint(record.start));
    element.SetEndPoint(CGeoPoint(record.end));
    return 1;
  }
  if (!element.IsArc()) return 0;
  CGeoArc& arc = static_cast<CGeoArc&>(element);
  CGeoArcData record;
  record.SetFromElement(arc);
  if (!OffsetArcData(record, distance, side)) return 0;
  arc.start = CGeoPoint(record.start);
  arc.end = CGeoPoint(record.end);
  arc.center = CGeoPoint(record.center);
  arc.RecomputeRadius();
  // An inward offset can shrink an arc to nothing, which counts as failure. The arc has already
  // taken its new points by then.
  return arc.GetRadius() < GetGeoTolerance() ? 0 : 1;
}

}  // namespace

// Returns 0 on failure, 1 when the element was offset, and 2 when it was also shifted along its
// own direction to reach the corner. arcOut means something only when arcMade is true.
int ToolPathEvent::OffsetElementToNext(CGeoElement& element, const CGeoElement& next,
                                       double distance, OffsetSide side, CGeoArcData& arcOut,
                                       bool& arcMade) {
  arcMade = false;
  // The joining call takes its second element by non-const reference, so it works on a clone and
  // the caller's successor keeps its points for its own turn.
  std::unique_ptr<CGeoElement> copy = next.Clone();
  const double joinLimit = GetGeoCoarseTolerance();
  const bool joined = PointDistance(element.GetEndPoint(), next.GetStartPoint()) <= joinLimit;
  const bool nextUsable = PointDistance(copy->GetStartPoint(), copy->GetEndPoint()) > joinLimit;
  // With a gap between the two, or a successor whose ends coincide, there is no corner to trim
  // against.
  if (!joined || !nextUsable) return OffsetAlone(element, distance, side);

  bool made = false;
  // Only a line followed by a line, and shorter than the offset, needs the second attempt below; a
  // line of length 3 with distance 5 is such a case.
  if (!(element.IsLine() && copy->IsLine() && element.GetLength() < distance)) {
    const int result = FilletElementsChecked(element, *copy, distance, side, arcOut, made);
    arcMade = made;
    return result == 1 ? 1 : 0;
  }
  // A line shorter than the offset: its own offset may not reach the corner.
  const CGeoPoint start = element.GetStartPoint();
  const CGeoPoint end = element.GetEndPoint();
  const int first = FilletElementsChecked(element, *copy, distance, side, arcOut, made);
  // The first attempt stands if it made a connecting arc, or if the two lines are parallel and so
  // have no corner to reach. Otherwise it is discarded.
  if (first == 1 && made) {
    arcMade = true;
    return 1;
  }
  CGeoVector along = end - start;
  along.Normalize();
  // Taken from next and not from the clone, which the first attempt may have changed.
  CGeoVector nextAlong = next.GetEndPoint() - next.GetStartPoint();
  nextAlong.Normalize();
  if (along.IsParallel(nextAlong)) return first == 1 ? 1 : 0;
  made = false;
  arcOut = CGeoArcData();
  // The first attempt may have moved the element, so its flags and both points are restored before
  // trying again.
  element.ClearFlags();
  element.SetStartPoint(start);
  element.SetEndPoint(end);
  // Try again from a helper line twice the offset long that ends where the element ends; the
  // element then takes the helper's new end and keeps its own length.
  const double length = start.DistanceTo(end);
  // With distance 5 and a line from x = 0 to x = 3, the helper runs from x = -7 to x = 3, long
  // enough to be trimmed at the corner.
  CGeoLine helper(CGeoPoint(end.x - 2 * distance * along.x, end.y - 2 * distance * along.y,
                            end.z - 2 * distance * along.z),
                  end);
  copy = next.Clone();
  if (FilletElementsChecked(helper, *copy, distance, side, arcOut, made) != 1) return 0;
  arcMade = made;
  const CGeoPoint& newEnd = helper.GetEndPoint();
  element.SetEndPoint(newEnd);
  // The start follows the new end at the old length: length 3 along +X with a new end (1,5) gives
  // the start (-2,5). The start therefore need not lie where a plain offset would put it, and
  // result 2 tells the caller.
  element.SetStartPoint(CGeoPoint(newEnd.x - length * along.x, newEnd.y - length * along.y,
                                  newEnd.z - length * along.z));
  return 2;
}

void ToolPathEvent::WriteContourElement(CGeoElement& element, ToolPathState& state,
                                        std::string* output, bool first, bool approach,
                                        double clearanceZ, double plungeFeed, double cutFeed,
                                        EventList* collect) {
  if (collect != nullptr) {
    // Collecting takes precedence over writing. Each element is pulled to the end of the one
    // before it, so the list has no gaps, and the approach and feed moves are left out.
    if (const CGeoElement* last = LastElement(*collect)) element.SetStartPoint(last->GetEndPoint());
    AppendElement(*collect, element);
    return;
  }
  if (output == nullptr || (!element.IsLine() && !element.IsArc())) return;
  const CGeoPoint start = element.GetStartPoint();
  if (first) {
    if (approach) {
      WriteApproachMove(state, *output, clearanceZ, plungeFeed, start.x, start.y, start.z, 0);
    } else {
      const CGeoPoint machine = state.GetMachinePosition();
      // When the tool already stands over the start point, only height remains to travel, so the
      // plunge feed applies; otherwise the move crosses the plane at the cutting feed.
      const bool above = std::fabs(start.x - machine.x) <= 1e-05 &&
                         std::fabs(start.y - machine.y) <= 1e-05;
      WriteFeedMoveTo(state, *output, above ? plungeFeed : cutFeed, start, 0);
    }
  }
  if (element.IsLine()) {
    WriteFeedMoveTo(state, *output, cutFeed, element.GetEndPoint(), 0);
  } else {
    CGeoArcData arc;
    element.GetArcData(arc);
    WriteArcMove(state, *output, cutFeed, arc, 0);
  }
}

bool ToolPathEvent::FilletContourCorner(CGeoElement& previous, CGeoElement& current,
                                        double radius, CGeoArc& arcOut, bool& made) {
  CGeoArcData fillet;
  const int result = FilletElements(previous, current, radius, fillet, made);
  // Success without a fillet leaves arcOut untouched, so callers must test made before using the
  // arc.
  if (result == 1 && made) {
    previous.ClearFlags();
    current.ClearFlags();
    arcOut = CGeoArc(CGeoPoint(fillet.start), CGeoPoint(fillet.end), CGeoPoint(fillet.center),
                     fillet.direction);
  }
  return result == 1;
}

bool ToolPathEvent::ChamferContourCorner(CGeoElement& previous, CGeoElement& current,
                                         double length, CGeoLine& lineOut, bool& made) {
  CGeoLineData chamfer;
  const int result = ChamferElements(previous, current, length, chamfer, made);
  // As with the fillet, lineOut is set only when made is true, while the return value reports the
  // call's success alone.
  if (result == 1 && made) {
    previous.ClearFlags();
    current.ClearFlags();
    lineOut = CGeoLine(CGeoPoint(chamfer.start), CGeoPoint(chamfer.end));
  }
  return result == 1;
}

bool ToolPathEvent::WriteContourPath(ContourPathRequest request) {
  // An empty range succeeds before the pointers are looked at, so it needs neither state nor
  // output.
  if (request.FirstEvent > request.LastEvent) return true;
  if (request.State == nullptr || request.Events == nullptr ||
      (request.Collect == nullptr && request.Output == nullptr))
    return false;
  const auto fail = [&request](int number) {
    // Number 0 means failure without a message of its own and leaves the caller's error number as
    // it was.
    if (number != 0 && request.ErrorNumber != nullptr) *request.ErrorNumber = number;
    return false;
  };
  // A connection result: 0 fails, 2 (the element was moved back) fails only on request.
  const auto connectionFailure = [&request](int result) {
    if (result == 0) return kOffsetFailedMessage;
    if (result == 2 && request.FailOnLengthened) return 9219;
    return 0;
  };
  EventList& events = *request.Events;
  // The clone follows the events' states while the walk looks ahead; the caller's state advances
  // only with the moves written.
  const std::unique_ptr<ToolPathState> state = request.State->Clone();
  const CGeoPoint origin = state->GetStartPoint();
  double previousPosition[3] = {origin.x, origin.y, origin.z};
  double nextPosition[3] = {origin.x, origin.y, origin.z};
  state->Shift();
  events.ClearErrors();

  std::unique_ptr<CGeoElement> previous;
  std::unique_ptr<CGeoElement> current;
  double previousCorner = 0;
  double currentCorner = 0;
  CGeoArc fillet;
  CGeoArcData connection;
  bool closed = false;
  CGeoPoint closingPoint;
  // The walk starts at the last event, paired with the first. For events 2 to 4 the pairs are 4-2,
  // then 2-3, 3-4 and 4-2 again, and only the last three write.
  bool preparing = true;
  // i only grows, so the walk ends after at most LastEvent - FirstEvent + 2 pairs.
  for (int i = request.LastEvent; i <= request.LastEvent;) {
    ToolPathEvent* event = EventAt(events, i);
    if (event == nullptr) return fail(0);
    event->SetEventNumber(i + 1);
    event->ComputeStates(*state);
    event->SetDepth(request.Z);
    // Only the preparing round builds this element. Later rounds inherit it from the pair before,
    // keeping whatever that corner's fillet did to it.
    if (!previous) {
      double* from = preparing ? request.StartPosition : previousPosition;
      previous = event->MakeContourElement(previousCorner, from);
      if (!previous) return fail(0);
    }
    // i may advance below when a successor is dropped, so tests for the first and last element use
    // the index the pair began with.
    const int pairIndex = i;
    const int successor = (preparing || i == request.LastEvent) ? request.FirstEvent : i + 1;
    ToolPathEvent* nextEvent = EventAt(events, successor);
    if (nextEvent == nullptr) return fail(0);
    nextEvent->SetDepth(request.Z);
    current = nextEvent->MakeContourElement(currentCorner, nextPosition);
    if (!current) return fail(0);

    bool filletMade = false;
    bool arcMade = false;
    bool keepPrevious = true;
    bool keepCurrent = true;
    if (preparing)
      closed = PointDistance(previous->GetEndPoint(), current->GetStartPoint()) < GetGeoMinLength();
    // The corner belongs to the end of the previous element. After the last event there is a
    // corner only if the contour is closed, which the preparing round has just found out.
    if (previousCorner > 0 && (i != request.LastEvent || closed)) {
      if (!FilletContourCorner(*previous, *current, previousCorner, fillet, filletMade))
        return fail(kCornerRadiusFailedMessage);
      // A line the fillet has used up is left out, and the path passes straight to the fillet or
      // on from it.
      keepPrevious = !IsShortLine(*previous);
      keepCurrent = !IsShortLine(*current);
    }

    if (preparing) {
      if (closed) {
        // This trial offset is made for closingPoint alone: the last element and its fillet are
        // built anew when the walk reaches them.
        CGeoElement& from = filletMade ? static_cast<CGeoElement&>(fillet) : *previous;
        const int result = OffsetElementToNext(from, *current, request.Offset, OffsetSideOfSign(request.Side),
                                               connection, arcMade);
        if (const int number = connectionFailure(result)) return fail(number);
        closingPoint = arcMade ? CGeoPoint(connection.end) : from.GetEndPoint();
      }
    } else {
      if (request.Collect == nullptr) WriteEventComment(*request.Output, *event);
      const bool isFirst = pairIndex == request.FirstEvent;
      // Writes P connected to what follows it and records the path's end points.
      const auto writePrevious = [&](const CGeoElement& following) {
        // Offsetting comes before writing because it sets the element's end at the corner, and a
        // failure here stops before the element goes out. The connecting arc follows the element
        // it starts from.
        const int result = OffsetElementToNext(*previous, following, request.Offset,
                                               OffsetSideOfSign(request.Side), connection, arcMade);
        if (const int number = connectionFailure(result)) return number;
        // This must come after the offset, which sets the start on its own; a closed path then
        // begins exactly where its last corner ends.
        if (isFirst && closed) previous->SetStartPoint(closingPoint);
        WriteContourElement(*previous, *request.State, request.Output, isFirst, request.Approach,
                            request.ClearanceZ, request.PlungeFeed, request.CutFeed,
                            request.Collect);
        if (isFirst)
          StorePoint(request.FirstPoint, previous->GetStartPoint());
        else if (pairIndex == request.LastEvent)
          StorePoint(request.LastPoint, previous->GetEndPoint());
        if (arcMade)
          EmitConnectingArc(*request.State, request.Output, request.CutFeed, connection,
                            request.Collect);
        return 0;
      };
      if (filletMade) {
        if (keepPrevious) {
          if (const int number = writePrevious(fillet)) return fail(number);
        }
        // The first element is never dropped as a successor: the walk does not go past the
        // last event of the contour.
        if (!keepCurrent && i < request.LastEvent) {
          // If event 3 of 2 to 5 is used up by the fillet after event 2, i becomes 3, the fillet
          // is joined to event 4, and the next round starts with event 4 as the previous element.
          ++i;
          const int after = i == request.LastEvent ? request.FirstEvent : i + 1;
          ToolPathEvent* afterEvent = EventAt(events, after);
          if (afterEvent == nullptr) return fail(0);
          afterEvent->SetDepth(request.Z);
          current = afterEvent->MakeContourElement(currentCorner, nextPosition);
          if (!current) return fail(0);
        }
        const int result = OffsetElementToNext(fillet, *current, request.Offset, OffsetSideOfSign(request.Side),
                                               connection, arcMade);
        if (const int number = connectionFailure(result)) return fail(number);
        // When the first element was used up, the fillet opens the path and takes over the
        // approach and the recorded first point.
        const bool filletFirst = !keepPrevious && isFirst;
        WriteContourElement(fillet, *request.State, request.Output, filletFirst,
                            filletFirst && request.Approach, request.ClearanceZ,
                            request.PlungeFeed, request.CutFeed, request.Collect);
        if (filletFirst) StorePoint(request.FirstPoint, fillet.GetStartPoint());
        if (arcMade)
          EmitConnectingArc(*request.State, request.Output, request.CutFeed, connection,
                            request.Collect);
      } else if (keepPrevious && !IsShortLine(*previous)) {
        if (const int number = writePrevious(*current)) return fail(number);
      }
    }

    // The successor becomes the previous element together with its own corner value; the two must
    // move as a pair.
    previous = std::move(current);
    previousCorner = currentCorner;
    state->Shift();
    if (preparing) {
      // The first event's element is already in previous, so the writing walk begins with it at
      // FirstEvent.
      preparing = false;
      i = request.FirstEvent;
    } else {
      ++i;
    }
  }
  return true;
}
