#pragma once
// Which side of a closed contour of offset curves a point lies on, for the region offset where the
// contour touches itself (spikes and slits of no width) and the distance alone cannot tell.

#include <vector>

#include "geometry/OffsetCurve.h"

// The area the loop encloses, positive when it runs counter-clockwise.
double OffsetSignedArea(const std::vector<OffsetCurve>& loop);

// The winding number of the closed contour about p (counter-clockwise positive); p must not lie
// on the contour.
int WindingNumber(const std::vector<OffsetCurve>& contour, OffsetPoint p);

// Whether p lies on the side the offset goes to: left of the contour for leftSign 1. Costs a walk
// over the whole contour.
bool OnTheOffsetSide(OffsetPoint p, const std::vector<OffsetCurve>& contour, int leftSign);

// Whether p lies off the wrong side of the element (right of it for leftSign 1), beside a point
// inside it.
bool IsOffTheWrongSideOf(const OffsetCurve& element, OffsetPoint p, int leftSign);
