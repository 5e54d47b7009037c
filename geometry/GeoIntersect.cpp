/*
 * Computes where two contour elements cross and returns the crossings as parameters along each of
 * them. Level lines and arcs are solved in closed form in XY: lines by slopes, a line and an arc
 * by a quadratic, two arcs by the triangle of centres and radii. Candidates on the full line or
 * circle are then kept only if they lie within the actual segment or arc span. Other pairs go to
 * the segmented search. With two crossings the closed-form parameter lists are sorted separately,
 * so equal indexes in them need not mean the same point.
 */
#include "geometry/GeoIntersect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/GeoArc.h"
#include "geometry/GeoIntersectionSearch.h"
#include "geometry/GeoLine.h"
#include "geometry/GeoTolerance.h"
#include "geometry/Turns.h"

namespace {
using turns::kTwoPi;

// atan2 with components below the tolerance taken as 0, brought into [-pi, pi].
double AngleXY(double dx, double dy) {
  // Snapping keeps the angle stable on the axes: left of the centre, a tiny negative dy would give
  // -pi, whereas 0 gives pi.
  if (std::fabs(dx) < GetGeoTolerance()) dx = 0;
  if (std::fabs(dy) < GetGeoTolerance()) dy = 0;
  double angle = std::atan2(dy, dx);
  NormalizeAngleSigned(angle);
  return angle;
}

// The arc's start angle and its sweep signed by its direction.
void ArcSpan(const CGeoArc& arc, double& a0, double& s) {
  a0 = AngleXY(arc.start.x - arc.center.x, arc.start.y - arc.center.y);
  s = arc.GetSweepAngle();
  // The sweep is made positive first, so that the direction alone decides its sign: positive for
  // direction 1, negative otherwise.
  NormalizeAnglePositive(s);
  s = arc.GetDirection() == 1 ? std::fabs(s) : -std::fabs(s);
}

// Divisor for arc parameters, signed in the same way as the sweep from ArcSpan.
double SignedNormalizedSweep(const CGeoArc& arc) {
  double n = arc.GetNormalizedSweep();
  return arc.GetDirection() == 1 ? std::fabs(n) : -std::fabs(n);
}

void SortTwo(double* values) {
  if (values != nullptr && values[1] < values[0]) std::swap(values[0], values[1]);
}

CGeoSegment SegmentOf(const CGeoElement& line) { return CGeoSegment(line.GetStartPoint(), line.GetEndPoint()); }
}  // namespace

int IntersectLineLine(const CGeoSegment& a, const CGeoSegment& b, CGeoPoint& point, double& t, double& u) {
  const CGeoPoint& sa = a.start;
  const CGeoPoint& sb = b.start;
  CGeoVector da = a.end - a.start;
  CGeoVector db = b.end - b.start;
  if (da.IsCollinearWith(db)) return 0;
  // Nearly parallel or very short lines have no dependable crossing and are dropped before any
  // division.
  if (da.Cross(db).GetLength() < GetGeoTolerance()) return 0;
  double x;
  double y;
  // A line along Y has no finite slope, so its x is put into the other line's equation. For a =
  // (2,0)-(2,4) and b = (0,1)-(4,3), y is 1 + 0.5 * 2 = 2, and t and u are both 0.5.
  if (std::fabs(da.x) < GetGeoTolerance()) {
    if (db.x == 0 || da.y == 0) return 0;
    x = sa.x;
    y = sb.y + (db.y / db.x) * (sa.x - sb.x);
    t = (y - sa.y) / da.y;
    u = (sa.x - sb.x) / db.x;
  } else if (std::fabs(db.x) < GetGeoTolerance()) {
    if (db.y == 0) return 0;
    x = sb.x;
    y = sa.y + (da.y / da.x) * (sb.x - sa.x);
    t = (sb.x - sa.x) / da.x;
    u = (y - sb.y) / db.y;
  } else {
    double ka = da.y / da.x;
    double kb = db.y / db.x;
    // Equal slopes: the projections are parallel although the lines are not.
    if (ka == kb) return 0;
    // Both lines are written as y = c + k * x and set equal; the check above keeps the divisor ka
    // - kb from being zero.
    double ca = sa.y - ka * sa.x;
    x = (sb.y - kb * sb.x - ca) / (ka - kb);
    y = ca + ka * x;
    t = (x - sa.x) / da.x;
    u = (x - sb.x) / db.x;
  }
  point = CGeoPoint(x, y, 0);
  // The solution holds for endless lines, so it counts only when it lies on both segments within
  // the tolerance. t and u are already written when 0 is returned.
  if (a.DistanceToPointXY(point) <= GetGeoTolerance() && b.DistanceToPointXY(point) <= GetGeoTolerance()) return 1;
  return 0;
}

