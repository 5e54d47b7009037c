#pragma once
// Plain XY lines and arcs that the region offset works on: the contour's elements read once into
// values that carry their own angles, so that the offset, the crossings and the distance tests
// need no list access and no frames.

#include <vector>

struct OffsetPoint {
  double x = 0;
  double y = 0;
};

// The z of the cross product: positive when b turns left from a.
inline double Cross(OffsetPoint a, OffsetPoint b) { return a.x * b.y - a.y * b.x; }

struct OffsetCurve {
  bool arc = false;
  OffsetPoint start;
  OffsetPoint end;
  OffsetPoint center;
  double radius = 0;
  double startAngle = 0;
  double sweep = 0;  // signed, counter-clockwise positive

  static OffsetCurve Line(OffsetPoint from, OffsetPoint to);
  // The arc about center from the angle startAngle through the signed sweep.
  static OffsetCurve Arc(OffsetPoint center, double radius, double startAngle, double sweep);

  OffsetPoint At(double t) const;
  // Unit tangent in the direction of travel.
  OffsetPoint TangentAt(double t) const;
  double Length() const;
  // The piece between the parameters t0 < t1.
  OffsetCurve Piece(double t0, double t1) const;
  // Distance from p to the nearest point of the curve.
  double DistanceTo(OffsetPoint p) const;
  void Box(double& minX, double& minY, double& maxX, double& maxY) const;
};

// Crossings of a and b as parameter pairs (on a, on b), both within [0, 1]; tangent touches and
// overlaps of collinear or concentric curves are not reported.
struct OffsetCrossing {
  double onA;
  double onB;
};
void CrossCurves(const OffsetCurve& a, const OffsetCurve& b, std::vector<OffsetCrossing>& out);

double OffsetDistance(OffsetPoint a, OffsetPoint b);
