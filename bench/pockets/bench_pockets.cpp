// G-code of a 300 x 200 mm rectangle pocket around a 50 mm circle island and of a 200 mm circle
// pocket, both cut with a 2 mm tool (many laps), each beside the polygon clipping library offsetting
// the same outline, flattened within the tolerance the engine holds, ring by ring to the same
// step-over until nothing is left. Goal: the events, with exact arcs and their G-code written, no
// slower than the library's rings alone.
//
// Beside that outline, random smooth closed curves of 400 to 1,600 lines and shallow arcs (several
// seeds), contours nobody tuned the engine for: the concentric passes that clear them, every contour
// of every pass checked as the pocket events check it, beside the library's passes at 0.01 mm. Goal:
// no slower than the library, every pass usable.

#include <benchmark/benchmark.h>
#include <clipper.hpp>

#include <string>

#include "bench/GoalReport.h"
#include "bench/PocketPasses.h"
#include "board/SysStat.h"
#include "framework/EventList.h"
#include "events/EventMessage.h"
#include "events/ModalState.h"
#include "events/pockets/CircleEvents.h"
#include "events/pockets/IslandEvents.h"
#include "framework/TString.h"
#include "geometry/GeoContour.h"
#include "geometry/GeoTolerance.h"
#include "settings/CConfig.h"
#include "tests/geometry/toolpaths/ClipperOracle.h"
#include "tests/geometry/toolpaths/HardContours.h"

