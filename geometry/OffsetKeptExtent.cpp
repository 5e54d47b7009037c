#include "geometry/OffsetKeptExtent.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A stretch is cut when it comes this much nearer than the distance still (mm): well beyond the
// slack of a kept piece, so that no crossing near a kept end is left out.
constexpr double kExtentSlack = 1e-6;
// Halvings of a raw element at most.
constexpr int kMaxExtentDepth = 16;
// Contour elements measured, nearest box first, for one that cuts a whole stretch. Beside a kept
// piece many elements lie at about the distance in no useful order, and a stretch left uncut only
// widens the part.
constexpr int kNearestTried = 4;
// Contour elements tried on each side of the raw element's own: the one that cuts a stretch
// beside a kept piece is a near neighbour along the contour.
constexpr int kNeighboursTried = 16;

// How far the points of the curve lie at most from its chord: the sagitta of an arc up to a half
// circle; negative for a longer arc, which has no such bound here.
double ChordGap(const OffsetCurve& curve) {
  if (!curve.arc) return 0;
  const double half = std::fabs(curve.sweep) / 2;
  return half <= std::numbers::pi / 2 ? curve.radius * (1 - std::cos(half)) : -1;
}

double SquaredDistanceToSegment(OffsetPoint p, OffsetPoint a, OffsetPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return ex * ex + ey * ey;
}

}  // namespace

KeptExtentFinder::KeptExtentFinder(const std::vector<OffsetCurve>& contour,
                                   const OffsetCurveTree& tree, double distance)
    : contour(contour), tree(tree), distance(distance) {
  chords.reserve(contour.size());
  for (const OffsetCurve& element : contour) {
    meanLength += element.Length() / contour.size();
    // An arc past a half circle is bounded by its start point alone.
    const double gap = ChordGap(element);
    chords.push_back(gap >= 0 ? Chord{element.start, element.end, gap}
                              : Chord{element.start, element.start, 0});
  }
}

// Whether no point of the stretch t0..t1 keeps the distance: its middle comes nearer than it by
// more than half the stretch (the distance changes no faster than the position), or one contour
// element comes nearer than it to the whole stretch. That element's chord is convex, so its
// distance along the stretch's chord is largest at an end; the stretch and the element lie within
// their chord gaps of their chords. The second cuts the stretches beside a kept piece far sooner,
// where the distance falls off only with the square of the way from it.
bool KeptExtentFinder::IsCutAllAlong(const OffsetCurve& curve, int source, double t0,
                                     double t1) const {
  const double limit = distance - kExtentSlack;
  const OffsetCurve stretch = curve.Piece(t0, t1);
  const double gap = ChordGap(stretch);
  const OffsetPoint middle = curve.At((t0 + t1) / 2);
  const double lipschitz = limit - stretch.Length() / 2;
  const auto covers = [&](int i) {
    const Chord& chord = chords[i];
    const double margin = limit - gap - chord.gap;
    if (gap < 0 || margin <= 0) return false;
    const double margin2 = margin * margin;
    return SquaredDistanceToSegment(stretch.start, chord.start, chord.end) < margin2 &&
           SquaredDistanceToSegment(stretch.end, chord.start, chord.end) < margin2;
  };
  bool cut = false;
  int looked = 0;
  tree.ForEachNear(middle, limit, [&](int i) {
    // The chord test first: it needs no root or angle, and it cuts most stretches near a kept piece.
    cut = covers(i) || (lipschitz > 0 && contour[i].DistanceTo(middle) < lipschitz);
    return !cut && ++looked < kNearestTried;
  });
  if (cut || gap < 0) return cut;
  const int n = static_cast<int>(contour.size());
  const int reach = std::min(kNeighboursTried, n / 2);
  if (covers(source)) return true;
  for (int k = 1; k <= reach; ++k) {
    if (covers((source + k) % n) || covers((source - k + n) % n)) return true;
  }
  return false;
}

// Finds the first (fromStart) or last stretch of t0..t1, halved down to `depth` levels, that may
// keep the distance. False when every stretch is cut.
bool KeptExtentFinder::FindKeptEnd(const OffsetCurve& curve, int source, double t0, double t1,
                                   int depth, bool fromStart, double& end) const {
  if (IsCutAllAlong(curve, source, t0, t1)) return false;
  if (depth == 0) {
    end = fromStart ? t0 : t1;
    return true;
  }
  const double middle = (t0 + t1) / 2;
  if (fromStart)
    return FindKeptEnd(curve, source, t0, middle, depth - 1, true, end) ||
           FindKeptEnd(curve, source, middle, t1, depth - 1, true, end);
  return FindKeptEnd(curve, source, middle, t1, depth - 1, false, end) ||
         FindKeptEnd(curve, source, t0, middle, depth - 1, false, end);
}

Extent KeptExtentFinder::Find(const OffsetCurve& curve, int source) const {
  const double stretch = std::min(distance / 8, 2 * meanLength);
  const int depth =
      stretch > 0 ? std::clamp(static_cast<int>(std::ceil(std::log2(curve.Length() / stretch))),
                               1, kMaxExtentDepth)
                  : kMaxExtentDepth;
  // An end that keeps the distance is in the part at once (the most common case).
  const auto keeps = [&](double t) {
    return tree.KeepsDistance(curve.At(t), distance - kExtentSlack);
  };
  Extent extent;
  if (keeps(0))
    extent.from = 0;
  else if (!FindKeptEnd(curve, source, 0, 1, depth, true, extent.from))
    return extent;
  if (keeps(1))
    extent.to = 1;
  else
    FindKeptEnd(curve, source, 0, 1, depth, false, extent.to);
  return extent;
}
