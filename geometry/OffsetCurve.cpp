/*
 * Measures, cuts and intersects XY lines and arcs through one shared parameter t that runs from 0
 * at a curve's start to 1 at its end. CrossCurves picks a solver by the kinds of the two curves;
 * the solver works on unbounded lines and full circles, and a parameter pair is kept only when
 * both values fall on their curves. Angles on arcs go through ArcParameter, which the crossing,
 * distance and box tests share, so a change there reaches all three.
 */
#include "geometry/OffsetCurve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/Turns.h"

namespace {

using turns::kTwoPi;
// Parameters this far outside [0, 1] still count as on the curve (rounding of the solvers).
constexpr double kParameterSlack = 1e-9;

// The parameter of the angle on the arc, or a value outside [0, 1] when it lies beyond the ends.
double ArcParameter(const OffsetCurve& arc, double angle) {
  // Brings the angle into one full turn measured in the arc's own direction, then scales by the
  // sweep: with start 0 and sweep pi/2, the angle pi/4 gives 0.5, while -pi/2 becomes 3pi/2 and
  // gives 3.
  double delta = angle - arc.startAngle;
  if (arc.sweep >= 0) {
    delta = std::fmod(delta, kTwoPi);
    if (delta < 0) delta += kTwoPi;
    // An angle just before the start is nearer to t = 0 than to the far end of the circle.
    if (delta > arc.sweep && kTwoPi - delta < kParameterSlack * kTwoPi) delta -= kTwoPi;
    return delta / arc.sweep;
  }
  delta = std::fmod(-delta, kTwoPi);
  if (delta < 0) delta += kTwoPi;
  if (delta > -arc.sweep && kTwoPi - delta < kParameterSlack * kTwoPi) delta -= kTwoPi;
  return delta / -arc.sweep;
}

bool OnCurve(double& t, const OffsetCurve& curve) {
  // On curves shorter than 1 the slack is 1e-9 in length rather than in parameter: a length of
  // 0.01 allows 1e-7 in t.
  const double slack = kParameterSlack * std::max(1.0, 1.0 / std::max(curve.Length(), 1e-12));
  if (t < -slack || t > 1 + slack) return false;
  t = std::clamp(t, 0.0, 1.0);
  return true;
}

void AddIfOnBoth(const OffsetCurve& a, const OffsetCurve& b, double ta, double tb,
                 std::vector<OffsetCrossing>& out) {
  if (OnCurve(ta, a) && OnCurve(tb, b)) out.push_back({ta, tb});
}

double ParameterOf(const OffsetCurve& curve, OffsetPoint p) {
  if (curve.arc) return ArcParameter(curve, std::atan2(p.y - curve.center.y, p.x - curve.center.x));
  const OffsetPoint d{curve.end.x - curve.start.x, curve.end.y - curve.start.y};
  const double length2 = d.x * d.x + d.y * d.y;
  return length2 > 0 ? ((p.x - curve.start.x) * d.x + (p.y - curve.start.y) * d.y) / length2 : 0;
}

void CrossLineLine(const OffsetCurve& a, const OffsetCurve& b, std::vector<OffsetCrossing>& out) {
  const OffsetPoint da{a.end.x - a.start.x, a.end.y - a.start.y};
  const OffsetPoint db{b.end.x - b.start.x, b.end.y - b.start.y};
  const double denominator = Cross(da, db);
  const double scale = std::hypot(da.x, da.y) * std::hypot(db.x, db.y);
  // The test is relative to both lengths, so it bounds the sine of the angle between the lines; a
  // zero-length line also stops here, before the division.
  if (std::fabs(denominator) <= 1e-14 * scale) return;
  const OffsetPoint r{b.start.x - a.start.x, b.start.y - a.start.y};
  // For a from (0,0) to (4,0) and b from (1,-1) to (1,1) the denominator is 8, giving 2/8 = 0.25
  // on a and 4/8 = 0.5 on b.
  AddIfOnBoth(a, b, Cross(r, db) / denominator, Cross(r, da) / denominator, out);
}

// The points where the line through a meets the circle of b; the curves' own ranges are checked
// by the caller through the parameters.
void CrossLineCircle(const OffsetCurve& line, const OffsetCurve& arc, bool lineFirst,
                     std::vector<OffsetCrossing>& out) {
  const OffsetPoint d{line.end.x - line.start.x, line.end.y - line.start.y};
  const double length = std::hypot(d.x, d.y);
  if (length <= 0) return;
  const OffsetPoint u{d.x / length, d.y / length};
  const OffsetPoint f{line.start.x - arc.center.x, line.start.y - arc.center.y};
  // Foot of the perpendicular from the centre, and the half chord about it.
  const double along = -(f.x * u.x + f.y * u.y);
  // u has unit length, so this is the signed distance between the centre and the line: radius 5
  // and 3 across leave a half chord of 4.
  const double across = Cross(u, f);
  const double h2 = arc.radius * arc.radius - across * across;
  if (h2 <= 0) return;  // a tangent touch is no crossing
  const double h = std::sqrt(h2);
  for (const double s : {along - h, along + h}) {
    const OffsetPoint p{line.start.x + s * u.x, line.start.y + s * u.y};
    const double tLine = s / length;
    const double tArc = ArcParameter(arc, std::atan2(p.y - arc.center.y, p.x - arc.center.x));
    if (lineFirst)
      AddIfOnBoth(line, arc, tLine, tArc, out);
    else
      AddIfOnBoth(arc, line, tArc, tLine, out);
  }
}

void CrossArcArc(const OffsetCurve& a, const OffsetCurve& b, std::vector<OffsetCrossing>& out) {
  const double dx = b.center.x - a.center.x;
  const double dy = b.center.y - a.center.y;
  const double d = std::hypot(dx, dy);
  if (d <= 1e-12 * std::max(a.radius, b.radius)) return;
  // Circles that lie apart, lie one inside the other or merely touch have no crossing.
  if (d >= a.radius + b.radius || d <= std::fabs(a.radius - b.radius)) return;
  // Distance from a's centre to the common chord: radii 5 and 5 with centres 6 apart give 36/12 =
  // 3, and so a half chord of 4.
  const double along = (d * d + a.radius * a.radius - b.radius * b.radius) / (2 * d);
  const double h2 = a.radius * a.radius - along * along;
  if (h2 <= 0) return;
  const double h = std::sqrt(h2);
  const OffsetPoint m{a.center.x + along * dx / d, a.center.y + along * dy / d};
  for (const double sign : {-1.0, 1.0}) {
    const OffsetPoint p{m.x - sign * h * dy / d, m.y + sign * h * dx / d};
    AddIfOnBoth(a, b, ParameterOf(a, p), ParameterOf(b, p), out);
  }
}

}  // namespace

