#pragma once
// Intersections of elements that are not both level: each element is replaced by chords, every
// chord pair is intersected, and each hit is refined with finer chords in a window around it.

#include <vector>

#include "geometry/GeoSegment.h"

class CGeoElement;

class CGeoIntersectionHit {
public:
  CGeoIntersectionHit() = default;
  CGeoIntersectionHit(const CGeoIntersectionHit&) = default;
  CGeoIntersectionHit& operator=(const CGeoIntersectionHit&) = default;
  virtual ~CGeoIntersectionHit() = default;

  bool IsSameHit(const CGeoIntersectionHit& other) const;

  CGeoGap gap;
  double firstParam = 0;
  double secondParam = 0;
  double firstSpan = 0;   // width of the parameter window on the first element that holds the hit
  double secondSpan = 0;
};

class CGeoIntersectionSearch {
public:
  CGeoIntersectionSearch(const CGeoElement& first, const CGeoElement& second);
  CGeoIntersectionSearch(const CGeoElement& first, const CGeoElement& second, int firstCount, int secondCount,
                         int refine);
  CGeoIntersectionSearch(const CGeoElement& first, const CGeoElement& second, double a0, double a1, double b0,
                         double b1, int refine);
  CGeoIntersectionSearch(const CGeoIntersectionSearch&) = delete;
  CGeoIntersectionSearch& operator=(const CGeoIntersectionSearch&) = delete;
  virtual ~CGeoIntersectionSearch() = default;

  virtual double DistanceOnFirst(double t1, double t2) const;
  virtual double DistanceOnSecond(double t1, double t2) const;
  virtual void GetHits(int& count, const CGeoIntersectionHit*& hitArray) const;
  virtual bool SolveSinglePair();
  virtual bool SolveAllPairs();
  virtual bool IsConverged() const;
  virtual bool Solve();
  virtual void Refine();
  virtual const CGeoIntersectionHit* GetHit(int i) const;
  virtual int GetHitCount() const { return static_cast<int>(hits.size()); }
  virtual bool RefineOnce(int level);

  // Most chords an element is cut into: far larger radii than a machine holds would otherwise ask
  // for millions of chord pairs.
  static constexpr int MostChords = 2048;

private:
  void MakeChords(const CGeoElement& element, int count, double t0, double t1, int refine,
                  std::vector<CGeoSegment>& chords);

  const CGeoElement& first;
  const CGeoElement& second;
  std::vector<CGeoSegment> firstChords;
  std::vector<CGeoSegment> secondChords;
  std::vector<CGeoIntersectionHit> hits;
  bool converged = false;
};

// The element Intersect's entry: true when hits were found and all converged; count is then 1 or 2,
// or 0 when there were more than two. hits holds GeoIntersectionCapacity entries.
bool SearchIntersections(const CGeoElement& first, const CGeoElement& second, int& count,
                         CGeoIntersectionHit* hits);
