#pragma once
// Boxes over runs of neighbouring curves of a contour, halved level by level, so that a distance
// test only looks at the curves whose boxes come near the point, however far it reaches.

#include <vector>

#include "geometry/OffsetCurve.h"

class OffsetCurveTree {
public:
  explicit OffsetCurveTree(const std::vector<OffsetCurve>& curves);
  // True when no curve comes nearer to p than limit. Curves whose boxes are that far away are
  // passed over; the others are measured, nearest box first, until one comes nearer.
  bool KeepsDistance(OffsetPoint p, double limit) const;

private:
  struct Node {
    double minX, minY, maxX, maxY;
    int first, last;  // the curves first .. last - 1 below it
    int low = -1, high = -1;  // its halves, none for a leaf
  };

  int Build(int first, int last);
  bool KeepsDistanceBelow(int node, OffsetPoint p, double limit) const;
  double BoxDistanceSquared(const Node& node, OffsetPoint p) const;

  const std::vector<OffsetCurve>& curves;
  std::vector<double> boxes;  // minX, minY, maxX, maxY per curve
  std::vector<Node> nodes;
  int root = -1;
};
