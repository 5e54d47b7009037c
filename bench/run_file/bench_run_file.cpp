// G-code to run file: a generated CAM-style program of 1,000,000 lines turned into a run file, beside
// a plain line-by-line read of the same file (the floor) and a parse that writes no run file (what
// the flushed writes cost). Counters: lines per second and the process's peak memory.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "framework/TString.h"
#include "run/InterpreterState.h"
#include "run/ParseProgram.h"
#include "run/RunProgress.h"

namespace {

constexpr int LineCount = 1000000;

// Tool changes, comments, rapids, feeds and arcs in the proportions of a milling post's output.
const std::string& ProgramPath() {
  static const std::string path = [] {
    const std::string name = "/tmp/bench_run_file_program.nc";
    std::FILE* file = std::fopen(name.c_str(), "wb");
    std::fputs("%\nG21 G17 G40 G80\n", file);
    int lines = 2;
    double cx = 0, cy = 0;  // where the tool stands, so that arcs start on their circle
    for (int block = 0; lines < LineCount; ++block) {
      if (block % 5000 == 0) {
        std::fprintf(file, "(OPERATION %d: CONTOUR ROUGHING)\nT%d M6\nS%d M3\nG0 X0 Y0 Z25.\n", block / 5000,
                     block / 5000 % 20 + 1, 3000 + block % 7 * 100);
        cx = cy = 0;
        lines += 4;
        continue;
      }
      const double angle = block * 0.01;
      const double x = 50 * std::cos(angle), y = 50 * std::sin(angle);
      switch (block % 8) {
        case 0:
        case 2:
        case 3:
        case 4:
          std::fprintf(file, block % 8 == 0 ? "G0 X%.4f Y%.4f Z5.\n" : "G1 X%.4f Y%.4f F1200.\n", x, y);
          cx = x, cy = y;
          break;
        case 1: std::fprintf(file, "G1 Z-%.4f F300.\n", 1 + block % 3 * 0.5); break;
        case 5:
          std::fprintf(file, "G2 X%.4f Y%.4f I1. J0.\n", cx + 2, cy);
          cx += 2;
          break;
        case 6:
          std::fprintf(file, "G3 X%.4f Y%.4f I-1. J0.\n", cx - 2, cy);
          cx -= 2;
          break;
        default: std::fprintf(file, "G0 Z25.\n"); break;
      }
      ++lines;
    }
    std::fputs("M30\n", file);
    std::fclose(file);
    return name;
  }();
  return path;
}

void ReportCounters(benchmark::State& state) {
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(LineCount) * state.iterations(), benchmark::Counter::kIsRate);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_memory_MB"] = usage.ru_maxrss / 1024.0;
}

void BM_PlainLineRead(benchmark::State& state) {
  const std::string& path = ProgramPath();
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    char line[256];
    long count = 0;
    while (std::fgets(line, sizeof line, file)) ++count;
    std::fclose(file);
    benchmark::DoNotOptimize(count);
  }
  ReportCounters(state);
}

void ParseOnce(bool withRunFile) {
  std::FILE* source = std::fopen(ProgramPath().c_str(), "rb");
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
  ProgramPath();
  for (auto _ : state) ParseOnce(true);
  ReportCounters(state);
}

void BM_GCodeScanOnly(benchmark::State& state) {
  ProgramPath();
  for (auto _ : state) ParseOnce(false);
  ReportCounters(state);
}

}  // namespace

BENCHMARK(BM_PlainLineRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GCodeScanOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GCodeToRunFile)->Unit(benchmark::kMillisecond)->Iterations(3);
