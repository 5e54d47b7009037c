#pragma once
// Boxes over runs of neighbouring curves of a contour, halved level by level, so that a distance
// test only looks at the curves whose boxes come near the point, however far it reaches.

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/OffsetCurve.h"

class OffsetCurveTree {
public:
  explicit OffsetCurveTree(const std::vector<OffsetCurve>& curves);
  // True when no curve comes nearer to p than limit. Curves whose boxes are that far away are
  // passed over; the others are measured, nearest box first, until one comes nearer.
  bool KeepsDistance(OffsetPoint p, double limit) const;
  // Calls visit(index) for the curves that may come nearer to p than reach (at least those
  // that do), nearest box first; visit returns false to stop, and the answer is then false.
  template <class Visit>
  bool ForEachNear(OffsetPoint p, double reach, Visit&& visit) const {
    return root < 0 || ForEachNearBelow(root, BoxDistanceSquared(nodes[root], p), p, reach + kBoxSlack, visit);
  }

private:
  // A box passed over must lie this much further than the reach (mm): the box is found from the
  // curve's points by other arithmetic than its distance, and may round the other way.
  static constexpr double kBoxSlack = 1e-9;

  struct Node {
    double minX, minY, maxX, maxY;
    int first, last;  // the curves first .. last - 1 below it
    int low = -1, high = -1;  // its halves, none for a leaf
  };

  int Build(int first, int last);
  // Every pass of a pocket asks for the curves near many points: each box's distance is found once,
  // in line.
  template <class Visit>
  bool ForEachNearBelow(int node, double boxDistanceSquared, OffsetPoint p, double reach, Visit& visit) const;
  static double BoxDistanceSquared(const Node& node, OffsetPoint p) {
    const double dx = std::max({node.minX - p.x, 0.0, p.x - node.maxX});
    const double dy = std::max({node.minY - p.y, 0.0, p.y - node.maxY});
    return dx * dx + dy * dy;
  }
  // Whether curve i lies at least reach from p by a cheap bound.
  bool IsClearlyFar(int i, OffsetPoint p, double reach) const {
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

  const std::vector<OffsetCurve>& curves;
  std::vector<double> boxes;  // minX, minY, maxX, maxY per curve
  std::vector<Node> nodes;
  int root = -1;
};

template <class Visit>
bool OffsetCurveTree::ForEachNearBelow(int index, double boxDistanceSquared, OffsetPoint p, double reach,
                                       Visit& visit) const {
  const Node& node = nodes[index];
  if (boxDistanceSquared >= reach * reach) return true;
  if (node.low < 0) {
    for (int i = node.first; i < node.last; ++i) {
      if (!IsClearlyFar(i, p, reach) && !visit(i)) return false;
    }
    return true;
  }
  int nearer = node.low, further = node.high;
  double nearerDistance = BoxDistanceSquared(nodes[nearer], p);
  double furtherDistance = BoxDistanceSquared(nodes[further], p);
  if (furtherDistance < nearerDistance) {
    std::swap(nearer, further);
    std::swap(nearerDistance, furtherDistance);
  }
  return ForEachNearBelow(nearer, nearerDistance, p, reach, visit) &&
         ForEachNearBelow(further, furtherDistance, p, reach, visit);
}
