#include "geometry/OffsetSides.h"

#include <cmath>
#include <numbers>

#include "geometry/Turns.h"

namespace {

using turns::kPi;

// The angle the chord from a to b turns through, seen from p.
double ChordAngle(OffsetPoint a, OffsetPoint b, OffsetPoint p) {
  const double ax = a.x - p.x, ay = a.y - p.y, bx = b.x - p.x, by = b.y - p.y;
  return std::atan2(ax * by - ay * bx, ax * bx + ay * by);
}

// The angle an arc turns through seen from p: its chord's, and a whole turn more when p lies
// between the arc and its chord (the arc and the chord back then wind once about p).
double ArcAngle(const OffsetCurve& arc, OffsetPoint p) {
  const double angle = ChordAngle(arc.start, arc.end, p);
  if (OffsetDistance(p, arc.center) >= arc.radius) return angle;
  const OffsetPoint middle = arc.At(0.5);
  const double cx = arc.end.x - arc.start.x, cy = arc.end.y - arc.start.y;
  const double sideOfP = cx * (p.y - arc.start.y) - cy * (p.x - arc.start.x);
  const double sideOfArc = cx * (middle.y - arc.start.y) - cy * (middle.x - arc.start.x);
  if (sideOfP * sideOfArc <= 0) return angle;
  return angle + (arc.sweep > 0 ? 2 * kPi : -2 * kPi);
}

}  // namespace

int WindingNumber(const std::vector<OffsetCurve>& contour, OffsetPoint p) {
  double total = 0;
  for (const OffsetCurve& curve : contour) {
    if (!curve.arc) {
      total += ChordAngle(curve.start, curve.end, p);
      continue;
    }
    // Pieces under a half turn, so that each lies on one side of its chord.
    const int parts = static_cast<int>(std::ceil(std::fabs(curve.sweep) / (kPi / 2)));
    for (int k = 0; k < parts; ++k)
      total += ArcAngle(curve.Piece(static_cast<double>(k) / parts, static_cast<double>(k + 1) / parts), p);
  }
  return static_cast<int>(std::lround(total / (2 * kPi)));
}

double OffsetSignedArea(const std::vector<OffsetCurve>& loop) {
  double area = 0;
  for (const OffsetCurve& c : loop) {
    area += Cross(c.start, c.end) / 2;
    if (c.arc) area += c.radius * c.radius * (c.sweep - std::sin(c.sweep)) / 2;
  }
  return area;
}

// The region left of a counter-clockwise contour winds once about its points; left of a
// clockwise one, not at all.
bool OnTheOffsetSide(OffsetPoint p, const std::vector<OffsetCurve>& contour, int leftSign) {
  const int leftWinding = OffsetSignedArea(contour) > 0 ? 1 : 0;
  return (WindingNumber(contour, p) == leftWinding) == (leftSign == 1);
}

bool IsOffTheWrongSideOf(const OffsetCurve& element, OffsetPoint p, int leftSign) {
  double side = 0;
  if (!element.arc) {
    const double dx = element.end.x - element.start.x, dy = element.end.y - element.start.y;
    const double along = (p.x - element.start.x) * dx + (p.y - element.start.y) * dy;
    if (along <= 0 || along >= dx * dx + dy * dy) return false;
    side = dx * (p.y - element.start.y) - dy * (p.x - element.start.x);
  } else {
    const double angle = std::atan2(p.y - element.center.y, p.x - element.center.x);
    const double turned = element.sweep > 0 ? angle - element.startAngle : element.startAngle - angle;
    const double into = turned - 2 * kPi * std::floor(turned / (2 * kPi));
    if (into <= 0 || into >= std::fabs(element.sweep)) return false;
    // Left of a counter-clockwise arc is inside its circle.
    const double inside = element.radius - OffsetDistance(p, element.center);
    side = element.sweep > 0 ? inside : -inside;
  }
  return side * leftSign < 0;
}
