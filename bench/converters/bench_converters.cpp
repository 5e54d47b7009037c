// CAM mill G-code to program text: the run file benchmark's CAM-like program of 1,000,000 lines turned
// into conversational records by QENInput's CAM mill converter and saved, beside the floor: the same
// file read line by line with every number after a letter converted (getline and strtod). Counters:
// lines per second and the process's peak memory. Goal: the conversion at a third of the floor's speed
// or better.
// The converter hands its text to a second thread that writes it to the disk (and a third that has the
// disk flush its cache now and then), so the conversion is also measured with all its threads held to
// one core, the core the benchmark thread runs on.

#include <benchmark/benchmark.h>

#include <sched.h>

#include <cstdio>
#include <string>

#include "bench/CamProgram.h"
#include "bench/GoalReport.h"
#include "converters/ConvertRequest.h"
#include "tools/input/CamMillInput.h"

namespace {

constexpr int kLines = 1000000;
constexpr const char* kOutput = "/tmp/bench_converters_out.qen";

void BM_GetlineStrtodFloor(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::string& path = qenbench::CamProgramPath(lines);
  for (auto _ : state) benchmark::DoNotOptimize(qenbench::GetlineStrtodSum(path));
  qenbench::ReportLineCounters(state, lines);
}

// Holds this thread, and the threads it starts, to the one core it runs on while it lives.
class OneCore {
 public:
  OneCore() {
    held = sched_getaffinity(0, sizeof before, &before) == 0;
    const int core = sched_getcpu();
    if (!held || core < 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    held = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~OneCore() {
    if (held) sched_setaffinity(0, sizeof before, &before);
  }
  OneCore(const OneCore&) = delete;
  OneCore& operator=(const OneCore&) = delete;

 private:
  cpu_set_t before{};
  bool held = false;
};

void BM_CamMillToProgramText(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  ConvertRequest request;
  request.inputPath = qenbench::CamProgramPath(lines);
  request.sourceCode = 103;
  request.outputPath = kOutput;
  request.targetCode = 100;
  for (auto _ : state) {
    CCamMillInput converter(request);
    const int status = converter.RunConversion(nullptr);
    if (status != 0) state.SkipWithError(("conversion failed with status " + std::to_string(status)).c_str());
  }
  qenbench::ReportLineCounters(state, lines);
  std::remove(kOutput);
}

void BM_CamMillToProgramTextOnOneCore(benchmark::State& state) {
  const OneCore oneCore;
  BM_CamMillToProgramText(state);
}

}  // namespace

BENCHMARK(BM_GetlineStrtodFloor)->Arg(kLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CamMillToProgramText)->Arg(kLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CamMillToProgramTextOnOneCore)->Arg(kLines)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  return qenbench::RunWithGoals(argc, argv, [](const qenbench::GoalReporter& report) {
    const std::string suffix = "/" + std::to_string(kLines) + "/iterations:3";
    const double floor = report.Seconds("BM_GetlineStrtodFloor" + suffix);
    const double converted = report.Seconds("BM_CamMillToProgramText" + suffix);
    qenbench::PrintGoal("CAM mill to program text, speed over the getline+strtod floor",
                        floor > 0 && converted > 0 ? floor / converted : 0.0, false, 1.0 / 3.0);
    const double oneCore = report.Seconds("BM_CamMillToProgramTextOnOneCore" + suffix);
    std::printf("%-58s %9.3f   (all its threads on one core)\n", "the same, held to one core",
                floor > 0 && oneCore > 0 ? floor / oneCore : 0.0);
  });
}
