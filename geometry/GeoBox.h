#pragma once
// Extents, rotations and offset frames of elements.

#include "geometry/GeoPoint.h"

// Minimum x, maximum x, minimum y, maximum y, minimum z, maximum z.
class CGeoBox {
public:
  void Clear() { Set(0, 0, 0, 0, 0, 0); }
  void Set(double minX, double maxX, double minY, double maxY, double minZ, double maxZ);

  double values[6] = {0, 0, 0, 0, 0, 0};
};

class CGeoTransform {
public:
  // Only the left 3 x 3 part of the rows turns the point; the fourth column is not used.
  void Apply(CGeoPoint& point) const;

  unsigned char identity = 1;
  double rows[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
};

// Tangent, side and up vectors at the start and at the end of an element, filled by Offset.
class CGeoFrame {
public:
  CGeoVector startTangent;
  CGeoVector startSide;
  CGeoVector startUp;
  CGeoVector endTangent;
  CGeoVector endSide;
  CGeoVector endUp;
};
