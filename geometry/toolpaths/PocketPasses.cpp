// The concentric passes that clear a pocket.

#include <algorithm>
#include <cmath>

#include "geometry/GeoBox.h"
#include "geometry/toolpaths/ContourAccess.h"

namespace {

// Half the larger side of the contour's box: no offset of it reaches further in.
double HalfExtent(EventList& contour) {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int i = 0; i < contour.Count(); ++i) {
    const CGeoElement* element = ElementAt(contour, i);
    if (element == nullptr) break;
    CGeoBox box;
    element->GetBox(box);
    minX = i == 0 ? box.values[0] : std::min(minX, box.values[0]);
    maxX = i == 0 ? box.values[1] : std::max(maxX, box.values[1]);
    minY = i == 0 ? box.values[2] : std::min(minY, box.values[2]);
    maxY = i == 0 ? box.values[3] : std::max(maxY, box.values[3]);
  }
  return std::max(maxX - minX, maxY - minY) / 2;
}

}  // namespace

bool ToolPathEvent::CollectPocketPasses(EventList& boundary, int side, double toolRadius,
                                        double firstOffset, double stepOver,
                                        std::vector<std::vector<EventList>>& passes) {
  passes.clear();
  if (!(toolRadius > 0) || !(stepOver > 0) || stepOver > 2 * toolRadius || firstOffset < 0)
    return false;
  const double reach = HalfExtent(boundary);
  const int limit = static_cast<int>(std::min(reach / stepOver, 1e6)) + 2;
  double offset = firstOffset;
  for (int k = 0; k < limit; ++k) {
    std::vector<EventList> pieces;
    if (!OffsetContourPieces(offset, side, boundary, pieces)) return false;
    if (pieces.empty()) {
      // The last pass leaves material further than the tool radius from it: one pass more,
      // a tool radius in, takes it (the step-over is at most the diameter).
      if (k == 0) return true;
      const double last = offset - stepOver;
      if (!OffsetContourPieces(last + toolRadius, side, boundary, pieces)) return false;
      if (!pieces.empty()) passes.push_back(std::move(pieces));
      return true;
    }
    passes.push_back(std::move(pieces));
    offset += stepOver;
  }
  return true;
}
