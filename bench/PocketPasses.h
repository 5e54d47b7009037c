#pragma once
// The concentric passes that clear a pocket, with the checks a pocket event makes on every pass, and
// the same passes made by the polygon clipping library: shared by the benchmarks that clear pockets.

#include <benchmark/benchmark.h>
#include <clipper.hpp>

#include <memory>
#include <string>
#include <vector>

#include "framework/EventList.h"
#include "geometry/toolpaths/ToolPathEvent.h"
#include "tests/geometry/toolpaths/ClipperOracle.h"

namespace qenbench {

constexpr double kPocketToolRadius = 2;
constexpr double kPocketStepOver = 3;

// The pocket events reject an offset that crosses itself or turned over: every contour of a pass
// is checked before it is cut.
inline bool IsUsablePass(EventList& pass) {
  int counterClockwise = 0;
  return pass.Count() > 0 && ToolPathEvent::CheckContourCrossings(pass) &&
         ToolPathEvent::GetContourDirection(counterClockwise, pass, 0) && counterClockwise == 1;
}

// A pass writer that only counts what it is given.
class CountingEvent : public ToolPathEvent {
public:
  void WriteRapidMove(ToolPathState&, std::string&, double, double, double) override { ++moves; }
  void WriteFeedMove(ToolPathState&, std::string&, double, double, double, double, int) override { ++moves; }
  void WriteArcMove(ToolPathState&, std::string&, double, const CGeoArcData&, int) override { ++moves; }
  void WriteApproachMove(ToolPathState&, std::string&, double, double, double, double, double, int) override {
    ++moves;
  }
  int GetTypeCode() const override { return 13; }
  int GetNameTextId() const override { return 0; }
  long moves = 0;
};

class PositionState : public ToolPathState {
public:
  std::unique_ptr<ToolPathState> Clone() const override { return std::make_unique<PositionState>(*this); }
  void Assign(const ToolPathState& other) override { *this = static_cast<const PositionState&>(other); }
  void Shift() override {}
  CGeoPoint GetStartPoint() const override { return CGeoPoint(); }
  CGeoPoint GetCurrentPosition() const override { return CGeoPoint(); }
  CGeoPoint GetMachinePosition() const override { return CGeoPoint(); }
  void SetContinuousContour(bool) override {}
};

// Clears the pocket inside the counter-clockwise boundary on every iteration of the run: the passes,
// each contour checked and written. The run fails when a pass cannot be built or is not usable.
// Counters: the passes and the contours checked.
inline void ClearPocketTimed(benchmark::State& state, EventList& boundary) {
  CountingEvent event;
  PositionState position;
  size_t passes = 0, checked = 0;
  for (auto _ : state) {
    std::string out;
    std::vector<std::vector<EventList>> contours;
    if (!ToolPathEvent::CollectPocketPasses(boundary, -1, kPocketToolRadius, kPocketToolRadius, kPocketStepOver,
                                            contours)) {
      state.SkipWithError("a pass could not be built");
      break;
    }
    checked = 0;
    for (std::vector<EventList>& pass : contours) {
      for (EventList& contour : pass) {
        ++checked;
        if (!IsUsablePass(contour)) state.SkipWithError("a pass crosses itself");
        event.WriteContourPass(position, out, -1, 300, contour);
      }
    }
    passes = contours.size();
  }
  state.counters["passes"] = static_cast<double>(passes);
  state.counters["checked"] = static_cast<double>(checked);
}

// The same passes by the library, the flattening timed with them: one step-over further in each
// time until nothing is left, then one pass a tool radius inside the last when that still finds
// material.
inline void ClearPocketByLibraryTimed(benchmark::State& state, EventList& boundary,
                                      const clipper_oracle::Oracle& oracle) {
  size_t passes = 0;
  for (auto _ : state) {
    const ClipperLib::Path polygon = oracle.Flatten(boundary);
    passes = 0;
    double offset = kPocketToolRadius;
    for (;; offset += kPocketStepOver, ++passes) {
      if (oracle.Offset(polygon, -offset).empty()) break;
    }
    if (passes > 0 && !oracle.Offset(polygon, -(offset - kPocketStepOver + kPocketToolRadius)).empty()) ++passes;
  }
  state.counters["passes"] = static_cast<double>(passes);
}

}  // namespace qenbench
