// Saving and loading programs of 2,000 and 100,000 events as program text,
// beside the plain work on the same bytes: write, flush to the disk and rename
// for a save, read whole for a load (and a streamed read beside it). Goals: a
// save within 3 times and a load within 10 times of that floor; and the memory
// a load of 100,000 events takes at its peak within 3 times the file's size.
//
// The events are the mill's line events, a contour of cuts as a pocket wall
// gives them (start and end point, feed, tool, a comment), written and read as
// the program does.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/GoalReport.h"
#include "events/EventFactory.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "events/basic/MillEvent.h"

namespace {

constexpr int kFew = 2000;
constexpr int kMany = 100000;

std::string ProgramPath(int events) {
  return (std::filesystem::temp_directory_path() / ("qen_bench_program_" + std::to_string(events) + ".QEN")).string();
}

void FillProgram(CProgramDoc& program, int events) {
  program.Reset("BENCH");
  for (int i = 0; i < events; ++i) {
    CEvent* made = NewEventOfType(4);
    auto* line = dynamic_cast<CMillEvent*>(made);
    if (line == nullptr) return;
    line->START.X.SetDouble(i * 0.5);
    line->START.Y.SetDouble(-i * 0.25);
    line->START.Z.SetDouble(-1.0);
    line->END.X.SetDouble(i * 0.5 + 0.5);
    line->END.Y.SetDouble(-i * 0.25 - 0.25);
    line->END.Z.SetDouble(-1.0);
    line->ZRAPID.SetDouble(5.0);
    line->FEEDRATE.SetDouble(800.0);
    line->TOOL.SetInt(1);
    line->COMMENT.SetText("POCKET WALL");
    // Handed over as a load hands its events over: no copy.
    program.events.Append(std::unique_ptr<EventListItem>(made));
  }
}

// The saved program of that many events, made once.
const std::string& SavedProgram(int events) {
  static std::string made[2];
  std::string& path = made[events == kFew ? 0 : 1];
  if (path.empty()) {
    CProgramDoc& program = GetProgramDoc(0);
    FillProgram(program, events);
    CProgramStream stream(0);
    if (program.SerializeProgram(stream, ProgramPath(events).c_str())) path = ProgramPath(events);
  }
  return path;
}

// The saved program for a timed load; empty, with the run marked failed, when it could not be saved.
const std::string& SavedProgramToLoad(benchmark::State& state, int events) {
  const std::string& path = SavedProgram(events);
  if (path.empty()) state.SkipWithError("the program was not saved");
  return path;
}

// The file's bytes in one buffer of its size, read by read() calls: the least a load can do. Empty when
// the file cannot be read.
std::string ReadAll(const std::string& path) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return {};
  struct stat facts {};
  std::string bytes;
  if (fstat(file, &facts) == 0) bytes.resize(static_cast<std::size_t>(facts.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t count = read(file, bytes.data() + got, bytes.size() - got);
    if (count <= 0) break;
    got += static_cast<std::size_t>(count);
  }
  close(file);
  bytes.resize(got);
  return bytes;
}

void BM_SaveProgram(benchmark::State& state) {
  const int events = static_cast<int>(state.range(0));
  CProgramDoc& program = GetProgramDoc(0);
  FillProgram(program, events);
  const std::string path = ProgramPath(events);
  for (auto _ : state) {
    CProgramStream stream(0);
    if (!program.SerializeProgram(stream, path.c_str())) state.SkipWithError("save failed");
  }
  state.SetItemsProcessed(state.iterations() * events);
}

void BM_LoadProgram(benchmark::State& state) {
  const int events = static_cast<int>(state.range(0));
  const std::string& path = SavedProgramToLoad(state, events);
  if (path.empty()) return;
  CProgramDoc& program = GetProgramDoc(0);
  for (auto _ : state) {
    program.Reset("BENCH");
    CProgramStream stream(1);
    if (!program.SerializeProgram(stream, path.c_str()) || program.events.Count() != events)
      state.SkipWithError("load failed");
  }
  state.SetItemsProcessed(state.iterations() * events);
}

// What a load of that many events costs beyond reading the file at all: the program emptied and its events
// made and appended, each its type's new event with every field set, as the load leaves them. Shown
// beside the load, with no goal of its own.
void BM_BuildEvents(benchmark::State& state) {
  const int events = static_cast<int>(state.range(0));
  CProgramDoc& program = GetProgramDoc(0);
  for (auto _ : state) FillProgram(program, events);
  program.Reset("BENCH");
  state.SetItemsProcessed(state.iterations() * events);
}

// A figure of this process's /proc status in bytes ("VmRSS", "VmHWM"), 0 when it cannot be read.
double StatusBytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, key.size() + 1, key + ":") == 0) return std::stod(line.substr(key.size() + 1)) * 1024.0;
  return 0.0;
}

