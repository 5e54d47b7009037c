/*
 * Sets, resolves and compares four-axis positions, where a mark per axis tells a finished value
 * from an increment.
 */
#include "geometry/GeoPosition.h"

#include <cmath>

#include "geometry/GeoTolerance.h"

void CGeoPosition::GetXYZ(double& outX, double& outY, double& outZ) const {
  outX = x;
  outY = y;
  outZ = z;
}

void CGeoPosition::SetXYZ(double nx, double ny, double nz) {
  x = nx;
  y = ny;
  z = nz;
  // w and its mark keep their values.
  xAbs = yAbs = zAbs = 1;
}

void CGeoPosition::SetAxes(int mask, double nx, double ny, double nz, double nw) {
  if (mask & 1) x = nx;
  if (mask & 2) y = ny;
  if (mask & 4) z = nz;
  if (mask & 8) w = nw;
  xAbs = yAbs = zAbs = wAbs = 1;
}

void CGeoPosition::MakeAbsolute(const CGeoPosition& base) {
  auto resolve = [](double& value, unsigned char& absolute, double baseValue) {
    // An increment of 5 on a base of 10 becomes 15 and is marked absolute, so a second call adds
    // nothing.
    if (absolute == 0) {
      value += baseValue;
      absolute = 1;
    }
  };
  resolve(x, xAbs, base.x);
  resolve(y, yAbs, base.y);
  resolve(z, zAbs, base.z);
  resolve(w, wAbs, base.w);
}

bool CGeoPosition::Differs(const CGeoPosition& b) const {
  return x != b.x || y != b.y || z != b.z || w != b.w;
}

// Each axis is held to the tolerance separately, whereas Differs is exact; neither looks at the
// marks.
bool CGeoPosition::Equals(const CGeoPosition& b) const {
  double tol = GetGeoMinLength();
  return std::fabs(x - b.x) < tol && std::fabs(y - b.y) < tol && std::fabs(z - b.z) < tol &&
         std::fabs(w - b.w) < tol;
}