int SolveLineCircle(const CGeoArc& arc, const CGeoPoint& p, const CGeoVector& d, CGeoPoint* points,
                    double* distances, double* arcParams) {
  if (points == nullptr || distances == nullptr || arcParams == nullptr) return 0;
  double a0;
  double s;
  ArcSpan(arc, a0, s);
  double a1 = a0 + s;
  double r = arc.GetRadiusFromPoints();
  const CGeoPoint& c = arc.center;
  double dx = p.x - c.x;
  double dy = p.y - c.y;
  // Putting p + t * d into the circle's equation gives t * t + b * t + c = 0; the leading 1 relies
  // on d having unit length. For radius 5 about the origin, p = (-10,3) and d = (1,0), b is -20,
  // disc is 64 and the roots are 6 and 14, the points (-4,3) and (4,3).
  double b = 2 * (d.x * dx + d.y * dy);
  double disc = b * b - 4 * (dx * dx + dy * dy - r * r);
  double roots[2];
  int rootCount;
  // A discriminant near zero is a touching line and yields one root instead of two almost equal
  // ones. This comes before the sign test because rounding can make it slightly negative.
  if (std::fabs(disc) <= GetGeoTolerance()) {
    roots[0] = -b / 2;
    rootCount = 1;
  } else if (disc <= 0) {
    return 0;
  } else {
    roots[0] = (-std::sqrt(disc) - b) / 2;
    roots[1] = (std::sqrt(disc) - b) / 2;
    rootCount = 2;
  }
  double angles[2];
  bool inside[2] = {false, false};
  for (int i = 0; i < rootCount; ++i) {
    double th = AngleXY(p.x + roots[i] * d.x - c.x, p.y + roots[i] * d.y - c.y);
    // th and a0 lie in [-pi, pi]: one turn brings th past a0.
    if (s >= 0) {
      // An arc with a0 = 3 and s = 1 ends at 4; a point at -2.8 becomes about 3.48 and is found
      // inside.
      if (th < a0) th += kTwoPi;
      inside[i] = a0 - 1e-10 <= th && th <= a1 + 1e-10;
    } else {
      if (th > a0) th -= kTwoPi;
      inside[i] = a1 - 1e-10 <= th && th <= a0 + 1e-10;
    }
    angles[i] = th;
  }
  double n = arc.GetNormalizedSweep();
  int count = 0;
  for (int i = 0; i < rootCount; ++i) {
    if (!inside[i]) continue;
    distances[count] = roots[i];
    points[count] = CGeoPoint(p.x + roots[i] * d.x, p.y + roots[i] * d.y, p.z + roots[i] * d.z);
    // The shifted angle is used, so the distance from a0 is measured along the arc and not across
    // the jump at pi.
    arcParams[count] = n == 0 ? 0 : std::fabs((angles[i] - a0) / n);
    ++count;
  }
  return count;
}

int IntersectLineArc(const CGeoSegment& segment, const CGeoArc& arc, CGeoPoint* points, double* lineParams,
                     double* arcParams) {
  CGeoVector d = segment.end - segment.start;
  double length = d.GetLength();
  if (length <= GetGeoTolerance()) return 0;
  d.Normalize();
  CGeoPoint rootPoints[2];
  double distances[2];
  double rootParams[2];
  int roots = SolveLineCircle(arc, segment.start, d, rootPoints, distances, rootParams);
  double tol = GetGeoTolerance();
  int count = 0;
  for (int i = 0; i < roots; ++i) {
    // d has unit length, so the roots are distances from the segment's start. On a segment of
    // length 20, the roots 6 and 14 become the parameters 0.3 and 0.7.
    bool onLine = -tol <= distances[i] && distances[i] <= length + tol;
    bool onArc = -tol <= rootParams[i] && rootParams[i] <= 1 + tol;
    if (!onLine || !onArc) continue;
    if (points != nullptr) points[count] = rootPoints[i];
    if (lineParams != nullptr) lineParams[count] = distances[i] / length;
    if (arcParams != nullptr) arcParams[count] = rootParams[i];
    ++count;
  }
  if (roots == 2 && count == 2) {
    // Each list becomes ascending by itself, while points keeps the order of the roots. On an arc
    // that runs against the line, the smaller line parameter then stands beside the arc parameter
    // of the other crossing.
    SortTwo(lineParams);
    SortTwo(arcParams);
  }
  return count;
}

double ArcParameterOfPoint(const CGeoArc& arc, const CGeoPoint& point) {
  double th = AngleXY(point.x - arc.center.x, point.y - arc.center.y);
  double a0;
  double s;
  ArcSpan(arc, a0, s);
  double a1 = a0 + s;
  double n = SignedNormalizedSweep(arc);
  double tol = GetGeoTolerance();
  if (n >= 0) {
    // The slack stops a point that rounds to just before a0 from being sent a full turn ahead,
    // which would put it outside the arc.
    if (th + 1e-10 < a0) th += kTwoPi;
    if (th < a0 - tol || th > a1 + tol) return -1;
  } else {
    if (a0 < th - 1e-10) th -= kTwoPi;
    if (th > a0 + tol || th < a1 - tol) return -1;
  }
  if (n == 0) return 0;
  return std::fabs((th - a0) / n);
}

