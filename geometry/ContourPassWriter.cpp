// Passes along contours: the entry of a pass, one pass along a contour, a lap around a closed
// contour from where a ray meets it, and a lap along the joined boundary of two contours.

#include <cmath>

#include "geometry/GeoArc.h"
#include "geometry/GeoLine.h"
#include "geometry/GeoTolerance.h"
#include "geometry/ToolPathMessages.h"
#include "geometry/toolpaths/ContourAccess.h"

namespace {

// A walk that cannot come back to its start is refused with the message of a path that cannot
// be built.

// True when start lies, seen from point, in the direction (both taken in XY).
bool LiesAlong(const CGeoPoint& point, const CGeoPoint& start, const CGeoVector& direction) {
  CGeoVector toStart(start.x - point.x, start.y - point.y, 0);
  // A start that coincides with point has no direction and does not count as lying along the ray.
  if (!toStart.Normalize()) return false;
  CGeoVector along(direction.x, direction.y, 0);
  along.Normalize();
  // Unit vectors are compared, so a start exactly behind the point does not match.
  return toStart.IsNear(along);
}

// The ray is 500 times as long as direction. Callers normalize the direction first, so a contour
// more than 500 units away is not met.
void MakeRay(EventList& ray, const CGeoPoint& from, const CGeoVector& direction) {
  const CGeoPoint to(from.x + 500 * direction.x, from.y + 500 * direction.y, from.z);
  AppendElement(ray, CGeoLine(from, to));
}

}  // namespace

// Bridges the gap from the current position if there is one, then writes the element flattened to
// depth. Skipped and Written both let a lap go on; Failed comes only from a half circle that could
// not be written.
ToolPathEvent::ElementWrite ToolPathEvent::WriteElementAtDepth(
    ToolPathState& state, std::string& out, double depth, double feed, CGeoElement& element,
    EventList* collect, int side, bool link) {
  if (element.IsDegenerate() || (!element.IsLine() && !element.IsArc()))
    return ElementWrite::Skipped;
  // When collecting, the element is stored at its own height and neither the output nor the
  // position changes.
  if (collect != nullptr) {
    AppendElement(*collect, element);
    return ElementWrite::Written;
  }
  const CGeoPoint start = AtHeight(element.GetStartPoint(), depth);
  const CGeoPoint current = state.GetCurrentPosition();
  if (!PointsNear(start, current)) {
    if (link) {
      if (!WriteHalfCircle(state, out, side, current.x, current.y, depth, start.x, start.y, depth,
                           0, feed, 0))
        return ElementWrite::Failed;
    } else {
      WriteFeedMoveTo(state, out, feed, start, 0);
    }
  }
  if (element.IsLine()) {
    WriteFeedMoveTo(state, out, feed, AtHeight(element.GetEndPoint(), depth), 0);
  } else {
    CGeoArcData arc;
    element.GetArcData(arc);
    // All three heights are set, so the arc stays in the plane at depth whatever height the
    // contour was drawn at.
    arc.start[2] = arc.end[2] = arc.center[2] = depth;
    WriteArcMove(state, out, feed, arc, 0);
  }
  return ElementWrite::Written;
}

bool ToolPathEvent::WriteContourElement(ToolPathState& state, std::string& out, double depth,
                                        double feed, CGeoElement& element, EventList* collect,
                                        int side, bool link) {
  // A skipped element and a failed one both give false here; callers that must tell them apart use
  // WriteElementAtDepth.
  return WriteElementAtDepth(state, out, depth, feed, element, collect, side, link) ==
         ElementWrite::Written;
}

bool ToolPathEvent::WriteContourPass(ToolPathState& state, std::string& out, double depth,
                                     double feed, EventList& contour) {
  for (int i = 0; i < contour.Count(); ++i) {
    CGeoElement* element = ElementAt(contour, i);
    if (element == nullptr) break;
    if (element->IsDegenerate()) continue;
    const CGeoPoint start = AtHeight(element->GetStartPoint(), depth);
    // The rapid is written only while out is still empty. If text is already there, the gap to the
    // element's start is fed across by WriteElementAtDepth.
    if (out.empty()) WriteRapidMove(state, out, start.x, start.y, start.z);
    // The result can be ignored because without a link the write cannot fail.
    WriteElementAtDepth(state, out, depth, feed, *element, nullptr, 0, false);
  }
  return true;
}

