#pragma once
// The polygon clipping library as an independent judge of contour offsets: contours flattened to
// polygons within a chord error, offset with round joins.

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/EventList.h"
#include "geometry/GeoArc.h"
#include "geometry/GeoContour.h"

namespace clipper_oracle {

// Points of the contour in order, each arc replaced by chords within chordError of it (the
// chords' ends on the arc); the last point is not repeated.
inline std::vector<CGeoPoint> FlattenContour(EventList& contour, double chordError) {
  std::vector<CGeoPoint> points;
  for (int i = 0; i < contour.Count(); ++i) {
    contour.ClearErrors();
    const CGeoElement* element = ContourElementAt(contour, i);
    if (element == nullptr) break;
    points.push_back(element->GetStartPoint());
    if (!element->IsArc()) continue;
    const CGeoArc& arc = static_cast<const CGeoArc&>(*element);
    const double step = 2 * std::acos(std::max(-1.0, 1 - chordError / arc.GetRadius()));
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(arc.GetSweepAngle()) / step)));
    for (int k = 1; k < n; ++k) {
      CGeoPoint p;
      arc.PointAtParameter(p, static_cast<double>(k) / n);
      points.push_back(p);
    }
  }
  return points;
}

class Oracle {
public:
  // scale: library units per millimetre.
  Oracle(double chordError, double scale) : chordError(chordError), scale(scale) {}

  ClipperLib::Path Flatten(EventList& contour) const {
    ClipperLib::Path path;
    for (const CGeoPoint& p : FlattenContour(contour, chordError))
      path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * scale)),
                        static_cast<ClipperLib::cInt>(std::llround(p.y * scale)));
    return path;
  }

  // The polygon grown by distance (shrunk when it is negative); one path per piece.
  ClipperLib::Paths Offset(const ClipperLib::Path& polygon, double distance) const {
    ClipperLib::ClipperOffset offset;
    offset.ArcTolerance = chordError * scale;
    offset.AddPath(polygon, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths solution;
    offset.Execute(solution, distance * scale);
    return solution;
  }

  std::vector<CGeoPoint> Points(const ClipperLib::Path& path) const {
    std::vector<CGeoPoint> points;
    for (const ClipperLib::IntPoint& p : path)
      points.emplace_back(static_cast<double>(p.X) / scale, static_cast<double>(p.Y) / scale, 0);
    return points;
  }

private:
  double chordError;
  double scale;
};

}  // namespace clipper_oracle