// The memory a load takes at its peak, over the resident memory before it: the peak is reset to the
// memory as it stands once the program before and the heap it left were given back.
void BM_LoadProgramPeakMemory(benchmark::State& state) {
  const int events = static_cast<int>(state.range(0));
  const std::string& path = SavedProgramToLoad(state, events);
  if (path.empty()) return;
  CProgramDoc& program = GetProgramDoc(0);
  const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
  double peak = 0.0;
  for (auto _ : state) {
    program.Reset("BENCH");
    malloc_trim(0);
    const double before = StatusBytes("VmRSS");
    std::ofstream("/proc/self/clear_refs") << "5";
    {
      CProgramStream stream(1);
      if (!program.SerializeProgram(stream, path.c_str()) || program.events.Count() != events)
        state.SkipWithError("load failed");
    }
    peak = StatusBytes("VmHWM") - before;
  }
  state.counters["file_mb"] = fileBytes / 1e6;
  state.counters["peak_mb"] = peak / 1e6;
  state.counters["peak_over_file"] = fileBytes > 0 ? peak / fileBytes : 0.0;
  program.Reset("BENCH");
}

// The floor of a save: the same bytes written to a file beside, flushed to the
// disk and renamed.
void BM_PlainWriteFsyncRename(benchmark::State& state) {
  const int events = static_cast<int>(state.range(0));
  const std::string bytes = ReadAll(SavedProgram(events));
  const std::string path = ProgramPath(events) + ".plain";
  const std::string temporary = path + ".tmp";
  for (auto _ : state) {
    const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool ok =
        file >= 0 && write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && fsync(file) == 0;
    if (file >= 0) close(file);
    if (!ok || rename(temporary.c_str(), path.c_str()) != 0) state.SkipWithError("plain write failed");
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

// The floor of a load: the file read whole with read() into a buffer of its size.
void BM_PlainRead(benchmark::State& state) {
  const std::string& path = SavedProgram(static_cast<int>(state.range(0)));
  std::size_t size = 0;
  for (auto _ : state) {
    const std::string bytes = ReadAll(path);
    if (bytes.empty()) state.SkipWithError("plain read failed");
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

// The other floor of a load: the file streamed through one small buffer, its lines counted. Reading whole
// into fresh memory is mostly the kernel handing out pages; a streamed read shows the bare reading.
void BM_StreamedRead(benchmark::State& state) {
  const std::string& path = SavedProgram(static_cast<int>(state.range(0)));
  std::vector<char> buffer(64 * 1024);
  std::size_t size = 0;
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
      state.SkipWithError("streamed read failed");
      break;
    }
    std::size_t lines = 0;
    size = 0;
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file)) {
      size += got;
      for (std::size_t i = 0; i < got; ++i) lines += buffer[i] == '\n';
    }
    std::fclose(file);
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

BENCHMARK(BM_SaveProgram)->Arg(kFew)->Arg(kMany)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteFsyncRename)->Arg(kFew)->Arg(kMany)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProgram)->Arg(kFew)->Arg(kMany)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildEvents)->Arg(kFew)->Arg(kMany)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProgramPeakMemory)->Arg(kMany)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Arg(kFew)->Arg(kMany)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedRead)->Arg(kFew)->Arg(kMany)->Unit(benchmark::kMillisecond);

double Ratio(const qenbench::GoalReporter& report, const std::string& run, const std::string& floor) {
  const double floorSeconds = report.Seconds(floor);
  return floorSeconds > 0 ? report.Seconds(run) / floorSeconds : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  const int result = qenbench::RunWithGoals(argc, argv, [](const qenbench::GoalReporter& report) {
    for (const int events : {kFew, kMany}) {
      const std::string n = std::string("/").append(std::to_string(events));
      qenbench::PrintGoal("save of " + std::to_string(events) + " events over write+fsync+rename",
                          Ratio(report, "BM_SaveProgram" + n, "BM_PlainWriteFsyncRename" + n), true, 3.0);
      qenbench::PrintGoal("load of " + std::to_string(events) + " events over plain read",
                          Ratio(report, "BM_LoadProgram" + n, "BM_PlainRead" + n), true, 10.0);
      // Shown beside, with no goal of its own: what a load costs over reading its bytes at all.
      std::printf("load of %d events over a streamed read: %.1f\n", events,
                  Ratio(report, "BM_LoadProgram" + n, "BM_StreamedRead" + n));
      std::printf("making the %d events alone over plain read: %.1f\n", events,
                  Ratio(report, "BM_BuildEvents" + n, "BM_PlainRead" + n));
    }
    const std::string peak = "BM_LoadProgramPeakMemory/" + std::to_string(kMany) + "/iterations:1";
    std::printf("load of %d events: file %.1f MB, peak memory %.1f MB\n", kMany, report.Counter(peak, "file_mb"),
                report.Counter(peak, "peak_mb"));
    qenbench::PrintGoal("load of " + std::to_string(kMany) + " events, peak memory over the file",
                        report.Counter(peak, "peak_over_file"), true, 3.0);
  });
  for (const int events : {kFew, kMany}) std::filesystem::remove(ProgramPath(events));
  return result;
}
