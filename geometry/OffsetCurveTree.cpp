/*
 * Builds a binary tree of bounding boxes over curves in their given order and answers distance
 * tests with it. The constructor fills the per-curve boxes before Build, which reads them for the
 * leaves and merges child boxes upwards. The tree keeps a reference to the curves, so the vector
 * must outlive it.
 */
#include "geometry/OffsetCurveTree.h"

#include <algorithm>
#include <cmath>

namespace {

// Curves per leaf.
constexpr int kLeafSize = 4;

}  // namespace

OffsetCurveTree::OffsetCurveTree(const std::vector<OffsetCurve>& curves) : curves(curves) {
  const int n = static_cast<int>(curves.size());
  boxes.resize(4 * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    double* b = &boxes[4 * static_cast<size_t>(i)];
    curves[i].Box(b[0], b[1], b[2], b[3]);
  }
  nodes.reserve(2 * static_cast<size_t>(n / kLeafSize + 1));
  if (n > 0) root = Build(0, n);
}

int OffsetCurveTree::Build(int first, int last) {
  const int index = static_cast<int>(nodes.size());
  nodes.push_back({0, 0, 0, 0, first, last});
  if (last - first > kLeafSize) {
    const int middle = first + (last - first) / 2;
    const int low = Build(first, middle);
    const int high = Build(middle, last);
    // The recursive calls may reallocate nodes, so references are taken only now: 20 curves need
    // 15 nodes, while 12 are reserved.
    Node& node = nodes[index];
    const Node& a = nodes[low];
    const Node& b = nodes[high];
    node.low = low;
    node.high = high;
    node.minX = std::min(a.minX, b.minX);
    node.minY = std::min(a.minY, b.minY);
    node.maxX = std::max(a.maxX, b.maxX);
    node.maxY = std::max(a.maxY, b.maxY);
    return index;
  }
  Node& node = nodes[index];
  const double* b = &boxes[4 * static_cast<size_t>(first)];
  node.minX = b[0];
  node.minY = b[1];
  node.maxX = b[2];
  node.maxY = b[3];
  for (int i = first + 1; i < last; ++i) {
    b = &boxes[4 * static_cast<size_t>(i)];
    node.minX = std::min(node.minX, b[0]);
    node.minY = std::min(node.minY, b[1]);
    node.maxX = std::max(node.maxX, b[2]);
    node.maxY = std::max(node.maxY, b[3]);
  }
  return index;
}

bool OffsetCurveTree::KeepsDistance(OffsetPoint p, double limit) const {
  // The walk stops at the first curve nearer than limit; a curve exactly at limit still passes.
  return ForEachNear(p, limit,
                     [&](int i) { return curves[i].DistanceTo(p) >= limit; });
}