namespace {

constexpr double kScale = 10000;  // clipping library units per millimetre
constexpr double kToolRadius = 1.0;

void Set(CEventField& field, double value) {
  field.SetDouble(value);
  field.SetState(CEventField::eEntered);
  field.SetMode(CEventField::eAbsolute);
}

// Messages the events showed; a path that was refused is not measured.
int& MessagesShown() {
  static int shown = 0;
  return shown;
}

void SetUpMachine() {
  MachineMode = 1;
  GetSysStat().SetMetric();
  GetSysStat().GetToolTable().GetTool(1).SetDiameter(2 * kToolRadius);
  SetEventMessageSink([](int, int, int) { ++MessagesShown(); });
}

void SetCutting(CPocketFamily& event) {
  Set(event.ZRAPID, 2);
  Set(event.ZEND, -3);
  Set(event.FINCUT, 0.2);
  Set(event.FEEDRATE, 300);
  Set(event.ZFEEDRATE, 100);
  Set(event.FINFEEDRATE, 200);
  event.TOOL.SetInt(1);
}

// The G-code of one event as the program writer makes it.
size_t WriteEvent(CEvent& event) {
  CModalState modal;
  TString out;
  event.SetEventNumber(1);
  event.ComputeStates(modal);
  event.WriteGCode(modal, out);
  return static_cast<size_t>(out.GetLength());
}

double StepOver() { return GetConfig().StepOverPercent * kToolRadius * 0.02; }

void BM_IslandPocket(benchmark::State& state) {
  SetUpMachine();
  CCircleIslandEvent island;
  SetCutting(island);
  Set(island.XCENT, 150);
  Set(island.YCENT, 100);
  Set(island.RADIUS, 25);
  Set(island.XBEG_PCKT, 0);
  Set(island.YBEG_PCKT, 0);
  Set(island.XEND_PCKT, 300);
  Set(island.YEND_PCKT, 200);
  Set(island.CONRAD_PCKT, 10);
  Set(island.FINCUT_PCKT, 0.2);
  size_t bytes = 0;
  for (auto _ : state) bytes = WriteEvent(island);
  state.counters["bytes"] = static_cast<double>(bytes);
  if (bytes == 0 || MessagesShown() != 0) state.SkipWithError("the tool path was refused");
}
BENCHMARK(BM_IslandPocket)->Unit(benchmark::kMillisecond);

void BM_IslandPocketClipper(benchmark::State& state) {
  SetUpMachine();
  const clipper_oracle::Oracle oracle(GetGeoTolerance(), kScale);
  EventList wall, hole;
  ToolPathEvent::BuildRectContour(0, 0, 300, 200, 10, 0, 1, 0, wall);
  ToolPathEvent::BuildCircleContour(150, 100, 0, 25, false, 0, &hole);
  size_t rings = 0;
  for (auto _ : state) {
    ClipperLib::Paths outline = {oracle.Flatten(wall), oracle.Flatten(hole)};
    rings = 0;
    for (double offset = kToolRadius;; offset += StepOver(), ++rings) {
      ClipperLib::ClipperOffset ring;
      ring.ArcTolerance = GetGeoTolerance() * kScale;
      ring.AddPaths(outline, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
      ClipperLib::Paths solution;
      ring.Execute(solution, -offset * kScale);
      if (solution.empty()) break;
    }
  }
  state.counters["rings"] = static_cast<double>(rings);
}
BENCHMARK(BM_IslandPocketClipper)->Unit(benchmark::kMillisecond);

void BM_CirclePocket(benchmark::State& state) {
  SetUpMachine();
  CCirclePocketEvent pocket;
  SetCutting(pocket);
  Set(pocket.XCENT, 0);
  Set(pocket.YCENT, 0);
  Set(pocket.RADIUS, 100);
  size_t bytes = 0;
  for (auto _ : state) bytes = WriteEvent(pocket);
  state.counters["bytes"] = static_cast<double>(bytes);
  if (bytes == 0 || MessagesShown() != 0) state.SkipWithError("the tool path was refused");
}
BENCHMARK(BM_CirclePocket)->Unit(benchmark::kMillisecond);

void BM_CirclePocketClipper(benchmark::State& state) {
  SetUpMachine();
  const clipper_oracle::Oracle oracle(GetGeoTolerance(), kScale);
  EventList circle;
  ToolPathEvent::BuildCircleContour(0, 0, 0, 100, true, 0, &circle);
  size_t rings = 0;
  for (auto _ : state) {
    const ClipperLib::Path polygon = oracle.Flatten(circle);
    rings = 0;
    for (double offset = kToolRadius;; offset += StepOver(), ++rings)
      if (oracle.Offset(polygon, -offset).empty()) break;
  }
  state.counters["rings"] = static_cast<double>(rings);
}
BENCHMARK(BM_CirclePocketClipper)->Unit(benchmark::kMillisecond);

constexpr int kRandomSizes[] = {400, 800, 1600};
constexpr int kRandomSeeds[] = {1, 2, 3};
// The library's chord error (mm).
constexpr double kCoarseChord = 0.01;

void RandomPockets(benchmark::internal::Benchmark* bench) {
  for (int elements : kRandomSizes)
    for (int seed : kRandomSeeds) bench->Args({elements, seed});
}

EventList RandomBoundary(const benchmark::State& state) {
  return hard_contours::RandomSmoothContour(static_cast<unsigned>(state.range(1)),
                                            static_cast<int>(state.range(0)) / 2);
}

void BM_RandomPocket(benchmark::State& state) {
  SetToolpathMode(true);
  EventList boundary = RandomBoundary(state);
  qenbench::ClearPocketTimed(state, boundary);
}
BENCHMARK(BM_RandomPocket)->Apply(RandomPockets)->Unit(benchmark::kMillisecond);

void BM_RandomPocketClipper(benchmark::State& state) {
  EventList boundary = RandomBoundary(state);
  qenbench::ClearPocketByLibraryTimed(state, boundary, clipper_oracle::Oracle(kCoarseChord, kScale));
}
BENCHMARK(BM_RandomPocketClipper)->Apply(RandomPockets)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return qenbench::RunWithGoals(argc, argv, [](const qenbench::GoalReporter& report) {
    const auto ratio = [&](const std::string& engine, const std::string& library) {
      const double peer = report.Seconds(library);
      return peer > 0 ? report.Seconds(engine) / peer : 0.0;
    };
    qenbench::PrintGoal("300 x 200 pocket around a 50 mm island, events / clipping library",
                        ratio("BM_IslandPocket", "BM_IslandPocketClipper"), true, 1.0);
    qenbench::PrintGoal("200 mm circle pocket, events / clipping library",
                        ratio("BM_CirclePocket", "BM_CirclePocketClipper"), true, 1.0);
    for (int elements : kRandomSizes) {
      for (int seed : kRandomSeeds) {
        const std::string run = "/" + std::to_string(elements) + "/" + std::to_string(seed);
        qenbench::PrintGoal("random pocket of " + std::to_string(elements) + " elements, seed " +
                                std::to_string(seed) + ", checked / library at 0.01 mm",
                            ratio("BM_RandomPocket" + run, "BM_RandomPocketClipper" + run),
                            true, 1.0);
      }
    }
  });
}
