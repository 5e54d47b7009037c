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

double OffsetCurveTree::BoxDistanceSquared(const Node& node, OffsetPoint p) const {
  const double dx = std::max({node.minX - p.x, 0.0, p.x - node.maxX});
  const double dy = std::max({node.minY - p.y, 0.0, p.y - node.maxY});
  return dx * dx + dy * dy;
}

bool OffsetCurveTree::IsClearlyFar(int i, OffsetPoint p, double reach) const {
  const double* b = &boxes[4 * static_cast<size_t>(i)];
  const double dx = std::max({b[0] - p.x, 0.0, p.x - b[2]});
  const double dy = std::max({b[1] - p.y, 0.0, p.y - b[3]});
  if (dx * dx + dy * dy >= reach * reach) return true;
  // No point of an arc is nearer than its circle.
  const OffsetCurve& curve = curves[i];
  if (!curve.arc) return false;
  const double cx = p.x - curve.center.x, cy = p.y - curve.center.y;
  return std::fabs(std::sqrt(cx * cx + cy * cy) - curve.radius) >= reach;
}

bool OffsetCurveTree::KeepsDistance(OffsetPoint p, double limit) const {
  return ForEachNear(p, limit,
                     [&](int i) { return curves[i].DistanceTo(p) >= limit; });
}