// Brings the tool to the start of the contour's first element at depth. Returns 0 when done, -1
// when there is no first element, or the message number when the ramp does not fit; the move above
// the entry has been written by then.
int ToolPathEvent::WritePassEntry(ToolPathState& state, std::string& out, double rapidZ,
                                  double depth, double feed, bool ramp, double rampLength,
                                  EventList& contour, bool& first) {
  const CGeoElement* element = contour.Count() > 0 ? ElementAt(contour, 0) : nullptr;
  if (element == nullptr) return -1;
  const CGeoPoint entry = AtHeight(element->GetStartPoint(), depth);
  CGeoPoint toward = AtHeight(element->GetEndPoint(), depth);
  if (element->IsArc()) {
    CGeoVector tangent;
    element->TangentAt(tangent, 0);
    tangent.Normalize();
    // An arc gives no straight line to ramp along, so the ramp follows its starting tangent. With
    // a ramp length of 5, entry (0,0) and tangent (1,0), toward is (20,0) and the room is 20.
    toward = CGeoPoint(entry.x + 4 * rampLength * tangent.x, entry.y + 4 * rampLength * tangent.y,
                       depth);
  }
  if (first) {
    WriteApproachMove(state, out, rapidZ, feed, entry.x, entry.y, rapidZ, 0);
    // The flag belongs to the caller: the first entry takes the approach move, and later ones go
    // by rapid.
    first = false;
  } else {
    WriteRapidMove(state, out, entry.x, entry.y, rapidZ);
  }
  if (!ramp) {
    WriteFeedMove(state, out, feed, entry.x, entry.y, depth, 0);
    return 0;
  }
  // For a line the room is its own length in XY.
  const double room = std::hypot(toward.x - entry.x, toward.y - entry.y);
  if (!WriteZigZagRamp(state, out, feed, entry.x, entry.y, rapidZ, depth, rampLength, toward.x,
                       toward.y, room))
    return kNoRoomToRampMessage;
  return 0;
}

// With useRay, point and direction are the ray to start from, and point becomes the lap's start.
// Without it, the contour is written in list order and both are set from its first element.
bool ToolPathEvent::WriteLapFromRay(ToolPathState& state, std::string& out, double depth,
                                    double feed, EventList& contour, CGeoPoint& point,
                                    bool turnRight, CGeoVector& direction, bool useRay, bool link,
                                    int side, EventList* collect) {
  // Kept because point is overwritten below, while the closing link must lead back to where the
  // caller stood.
  const CGeoPoint origin = point;
  if (useRay) {
    direction.Normalize();
    EventList ray;
    MakeRay(ray, point, direction);
    EventList lap;
    // Splitting a copy makes the place where the ray meets the contour the start of an element,
    // and the caller's contour is left whole.
    CopyContourAndSplit(contour, &lap, ray);
    const int n = lap.Count();
    if (n == 0) return false;
    // If no element starts along the ray, the lap begins at the first element.
    int start = 0;
    for (int i = 0; i < n; ++i) {
      const CGeoElement* element = ElementAt(lap, i);
      if (element != nullptr && LiesAlong(point, element->GetStartPoint(), direction)) {
        start = i;
        break;
      }
    }
    // One pass over the lap's elements: a contour that does not lead back to the lap's start
    // fails instead of being walked for ever.
    bool closed = false;
    for (int k = 0; k < n && !closed; ++k) {
      CGeoElement* element = ElementAt(lap, (start + k) % n);
      if (element == nullptr) break;
      if (WriteElementAtDepth(state, out, depth, feed, *element, collect, side, link) ==
          ElementWrite::Failed)
        return false;
      // The lap's start is fixed with its first element, and the test below compares each
      // element's end with it.
      if (k == 0) point = element->GetStartPoint();
      closed = PointsNear(element->GetEndPoint(), point);
    }
    if (!closed) {
      ReportMessage(kOffsetFailedMessage);
      return false;
    }
  } else {
    for (int i = 0; i < contour.Count(); ++i) {
      CGeoElement* element = ElementAt(contour, i);
      if (element == nullptr) break;
      if (WriteElementAtDepth(state, out, depth, feed, *element, collect, side, link) ==
          ElementWrite::Failed)
        return false;
      if (i != 0) continue;
      point = element->GetStartPoint();
      CGeoVector d;
      if (element->IsArc()) {
        element->TangentAt(d, 0);
        d.Normalize();
      } else {
        d = element->GetEndPoint() - element->GetStartPoint();
      }
      // The direction is square to the contour at its start: for d = (1,0), (0,-1) when turning
      // right and (0,1) otherwise. For a line it has the line's length, not 1.
      direction = turnRight ? CGeoVector(d.y, -d.x, 0) : CGeoVector(-d.y, d.x, 0);
    }
  }
  // Collected elements get no link, since nothing was written that would need a way back.
  if (link && collect == nullptr) {
    if (!WriteHalfCircle(state, out, side, point.x, point.y, depth, origin.x, origin.y, depth, 0,
                         feed, 0))
      return false;
    point = origin;
  }
  return true;
}

