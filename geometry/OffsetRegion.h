#pragma once
// The offset of a closed contour as the boundary of a region: every point of the result keeps
// exactly the distance from the contour. The raw offset (each element moved sideways, the
// corners rounded about their vertices) is split where it crosses itself, the pieces that come
// nearer to the contour than the distance (or, beside a spike of no width, lie off the region)
// are cut away, and the rest is joined into loops.

#include <vector>

#include "geometry/OffsetCurve.h"

// The loops of the region left of the contour (leftSign 1) or right of it (-1), shrunk or grown
// by the distance; each loop keeps the region on the same side. False when the pieces could not
// be joined into closed loops.
bool OffsetRegion(const std::vector<OffsetCurve>& contour, double distance, int leftSign,
                  std::vector<std::vector<OffsetCurve>>& loops);
