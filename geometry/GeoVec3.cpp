#include "geometry/GeoVec3.h"

#include <cmath>

#include "geometry/GeoPosition.h"

CGeoVec3::CGeoVec3(const CGeoPosition& position) : x(position.x), y(position.y), z(position.z) {}

double CGeoVec3::GetLength() const { return std::sqrt(GetLengthSquared()); }

CGeoVec3 CGeoVec3::GetUnit() const {
  CGeoVec3 unit(*this);
  double length = GetLength();
  if (length == 0) return unit;
  unit.x /= length;
  unit.y /= length;
  unit.z /= length;
  return unit;
}

CGeoVec3 Vec3Difference(const CGeoVec3& a, const CGeoVec3& b) { return CGeoVec3(a.x - b.x, a.y - b.y, a.z - b.z); }

CGeoVec3 Vec3Cross(const CGeoVec3& a, const CGeoVec3& b) {
  return CGeoVec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