int IntersectArcArc(const CGeoArc& a, const CGeoArc& b, CGeoPoint* points, double* aParams, double* bParams) {
  const CGeoPoint& ca = a.center;
  const CGeoPoint& cb = b.center;
  double ra = a.GetRadiusFromPoints();
  double rb = b.GetRadiusFromPoints();
  double d = ca.DistanceTo(cb);
  double tol = GetGeoTolerance();
  // With a common centre there is no direction from one to the other, and d is a divisor below.
  if (d < tol) return 0;
  double v = AngleXY(cb.x - ca.x, cb.y - ca.y);
  auto onA = [&](double angle) { return CGeoPoint(ca.x + ra * std::cos(angle), ca.y + ra * std::sin(angle), 0); };
  CGeoPoint candidates[2];
  int candidateCount = 0;
  // Touching circles are handled before the test for circles that lie apart, so a gap smaller than
  // the tolerance still gives a point.
  if (std::fabs(d - (ra + rb)) < tol) {
    candidates[candidateCount++] = onA(v);
  } else if (std::fabs(d - std::fabs(ra - rb)) < tol) {
    // On inner contact the point lies on the line of centres, beyond the centre of the smaller
    // circle, and is computed from the larger one.
    if (ra > rb) {
      candidates[candidateCount++] = onA(v);
    } else {
      candidates[candidateCount++] =
          CGeoPoint(cb.x + rb * std::cos(v + std::numbers::pi), cb.y + rb * std::sin(v + std::numbers::pi), 0);
    }
  } else if (d >= ra + rb) {
    return 0;
  } else {
    // The cosine rule gives the angle at a's centre between the line of centres and a crossing.
    // For ra = rb = 5 and d = 6, w is 36 / 60 = 0.6, so the crossings lie 3 along that line and 4
    // to either side. A value beyond 1 in size means that one circle lies inside the other.
    double w = (d * d + ra * ra - rb * rb) / (2 * d * ra);
    if (!(std::fabs(w) <= 1)) return 0;
    double e = std::acos(w);
    candidates[candidateCount++] = onA(v + e);
    candidates[candidateCount++] = onA(v - e);
  }
  int count = 0;
  // Counted crossings are packed in order in all three lists, as IntersectLineArc packs them: the
  // point at index k is the one whose parameters are at index k before the sort.
  for (int i = 0; i < candidateCount; ++i) {
    double ta = ArcParameterOfPoint(a, candidates[i]);
    double tb = ArcParameterOfPoint(b, candidates[i]);
    // This also drops the -1 that ArcParameterOfPoint returns for a point outside the span.
    bool counted = -1e-10 <= ta && ta <= 1.0000000001 && -1e-10 <= tb && tb <= 1.0000000001;
    if (!counted) continue;
    if (points != nullptr) points[count] = candidates[i];
    if (aParams != nullptr) aParams[count] = ta;
    if (bParams != nullptr) bParams[count] = tb;
    ++count;
  }
  if (candidateCount == 2 && count == 2) {
    SortTwo(aParams);
    SortTwo(bParams);
  }
  return count;
}

bool CGeoElement::Intersect(const CGeoElement& other, int& count, double* thisParams, double* otherParams) const {
  count = 0;
  if (IsLevel() && other.IsLevel()) {
    if (IsLine() && other.IsLine()) {
      CGeoPoint point;
      double t = 0;
      double u = 0;
      count = IntersectLineLine(SegmentOf(*this), SegmentOf(other), point, t, u);
      if (count == 1) {
        thisParams[0] = t;
        otherParams[0] = u;
      }
    } else if (IsLine() && other.IsArc()) {
      CGeoArc arc(static_cast<const CGeoArc&>(other));
      count = IntersectLineArc(SegmentOf(*this), arc, nullptr, thisParams, otherParams);
    } else if (IsArc() && other.IsLine()) {
      CGeoArc arc(static_cast<const CGeoArc&>(*this));
      // The lists are passed in swapped order because the line is the other element here; each
      // list still belongs to its own element.
      count = IntersectLineArc(SegmentOf(other), arc, nullptr, otherParams, thisParams);
    } else if (IsArc() && other.IsArc()) {
      CGeoArc a(static_cast<const CGeoArc&>(*this));
      CGeoArc b(static_cast<const CGeoArc&>(other));
      CGeoPoint points[2];
      count = IntersectArcArc(a, b, points, thisParams, otherParams);
    }
    return count > 0;
  }
  CGeoIntersectionHit hits[GeoIntersectionCapacity];
  int hitCount = 0;
  SearchIntersections(*this, other, hitCount, hits);
  // Callers get two crossings at most, in the order the search found them and not sorted.
  count = std::min(hitCount, 2);
  for (int i = 0; i < count; ++i) {
    thisParams[i] = hits[i].firstParam;
    otherParams[i] = hits[i].secondParam;
  }
  return count > 0;
}
