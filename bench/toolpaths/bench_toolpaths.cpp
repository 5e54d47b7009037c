// Offsets of a closed contour of 1000 lines and arcs, and the concentric passes of a pocket whose
// boundary has 200 elements, each beside the same offsets done by the polygon clipping library
// on the contour flattened to a polygon at 0.001 mm chord error. The run ends with the ratios.

#include <benchmark/benchmark.h>
#include <clipper.hpp>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>

#include "events/EventList.h"
#include "geometry/GeoArc.h"
#include "geometry/GeoContour.h"
#include "geometry/GeoLine.h"
#include "geometry/toolpaths/ToolPathEvent.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kChordError = 0.001;
constexpr double kScale = 10000;  // clipping library units per millimetre

CGeoPoint Polar(double radius, double angle) {
  return CGeoPoint(radius * std::cos(angle), radius * std::sin(angle), 0);
}

// A counter-clockwise circle of radius 100 whose every sector is a chord line followed by an
// outward half-circle bump: 500 lines and 500 arcs.
EventList BumpyCircle() {
  EventList contour;
  const int sectors = 500;
  const double step = 2 * kPi / sectors;
  for (int k = 0; k < sectors; ++k) {
    const CGeoPoint a = Polar(100, k * step);
    const CGeoPoint b = Polar(100, (k + 0.5) * step);
    const CGeoPoint c = Polar(100, (k + 1) * step);
    CGeoPoint middle;
    middle.SetInterpolated(0.5, b, c);
    contour.Append(CGeoLine(a, b));
    contour.Append(CGeoArc(b, c, middle, 0));
  }
  return contour;
}

// An irregular counter-clockwise pocket boundary: 100 lines and 100 shallow arcs.
EventList IrregularPocket() {
  EventList contour;
  const int corners = 200;
  const auto at = [&](int k) {
    const double angle = 2 * kPi * k / corners;
    return Polar(40 + 5 * std::sin(3 * angle) + 2 * std::cos(7 * angle), angle);
  };
  for (int k = 0; k < corners; ++k) {
    const CGeoPoint p = at(k);
    const CGeoPoint q = at(k + 1);
    if (k % 2 == 0) {
      contour.Append(CGeoLine(p, q));
    } else {
      // A centre inside, left of the chord, makes a shallow outward arc of twice the chord.
      CGeoArcData record;
      record.SetByRadius(p.x, p.y, 0, q.x, q.y, 0, 2 * p.DistanceTo(q), 0);
      contour.Append(CGeoArc(p, q, CGeoPoint(record.center), 1));
    }
  }
  return contour;
}

ClipperLib::Path Flatten(EventList& contour) {
  ClipperLib::Path path;
  const auto add = [&path](const CGeoPoint& p) {
    path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * kScale)),
                      static_cast<ClipperLib::cInt>(std::llround(p.y * kScale)));
  };
  for (int i = 0; i < contour.Count(); ++i) {
    contour.ClearErrors();
    const CGeoElement* element = ContourElementAt(contour, i);
    if (element->IsLine()) {
      add(element->GetStartPoint());
      continue;
    }
    const CGeoArc& arc = static_cast<const CGeoArc&>(*element);
    const double step = 2 * std::acos(1 - kChordError / arc.GetRadius());
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(arc.GetSweepAngle()) / step)));
    for (int k = 0; k < n; ++k) {
      CGeoPoint p;
      arc.PointAtParameter(p, static_cast<double>(k) / n);
      add(p);
    }
  }
  return path;
}

// The engine's offset as the pocket events run it; answers the number of elements left.
int OffsetInward(EventList& boundary, double distance, EventList& result) {
  ToolPathEvent::CopyContour(boundary, &result);
  ToolPathEvent::OffsetContour(distance, -1, result, true);
  ToolPathEvent::TrimContourCorners(result);
  ToolPathEvent::RemoveContourLoops(result);
  ToolPathEvent::TrimContourCorners(result);
  return result.Count();
}

