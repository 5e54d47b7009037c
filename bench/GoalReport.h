#pragma once
// What every benchmark program ends with: its figures against the floor or peer
// it is measured by, and the goal, so that a reader sees at once where it
// stands. Runs print as on the console; with
// --benchmark_repetitions the medians are taken.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qenbench {

class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      const std::string name = run.run_name.str();
      // A median, once there is one, stands for its repetitions.
      if (median || !medians_.count(name)) runs_[name] = run;
      if (median) medians_[name] = true;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Seconds per iteration of the named run (as it is listed, e.g.
  // "BM_Load/2000"); 0 when it did not run.
  double Seconds(const std::string& name) const {
    const auto found = runs_.find(name);
    if (found == runs_.end()) return 0.0;
    return found->second.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(found->second.time_unit);
  }

  double Counter(const std::string& name, const std::string& counter) const {
    const auto found = runs_.find(name);
    if (found == runs_.end()) return 0.0;
    const auto value = found->second.counters.find(counter);
    return value == found->second.counters.end() ? 0.0 : static_cast<double>(value->second);
  }

 private:
  std::map<std::string, Run> runs_;
  std::map<std::string, bool> medians_;
};

// One line of the closing summary: "<what>: <value> (goal: at most|at least
// <goal>) met|NOT met". A value of 0 means that a run was missing.
inline void PrintGoal(const std::string& what, double value, bool atMost, double goal) {
  const bool known = value > 0.0;
  const bool met = known && (atMost ? value <= goal : value >= goal);
  std::printf("%-58s %9.3f   goal: %s %g   %s\n", what.c_str(), value, atMost ? "at most" : "at least", goal,
              known ? (met ? "met" : "NOT met") : "not measured");
}

// Runs the benchmarks the command line selects, then prints the summary the
// program gives.
inline int RunWithGoals(int argc, char** argv, const std::function<void(const GoalReporter&)>& summary) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  summary(reporter);
  std::fflush(stdout);
  benchmark::Shutdown();
  return 0;
}

}  // namespace qenbench
