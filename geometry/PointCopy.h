#pragma once
// A point's coordinates into a record of three values.

#include "geometry/GeoPoint.h"

inline void CopyPoint(double out[3], const CGeoPoint& p) {
  out[0] = p.x;
  out[1] = p.y;
  out[2] = p.z;
}
