#pragma once
// An orthonormal frame at a point; the arc turns angles about its centre into points with it.

#include "geometry/GeoPoint.h"

class CGeoLocalFrame {
public:
  CGeoLocalFrame() = default;
  CGeoLocalFrame(const CGeoPoint& origin, const CGeoPoint& pointOnX, const CGeoVector& normal);
  CGeoLocalFrame(const CGeoLocalFrame&) = default;
  CGeoLocalFrame& operator=(const CGeoLocalFrame&) = default;
  virtual ~CGeoLocalFrame() = default;

  void Reset() { *this = CGeoLocalFrame(); }

  CGeoPoint origin;
  CGeoVector xAxis{1, 0, 0};
  CGeoVector yAxis{0, 1, 0};
  CGeoVector zAxis{0, 0, 1};
};
