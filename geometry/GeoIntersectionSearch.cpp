/*
 * Finds crossings of two elements that have no closed solution by cutting both into chords and
 * intersecting the chords pair by pair. Each hit is a pair of element parameters with the width of
 * the chords it came from. Refinement searches a small window around each hit with finer chords
 * until the points on the two elements coincide or stop moving. Solve has to run before
 * refinement, which only improves existing hits. If the first pass finds nothing or does not
 * settle, a second starts from finer chords.
 */
#include "geometry/GeoIntersectionSearch.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "geometry/GeoElement.h"
#include "geometry/GeoTolerance.h"

namespace {
// Chord pairs count, and hits settle, when closer than a tenth of the general tolerance.
double HitTolerance() { return GetGeoTolerance() / 10; }

// Limits both the levels within Refine and the rounds in Finish, so one search makes at most 25
// refinement passes.
constexpr int kMostRefineRounds = 5;
}  // namespace

bool CGeoIntersectionHit::IsSameHit(const CGeoIntersectionHit& other) const {
  double tol = GetGeoTolerance();
  return std::fabs(firstParam - other.firstParam) < tol && std::fabs(secondParam - other.secondParam) < tol &&
         std::fabs(firstSpan - other.firstSpan) < tol && std::fabs(secondSpan - other.secondSpan) < tol &&
         gap.IsSameAs(other.gap);
}

CGeoIntersectionSearch::CGeoIntersectionSearch(const CGeoElement& first, const CGeoElement& second)
    : first(first), second(second) {
  MakeChords(first, first.SegmentCount(0, 1, 1), 0, 1, 1, firstChords);
  MakeChords(second, second.SegmentCount(0, 1, 1), 0, 1, 1, secondChords);
}

CGeoIntersectionSearch::CGeoIntersectionSearch(const CGeoElement& first, const CGeoElement& second, int firstCount,
                                               int secondCount, int refine)
    : first(first), second(second) {
  MakeChords(first, firstCount, 0, 1, refine, firstChords);
  MakeChords(second, secondCount, 0, 1, refine, secondChords);
}

// Searches only a window of each element. The resulting parameters run from 0 to 1 across the
// window, and the caller has to map them back.
CGeoIntersectionSearch::CGeoIntersectionSearch(const CGeoElement& first, const CGeoElement& second, double a0,
                                               double a1, double b0, double b1, int refine)
    : first(first), second(second) {
  MakeChords(first, first.SegmentCount(a0, a1, refine), a0, a1, refine, firstChords);
  MakeChords(second, second.SegmentCount(b0, b1, refine), b0, b1, refine, secondChords);
}

void CGeoIntersectionSearch::MakeChords(const CGeoElement& element, int count, double t0, double t1, int chordRefine,
                                        std::vector<CGeoSegment>& chords) {
  count = std::clamp(count, 1, MostChords);
  chords.resize(count);
  // A failed split leaves no chords, which SolveAllPairs reports as no crossing.
  if (!element.FillSegments(count, chords.data(), t0, t1, chordRefine)) chords.clear();
}

double CGeoIntersectionSearch::DistanceOnFirst(double t1, double t2) const {
  CGeoPoint p;
  CGeoPoint q;
  first.PointAtParameter(p, t1);
  first.PointAtParameter(q, t2);
  return p.DistanceTo(q);
}

double CGeoIntersectionSearch::DistanceOnSecond(double t1, double t2) const {
  CGeoPoint p;
  CGeoPoint q;
  second.PointAtParameter(p, t1);
  second.PointAtParameter(q, t2);
  return p.DistanceTo(q);
}

void CGeoIntersectionSearch::GetHits(int& count, const CGeoIntersectionHit*& hitArray) const {
  count = GetHitCount();
  // The pointer refers to the search's own list and is good only until the hits are rebuilt or the
  // search is destroyed.
  hitArray = hits.data();
}

const CGeoIntersectionHit* CGeoIntersectionSearch::GetHit(int i) const {
  if (i < 0 || i >= GetHitCount()) return nullptr;
  return &hits[i];
}

bool CGeoIntersectionSearch::Solve() {
  if (firstChords.size() == 1 && secondChords.size() == 1) return SolveSinglePair();
  return SolveAllPairs();
}

bool CGeoIntersectionSearch::SolveSinglePair() {
  hits.clear();
  CGeoIntersectionHit hit;
  // The gap is stored but not tested here; IsConverged later turns down a pair whose lines pass
  // too far apart.
  if (!firstChords[0].Intersect(secondChords[0], hit.firstParam, hit.secondParam, hit.gap)) return false;
  hits.push_back(hit);
  return true;
}

bool CGeoIntersectionSearch::SolveAllPairs() {
  hits.clear();
  if (firstChords.empty() || secondChords.empty()) return false;
  double dA = 1.0 / static_cast<double>(firstChords.size());
  double dB = 1.0 / static_cast<double>(secondChords.size());
  std::vector<CGeoIntersectionHit> found;
  for (size_t i = 0; i < firstChords.size(); ++i) {
    for (size_t j = 0; j < secondChords.size(); ++j) {
      const CGeoSegment& a = firstChords[i];
      const CGeoSegment& b = secondChords[j];
      // A cheap box test spares most pairs the full intersection; a pair is skipped only when the
      // test fails both ways.
      if (!a.BoxesOverlap(b) && !b.BoxesOverlap(a)) continue;
      double t = 0;
      double u = 0;
      CGeoGap gap;
      if (!a.Intersect(b, t, u, gap) || !(gap.length < HitTolerance())) continue;
      CGeoIntersectionHit hit;
      // Chord parameters become element parameters: t = 0.5 on chord 2 of 4 lies between 0.5 and
      // 0.75 and gives 0.625.
      hit.firstParam = Lerp(t, i * dA, (i + 1) * dA);
      hit.secondParam = Lerp(u, j * dB, (j + 1) * dB);
      hit.firstSpan = dA;
      hit.secondSpan = dB;
      hit.gap = gap;
      found.push_back(hit);
    }
  }
  for (size_t i = 0; i < found.size(); ++i) {
    // A crossing at a joint of two chords is found on both, as the end of one and the start of the
    // next. Only the last of such equal hits is kept.
    bool repeated = std::any_of(found.begin() + static_cast<long>(i) + 1, found.end(),
                                [&](const CGeoIntersectionHit& later) { return later.IsSameHit(found[i]); });
    if (!repeated) hits.push_back(found[i]);
  }
  return !found.empty();
}

