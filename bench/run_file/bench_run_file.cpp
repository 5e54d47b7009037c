// G-code to run file: a CAM-like program (about 38 bytes a line: seven tenths
// G1 X Y Z F, a quarter arcs, the rest rapids) turned into a run file, beside
// the floor: the same file read line by line with every number after a letter
// converted (getline and strtod). A scan that writes no run file shows what the
// writes cost. Counters: lines per second and the process's peak memory. Goals:
// the run file at half the floor's speed or better, its time per line the same
// at 250,000 and 1,000,000 lines.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "bench/GoalReport.h"
#include "framework/TString.h"
#include "run/InterpreterState.h"
#include "run/ParseProgram.h"
#include "run/RunProgress.h"

namespace {

constexpr int kFewLines = 250000;
constexpr int kLines = 1000000;

// Where the tool stands, so that every arc starts on its circle.
struct Pen {
  double x = 0, y = 0;
};

void WriteBlock(std::FILE* file, int block, Pen& pen) {
  const double angle = block * 0.003;
  const double x = 60 * std::cos(angle) + block % 7 * 0.0125, y = 40 * std::sin(angle) - block % 5 * 0.0125;
  const int slot = block % 20;
  if (slot == 19) {  // a rapid
    std::fprintf(file, "G0 X%.4f Y%.4f Z2.5\n", x, y);
    pen = {x, y};
  } else if (slot >= 14) {  // a half circle one way or the other, on the pen's
                            // own circle
    const double r = 0.5 + block % 3 * 0.25;
    if (slot % 2) {
      std::fprintf(file, "G2 X%.4f Y%.4f I%.4f J0.\n", pen.x + 2 * r, pen.y, r);
      pen.x += 2 * r;
    } else {
      std::fprintf(file, "G3 X%.4f Y%.4f I%.4f J0.\n", pen.x - 2 * r, pen.y, -r);
      pen.x -= 2 * r;
    }
  } else {
    std::fprintf(file, "G1 X%.4f Y%.4f Z%.4f F%d.\n", x, y, -1.0 - block % 9 * 0.125, 800 + block % 4 * 100);
    pen = {x, y};
  }
}

// The program of that many lines, made once.
const std::string& ProgramPath(int lines) {
  static std::map<int, std::string> made;
  std::string& name = made[lines];
  if (name.empty()) {
    name = "/tmp/bench_run_file_program_" + std::to_string(lines) + ".nc";
    std::FILE* file = std::fopen(name.c_str(), "wb");
    std::fputs("%\nG21 G17 G40 G80 G90\nT1 M6\nS6000 M3\nG0 X0. Y0. Z25.\n", file);
    Pen pen;
    for (int block = 0; block < lines - 6; ++block) WriteBlock(file, block, pen);
    std::fputs("M30\n", file);
    std::fclose(file);
  }
  return name;
}

void ReportCounters(benchmark::State& state, int lines) {
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(lines) * state.iterations(), benchmark::Counter::kIsRate);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_memory_MB"] = usage.ru_maxrss / 1024.0;
}

// The floor: every line read, and the number after every letter converted.
void BM_GetlineStrtodFloor(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::string& path = ProgramPath(lines);
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    char* line = nullptr;
    size_t capacity = 0;
    double sum = 0;
    while (getline(&line, &capacity, file) > 0) {
      for (char* c = line; *c;) {
        if (*c >= 'A' && *c <= 'Z') {
          char* end = nullptr;
          sum += std::strtod(c + 1, &end);
          c = end > c + 1 ? end : c + 1;
        } else {
          ++c;
        }
      }
    }
    std::free(line);
    std::fclose(file);
    benchmark::DoNotOptimize(sum);
  }
  ReportCounters(state, lines);
}

void ParseOnce(int lines, bool withRunFile) {
  std::FILE* source = std::fopen(ProgramPath(lines).c_str(), "rb");
  std::FILE* run = withRunFile ? std::fopen("/tmp/bench_run_file_TEMP274.BIN", "w+b") : nullptr;
  CInterpreterState start;
  TString preamble;
  SetRunRecordCount(1);
  const bool ok = ParseProgramStream(preamble, source, run, withRunFile ? 0 : -1, start);
  benchmark::DoNotOptimize(ok);
  if (run) std::fclose(run);
  std::fclose(source);
}

void BM_GCodeToRunFile(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  ProgramPath(lines);
  for (auto _ : state) ParseOnce(lines, true);
  ReportCounters(state, lines);
}

void BM_GCodeScanOnly(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  ProgramPath(lines);
  for (auto _ : state) ParseOnce(lines, false);
  ReportCounters(state, lines);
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
