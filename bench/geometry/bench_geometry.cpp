// Speed of the element intersections and of the contour solver.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "geometry/GeoArc.h"
#include "geometry/GeoLine.h"
#include "geometry/solver/OvuSolver.h"

namespace {
// Both ends are placed at the same radius r from the centre c, so each arc lies on a real circle
// when seen from above. The direction flag alternates between 0 and 1. With level false the end is
// raised by 1 while the start stays at height 0.
std::vector<CGeoArc> RandomArcs(int count, std::mt19937& random, bool level) {
  std::uniform_real_distribution<double> coord(-20, 20);
  std::uniform_real_distribution<double> radius(1, 15);
  std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
  std::vector<CGeoArc> arcs;
  for (int i = 0; i < count; ++i) {
    CGeoPoint c(coord(random), coord(random), 0);
    double r = radius(random);
    double a = angle(random);
    double b = angle(random);
    double lift = level ? 0 : 1;
    arcs.emplace_back(CGeoPoint(c.x + r * std::cos(a), c.y + r * std::sin(a), 0),
                      CGeoPoint(c.x + r * std::cos(b), c.y + r * std::sin(b), lift), c, static_cast<int>(i % 2));
  }
  return arcs;
}

std::vector<CGeoLine> RandomLines(int count, std::mt19937& random) {
  std::uniform_real_distribution<double> coord(-20, 20);
  std::vector<CGeoLine> lines;
  for (int i = 0; i < count; ++i) {
    lines.emplace_back(CGeoPoint(coord(random), coord(random), 0), CGeoPoint(coord(random), coord(random), 0));
  }
  return lines;
}

// Neither vector may be empty, since the indices are taken modulo their sizes. The step of 7
// shares no factor with the sizes used here, 256 and 64, so every element of both sets gets its
// turn: with 256, round 0 pairs 0 with 3, round 1 pairs 1 with 10, and round 37 pairs 37 with 262
// % 256 = 6.
template <class A, class B>
void IntersectPairs(benchmark::State& state, const std::vector<A>& first, const std::vector<B>& second) {
  int count = 0;
  double ta[GeoIntersectionCapacity];
  double tb[GeoIntersectionCapacity];
  size_t i = 0;
  for (auto _ : state) {
    first[i % first.size()].Intersect(second[(i * 7 + 3) % second.size()], count, ta, tb);
    benchmark::DoNotOptimize(count);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_IntersectLevelLines(benchmark::State& state) {
  // A fixed seed gives the same shapes on every run, so that timings can be compared.
  std::mt19937 random(1);
  auto a = RandomLines(256, random);
  auto b = RandomLines(256, random);
  IntersectPairs(state, a, b);
}
BENCHMARK(BM_IntersectLevelLines);

void BM_IntersectLevelLineArc(benchmark::State& state) {
  std::mt19937 random(2);
  auto a = RandomLines(256, random);
  auto b = RandomArcs(256, random, true);
  IntersectPairs(state, a, b);
}
BENCHMARK(BM_IntersectLevelLineArc);

void BM_IntersectLevelArcs(benchmark::State& state) {
  std::mt19937 random(3);
  auto a = RandomArcs(256, random, true);
  auto b = RandomArcs(256, random, true);
  IntersectPairs(state, a, b);
}
BENCHMARK(BM_IntersectLevelArcs);

// Arcs whose ends differ in height go through the segmented search.
void BM_IntersectSearchedArcs(benchmark::State& state) {
  std::mt19937 random(4);
  auto a = RandomArcs(64, random, false);
  auto b = RandomArcs(64, random, false);
  IntersectPairs(state, a, b);
}
BENCHMARK(BM_IntersectSearchedArcs);

// A value counts as an input to the solver only with its state set too, so both are written
// together.
void Give(COvuCell& cell, double value) {
  cell.Value = value;
  cell.State = OvuGiven;
}

// A zigzag of 50 Ovu elements: polar lines, each followed by a tangent arc of given radius and sweep.
COvuChainNode* BuildChain(int elements) {
  COvuChainNode* chain = NewContourChain();
  for (int i = 0; i < elements; ++i) {
    bool arc = i % 2 == 1;
    COvuElement* record = NewContourElement(arc ? OvuCodeTangentArc : OvuCodeTangentLine);
    auto& line = reinterpret_cast<COvuLineElement*>(record)->line;
    // Only the first element gets a start point; the later ones have to take theirs from the
    // element in front.
    if (i == 0) {
      Give(line.beginX, 0);
      Give(line.beginY, 0);
    }
    if (arc) {
      auto& a = *reinterpret_cast<COvuArcElement*>(record);
      Give(a.direction, (i / 2) % 2 == 0 ? 2 : 1);
      Give(a.radius, 3);
      Give(a.chordang, 90);
    } else {
      Give(line.lineang, (i / 2) % 2 == 0 ? 45 : 135);
      Give(line.len, 10);
    }
    AddContourElement(chain, record);
    // All given values must be set before the add, because the record is released here and not
    // touched again.
    FreeContourElement(record);
  }
  return chain;
}

void BM_SolveOvuChain50(benchmark::State& state) {
  SetContourLatheMode(0);
  int solved = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Each round solves a fresh chain, built with the clock stopped, so that no round starts from
    // results already solved.
    COvuChainNode* chain = BuildChain(50);
    state.ResumeTiming();
    SolveContourChain(chain);
    state.PauseTiming();
    solved = 0;
    // Elements are numbered from 1. The sum is restarted each round, so the counter shows the last
    // chain only and reads 50 when every element's flag is 1.
    for (int k = 1; k <= 50; ++k) solved += GetContourElement(k, chain)->Solved;
    FreeContourChain(chain);
    state.ResumeTiming();
  }
  state.counters["solved"] = solved;
}
BENCHMARK(BM_SolveOvuChain50)->Unit(benchmark::kMicrosecond);
}  // namespace
