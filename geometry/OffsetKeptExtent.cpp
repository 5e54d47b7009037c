#include "geometry/OffsetKeptExtent.h"

#include <algorithm>
#include <cmath>

namespace {

// A stretch is cut when it comes this much nearer than the distance still (mm): well beyond the
// slack of a kept piece, so that no crossing near a kept end is left out.
constexpr double kExtentSlack = 1e-6;
// Halvings of a raw element at most.
constexpr int kMaxExtentDepth = 16;

// Finds the first (fromStart) or last stretch of t0..t1, halved down to `depth` levels, that may
// keep the distance: a stretch whose middle comes nearer than the distance by more than half its
// length is cut all along (the distance changes no faster than the position). False when every
// stretch is cut.
bool FindKeptEnd(const OffsetCurve& curve, const OffsetCurveTree& contour, double distance,
                 double t0, double t1, int depth, bool fromStart, double& end) {
  const double limit = distance - (t1 - t0) / 2 * curve.Length() - kExtentSlack;
  if (limit > 0 && !contour.KeepsDistance(curve.At((t0 + t1) / 2), limit)) return false;
  if (depth == 0) {
    end = fromStart ? t0 : t1;
    return true;
  }
  const double middle = (t0 + t1) / 2;
  if (fromStart)
    return FindKeptEnd(curve, contour, distance, t0, middle, depth - 1, true, end) ||
           FindKeptEnd(curve, contour, distance, middle, t1, depth - 1, true, end);
  return FindKeptEnd(curve, contour, distance, middle, t1, depth - 1, false, end) ||
         FindKeptEnd(curve, contour, distance, t0, middle, depth - 1, false, end);
}

}  // namespace

Extent KeptExtent(const OffsetCurve& curve, const OffsetCurveTree& contour, double distance,
                  double meanLength) {
  const double stretch = std::min(distance / 8, 2 * meanLength);
  const int depth =
      stretch > 0 ? std::clamp(static_cast<int>(std::ceil(std::log2(curve.Length() / stretch))),
                               1, kMaxExtentDepth)
                  : kMaxExtentDepth;
  // An end that keeps the distance is in the part at once (the most common case).
  const auto keeps = [&](double t) { return contour.KeepsDistance(curve.At(t), distance - kExtentSlack); };
  Extent extent;
  if (keeps(0))
    extent.from = 0;
  else if (!FindKeptEnd(curve, contour, distance, 0, 1, depth, true, extent.from))
    return extent;
  if (keeps(1))
    extent.to = 1;
  else
    FindKeptEnd(curve, contour, distance, 0, 1, depth, false, extent.to);
  return extent;
}
