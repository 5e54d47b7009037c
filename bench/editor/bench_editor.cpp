// The editor's work on a long program, per operation: storing a new event in front of the middle one
// (with the subprogram ranges behind it moved), deleting the middle event, and the renumbering of
// the subprogram ranges alone, on programs of 1,000, 10,000 and 100,000 events with a subprogram every
// 50 events. Goals: an operation on 10,000 events within 5 ms, so that a key typed in the editor never
// waits visibly on the length of the program; and a flat key path: the operation on 100,000 events at
// most twice as long as on 1,000.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/GoalReport.h"
#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "screens/editor/ProgEditor.h"
#include "screens/editor/ProgramEditorCore.h"
#include "tests/screens/editor/EditorEvents.h"

namespace {

// How much longer the operation may take on a program a hundred times as long.
constexpr double kFlatGoal = 2.0;

std::string ProgramOf(int events) {
  std::string letters;
  for (int i = 1; i <= events; ++i) letters += i % 50 == 0 ? 'R' : 'P';
  return letters;
}

// The current program of that length, every subprogram repeating the two events in front of it.
CProgramDoc& Program(int events) {
  CProgramDoc& doc = CurrentProgramDoc();
  editortest::Fill(doc.events, ProgramOf(events));
  for (int n = 50; n <= events; n += 50) {
    editortest::LetterEvent* sub = editortest::At(doc.events, n);
    sub->FIRSTEVENT.SetInt(n - 2);
    sub->LASTEVENT.SetInt(n - 1);
  }
  return doc;
}

void BM_InsertInTheMiddle(benchmark::State& state) {
  const int events = static_cast<int>(state.range(0));
  CProgramDoc& doc = Program(events);
  for (auto _ : state) {
    state.PauseTiming();
    auto* event = new editortest::LetterEvent(1);
    event->MarkValid();
    ProgEditor.SetEvent(event);
    doc.currentEventNumber = events / 2;
    ProgEditor.insertSequence = 1;
    ProgEditor.stored = 0;
    ProgEditor.modified = 1;
    state.ResumeTiming();
    benchmark::DoNotOptimize(ProgEditor.StoreEvent());
    state.PauseTiming();
    DeleteEventRange(doc.events, events / 2, events / 2);
    state.ResumeTiming();
  }
  ProgEditor.SetEvent(nullptr);
  ProgEditor.insertSequence = 0;
}

void BM_DeleteInTheMiddle(benchmark::State& state) {
  const int events = static_cast<int>(state.range(0));
  CProgramDoc& doc = Program(events);
  editortest::LetterEvent plain(1);
  plain.MarkValid();
  for (auto _ : state) {
    benchmark::DoNotOptimize(DeleteEventRange(doc.events, events / 2 + 1, events / 2 + 1));
    state.PauseTiming();
    // Put back with the ranges moved again, so that every round deletes from the same program.
    InsertEventAt(doc.events, events / 2 + 1, plain);
    doc.events.ClearErrors();
    state.ResumeTiming();
  }
}

void BM_RenumberRanges(benchmark::State& state) {
  const int events = static_cast<int>(state.range(0));
  CProgramDoc& doc = Program(events);
  for (auto _ : state) {
    benchmark::DoNotOptimize(RenumberSubEventRangesAfterDelete(events / 2 + 1, doc.events));
    state.PauseTiming();
    RenumberSubEventRanges(doc.events, events / 2 + 1);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_InsertInTheMiddle)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeleteInTheMiddle)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenumberRanges)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return qenbench::RunWithGoals(argc, argv, [](const qenbench::GoalReporter& report) {
    for (const char* name : {"BM_InsertInTheMiddle", "BM_DeleteInTheMiddle", "BM_RenumberRanges"}) {
      const std::string run = std::string(name) + "/10000";
      qenbench::PrintGoal(std::string(name + 3) + " on 10,000 events, ms per operation", report.Seconds(run) * 1000,
                          true, 5.0);
      // How the operation grows with the program: the same operation on ten times the events.
      const double small = report.Seconds(std::string(name) + "/1000");
      const double large = report.Seconds(std::string(name) + "/100000");
      if (small > 0)
        std::printf("%s: 1,000 events %.3f ms, 10,000 %.3f ms, 100,000 %.3f ms per operation\n", name + 3,
                    small * 1000, report.Seconds(run) * 1000, large * 1000);
    }
    for (const char* name : {"BM_InsertInTheMiddle", "BM_DeleteInTheMiddle", "BM_RenumberRanges"}) {
      const double small = report.Seconds(std::string(name) + "/1000");
      const double large = report.Seconds(std::string(name) + "/100000");
      qenbench::PrintGoal(std::string(name + 3) + " key path flat: 100,000 events over 1,000",
                          small > 0 ? large / small : 0, true, kFlatGoal);
    }
  });
}
