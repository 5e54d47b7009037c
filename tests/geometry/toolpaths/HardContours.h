#pragma once
// Closed counter-clockwise contours that are hard to offset, for the offset property test and the
// tool-path benchmark.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "framework/EventList.h"
#include "geometry/GeoArc.h"
#include "geometry/GeoArcData.h"
#include "geometry/GeoLine.h"

namespace hard_contours {

constexpr double kPi = std::numbers::pi;

inline CGeoPoint Polar(double radius, double angle) {
  return CGeoPoint(radius * std::cos(angle), radius * std::sin(angle), 0);
}

// The counter-clockwise arc from p to q about a centre left of the chord whose radius is
// factor times the chord: a shallow outward arc.
inline CGeoArc ShallowArc(const CGeoPoint& p, const CGeoPoint& q, double factor) {
  CGeoArcData record;
  record.SetByRadius(p.x, p.y, 0, q.x, q.y, 0, factor * p.DistanceTo(q), 0);
  return CGeoArc(p, q, CGeoPoint(record.center), 1);
}

// A circle of radius 100 whose every sector is a chord line followed by an outward half-circle
// bump: 500 lines and 500 arcs.
inline EventList BumpyCircle() {
  EventList contour;
  const int sectors = 500;
  const double step = 2 * kPi / sectors;
  for (int k = 0; k < sectors; ++k) {
    const CGeoPoint a = Polar(100, k * step);
    const CGeoPoint b = Polar(100, (k + 0.5) * step);
    const CGeoPoint c = Polar(100, (k + 1) * step);
    CGeoPoint middle;
    middle.SetInterpolated(0.5, b, c);
    contour.Append(CGeoLine(a, b));
    contour.Append(CGeoArc(b, c, middle, 0));
  }
  return contour;
}

// A closed curve through `corners` points of the radius function, lines and shallow arcs in
// turn.
template <class Radius>
EventList StarShapedContour(int corners, Radius radius) {
  EventList contour;
  const auto at = [&](int k) {
    const double angle = 2 * kPi * k / corners;
    return Polar(radius(angle), angle);
  };
  for (int k = 0; k < corners; ++k) {
    const CGeoPoint p = at(k);
    const CGeoPoint q = at(k + 1);
    if (k % 2 == 0)
      contour.Append(CGeoLine(p, q));
    else
      contour.Append(ShallowArc(p, q, 2));
  }
  return contour;
}

// An irregular pocket boundary of the same outline whatever the count: `elements` / 2 lines and as
// many shallow arcs.
inline EventList IrregularPocketOf(int elements) {
  return StarShapedContour(
      elements, [](double angle) { return 40 + 5 * std::sin(3 * angle) + 2 * std::cos(7 * angle); });
}

// The irregular pocket of 100 lines and 100 shallow arcs.
inline EventList IrregularPocket() { return IrregularPocketOf(200); }

// A smooth random closed curve of 2 x `half` elements, radius about 30.
inline EventList RandomSmoothContour(unsigned seed, int half) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> amplitude(-1, 1);
  std::uniform_real_distribution<double> phase(0, 2 * kPi);
  double a[5];
  double f[5];
  for (int k = 0; k < 5; ++k) {
    a[k] = amplitude(random) * 6 / (k + 1);
    f[k] = phase(random);
  }
  return StarShapedContour(2 * half, [&](double angle) {
    double r = 30;
    for (int k = 0; k < 5; ++k) r += a[k] * std::sin((k + 1) * angle + f[k]);
    return r;
  });
}