double OffsetDistance(OffsetPoint a, OffsetPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

OffsetCurve OffsetCurve::Line(OffsetPoint from, OffsetPoint to) {
  OffsetCurve curve;
  curve.start = from;
  curve.end = to;
  return curve;
}

OffsetCurve OffsetCurve::Arc(OffsetPoint center, double radius, double startAngle, double sweep) {
  OffsetCurve curve;
  curve.arc = true;
  curve.center = center;
  curve.radius = radius;
  curve.startAngle = startAngle;
  curve.sweep = sweep;
  // At reads the fields set above, so the end points must come last.
  curve.start = curve.At(0);
  curve.end = curve.At(1);
  return curve;
}

OffsetPoint OffsetCurve::At(double t) const {
  if (!arc) return {start.x + t * (end.x - start.x), start.y + t * (end.y - start.y)};
  const double angle = startAngle + t * sweep;
  return {center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
}

OffsetPoint OffsetCurve::TangentAt(double t) const {
  if (arc) {
    const double angle = startAngle + t * sweep;
    const double sign = sweep >= 0 ? 1 : -1;
    return {-sign * std::sin(angle), sign * std::cos(angle)};
  }
  const double length = Length();
  // A line without length has no direction; a fixed unit vector avoids dividing by zero.
  if (length <= 0) return {1, 0};
  return {(end.x - start.x) / length, (end.y - start.y) / length};
}

double OffsetCurve::Length() const {
  return arc ? std::fabs(radius * sweep) : OffsetDistance(start, end);
}

OffsetCurve OffsetCurve::Piece(double t0, double t1) const {
  // The sign of the sweep carries over, so a clockwise arc yields clockwise pieces.
  return arc ? Arc(center, radius, startAngle + t0 * sweep, (t1 - t0) * sweep) : Line(At(t0), At(t1));
}

double OffsetCurve::DistanceTo(OffsetPoint p) const {
  if (arc) {
    // The distance from the whole circle is a bound that spares the angle in most cases.
    const double fromCircle = std::fabs(OffsetDistance(p, center) - radius);
    const double toEnds = std::min(OffsetDistance(p, start), OffsetDistance(p, end));
    // No point of the arc is nearer than its circle, so an end that reaches this bound is the
    // answer.
    if (toEnds <= fromCircle) return toEnds;
    const double t = ArcParameter(*this, std::atan2(p.y - center.y, p.x - center.x));
    // Outside the sweep the nearest point of the circle is not on the arc, which leaves the nearer
    // end.
    return t >= 0 && t <= 1 ? fromCircle : toEnds;
  }
  const double t = std::clamp(ParameterOf(*this, p), 0.0, 1.0);
  return OffsetDistance(p, At(t));
}

void OffsetCurve::Box(double& minX, double& minY, double& maxX, double& maxY) const {
  minX = std::min(start.x, end.x);
  maxX = std::max(start.x, end.x);
  minY = std::min(start.y, end.y);
  maxY = std::max(start.y, end.y);
  if (!arc) return;
  // The quadrant points that the sweep passes widen the box.
  for (int k = 0; k < 4; ++k) {
    const double angle = k * std::numbers::pi / 2;
    const double t = ArcParameter(*this, angle);
    if (t < 0 || t > 1) continue;
    const OffsetPoint p{center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
}

void CrossCurves(const OffsetCurve& a, const OffsetCurve& b, std::vector<OffsetCrossing>& out) {
  if (!a.arc && !b.arc) {
    CrossLineLine(a, b, out);
  } else if (!a.arc) {
    CrossLineCircle(a, b, true, out);
  } else if (!b.arc) {
    // The solver takes the line first; the flag puts the parameters back in the order of a and b.
    CrossLineCircle(b, a, false, out);
  } else {
    CrossArcArc(a, b, out);
  }
}
