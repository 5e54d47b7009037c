// Offsets of a closed contour of 1000 lines and arcs, and the concentric passes that clear an
// irregular pocket whose boundary has 200 to 3,200 elements (one outline, ever finer), each beside
// the same work done by the polygon clipping library on the contour flattened to a polygon (the
// flattening is timed with it): within the tolerance the engine holds, and within 0.01 mm. Both
// sides clear the pocket to the end. Goals: the engine, with exact arcs, no slower than the library
// at the engine's tolerance on the 1000-element offset and the 200-element pocket, and at 0.01 mm
// from 400 elements on; its time per boundary element within 2x from 200 to 3,200 elements.

#include <benchmark/benchmark.h>
#include <clipper.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/GoalReport.h"
#include "bench/PocketPasses.h"
#include "framework/EventList.h"
#include "geometry/GeoArc.h"
#include "geometry/GeoContour.h"
#include "geometry/GeoTolerance.h"
#include "geometry/toolpaths/ToolPathEvent.h"
#include "tests/geometry/toolpaths/ClipperOracle.h"
#include "tests/geometry/toolpaths/HardContours.h"

namespace {

constexpr double kScale = 10000;  // clipping library units per millimetre

clipper_oracle::Oracle MakeOracle() { return clipper_oracle::Oracle(GetGeoTolerance(), kScale); }

using qenbench::IsUsablePass;

constexpr double kOffset = 0.5;

void BM_OffsetContour(benchmark::State& state) {
  SetToolpathMode(true);
  EventList contour = hard_contours::BumpyCircle();
  size_t pieces = 0;
  for (auto _ : state) {
    std::vector<EventList> result;
    if (!ToolPathEvent::OffsetContourPieces(kOffset, -1, contour, result)) {
      state.SkipWithError("the offset could not be built");
      break;
    }
    for (EventList& piece : result) {
      if (!IsUsablePass(piece)) state.SkipWithError("the offset crosses itself");
    }
    pieces = result.size();
  }
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_OffsetContour)->Unit(benchmark::kMillisecond);

void BM_OffsetContourClipper(benchmark::State& state) {
  EventList contour = hard_contours::BumpyCircle();
  const clipper_oracle::Oracle oracle = MakeOracle();
  size_t pieces = 0;
  for (auto _ : state) {
    pieces = oracle.Offset(oracle.Flatten(contour), -kOffset).size();
    benchmark::DoNotOptimize(pieces);
  }
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_OffsetContourClipper)->Unit(benchmark::kMillisecond);

// Boundary elements of the pockets cleared.
constexpr int kPocketSizes[] = {200, 400, 800, 1600, 3200};
// The library's chord error for its coarse run (mm).
constexpr double kCoarseChord = 0.01;

void PocketSizes(benchmark::internal::Benchmark* bench) {
  for (int elements : kPocketSizes) bench->Arg(elements);
}

void BM_PocketPasses(benchmark::State& state) {
  SetToolpathMode(true);
  EventList boundary = hard_contours::IrregularPocketOf(static_cast<int>(state.range(0)));
  qenbench::ClearPocketTimed(state, boundary);
}
BENCHMARK(BM_PocketPasses)->Apply(PocketSizes)->Unit(benchmark::kMillisecond);

void PocketPassesClipper(benchmark::State& state, const clipper_oracle::Oracle& oracle) {
  EventList boundary = hard_contours::IrregularPocketOf(static_cast<int>(state.range(0)));
  qenbench::ClearPocketByLibraryTimed(state, boundary, oracle);
}

void BM_PocketPassesClipper(benchmark::State& state) { PocketPassesClipper(state, MakeOracle()); }
BENCHMARK(BM_PocketPassesClipper)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_PocketPassesClipperCoarse(benchmark::State& state) {
  PocketPassesClipper(state, clipper_oracle::Oracle(kCoarseChord, kScale));
}
BENCHMARK(BM_PocketPassesClipperCoarse)->Apply(PocketSizes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return qenbench::RunWithGoals(argc, argv, [](const qenbench::GoalReporter& report) {
    const auto ratio = [&report](const std::string& ours, const std::string& theirs) {
      const double a = report.Seconds(ours);
      const double b = report.Seconds(theirs);
      return a > 0 && b > 0 ? a / b : 0.0;
    };
    qenbench::PrintGoal("offset of 1000 lines and arcs, engine / clipping library",
                        ratio("BM_OffsetContour", "BM_OffsetContourClipper"), true, 1.0);
    qenbench::PrintGoal("pocket of 200 elements cleared, engine / clipping library",
                        ratio("BM_PocketPasses/200", "BM_PocketPassesClipper/200"), true, 1.0);
    const auto perElement = [&report](int elements) {
      return report.Seconds("BM_PocketPasses/" + std::to_string(elements)) / elements;
    };
    double fastest = 0, slowest = 0;
    for (int elements : kPocketSizes) {
      const double each = perElement(elements);
      if (each <= 0) {
        fastest = slowest = 0;
        break;
      }
      fastest = fastest == 0 ? each : std::min(fastest, each);
      slowest = std::max(slowest, each);
      const std::string size = std::to_string(elements);
      std::printf("pocket of %5d elements: %.1f us per element\n", elements, each * 1e6);
      if (elements >= 400)
        qenbench::PrintGoal("pocket of " + size + " elements, engine / library at 0.01 mm",
                            ratio("BM_PocketPasses/" + size, "BM_PocketPassesClipperCoarse/" + size),
                            true, 1.0);
    }
    qenbench::PrintGoal("pocket time per element, slowest / fastest size",
                        fastest > 0 ? slowest / fastest : 0.0, true, 2.0);
  });
}
