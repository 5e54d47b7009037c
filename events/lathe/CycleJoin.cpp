// Where the roughing cycle's closing chain meets the profile once the profile is offset by the tool
// radius and the allowance: the chain is cut back or lengthened to the offset profile, so that the
// region between the two stays closed.

#include <cmath>

#include "events/lathe/CyclePlanning.h"
#include "framework/EventList.h"
#include "geometry/GeoLine.h"
#include "geometry/toolpaths/ContourAccess.h"

namespace lathecycle {

namespace {
constexpr double kSmallRadius = 0.0001;

CGeoVector DirectionAt(const CGeoElement& element, double t) {
  CGeoVector v;
  element.TangentAt(v, t);
  v.Normalize();
  return v;
}

// The crossings of two elements: their count and the parameters on each.
struct Crossing {
  int count = 0;
  double onFirst[GeoIntersectionCapacity];
  double onSecond[GeoIntersectionCapacity];
};
Crossing Cross(const CGeoElement& a, const CGeoElement& b) {
  Crossing c;
  if (!a.Intersect(b, c.count, c.onFirst, c.onSecond)) c.count = 0;
  return c;
}

// Where the two elements cross, the first ends and the second starts at the first crossing; false
// when they do not cross.
bool MeetAtCrossing(CGeoElement& ending, CGeoElement& starting) {
  const Crossing c = Cross(ending, starting);
  if (c.count == 0) return false;
  const CGeoPoint meet = PointOf(ending, c.onFirst[0]);
  ending.SetEndPoint(meet);
  starting.SetStartPoint(meet);
  return true;
}

// A probe of length 6 r centred on the point, along X (the radius) or along Z.
CGeoLine Probe(const CGeoPoint& at, double r, bool alongX) {
  const double h = 3 * std::fabs(r);
  if (alongX) return CGeoLine(CGeoPoint(at.x - h, at.y, 0), CGeoPoint(at.x + h, at.y, 0));
  return CGeoLine(CGeoPoint(at.x, at.y - h, 0), CGeoPoint(at.x, at.y + h, 0));
}

// The probes in order against the element: the first that crosses it gives the crossing. -1: a
// probe crossed twice; 0: none crossed; 1: the point.
int ProbeCrossing(const CGeoPoint& at, double r, const CGeoElement& element, bool xFirst, CGeoPoint& point) {
  for (bool alongX : {xFirst, !xFirst}) {
    const CGeoLine probe = Probe(at, r, alongX);
    const Crossing c = Cross(probe, element);
    if (c.count == 0) continue;
    if (c.count > 1) return -1;
    point = PointOf(probe, c.onFirst[0]);
    return 1;
  }
  return 0;
}

bool JoinAtProfileEnd(double r, EventList& profile, EventList& chain) {
  CGeoElement* last = LastElement(profile);
  CGeoElement* first = ElementAt(chain, 0);
  if (last == nullptr || first == nullptr) return true;
  if (MeetAtCrossing(*last, *first)) return true;
  if (DirectionAt(*last, 1).IsParallel(DirectionAt(*first, 0))) return true;
  const CGeoPoint end = last->GetEndPoint();
  CGeoPoint point;
  const int found = ProbeCrossing(end, r, *first, true, point);
  if (found < 0) return false;
  if (found == 0) return true;
  first->SetStartPoint(point);
  return AppendElement(profile, CGeoLine(end, point));
}

bool JoinAtProfileStart(double r, EventList& profile, EventList& chain) {
  CGeoElement* last = LastElement(chain);
  CGeoElement* first = ElementAt(profile, 0);
  if (last == nullptr || first == nullptr) return true;
  if (MeetAtCrossing(*last, *first)) return true;
  const CGeoPoint start = first->GetStartPoint();
  if (DirectionAt(*last, 1).IsParallel(DirectionAt(*first, 0))) {
    // Moved across by the gap, the chain's last element ends where the profile starts.
    last->Translate(start - last->GetEndPoint());
    const int n = chain.Count();
    if (n > 1) {
      const CGeoElement* before = ElementAt(chain, n - 2);
      CGeoElement* moved = ElementAt(chain, n - 1);
      if (before == nullptr || moved == nullptr) return true;
      const CGeoLine bridge(before->GetEndPoint(), moved->GetStartPoint());
      return InsertElement(chain, n - 1, bridge);
    }
    return true;
  }
  CGeoPoint point;
  const int found = ProbeCrossing(start, r, *last, false, point);
  if (found < 0) return false;
  if (found == 0) return true;
  last->SetEndPoint(point);
  return InsertElement(profile, 0, CGeoLine(point, start));
}
}  // namespace

bool InsertElement(EventList& contour, int index, const CGeoElement& element) {
  if (index >= contour.Count()) return AppendElement(contour, element);
  contour.ClearErrors();
  if (!contour.SeekTo(index)) return false;
  return contour.InsertBeforeCurrent(element);
}

bool JoinChainToProfile(double r, EventList& profile, EventList& chain) {
  if (std::fabs(r) < kSmallRadius) return true;
  return JoinAtProfileEnd(r, profile, chain) && JoinAtProfileStart(r, profile, chain);
}

bool CrossesContour(const CGeoLine& line, EventList& contour) {
  for (int i = 0; i < contour.Count(); ++i) {
    const CGeoElement* element = ElementAt(contour, i);
    if (element == nullptr) continue;
    const Crossing c = Cross(*element, line);
    // The line's own start lies on the contour where a cut ends: that is no crossing.
    for (int k = 0; k < c.count; ++k)
      if (c.onFirst[k] > kEndParameter && c.onFirst[k] < 1 - kEndParameter && c.onSecond[k] > kEndParameter)
        return true;
  }
  return false;
}

bool RemoveContourNotches(EventList& chain, int side, double length) {
  for (int i = 0; i + 1 < chain.Count();) {
    const CGeoElement* element = ElementAt(chain, i);
    const CGeoElement* next = ElementAt(chain, i + 1);
    if (element == nullptr || next == nullptr) return false;
    CGeoVector u = element->GetEndPoint() - element->GetStartPoint();
    CGeoVector v = next->GetEndPoint() - next->GetStartPoint();
    u.Normalize();
    v.Normalize();
    const double turn = u.x * v.y - u.y * v.x;
    const bool towardsSide = (turn > 0 && side != 1) || (turn <= 0 && side != -1);
    if (element->GetLength() > length || !towardsSide || i == 0) {
      ++i;
      continue;
    }
    // The element after starts where the one before ends, over the notch.
    chain.ClearErrors();
    if (!chain.SeekTo(i) || !chain.RemoveCurrent()) return false;
    const CGeoElement* before = ElementAt(chain, i - 1);
    CGeoElement* after = ElementAt(chain, i);
    if (before == nullptr || after == nullptr) return false;
    after->SetStartPoint(before->GetEndPoint());
  }
  return true;
}

}  // namespace lathecycle
