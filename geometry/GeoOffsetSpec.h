#pragma once
// What an element Offset takes: a tool diameter and the axis across which the offset is taken.

#include "geometry/GeoPoint.h"

class CGeoOffsetSpec {
public:
  explicit CGeoOffsetSpec(double diameter) : diameter(diameter), direction('Z') {}
  CGeoOffsetSpec(double diameter, const CGeoVector& direction) : diameter(diameter), direction(direction) {}
  CGeoOffsetSpec(const CGeoOffsetSpec&) = default;
  CGeoOffsetSpec& operator=(const CGeoOffsetSpec&) = default;
  virtual ~CGeoOffsetSpec() = default;

  double GetRadius() const { return diameter * 0.5; }
  const CGeoVector& GetDirection() const { return direction; }

  double diameter;
  CGeoVector direction;
};