// Starts where the ray first meets either contour and follows their joined boundary, changing
// contour where elements end and start at the same point. The contours must already be split where
// they cross, as only element ends are compared.
bool ToolPathEvent::WriteLapOfTwoContours(ToolPathState& state, std::string& out, double depth,
                                          double feed, EventList& first, EventList& second,
                                          const CGeoPoint& point, CGeoVector direction,
                                          EventList* collect) {
  if (first.Count() == 0 || second.Count() == 0) return false;
  direction.Normalize();
  EventList ray;
  MakeRay(ray, point, direction);
  EventList splitSecond;
  // The second contour is split in a copy, or used as it is when the ray does not cut it. The
  // first is split in place, so the caller's list may come back with more elements.
  EventList& other = CopyContourAndSplit(second, &splitSecond, ray) ? splitSecond : second;
  SplitContoursAtIntersections(first, ray);

  const auto findHit = [&](EventList& contour, bool skipDegenerate) {
    for (int i = 0; i < contour.Count(); ++i) {
      const CGeoElement* element = ElementAt(contour, i);
      if (element == nullptr) break;
      if (skipDegenerate && element->IsDegenerate()) continue;
      if (LiesAlong(point, element->GetStartPoint(), direction)) return i;
    }
    return -1;
  };
  const int hitOther = findHit(other, false);
  // Degenerate elements of the first contour are passed over, so the lap does not start on an
  // excluded part; the other contour is searched without that test.
  const int hitFirst = findHit(first, true);
  if (hitOther < 0 && hitFirst < 0) return false;
  bool onFirst = hitFirst >= 0;
  if (onFirst && hitOther >= 0) {
    const double toFirst = PointDistance(point, ElementAt(first, hitFirst)->GetStartPoint());
    const double toOther = PointDistance(point, ElementAt(other, hitOther)->GetStartPoint());
    // The nearer hit wins, and the first contour wins a tie.
    onFirst = !(toFirst > toOther);
  }
  int index = onFirst ? hitFirst : hitOther;
  const CGeoElement* startElement = ElementAt(onFirst ? first : other, index);
  if (startElement == nullptr) return false;
  const CGeoPoint lapStart = startElement->GetStartPoint();
  const CGeoPoint lapFirstEnd = startElement->GetEndPoint();

  // Index of the first element of contour that starts near p, -1 when none does.
  const auto startingAt = [](EventList& contour, const CGeoPoint& p, bool skipDegenerate) {
    for (int i = 0; i < contour.Count(); ++i) {
      const CGeoElement* element = ElementAt(contour, i);
      if (element == nullptr) break;
      if (skipDegenerate && element->IsDegenerate()) continue;
      if (PointsNear(element->GetStartPoint(), p)) return i;
    }
    return -1;
  };
  for (int step = 0; step < 1000; ++step) {
    EventList& walked = onFirst ? first : other;
    CGeoElement* element = ElementAt(walked, index);
    if (element == nullptr) break;
    if (WriteElementAtDepth(state, out, depth, feed, *element, collect, 0, false) ==
        ElementWrite::Failed)
      return false;
    const CGeoPoint end = element->GetEndPoint();
    // The lap is also closed when it comes to the end of its first element, which catches a return
    // by another element than the one that led to the start.
    if (PointsNear(end, lapStart) || (step > 0 && PointsNear(end, lapFirstEnd))) return true;
    // The first contour takes precedence: wherever one of its elements that is not degenerate
    // starts, the walk is on it. If already there, it takes the next index, not the one found.
    const int onA = startingAt(first, end, true);
    if (onA >= 0) {
      index = onFirst ? (index + 1) % first.Count() : onA;
      onFirst = true;
    } else if (!onFirst) {
      index = (index + 1) % other.Count();
    } else {
      // No usable element of the first contour starts here, so the walk goes over to the other
      // one. If none starts there either, the boundary is broken and the lap fails.
      index = startingAt(other, end, false);
      onFirst = false;
      if (index < 0) break;
    }
  }
  // Reached on a broken boundary or after 1000 elements without closing. Moves written up to then
  // stay in out.
  ReportMessage(kOffsetFailedMessage);
  return false;
}
