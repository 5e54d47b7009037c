#pragma once
// Uniform buckets of curve boxes for the region offset.

#include <algorithm>
#include <vector>

#include "geometry/OffsetCurve.h"

// Uniform buckets of curve boxes, so that crossings only look at near curves.
class OffsetCurveGrid {
public:
  OffsetCurveGrid(const std::vector<OffsetCurve>& curves, double margin);
  // The pairs of curves whose boxes meet, each once.
  template <class Visit>
  void ForEachPair(Visit&& visit) const;

private:
  int CellX(double x) const;
  int CellY(double y) const;

  std::vector<double> boxes;  // minX, minY, maxX, maxY per curve, widened by the margin
  double originX = 0;
  double originY = 0;
  double cell = 1;
  int columns = 1;
  int rows = 1;
  std::vector<int> firstInCell;  // columns * rows + 1 offsets into members
  std::vector<int> members;
};

template <class Visit>
void OffsetCurveGrid::ForEachPair(Visit&& visit) const {
  for (int c = 0; c + 1 < static_cast<int>(firstInCell.size()); ++c) {
    const int x = c % columns, y = c / columns;
    for (int k = firstInCell[c]; k < firstInCell[c + 1]; ++k) {
      for (int m = k + 1; m < firstInCell[c + 1]; ++m) {
        const int i = members[k], j = members[m];
        const double* a = &boxes[4 * i];
        const double* b = &boxes[4 * j];
        if (a[0] > b[2] || b[0] > a[2] || a[1] > b[3] || b[1] > a[3]) continue;
        // A pair shares several cells: it is taken in the cell of its common box's low corner.
        if (CellX(std::max(a[0], b[0])) != x || CellY(std::max(a[1], b[1])) != y) continue;
        visit(std::min(i, j), std::max(i, j));
      }
    }
  }
}
