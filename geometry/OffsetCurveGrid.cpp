/*
 * Sorts the widened boxes of curves into square cells, so that pairs of near curves can be found
 * cell by cell. The constructor takes each box from its curve, sizes the cells from all the boxes,
 * then fills firstInCell and members in two passes. A curve is entered in every cell its box
 * touches.
 */
#include "geometry/OffsetCurveGrid.h"

#include <cmath>
#include <limits>

namespace {

// Bounds the bucket count whatever the spread of the boxes.
constexpr int kMaxCellsPerSide = 1024;

}  // namespace

OffsetCurveGrid::OffsetCurveGrid(const std::vector<OffsetCurve>& curves, double margin) {
  const int n = static_cast<int>(curves.size());
  boxes.resize(4 * static_cast<size_t>(n));
  double minX = std::numeric_limits<double>::max(), minY = minX;
  double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
  double sizes = 0;
  for (int i = 0; i < n; ++i) {
    double* b = &boxes[4 * static_cast<size_t>(i)];
    curves[i].Box(b[0], b[1], b[2], b[3]);
    b[0] -= margin;
    b[1] -= margin;
    b[2] += margin;
    b[3] += margin;
    minX = std::min(minX, b[0]);
    minY = std::min(minY, b[1]);
    maxX = std::max(maxX, b[2]);
    maxY = std::max(maxY, b[3]);
    sizes += std::max(b[2] - b[0], b[3] - b[1]);
  }
  if (n == 0) {
    // One empty cell, so that a walk over the pairs finds nothing.
    firstInCell.assign(2, 0);
    return;
  }
  originX = minX;
  originY = minY;
  const double width = std::max(maxX - minX, 1e-9);
  const double height = std::max(maxY - minY, 1e-9);
  // Cells about as large as a typical curve, and at most a few cells per curve.
  cell = std::max({sizes / n, std::sqrt(width * height / (8.0 * n)), width / kMaxCellsPerSide,
                   height / kMaxCellsPerSide});
  columns = std::clamp(static_cast<int>(width / cell) + 1, 1, kMaxCellsPerSide + 1);
  rows = std::clamp(static_cast<int>(height / cell) + 1, 1, kMaxCellsPerSide + 1);
  std::vector<int> counts(static_cast<size_t>(columns) * rows + 1, 0);
  const auto eachCell = [&](int i, auto&& action) {
    const double* b = &boxes[4 * static_cast<size_t>(i)];
    for (int y = CellY(b[1]); y <= CellY(b[3]); ++y)
      for (int x = CellX(b[0]); x <= CellX(b[2]); ++x) action(y * columns + x);
  };
  for (int i = 0; i < n; ++i) eachCell(i, [&](int c) { ++counts[c + 1]; });
  // Running sums turn counts into offsets: cells holding 2, 0 and 3 entries give 0, 2, 2, 5.
  for (size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
  firstInCell = counts;
  members.resize(counts.back());
  // counts now serves as the write position of each cell, which is why firstInCell was copied
  // first.
  for (int i = 0; i < n; ++i) eachCell(i, [&](int c) { members[counts[c]++] = i; });
}

int OffsetCurveGrid::CellX(double x) const {
  // The clamp keeps rounding at the far edge inside the grid; filling and pair lookup must share
  // this mapping, or pairs get lost.
  return std::clamp(static_cast<int>(std::floor((x - originX) / cell)), 0, columns - 1);
}

int OffsetCurveGrid::CellY(double y) const {
  return std::clamp(static_cast<int>(std::floor((y - originY) / cell)), 0, rows - 1);
}