size_t ClipperOffset(const ClipperLib::Path& polygon, double distance,
                     ClipperLib::Paths& solution) {
  ClipperLib::ClipperOffset offset;
  offset.ArcTolerance = kChordError * kScale;
  offset.AddPath(polygon, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
  offset.Execute(solution, -distance * kScale);
  return solution.size();
}

// The pocket events reject an offset that crosses itself or turned over (an offset larger than
// the pocket leaves such a contour): no pass is cut there.
bool IsUsablePass(EventList& pass) {
  int counterClockwise = 0;
  return pass.Count() > 0 && ToolPathEvent::CheckContourCrossings(pass) &&
         ToolPathEvent::GetContourDirection(counterClockwise, pass, 0) && counterClockwise == 1;
}

// A pass writer that only counts what it is given.
class CountingEvent : public ToolPathEvent {
public:
  void WriteRapidMove(ToolPathState&, std::string&, double, double, double) override { ++moves; }
  void WriteFeedMove(ToolPathState&, std::string&, double, double, double, double, int) override {
    ++moves;
  }
  void WriteArcMove(ToolPathState&, std::string&, double, const CGeoArcData&, int) override {
    ++moves;
  }
  void WriteApproachMove(ToolPathState&, std::string&, double, double, double, double, double,
                         int) override {
    ++moves;
  }
  int GetTypeCode() const override { return 13; }
  int GetNameTextId() const override { return 0; }
  long moves = 0;
};

class PositionState : public ToolPathState {
public:
  std::unique_ptr<ToolPathState> Clone() const override {
    return std::make_unique<PositionState>(*this);
  }
  void Assign(const ToolPathState& other) override {
    *this = static_cast<const PositionState&>(other);
  }
  void Shift() override {}
  CGeoPoint GetStartPoint() const override { return CGeoPoint(); }
  CGeoPoint GetCurrentPosition() const override { return CGeoPoint(); }
  CGeoPoint GetMachinePosition() const override { return CGeoPoint(); }
  void SetContinuousContour(bool) override {}
};

constexpr double kToolRadius = 2;
constexpr double kStepOver = 3;
// The engine's loop removal leaves crossings on this boundary from the fifth pass on (offsets
// of 14 mm and more), which the pocket events reject; both sides cut the first four.
constexpr int kMaxPasses = 4;

void BM_OffsetContour(benchmark::State& state) {
  SetToolpathMode(true);
  EventList contour = BumpyCircle();
  for (auto _ : state) {
    EventList result;
    benchmark::DoNotOptimize(OffsetInward(contour, 0.5, result));
  }
}
BENCHMARK(BM_OffsetContour)->Unit(benchmark::kMillisecond);

void BM_OffsetContourClipper(benchmark::State& state) {
  EventList contour = BumpyCircle();
  const ClipperLib::Path polygon = Flatten(contour);
  state.counters["vertices"] = static_cast<double>(polygon.size());
  for (auto _ : state) {
    ClipperLib::Paths solution;
    benchmark::DoNotOptimize(ClipperOffset(polygon, 0.5, solution));
  }
}
BENCHMARK(BM_OffsetContourClipper)->Unit(benchmark::kMillisecond);

void BM_PocketPasses(benchmark::State& state) {
  SetToolpathMode(true);
  EventList boundary = IrregularPocket();
  CountingEvent event;
  PositionState position;
  int passes = 0;
  for (auto _ : state) {
    std::string out;
    passes = 0;
    for (int k = 0; k < kMaxPasses; ++k) {
      EventList pass;
      OffsetInward(boundary, kToolRadius + k * kStepOver, pass);
      if (!IsUsablePass(pass)) break;
      event.WriteContourPass(position, out, -1, 300, pass);
      ++passes;
    }
  }
  state.counters["passes"] = passes;
}
BENCHMARK(BM_PocketPasses)->Unit(benchmark::kMillisecond);

void BM_PocketPassesClipper(benchmark::State& state) {
  EventList boundary = IrregularPocket();
  const ClipperLib::Path polygon = Flatten(boundary);
  int passes = 0;
  for (auto _ : state) {
    passes = 0;
    for (int k = 0; k < kMaxPasses; ++k) {
      ClipperLib::Paths solution;
      if (ClipperOffset(polygon, kToolRadius + k * kStepOver, solution) == 0) break;
      ++passes;
    }
  }
  state.counters["passes"] = passes;
}
BENCHMARK(BM_PocketPassesClipper)->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of every run so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void PrintRatio(const char* name, const std::string& ours, const std::string& theirs) const {
    const auto a = times.find(ours);
    const auto b = times.find(theirs);
    if (a == times.end() || b == times.end() || b->second <= 0) return;
    std::printf("%s: engine / clipping library = %.2f\n", name, a->second / b->second);
  }

private:
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("offset of 1000 lines and arcs", "BM_OffsetContour",
                      "BM_OffsetContourClipper");
  reporter.PrintRatio("pocket passes of 200 elements", "BM_PocketPasses",
                      "BM_PocketPassesClipper");
  benchmark::Shutdown();
  return 0;
}
