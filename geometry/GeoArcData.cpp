/*
 * Fills plain line, arc and helix records from coordinates or contour elements and turns line and
 * arc records back into elements. Records keep what they are given without checks; a centre is
 * corrected only when ArcDataToElement passes it through a CGeoArc constructor. Helix records hold
 * centre, angle and turns, and their end points are computed on request.
 */
#include "geometry/GeoArcData.h"

#include <cmath>
#include <numbers>

#include "geometry/GeoArc.h"
#include "geometry/GeoLine.h"
#include "geometry/GeoTolerance.h"

namespace {

void Copy3(double out[3], const double in[3]) {
  out[0] = in[0];
  out[1] = in[1];
  out[2] = in[2];
}

void Copy3(double out[3], const CGeoPoint& p) {
  out[0] = p.x;
  out[1] = p.y;
  out[2] = p.z;
}

}  // namespace

void CGeoLineData::Set(const double s[3], const double e[3]) {
  Copy3(start, s);
  Copy3(end, e);
}

void CGeoLineData::Set(double sx, double sy, double sz, double ex, double ey, double ez) {
  start[0] = sx;
  start[1] = sy;
  start[2] = sz;
  end[0] = ex;
  end[1] = ey;
  end[2] = ez;
}

void CGeoLineData::SetFromPoints(const CGeoPoint& p, const CGeoPoint& q) {
  Copy3(start, p);
  Copy3(end, q);
}

void CGeoLineData::SetFromElement(const CGeoElement& element) {
  SetFromPoints(element.GetStartPoint(), element.GetEndPoint());
}

void CGeoLineData::SetStart(const double s[3]) { Copy3(start, s); }

// Not normalized: its length is that of the move.
void CGeoLineData::GetDirection(CGeoVector& out) const {
  out.Set(end[0] - start[0], end[1] - start[1], end[2] - start[2]);
}

void CGeoLineData::GetUnitDirection(CGeoVector& out) const {
  GetDirection(out);
  out.Normalize();
}

// Z is left out, so a straight plunge from z 5 to z 0 counts as zero length.
bool CGeoLineData::IsZeroLengthXY() const {
  return std::fabs(end[0] - start[0]) + std::fabs(end[1] - start[1]) < GetGeoTolerance();
}

bool CGeoLineData::IsLevel() const { return std::fabs(start[2] - end[2]) < GetGeoTolerance(); }

void CGeoArcData::Set(const double s[3], const double e[3], const double c[3], int dir) {
  Copy3(start, s);
  Copy3(end, e);
  Copy3(center, c);
  direction = dir;
}

void CGeoArcData::Set(double sx, double sy, double sz, double ex, double ey, double ez, double cx,
                      double cy, double cz, int dir) {
  const double s[3] = {sx, sy, sz};
  const double e[3] = {ex, ey, ez};
  const double c[3] = {cx, cy, cz};
  Set(s, e, c, dir);
}

void CGeoArcData::SetByRadius(double sx, double sy, double sz, double ex, double ey, double ez,
                              double radius, int dir) {
  const double sdx = ex - sx;
  const double sdy = ey - sy;
  const double chord = std::sqrt(sdx * sdx + sdy * sdy + (ez - sz) * (ez - sz));
  double c[3] = {0, 0, 0};
  // The tolerance admits a chord slightly longer than the diameter, as rounding gives for a half
  // circle.
  if (chord > 0 && 2 * radius + GetGeoTolerance() >= chord) {
    const double mid[3] = {0.5 * (sx + ex), 0.5 * (sy + ey), 0.5 * (sz + ez)};
    // Distance from the chord's middle to the centre. For that slightly long chord the root is
    // NaN, the test b > 1e-05 fails, and the centre stays at the middle.
    const double b = std::sqrt(radius * radius - (chord / 2) * (chord / 2));
    Copy3(c, mid);
    if (b > 1e-05) {
      // Turns the chord by 270 or 90 degrees to point at the centre. From (0,0) to (6,0) with
      // radius 5, b is 4: direction 1 gives centre (3,-4), direction 0 gives (3,4).
      const double g = dir != 0 ? 3 * std::numbers::pi / 2 : std::numbers::pi / 2;
      CGeoVector u(sdx * std::cos(g) - sdy * std::sin(g), sdx * std::sin(g) + sdy * std::cos(g), 0);
      u.Normalize();
      c[0] += b * u.x;
      c[1] += b * u.y;
    }
  }
  const double s[3] = {sx, sy, sz};
  const double e[3] = {ex, ey, ez};
  Set(s, e, c, dir);
}

