#pragma once
// Plane vector arithmetic of the calculators on CGeoPoint (z stays 0), and the line operations they
// take from the geometry engine's segments.

#include "geometry/GeoPoint.h"
#include "geometry/GeoSegment.h"

#include <cmath>

namespace mathhelp {

constexpr double kPi = 3.141592653589793;

inline CGeoPoint Pt(double x, double y) { return CGeoPoint(x, y, 0.0); }
inline CGeoPoint Add(const CGeoPoint& a, const CGeoPoint& b) { return Pt(a.x + b.x, a.y + b.y); }
inline CGeoPoint Sub(const CGeoPoint& a, const CGeoPoint& b) { return Pt(a.x - b.x, a.y - b.y); }
inline CGeoPoint Scale(const CGeoPoint& a, double f) { return Pt(a.x * f, a.y * f); }
inline double Length(const CGeoPoint& a) { return std::hypot(a.x, a.y); }
inline double Distance(const CGeoPoint& a, const CGeoPoint& b) { return Length(Sub(a, b)); }
inline CGeoPoint Unit(const CGeoPoint& a) {
  const double length = Length(a);
  return length > 0 ? Scale(a, 1.0 / length) : Pt(0, 0);
}
inline CGeoPoint Midpoint(const CGeoPoint& a, const CGeoPoint& b) { return CGeoSegment(a, b).PointAt(0.5); }
// Degrees entered by the operator, in radians.
inline double Radians(double degrees) { return degrees * 3.141592653589793 * 0.005555555555555556; }
inline double Degrees(double radians) { return radians * (180.0 / 3.141592653589793); }

// The parameter on the first line where the two lines meet, whether or not within the segments.
inline double MeetingParameter(const CGeoSegment& first, const CGeoSegment& second) {
  double t = 0;
  double u = 0;
  first.IntersectParams(second, t, u);
  return t;
}

inline bool LinesMeet(const CGeoSegment& first, const CGeoSegment& second) {
  double t = 0;
  double u = 0;
  return first.SegmentsIntersect(second, t, u);
}

}  // namespace mathhelp
