// G-code to run file: a CAM-like program (about 38 bytes a line: seven tenths
// G1 X Y Z F, a quarter arcs, the rest rapids) turned into a run file, beside
// the floor: the same file read line by line with every number after a letter
// converted (getline and strtod). The run file is overwritten as the control
// overwrites it, truncation included. A scan that writes no run file shows what
// the writes cost. Counters: lines per second and the process's peak memory. Goals:
// the run file at half the floor's speed or better, its time per line the same
// at 250,000 and 1,000,000 lines.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/CamProgram.h"
#include "bench/GoalReport.h"
#include "framework/TString.h"
#include "run/InterpreterState.h"
#include "run/ParseProgram.h"
#include "run/RunProgress.h"

namespace {

constexpr int kFewLines = 250000;
constexpr int kLines = 1000000;

// The floor: every line read, and the number after every letter converted.
void BM_GetlineStrtodFloor(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::string& path = qenbench::CamProgramPath(lines);
  for (auto _ : state) benchmark::DoNotOptimize(qenbench::GetlineStrtodSum(path));
  qenbench::ReportLineCounters(state, lines);
}

constexpr const char* RunFilePath = "/tmp/bench_run_file_TEMP274.BIN";

void ParseOnce(int lines, bool withRunFile) {
  std::FILE* source = std::fopen(qenbench::CamProgramPath(lines).c_str(), "rb");
  std::FILE* run = withRunFile ? std::fopen(RunFilePath, "w+b") : nullptr;
  CInterpreterState start;
  TString preamble;
  SetRunRecordCount(1);
  const bool ok = ParseProgramStream(preamble, source, run, withRunFile ? 0 : -1, start, MachineToolRadii());
  benchmark::DoNotOptimize(ok);
  if (run) std::fclose(run);
  std::fclose(source);
}

void BM_GCodeToRunFile(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  qenbench::CamProgramPath(lines);
  // Each pass overwrites the last pass's run file as the control does: opened "w+b" over the old one, so
  // its truncation is timed, as the user waits for it. One untimed pass leaves the first such file.
  ParseOnce(lines, true);
  for (auto _ : state) ParseOnce(lines, true);
  std::remove(RunFilePath);
  qenbench::ReportLineCounters(state, lines);
}

void BM_GCodeScanOnly(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  qenbench::CamProgramPath(lines);
  for (auto _ : state) ParseOnce(lines, false);
  qenbench::ReportLineCounters(state, lines);
}

}  // namespace

BENCHMARK(BM_GetlineStrtodFloor)->Arg(kLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GCodeScanOnly)->Arg(kLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GCodeToRunFile)->Arg(kFewLines)->Arg(kLines)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  return qenbench::RunWithGoals(argc, argv, [](const qenbench::GoalReporter& report) {
    const std::string many = "/iterations:3";
    const double floor = report.Seconds("BM_GetlineStrtodFloor/" + std::to_string(kLines) + many);
    const double runFile = report.Seconds("BM_GCodeToRunFile/" + std::to_string(kLines) + many);
    const double fewer = report.Seconds("BM_GCodeToRunFile/" + std::to_string(kFewLines) + many);
    qenbench::PrintGoal("G-code to run file, speed over the getline+strtod floor",
                        floor > 0 && runFile > 0 ? floor / runFile : 0.0, false, 0.5);
    const double growth = fewer > 0 && runFile > 0 ? (runFile / kLines) / (fewer / kFewLines) : 0.0;
    qenbench::PrintGoal("G-code to run file, time per line, 1,000,000 over 250,000", growth, true, 1.2);
    qenbench::PrintGoal("G-code to run file, peak memory of the process (MB)",
                        report.Counter("BM_GCodeToRunFile/" + std::to_string(kLines) + many, "peak_memory_MB"), true,
                        16.0);
  });
}
