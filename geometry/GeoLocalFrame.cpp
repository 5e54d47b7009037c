/*
 * Builds axes from an origin, a point on x and a normal; y is z cross x, which makes the frame
 * right-handed.
 */
#include "geometry/GeoLocalFrame.h"

CGeoLocalFrame::CGeoLocalFrame(const CGeoPoint& origin, const CGeoPoint& pointOnX, const CGeoVector& normal)
    : origin(origin), xAxis(pointOnX - origin), zAxis(normal) {
  xAxis.Normalize();
  zAxis.Normalize();
  zAxis.UnitCrossInto(xAxis, yAxis);
}
