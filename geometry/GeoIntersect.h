#pragma once
// Where two contour elements cross, in the XY projection of level elements. The element operation
// Intersect dispatches here, or to the segmented search (GeoIntersectionSearch.h) for other elements.

#include "geometry/GeoPoint.h"
#include "geometry/GeoSegment.h"

class CGeoArc;

// 1 when the two lines cross within the tolerances; t and u as computed, also slightly outside [0, 1].
int IntersectLineLine(const CGeoSegment& a, const CGeoSegment& b, CGeoPoint& point, double& t, double& u);
// 0, 1 or 2 crossings of a segment with an arc; each output may be null. Lists hold two entries.
int IntersectLineArc(const CGeoSegment& segment, const CGeoArc& arc, CGeoPoint* points, double* lineParams,
                     double* arcParams);
// Roots of the line P + r * D (D a unit vector) on the arc's circle that lie in the arc's span.
int SolveLineCircle(const CGeoArc& arc, const CGeoPoint& p, const CGeoVector& d, CGeoPoint* points,
                    double* distances, double* arcParams);
int IntersectArcArc(const CGeoArc& a, const CGeoArc& b, CGeoPoint* points, double* aParams, double* bParams);
// The point's parameter on the arc, or -1 outside the arc's span.
double ArcParameterOfPoint(const CGeoArc& arc, const CGeoPoint& point);
