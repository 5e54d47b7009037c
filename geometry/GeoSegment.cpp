/*
 * Intersects straight segments and measures distances to them. Intersect asks IntersectParams for
 * a parameter on each segment and turns the pair into a gap between the two points found. Below
 * that, SegmentClosestParameters treats the segments as endless lines, SegmentsIntersect checks
 * that the points it yields are near, and the range test then confines the hit to the segments.
 * BoxesOverlap is a cheaper test that can rule a pair out without solving for parameters.
 */
#include "geometry/GeoSegment.h"

#include <algorithm>
#include <cmath>

#include "geometry/GeoTolerance.h"

CGeoGap::CGeoGap(const CGeoPoint& from, const CGeoPoint& to)
    : from(from), to(to), length(from.DistanceTo(to)) {
  // A gap shorter than the zero tolerance counts as a single point.
  distinct = length >= GetGeoZeroTolerance() ? 1 : 0;
}

// Ends are compared in order, from with from and to with to, so direction counts.
bool CGeoGap::IsSameAs(const CGeoGap& other) const {
  return PointsNear(from, other.from) && PointsNear(to, other.to) &&
         std::fabs(length - other.length) < GetGeoTolerance();
}

CGeoSegment::CGeoSegment(const CGeoPoint& p, const CGeoVector& v) : start(p), end(p) { end.Translate(v); }

CGeoPoint CGeoSegment::PointAt(double t) const {
  CGeoPoint p;
  p.SetInterpolated(t, start, end);
  return p;
}

bool CGeoSegment::EndpointsMeet(const CGeoSegment& other, double& t, double& u) const {
  const struct {
    const CGeoPoint& mine;
    const CGeoPoint& theirs;
    double t, u;
  } pairs[] = {{start, other.start, 0, 0}, {start, other.end, 0, 1}, {end, other.start, 1, 0}, {end, other.end, 1, 1}};
  // The first near pair wins, with start to start tried first; t and u stay unchanged when none is
  // near.
  for (const auto& pair : pairs) {
    if (PointsNear(pair.mine, pair.theirs)) {
      t = pair.t;
      u = pair.u;
      return true;
    }
  }
  return false;
}

bool CGeoSegment::SegmentsIntersect(const CGeoSegment& other, double& t, double& u) const {
  SegmentClosestParameters(*this, other, t, u);
  return PointsNear(PointAt(t), other.PointAt(u));
}

bool CGeoSegment::IntersectParams(const CGeoSegment& other, double& t, double& u) const {
  if (!SegmentsIntersect(other, t, u)) return false;
  SnapParameter(GetGeoTolerance(), t, u);
  double low = -GetGeoZeroTolerance();
  if (low <= t && t <= 1 && low <= u && u <= 1) return true;
  // Parameters beyond the range can still belong to ends that touch within tolerance; the exact 0
  // or 1 of those ends then replaces them.
  return EndpointsMeet(other, t, u);
}

bool CGeoSegment::Intersect(const CGeoSegment& other, double& t, double& u, CGeoGap& gap) const {
  if (!IntersectParams(other, t, u)) return false;
  gap = CGeoGap(PointAt(t), other.PointAt(u));
  return true;
}

bool CGeoSegment::BoxesOverlap(const CGeoSegment& other) const {
  // The tolerance widens the boxes, so segments that merely touch, or lie level with boxes of no
  // height, still overlap.
  double tol = GetGeoTolerance();
  const double mine[3][2] = {{start.x, end.x}, {start.y, end.y}, {start.z, end.z}};
  const double theirs[3][2] = {{other.start.x, other.end.x}, {other.start.y, other.end.y}, {other.start.z, other.end.z}};
  for (int axis = 0; axis < 3; ++axis) {
    double myMin = std::min(mine[axis][0], mine[axis][1]);
    double myMax = std::max(mine[axis][0], mine[axis][1]);
    double theirMin = std::min(theirs[axis][0], theirs[axis][1]);
    double theirMax = std::max(theirs[axis][0], theirs[axis][1]);
    if (theirMin - tol > myMax) return false;
    if (myMin > theirMax + tol) return false;
  }
  return true;
}

double CGeoSegment::DistanceToPointXY(const CGeoPoint& p) const {
  const CGeoPoint& s = start;
  const CGeoPoint& e = end;
  auto distanceXY = [](const CGeoPoint& a, double x, double y) { return std::hypot(a.x - x, a.y - y); };
  double footX;
  double footY;
  double u;
  // A segment upright in XY has no finite slope, so the foot is found from y alone; equal y as
  // well leaves just a point to measure to.
  if (std::fabs(e.x - s.x) < GetGeoTolerance()) {
    if (e.y == s.y) return distanceXY(p, s.x, s.y);
    u = (p.y - s.y) / (e.y - s.y);
    footX = s.x;
    footY = p.y;
  } else {
    double k = (e.y - s.y) / (e.x - s.x);
    // Foot of the perpendicular on the line of slope k. From (0, 0) to (4, 4) with p at (4, 0), k
    // is 1, the foot is (2, 2), u is 0.5 and the distance is about 2.83.
    footY = (s.y + k * (k * p.y + p.x - s.x)) / (k * k + 1);
    footX = p.x - k * (footY - p.y);
    u = (footX - s.x) / (e.x - s.x);
  }
  // Past either end the nearest point is that end itself.
  if (u > 1) return distanceXY(p, e.x, e.y);
  if (0 <= u && u <= 1) return distanceXY(p, footX, footY);
  return distanceXY(p, s.x, s.y);
}

bool SegmentClosestParameters(const CGeoSegment& s1, const CGeoSegment& s2, double& t1, double& t2) {
  CGeoVector u = s1.end - s1.start;
  CGeoVector v = s2.end - s2.start;
  double shortSum = 4 * GetGeoTolerance();
  auto along = [](const CGeoVector& offset, CGeoVector direction) {
    direction.Normalize();
    return offset.Dot(direction);
  };
  if (u.GetAbsSum() < shortSum) {
    t1 = 0.5;
    t2 = v.GetAbsSum() < shortSum ? 0.5 : along(s1.start - s2.start, v);
    return true;
  }
  if (v.GetAbsSum() < shortSum) {
    t2 = 0.5;
    t1 = along(s2.start - s1.start, u);
    return true;
  }
  double a = u.Dot(u);
  double b = v.Dot(v);
  double e = u.Dot(v);
  double det = a * b - e * e;
  // det equals a * b times the squared sine of the angle between the lines, so scaling the limit
  // by a * b makes the test depend on the angle and not on the lengths.
  if (std::fabs(det) < GetGeoFineTolerance() * a * b || det == 0) {
    t1 = 0;
    t2 = along(s1.start - s2.start, v);
    return true;
  }
  CGeoVector w = s2.start - s1.start;
  double f = w.Dot(u);
  double g = w.Dot(v);
  // Solves for the points where the connecting line is perpendicular to both. For (0, 0) to (4, 0)
  // and (1, -1) to (1, 1), det is 64, t1 is 16 / 64 = 0.25 and t2 is 32 / 64 = 0.5. Neither is
  // clamped to 0 to 1.
  t1 = (f * b - g * e) / det;
  t2 = (f * e - g * a) / det;
  return true;
}
