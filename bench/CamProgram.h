#pragma once
// The CAM-like mill program the G-code benchmarks read (about 38 bytes a line: seven tenths G1 X Y Z F,
// a quarter arcs, the rest rapids), the floor they are measured by (the same file read line by line with
// every number after a letter converted, getline and strtod), and their counters.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace qenbench {

// Where the tool stands, so that every arc starts on its circle.
struct Pen {
  double x = 0, y = 0;
};

inline void WriteCamBlock(std::FILE* file, int block, Pen& pen) {
  const double angle = block * 0.003;
  const double x = 60 * std::cos(angle) + block % 7 * 0.0125, y = 40 * std::sin(angle) - block % 5 * 0.0125;
  const int slot = block % 20;
  if (slot == 19) {  // a rapid
    std::fprintf(file, "G0 X%.4f Y%.4f Z2.5\n", x, y);
    pen = {x, y};
  } else if (slot >= 14) {  // a half circle one way or the other, on the pen's own circle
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
inline const std::string& CamProgramPath(int lines) {
  static std::map<int, std::string> made;
  std::string& name = made[lines];
  if (name.empty()) {
    name = "/tmp/bench_run_file_program_" + std::to_string(lines) + ".nc";
    // Made under a name of this process's own and renamed whole: a benchmark of another program that
    // is reading the same file meanwhile keeps reading all of it.
    const std::string part = name + "." + std::to_string(getpid()) + ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (!file) std::abort();
    std::fputs("%\nG21 G17 G40 G80 G90\nT1 M6\nS6000 M3\nG0 X0. Y0. Z25.\n", file);
    Pen pen;
    for (int block = 0; block < lines - 6; ++block) WriteCamBlock(file, block, pen);
    std::fputs("M30\n", file);
    if (std::fclose(file) != 0 || std::rename(part.c_str(), name.c_str()) != 0) std::abort();
  }
  return name;
}

// The floor's work on the file: the sum of every number after a letter.
inline double GetlineStrtodSum(const std::string& path) {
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
  return sum;
}

// Lines per second and the process's peak memory.
inline void ReportLineCounters(benchmark::State& state, int lines) {
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(lines) * state.iterations(), benchmark::Counter::kIsRate);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_memory_MB"] = usage.ru_maxrss / 1024.0;
}

}  // namespace qenbench
