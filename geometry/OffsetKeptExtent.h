#pragma once
// The part of a raw offset element that may keep the offset distance from the contour, found by
// halving the element and measuring its stretches.

#include "geometry/OffsetCurve.h"
#include "geometry/OffsetCurveTree.h"

// Parameters of the raw element; empty when from > to.
struct Extent {
  double from = 1;
  double to = 0;
  bool Empty() const { return from > to; }
};

// The part of a raw element between its first and its last stretch that may keep the distance
// from the contour, the stretches no longer than an eighth of the distance or twice the
// contour's mean element. Only crossings within it can bound a kept piece: leaving out the
// others (and the whole element when nothing is left) changes no kept piece, and spares the many
// crossings of the long raw elements of a large offset of a contour of many short ones.
Extent KeptExtent(const OffsetCurve& curve, const OffsetCurveTree& contour, double distance,
                  double meanLength);
