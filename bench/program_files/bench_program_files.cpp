// Saving and loading a program of 2000 events as program text.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "tests/events/TestEvents.h"

namespace {

constexpr int kEvents = 2000;

std::string ProgramPath() {
  return (std::filesystem::temp_directory_path() / "qen_bench_program.QEN").string();
}

void FillProgram(CProgramDoc& program) {
  program.Reset("BENCH");
  for (int i = 0; i < kEvents; ++i) {
    testevents::MoveEvent move;
    move.END.X.SetDouble(i * 0.5);
    move.END.Y.SetDouble(-i * 0.25);
    move.END.Z.SetDouble(-1.0);
    move.COMMENT.SetText("POCKET WALL");
    program.events.Append(move);
  }
}

void SaveProgram(benchmark::State& state) {
  testevents::RegisterTestEvents();
  CProgramDoc& program = GetProgramDoc(0);
  FillProgram(program);
  const std::string path = ProgramPath();
  for (auto _ : state) {
    CProgramStream stream(0);
    if (!program.SerializeProgram(stream, path.c_str())) state.SkipWithError("save failed");
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}

void LoadProgram(benchmark::State& state) {
  testevents::RegisterTestEvents();
  CProgramDoc& program = GetProgramDoc(0);
  FillProgram(program);
  const std::string path = ProgramPath();
  CProgramStream saved(0);
  if (!program.SerializeProgram(saved, path.c_str())) state.SkipWithError("save failed");
  for (auto _ : state) {
    program.Reset("BENCH");
    CProgramStream stream(1);
    if (!program.SerializeProgram(stream, path.c_str()) || program.events.Count() != kEvents)
      state.SkipWithError("load failed");
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
  std::filesystem::remove(path);
}

BENCHMARK(SaveProgram)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadProgram)->Unit(benchmark::kMillisecond);

}  // namespace
