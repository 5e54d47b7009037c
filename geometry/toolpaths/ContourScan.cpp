#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/GeoArc.h"
#include "geometry/GeoTolerance.h"
#include "geometry/toolpaths/ContourAccess.h"

namespace {

// Twice the signed area term of one chord; the reference height cancels on a closed contour.
double ChordTerm(const CGeoPoint& start, const CGeoPoint& end, double referenceY) {
  return (start.x - end.x) * ((start.y + end.y) / 2 - referenceY);
}

// A disc holding every point at which an intersection of two level elements can report a crossing on
// the element, tolerances included: a line within half its length of its middle; an arc within its arc
// length of its start (measured by the longer of its sweeps, its angles allowed past its ends) or within
// its radius of its centre, widened by the gap of a near miss that the circle reports as a touch. Not
// known for other elements, which are always intersected.
struct ReachDisc {
  double x = 0, y = 0, radius = 0;
  bool known = false;
};

ReachDisc ReachOf(const CGeoElement& element, double tol) {
  const double slack = 4 * tol;
  if (!element.IsLevel()) return {};
  const CGeoPoint& start = element.GetStartPoint();
  if (element.IsLine()) {
    const CGeoPoint& end = element.GetEndPoint();
    const double half = std::hypot(end.x - start.x, end.y - start.y) / 2;
    if (!std::isfinite(half)) return {};
    return {(start.x + end.x) / 2, (start.y + end.y) / 2, half + slack, true};
  }
  if (!element.IsArc()) return {};
  const CGeoArc& arc = static_cast<const CGeoArc&>(element);
  const double r = arc.GetRadiusFromPoints();
  if (!(r > tol) || !std::isfinite(r)) return {};
  double span = arc.GetSweepAngle();
  NormalizeAnglePositive(span);
  const double sweep = std::max({std::fabs(span), std::fabs(arc.GetSweepAngle()), std::fabs(arc.GetNormalizedSweep())});
  const double nearMiss = tol / (4 * r);
  const double alongArc = r * (sweep * (1 + tol) + tol);
  if (!std::isfinite(alongArc)) return {};
  if (alongArc < r) return {start.x, start.y, alongArc + nearMiss + slack, true};
  const CGeoPoint& center = arc.GetCenterPoint();
  return {center.x, center.y, r + nearMiss + slack, true};
}

// Two elements whose discs lie apart cannot cross: their intersection is not worked out.
bool ClearlyApart(const ReachDisc& a, const ReachDisc& b) {
  if (!a.known || !b.known) return false;
  const double reach = a.radius + b.radius;
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy > reach * reach;
}

}  // namespace

bool ToolPathEvent::ScanContourEvents(int first, const ToolPathState& state, int& lastIndex,
                                      double& minX, double& minY, double& maxX, double& maxY,
                                      int& counterClockwise, bool& open,
                                      double lastElementStart[3], EventList& events) {
  minX = minY = 10000000.0;
  maxX = maxY = -10000000.0;
  double area = 0;
  int arcDirection = 0;
  // The run begins where its start event leaves the tool; incremental elements count from there.
  const CGeoPoint origin = state.GetStartPoint();
  double position[3] = {origin.x, origin.y, origin.z};
  std::unique_ptr<CGeoElement> previous;
  const int count = events.Count();
  for (int k = first; k >= 0 && k < count; ++k) {
    ToolPathEvent* event = EventAt(events, k);
    if (event == nullptr) return false;
    if (!event->IsContourElement()) {
      lastIndex = k - 1;
      break;
    }
    double corner = 0;
    if (!previous) previous = event->MakeContourElement(corner, position);
    ToolPathEvent* following = k + 1 < count ? EventAt(events, k + 1) : nullptr;
    const bool wraps = following == nullptr || !following->IsContourElement();
    if (wraps) following = EventAt(events, first);
    if (following == nullptr) return false;
    // The first element again, from the run's start, to judge whether the contour closes.
    double fromOrigin[3] = {origin.x, origin.y, origin.z};
    std::unique_ptr<CGeoElement> next = following->MakeContourElement(corner, wraps ? fromOrigin : position);
    if (!previous || !next) return false;
    open = !(PointDistance(previous->GetEndPoint(), next->GetStartPoint()) < GetGeoMinLength());
    area += ChordTerm(previous->GetStartPoint(), previous->GetEndPoint(), -250);
    CGeoBox box;
    previous->GetBox(box);
    minX = std::min(minX, box.values[0]);
    maxX = std::max(maxX, box.values[1]);
    minY = std::min(minY, box.values[2]);
    maxY = std::max(maxY, box.values[3]);
    if (previous->IsArc()) arcDirection = static_cast<const CGeoArc&>(*previous).GetDirection();
    const CGeoPoint& start = previous->GetStartPoint();
    lastElementStart[0] = start.x;
    lastElementStart[1] = start.y;
    lastElementStart[2] = start.z;
    previous = std::move(next);
  }
  counterClockwise = area > 0 ? 1 : (area < 0 ? 0 : arcDirection);
  return true;
}

bool ToolPathEvent::CheckContourCrossings(EventList& contour) {
  const int n = contour.Count();
  if (n <= 4) return true;
  const int offsets[10] = {-5, -4, -3, -2, -1, 5, 4, 3, 2, 1};
  const double tol = GetGeoTolerance();
  // Every pass of a pocket is checked: the elements' reach is found once, and the pairs that lie apart,
  // most of them on a fine contour, are passed over.
  std::vector<const CGeoElement*> elements(n);
  std::vector<ReachDisc> reach(n);
  for (int i = 0; i < n; ++i) {
    elements[i] = ElementAt(contour, i);
    if (elements[i] == nullptr) return false;
    reach[i] = ReachOf(*elements[i], tol);
  }
  for (int i = 0; i < n; ++i) {
    const CGeoElement* e = elements[i];
    for (int offset : offsets) {
      const int j = ((i + offset) % n + n) % n;
      if (j == i || ClearlyApart(reach[i], reach[j])) continue;
      const CGeoElement* g = elements[j];
      int hits = 0;
      double onE[GeoIntersectionCapacity];
      double onG[GeoIntersectionCapacity];
      if (!e->Intersect(*g, hits, onE, onG)) continue;
      if (hits >= 2) return false;
      const CGeoPoint s = PointOf(*g, onG[0]);
      const bool atEnd = PointDistance(s, e->GetStartPoint()) < tol ||
                         PointDistance(s, e->GetEndPoint()) < tol ||
                         PointDistance(s, g->GetStartPoint()) < tol ||
                         PointDistance(s, g->GetEndPoint()) < tol;
      if (!atEnd) return false;
    }
  }
  return true;
}

bool ToolPathEvent::GetContourDirection(int& counterClockwise, EventList& contour,
                                        double referenceY) {
  double sum = 0;
  for (int i = 0; i < contour.Count(); ++i) {
    const CGeoElement* element = ElementAt(contour, i);
    if (element == nullptr) return false;
    if (element->IsArc()) {
      const CGeoPoint middle = PointOf(*element, 0.5);
      sum += ChordTerm(element->GetStartPoint(), middle, referenceY);
      sum += ChordTerm(middle, element->GetEndPoint(), referenceY);
    } else {
      sum += ChordTerm(element->GetStartPoint(), element->GetEndPoint(), referenceY);
    }
  }
  counterClockwise = sum >= 0 ? 1 : 0;
  return true;
}