bool CGeoIntersectionSearch::IsConverged() const {
  if (!converged || hits.empty()) return false;
  // The gap dates from the chord intersection and is not updated by refinement, so a hit that
  // began with too wide a gap cannot pass.
  return std::all_of(hits.begin(), hits.end(),
                     [](const CGeoIntersectionHit& hit) { return hit.gap.length < HitTolerance(); });
}

void CGeoIntersectionSearch::Refine() {
  for (int level = 1; level <= kMostRefineRounds && !converged; ++level) RefineOnce(level);
}

// One pass over the hits; the search counts as converged only when all of them settle in the same
// pass.
bool CGeoIntersectionSearch::RefineOnce(int level) {
  size_t settled = 0;
  for (CGeoIntersectionHit& hit : hits) {
    CGeoPoint p;
    CGeoPoint q;
    first.PointAtParameter(p, hit.firstParam);
    second.PointAtParameter(q, hit.secondParam);
    if (p.DistanceTo(q) < HitTolerance()) {
      ++settled;
      continue;
    }
    // The window is centred on the hit and as wide as its chord: 0.625 with a span of 0.25 gives
    // 0.5 to 0.75. The clamping afterwards matters for hits near an element's ends.
    double a0 = hit.firstParam - hit.firstSpan / 2;
    double a1 = hit.firstParam + hit.firstSpan / 2;
    double b0 = hit.secondParam - hit.secondSpan / 2;
    double b1 = hit.secondParam + hit.secondSpan / 2;
    ClampParameter(a0, a1);
    ClampParameter(b0, b1);
    // Chords get finer with the level, by factors of 2, 4 and 6 and then 8.
    CGeoIntersectionSearch window(first, second, a0, a1, b0, b1, level < 4 ? 2 * level : 8);
    window.Solve();
    const CGeoIntersectionHit* better = window.GetHit(0);
    // The hit stays as it was and counts as unsettled, so the next level tries again with finer
    // chords.
    if (better == nullptr) continue;
    double oldFirst = hit.firstParam;
    double oldSecond = hit.secondParam;
    // Back from window to element: 0.4 within 0.5 to 0.75 becomes 0.6. The span then shrinks, so
    // the next window is narrower when the element has several chords.
    hit.firstParam = Lerp(better->firstParam, a0, a1);
    hit.secondParam = Lerp(better->secondParam, b0, b1);
    hit.firstSpan /= first.SegmentCount(0, 1, 1);
    hit.secondSpan /= second.SegmentCount(0, 1, 1);
    // A hit that hardly moves on either element is as good as it will get and counts as settled.
    if (DistanceOnFirst(oldFirst, hit.firstParam) < HitTolerance() &&
        DistanceOnSecond(oldSecond, hit.secondParam) < HitTolerance()) {
      ++settled;
    }
  }
  if (!hits.empty() && settled == hits.size()) converged = true;
  return !hits.empty();
}

namespace {
// Refines the solved search and hands out its hits; false when it does not settle.
bool Finish(CGeoIntersectionSearch& search, int& count, CGeoIntersectionHit* out) {
  for (int round = 0; round < kMostRefineRounds && !search.IsConverged(); ++round) search.Refine();
  if (!search.IsConverged()) return false;
  int hitCount = 0;
  const CGeoIntersectionHit* found = nullptr;
  search.GetHits(hitCount, found);
  // More than two hits are reported as success with a count of 0, which also keeps the second pass
  // from running. Callers therefore have to test the count and not just the result.
  if (hitCount > 2) {
    count = 0;
    return true;
  }
  count = hitCount;
  std::copy(found, found + hitCount, out);
  return true;
}
}  // namespace

bool SearchIntersections(const CGeoElement& first, const CGeoElement& second, int& count,
                         CGeoIntersectionHit* hits) {
  count = 0;
  int nA = first.SegmentCount(0, 1, 1);
  int nB = second.SegmentCount(0, 1, 1);
  for (int pass = 1; pass <= 2; ++pass) {
    std::unique_ptr<CGeoIntersectionSearch> search;
    if (pass == 1) {
      search = std::make_unique<CGeoIntersectionSearch>(first, second);
    } else {
      // Element chord counts are 1 or at least 4, so every count above 1 is multiplied.
      int finerA = nA > 1 ? 4 * std::min(nA, CGeoIntersectionSearch::MostChords) : nA;
      int finerB = nB > 2 ? 4 * std::min(nB, CGeoIntersectionSearch::MostChords) : nB;
      search = std::make_unique<CGeoIntersectionSearch>(first, second, finerA, finerB, 1);
    }
    search->Solve();
    // Hits that do not settle are treated like none at all, and count is still 0 when the next
    // pass begins.
    if (search->GetHitCount() > 0 && Finish(*search, count, hits)) return true;
  }
  return false;
}
