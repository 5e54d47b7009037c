// Closed contours offset as regions: the contour's elements read into plain curves, offset by
// OffsetRegion, and written back as lines and arcs, one contour per loop.

#include <cmath>
#include <vector>

#include "geometry/GeoArc.h"
#include "geometry/GeoLine.h"
#include "geometry/GeoPoint.h"
#include "geometry/GeoTolerance.h"
#include "geometry/OffsetRegion.h"
#include "geometry/toolpaths/ContourAccess.h"

namespace {

// Output arcs stay well below a half circle: an arc is rebuilt from its end points and centre.
constexpr double kLongestArcSweep = 2.0;

OffsetPoint Flat(const CGeoPoint& p) { return {p.x, p.y}; }

bool ReadCurves(EventList& contour, std::vector<OffsetCurve>& curves, double& z) {
  curves.clear();
  for (int i = 0; i < contour.Count(); ++i) {
    const CGeoElement* element = ElementAt(contour, i);
    if (element == nullptr) return false;
    if (i == 0) z = element->GetStartPoint().z;
    if (element->IsLine()) {
      curves.push_back(OffsetCurve::Line(Flat(element->GetStartPoint()), Flat(element->GetEndPoint())));
      continue;
    }
    if (!element->IsArc()) return false;
    const CGeoArc& arc = static_cast<const CGeoArc&>(*element);
    const CGeoPoint& start = arc.GetStartPoint();
    const CGeoPoint& center = arc.GetCenterPoint();
    const double sweep = std::fabs(arc.GetSweepAngle()) * (arc.GetDirection() == 1 ? 1 : -1);
    curves.push_back(OffsetCurve::Arc(Flat(center), arc.GetRadius(),
                                      std::atan2(start.y - center.y, start.x - center.x), sweep));
  }
  return true;
}

CGeoPoint Lifted(OffsetPoint p, double z) { return CGeoPoint(p.x, p.y, z); }

void WriteLoop(const std::vector<OffsetCurve>& loop, double z, EventList& contour) {
  ClearContour(contour);
  // Every element starts where the one before ended, so that the contour has no gap at all.
  OffsetPoint at = loop.back().end;
  for (const OffsetCurve& curve : loop) {
    if (!curve.arc) {
      AppendElement(contour, CGeoLine(Lifted(at, z), Lifted(curve.end, z)));
      at = curve.end;
      continue;
    }
    const int parts = std::max(1, static_cast<int>(std::ceil(std::fabs(curve.sweep) / kLongestArcSweep)));
    for (int k = 1; k <= parts; ++k) {
      const OffsetPoint end = k == parts ? curve.end : curve.At(static_cast<double>(k) / parts);
      // An arc so short that its ends and centre count as in line would be read as a half
      // circle: it is its chord.
      if (ArePointsCollinear(Lifted(at, z), Lifted(end, z), Lifted(curve.center, z)))
        AppendElement(contour, CGeoLine(Lifted(at, z), Lifted(end, z)));
      else
        AppendElement(contour, CGeoArc(Lifted(at, z), Lifted(end, z), Lifted(curve.center, z),
                                       curve.sweep > 0 ? 1 : 0));
      at = end;
    }
  }
}

}  // namespace

bool ToolPathEvent::OffsetContourPieces(double distance, int side, EventList& contour,
                                        std::vector<EventList>& pieces) {
  pieces.clear();
  std::vector<OffsetCurve> curves;
  double z = 0;
  if ((side != 1 && side != -1) || !IsContourClosed(contour) || !ReadCurves(contour, curves, z))
    return false;
  std::vector<std::vector<OffsetCurve>> loops;
  if (!OffsetRegion(curves, distance, LeftSign(OffsetSideOfSign(side)), loops)) return false;
  pieces.resize(loops.size());
  for (size_t k = 0; k < loops.size(); ++k) WriteLoop(loops[k], z, pieces[k]);
  return true;
}
