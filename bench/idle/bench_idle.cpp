// The control at rest: QEN started on the built-in board under a private X server, left to settle,
// then its processor time read over a quiet stretch. Goal: under 1 % of one core.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "bench/GoalReport.h"
#include "bench/QenDisplay.h"
#include "tests/support/ChildProcess.h"

namespace {

constexpr auto kSettle = std::chrono::seconds(20);
constexpr auto kMeasured = std::chrono::seconds(20);

// User and system time of the process so far, in clock ticks.
long ProcessorTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name may hold spaces; the fields after it are counted from its closing parenthesis.
  const std::size_t end = text.rfind(')');
  if (end == std::string::npos) return -1;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  long user = 0;
  long system = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) user = std::stol(field);
    if (index == 15) {
      system = std::stol(field);
      break;
    }
  }
  return user + system;
}

void BM_QenAtRest(benchmark::State& state) {
  const qenbench::QenDisplay display("qen_bench_idle");
  double percent = 0;
  for (auto _ : state) {
    qen::test::ChildProcess qen(QEN_PROGRAM, {});
    if (!qen.Started()) {
      state.SkipWithError("QEN did not start");
      break;
    }
    std::this_thread::sleep_for(kSettle);
    const long before = ProcessorTicks(qen.Pid());
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(kMeasured);
    const long after = ProcessorTicks(qen.Pid());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (before < 0 || after < 0) {
      state.SkipWithError("QEN ended before it was measured");
      break;
    }
    percent = 100.0 * static_cast<double>(after - before) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["cpu_percent"] = percent;
}

BENCHMARK(BM_QenAtRest)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  return qenbench::RunWithGoals(argc, argv, [](const qenbench::GoalReporter& report) {
    qenbench::PrintGoal("QEN at rest on the built-in board, % of one core",
                        report.Counter("BM_QenAtRest/iterations:1/manual_time", "cpu_percent"), true, 1.0);
  });
}
