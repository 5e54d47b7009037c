// The control at rest: QEN started on the built-in board under a private X server, left to settle,
// then its processor time read over a quiet stretch, to the nanosecond. Goal: well under 1 % of one core.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>

#include "bench/GoalReport.h"
#include "bench/QenDisplay.h"
#include "tests/support/ChildProcess.h"

namespace {

constexpr auto kSettle = std::chrono::seconds(20);
constexpr auto kMeasured = std::chrono::seconds(20);

// User and system time of the whole process so far, in nanoseconds (the scheduler's own count, not
// clock ticks): threads that ended count too. -1 when the process is gone.
long long ProcessorNanoseconds(pid_t pid) {
  clockid_t clock;
  timespec used{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) return -1;
  return static_cast<long long>(used.tv_sec) * 1000000000LL + used.tv_nsec;
}

// Per thread: how often it went to sleep and was woken again, and its processor time in nanoseconds.
struct ThreadUse {
  long long wakes = 0;
  long long nanoseconds = 0;
  std::string name;
};

std::map<std::string, ThreadUse> ThreadUses(pid_t pid) {
  std::map<std::string, ThreadUse> uses;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    ThreadUse& use = uses[task.path().filename().string()];
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) use.wakes = std::stoll(line.substr(line.find(':') + 1));
    }
    std::ifstream(task.path() / "comm") >> use.name;
    std::ifstream schedstat(task.path() / "schedstat");
    schedstat >> use.nanoseconds;
  }
  return uses;
}

// Which threads still wake at rest: printed, so that a figure over the goal points at its cause.
void PrintThreadWakes(const std::map<std::string, ThreadUse>& before, const std::map<std::string, ThreadUse>& after,
                      double seconds) {
  for (const auto& [thread, use] : after) {
    const auto was = before.find(thread);
    if (was == before.end()) continue;
    const double wakes = static_cast<double>(use.wakes - was->second.wakes) / seconds;
    const double percent = 100.0 * static_cast<double>(use.nanoseconds - was->second.nanoseconds) / 1e9 / seconds;
    if (wakes >= 0.5 || percent >= 0.005)
      std::printf("  thread %-8s %-16s %7.1f wakes/s %7.3f %% of a core\n", thread.c_str(), use.name.c_str(), wakes,
                  percent);
  }
}

long long TotalWakes(const std::map<std::string, ThreadUse>& uses) {
  long long total = 0;
  for (const auto& [thread, use] : uses) total += use.wakes;
  return total;
}

void BM_QenAtRest(benchmark::State& state) {
  const qenbench::QenDisplay display("qen_bench_idle");
  double percent = 0;
  double wakesPerSecond = 0;
  for (auto _ : state) {
    qen::test::ChildProcess qen(QEN_PROGRAM, {});
    if (!qen.Started()) {
      state.SkipWithError("QEN did not start");
      break;
    }
    std::this_thread::sleep_for(kSettle);
    const auto threadsBefore = ThreadUses(qen.Pid());
    const long long before = ProcessorNanoseconds(qen.Pid());
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(kMeasured);
    const long long after = ProcessorNanoseconds(qen.Pid());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto threadsAfter = ThreadUses(qen.Pid());
    if (before < 0 || after < 0) {
      state.SkipWithError("QEN ended before it was measured");
      break;
    }
    percent = 100.0 * static_cast<double>(after - before) / 1e9 / seconds;
    wakesPerSecond = static_cast<double>(TotalWakes(threadsAfter) - TotalWakes(threadsBefore)) / seconds;
    PrintThreadWakes(threadsBefore, threadsAfter, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["cpu_percent"] = percent;
  state.counters["wakes_per_second"] = wakesPerSecond;
}

BENCHMARK(BM_QenAtRest)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  return qenbench::RunWithGoals(argc, argv, [](const qenbench::GoalReporter& report) {
    qenbench::PrintGoal("QEN at rest on the built-in board, % of one core",
                        report.Counter("BM_QenAtRest/iterations:1/manual_time", "cpu_percent"), true, 1.0);
  });
}
