#pragma once
// Measures for the gouge tests: points along a contour and the distance of a point from it.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "framework/EventList.h"
#include "geometry/GeoContour.h"
#include "geometry/GeoElement.h"

inline std::vector<CGeoPoint> SampleContour(EventList& contour, double step) {
  std::vector<CGeoPoint> points;
  for (int i = 0; i < contour.Count(); ++i) {
    contour.ClearErrors();
    const CGeoElement* element = ContourElementAt(contour, i);
    if (element == nullptr || element->IsDegenerate()) continue;
    const int n = std::max(1, static_cast<int>(element->GetLength() / step) + 1);
    for (int k = 0; k <= n; ++k) {
      CGeoPoint p;
      element->PointAtParameter(p, static_cast<double>(k) / n);
      points.push_back(p);
    }
  }
  return points;
}

inline double DistanceToSegmentXY(const CGeoPoint& p, const CGeoPoint& a, const CGeoPoint& b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Distance in XY from p to the chords of a fine sampling of the contour (the chords of a
// 0.02 mm sampling of an arc of radius 1 lie within 0.00005 of it).
class ContourDistance {
public:
  explicit ContourDistance(EventList& contour) : points(SampleContour(contour, 0.02)) {}
  double operator()(const CGeoPoint& p) const {
    double best = std::numeric_limits<double>::max();
    for (size_t k = 0; k + 1 < points.size(); ++k)
      best = std::min(best, DistanceToSegmentXY(p, points[k], points[k + 1]));
    return best;
  }

private:
  std::vector<CGeoPoint> points;
};

// Even-odd test of p against the closed polygon of the sampled contour.
inline bool InsideContour(const std::vector<CGeoPoint>& polygon, const CGeoPoint& p) {
  bool inside = false;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const CGeoPoint& a = polygon[i];
    const CGeoPoint& b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}