// The direction is copied as it stands, so an arc with direction 2 puts 2 into the record;
// GetArcData reduces it to 0 or 1.
void CGeoArcData::SetFromElement(const CGeoArc& arc) {
  Copy3(start, arc.GetStartPoint());
  Copy3(end, arc.GetEndPoint());
  Copy3(center, arc.GetCenterPoint());
  direction = arc.GetDirection();
}

void CGeoArcData::SetCenter(const double c[3]) { Copy3(center, c); }

// Tests two differences against the tolerance one by one, where CGeoArc::IsInXYPlane tests the sum
// of three, so near the limit the answers can differ.
bool CGeoArcData::IsInXYPlane() const {
  return std::fabs(start[2] - end[2]) < GetGeoTolerance() &&
         std::fabs(start[2] - center[2]) < GetGeoTolerance();
}

// Measured from the start alone; the end may lie at another distance.
double CGeoArcData::GetRadius() const { return CGeoPoint(start).DistanceTo(CGeoPoint(center)); }

void CGeoHelixData::Set(const double c[3], double travel, double angle, double turnCount, double r,
                        int dir) {
  Copy3(center, c);
  zTravel = travel;
  startAngle = angle;
  turns = turnCount;
  radius = r;
  direction = dir;
}

void CGeoHelixData::GetCenter(double out[3]) const { Copy3(out, center); }

void CGeoHelixData::GetStartPoint(double out[3]) const {
  const double a = startAngle * std::numbers::pi / 180;
  out[0] = center[0] + radius * std::cos(a);
  out[1] = center[1] + radius * std::sin(a);
  out[2] = center[2];
}

// Whole turns count in the angle but not in the position. Centre (0,0,10), radius 2, start angle
// 0, 1.25 turns, direction 1 and travel -5 end at (0,2,5).
void CGeoHelixData::GetEndPoint(double out[3]) const {
  const double turn = 2 * std::numbers::pi * turns;
  const double a = startAngle * std::numbers::pi / 180 + (direction != 0 ? turn : -turn);
  out[0] = center[0] + radius * std::cos(a);
  out[1] = center[1] + radius * std::sin(a);
  out[2] = center[2] + zTravel;
}

void LineDataToElement(const CGeoLineData& record, CGeoLine& line) {
  line.Assign(CGeoLine(CGeoPoint(record.start), CGeoPoint(record.end)));
}

void ArcDataToElement(const CGeoArcData& record, CGeoArc& arc) {
  const CGeoPoint start(record.start);
  const CGeoPoint end(record.end);
  const CGeoPoint center(record.center);
  // Exact equality, without tolerance. A level record keeps its direction; otherwise the normal
  // comes from the three points and record.direction isn't used.
  const bool level = record.start[2] == record.end[2] && record.end[2] == record.center[2];
  CGeoArc::CopyFrom(arc, level ? CGeoArc(start, end, center, record.direction)
                               : CGeoArc(start, end, center, 1, ArcForm::PointNormal));
}

bool CGeoElement::GetArcData(CGeoArcData& record) const {
  // Has to come before the cast, which is valid for arcs alone. On false the record is left
  // untouched.
  if (!IsArc()) return false;
  const CGeoArc& arc = static_cast<const CGeoArc&>(*this);
  record.SetFromElement(arc);
  record.direction = arc.GetDirection() == 0 ? 0 : 1;
  return true;
}
