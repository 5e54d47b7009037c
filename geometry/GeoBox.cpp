/*
 * Stores box extents as minimum and maximum pairs per axis, and multiplies a point by a 3 x 3
 * matrix.
 */
#include "geometry/GeoBox.h"

void CGeoBox::Set(double minX, double maxX, double minY, double maxY, double minZ, double maxZ) {
  values[0] = minX;
  values[1] = maxX;
  values[2] = minY;
  values[3] = maxY;
  values[4] = minZ;
  values[5] = maxZ;
}

void CGeoTransform::Apply(CGeoPoint& point) const {
  // The flag starts as 1, so filling rows has no effect until it is cleared.
  if (identity) return;
  // Each sum needs the old coordinates, so the point is overwritten last.
  double in[3] = {point.x, point.y, point.z};
  double out[3];
  for (int i = 0; i < 3; ++i) out[i] = rows[i][0] * in[0] + rows[i][1] * in[1] + rows[i][2] * in[2];
  point.x = out[0];
  point.y = out[1];
  point.z = out[2];
}
