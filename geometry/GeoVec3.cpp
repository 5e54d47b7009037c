/*
 * Builds the vector from a position and finds its length and unit vector.
 */
#include "geometry/GeoVec3.h"

#include <cmath>

#include "geometry/GeoPosition.h"

CGeoVec3::CGeoVec3(const CGeoPosition& position) : x(position.x), y(position.y), z(position.z) {}

double CGeoVec3::GetLength() const { return std::sqrt(GetLengthSquared()); }

CGeoVec3 CGeoVec3::GetUnit() const {
  CGeoVec3 unit(*this);
  double length = GetLength();
  // Dividing by zero is avoided: a zero vector returns unchanged.
  if (length == 0) return unit;
  unit.x /= length;
  unit.y /= length;
  unit.z /= length;
  return unit;
}
