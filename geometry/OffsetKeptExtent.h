#pragma once
// The part of a raw offset element that may keep the offset distance from the contour, found by
// halving the element and measuring its stretches.

#include <vector>

#include "geometry/OffsetCurve.h"
#include "geometry/OffsetCurveTree.h"

// Parameters of the raw element; empty when from > to.
struct Extent {
  double from = 1;
  double to = 0;
  bool Empty() const { return from > to; }
};

// Finds, for the raw elements of one offset, the part between the first and the last stretch that
// may keep the distance from the contour, the stretches no longer than an eighth of the distance
// or twice the contour's mean element. Only crossings within it can bound a kept piece: leaving
// out the others (and the whole element when nothing is left) changes no kept piece, and spares
// the many crossings of the long raw elements of a large offset of a contour of many short ones.
class KeptExtentFinder {
public:
  KeptExtentFinder(const std::vector<OffsetCurve>& contour, const OffsetCurveTree& tree,
                   double distance);
  // The part of raw element `curve`, the offset of contour element `source` or of the vertex at
  // its end.
  Extent Find(const OffsetCurve& curve, int source) const;

private:
  // A contour element's chord, and how far the element lies from it at most.
  struct Chord {
    OffsetPoint start, end;
    double gap;
  };

  bool IsCutAllAlong(const OffsetCurve& curve, int source, double t0, double t1) const;
  bool FindKeptEnd(const OffsetCurve& curve, int source, double t0, double t1, int depth,
                   bool fromStart, double& end) const;

  const std::vector<OffsetCurve>& contour;
  const OffsetCurveTree& tree;
  double distance;
  double meanLength = 0;
  std::vector<Chord> chords;
};
