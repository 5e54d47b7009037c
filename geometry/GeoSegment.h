#pragma once
// Straight segments (the chords of elements) and their closest-approach record.

#include "geometry/GeoPoint.h"

class CGeoGap {
public:
  CGeoGap() = default;
  CGeoGap(const CGeoPoint& from, const CGeoPoint& to);
  CGeoGap(const CGeoGap&) = default;
  CGeoGap& operator=(const CGeoGap&) = default;
  virtual ~CGeoGap() = default;

  void Reset() { *this = CGeoGap(); }
  bool IsSameAs(const CGeoGap& other) const;

  CGeoPoint from;
  CGeoPoint to;
  int distinct = 1;
  double length = 0;
};

class CGeoSegment {
public:
  CGeoSegment() = default;
  CGeoSegment(const CGeoPoint& p, const CGeoPoint& q) : start(p), end(q) {}
  CGeoSegment(const CGeoPoint& p, const CGeoVector& v);
  CGeoSegment(const CGeoSegment&) = default;
  CGeoSegment& operator=(const CGeoSegment&) = default;
  virtual ~CGeoSegment() = default;

  CGeoPoint PointAt(double t) const;
  bool EndpointsMeet(const CGeoSegment& other, double& t, double& u) const;
  bool SegmentsIntersect(const CGeoSegment& other, double& t, double& u) const;
  bool IntersectParams(const CGeoSegment& other, double& t, double& u) const;
  bool Intersect(const CGeoSegment& other, double& t, double& u, CGeoGap& gap) const;
  bool BoxesOverlap(const CGeoSegment& other) const;
  double DistanceToPointXY(const CGeoPoint& p) const;

  CGeoPoint start;
  CGeoPoint end;
};

// Parameters of closest approach of the two segments' lines; always true. In the degenerate and
// parallel cases the projected value is a length along the unit direction, not a fraction.
bool SegmentClosestParameters(const CGeoSegment& s1, const CGeoSegment& s2, double& t1, double& t2);