// A polygon star of `points` tips, the tips and the notches rounded by the given radii (arcs of
// 0 are left sharp).
inline EventList RoundedStar(int points, double outer, double inner, double tipRadius,
                             double notchRadius) {
  std::vector<CGeoPoint> corners;
  for (int k = 0; k < 2 * points; ++k)
    corners.push_back(Polar(k % 2 == 0 ? outer : inner, kPi * k / points));
  EventList contour;
  const int n = static_cast<int>(corners.size());
  // Each corner is cut back along both sides so that an arc tangent to both fits between them.
  std::vector<CGeoPoint> in(n), out(n), centers(n);
  std::vector<int> turns(n);
  for (int k = 0; k < n; ++k) {
    const CGeoPoint& prev = corners[(k + n - 1) % n];
    const CGeoPoint& at = corners[k];
    const CGeoPoint& next = corners[(k + 1) % n];
    const double radius = k % 2 == 0 ? tipRadius : notchRadius;
    double ux = prev.x - at.x, uy = prev.y - at.y;
    double vx = next.x - at.x, vy = next.y - at.y;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    ux /= lu;
    uy /= lu;
    vx /= lv;
    vy /= lv;
    const double half = std::acos(std::clamp(ux * vx + uy * vy, -1.0, 1.0)) / 2;
    const double back = radius / std::tan(half);
    in[k] = CGeoPoint(at.x + back * ux, at.y + back * uy, 0);
    out[k] = CGeoPoint(at.x + back * vx, at.y + back * vy, 0);
    const double bx = ux + vx, by = uy + vy, lb = std::hypot(bx, by);
    const double reach = radius / std::sin(half);
    centers[k] = CGeoPoint(at.x + reach * bx / lb, at.y + reach * by / lb, 0);
    turns[k] = k % 2 == 0 ? 1 : 0;
  }
  for (int k = 0; k < n; ++k) {
    const double radius = k % 2 == 0 ? tipRadius : notchRadius;
    if (radius > 0) contour.Append(CGeoArc(in[k], out[k], centers[k], turns[k]));
    contour.Append(CGeoLine(out[k], in[(k + 1) % n]));
  }
  return contour;
}

// Two discs of radius 20 whose centres are 50 apart, joined by a neck of the given width with
// rounded shoulders of radius 3.
inline EventList Dumbbell(double neck) {
  const double r = 20, shoulder = 3, cx = 25;
  const double y = neck / 2;
  // Shoulder centres: at height y + shoulder, tangent to the disc (distance r + shoulder).
  const double sy = y + shoulder;
  const double sx = cx - std::sqrt((r + shoulder) * (r + shoulder) - sy * sy);
  const auto onDisc = [&](double centerX, double fromX, double fromY) {
    const double dx = fromX - centerX, dy = fromY;
    const double l = std::hypot(dx, dy);
    return CGeoPoint(centerX + r * dx / l, r * dy / l, 0);
  };
  const CGeoPoint rightTop = onDisc(cx, sx, sy);
  const CGeoPoint rightBottom = onDisc(cx, sx, -sy);
  const CGeoPoint leftBottom = onDisc(-cx, -sx, -sy);
  const CGeoPoint leftTop = onDisc(-cx, -sx, sy);
  EventList contour;
  // Bottom of the neck from left to right, the right disc, the top back, the left disc.
  contour.Append(CGeoArc(leftBottom, CGeoPoint(-sx, -y, 0), CGeoPoint(-sx, -sy, 0), 0));
  contour.Append(CGeoLine(CGeoPoint(-sx, -y, 0), CGeoPoint(sx, -y, 0)));
  contour.Append(CGeoArc(CGeoPoint(sx, -y, 0), rightBottom, CGeoPoint(sx, -sy, 0), 0));
  const CGeoPoint rightFar(cx + r, 0, 0);
  contour.Append(CGeoArc(rightBottom, rightFar, CGeoPoint(cx, 0, 0), 1));
  contour.Append(CGeoArc(rightFar, rightTop, CGeoPoint(cx, 0, 0), 1));
  contour.Append(CGeoArc(rightTop, CGeoPoint(sx, y, 0), CGeoPoint(sx, sy, 0), 0));
  contour.Append(CGeoLine(CGeoPoint(sx, y, 0), CGeoPoint(-sx, y, 0)));
  contour.Append(CGeoArc(CGeoPoint(-sx, y, 0), leftTop, CGeoPoint(-sx, sy, 0), 0));
  const CGeoPoint leftFar(-cx - r, 0, 0);
  contour.Append(CGeoArc(leftTop, leftFar, CGeoPoint(-cx, 0, 0), 1));
  contour.Append(CGeoArc(leftFar, leftBottom, CGeoPoint(-cx, 0, 0), 1));
  return contour;
}

}  // namespace hard_contours
