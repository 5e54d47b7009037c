// The editor's work on a long program, per operation: storing a new event in front of the middle one
// (with the subprogram ranges behind it moved), deleting the middle event, the renumbering of the
// subprogram ranges alone, the check whether the clipboard may go in near the front (every subprogram
// behind the cursor could hold it), and the position in front of the last event after that event was
// changed (the copy events' and the editor's reading of it), on programs of 1,000, 10,000 and 100,000
// events with a subprogram every 50 events. Goals: an operation on 10,000 events within 5 ms, so that a key typed in the editor never
// waits visibly on the length of the program; and a flat key path: the operation on 100,000 events at
// most twice as long as on 1,000.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/GoalReport.h"
#include "board/SysStat.h"
#include "events/copy/Clipboard.h"
#include "events/copy/CoordinateOps.h"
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

void BM_CanInsertClipboardNearTheFront(benchmark::State& state) {
  const int events = static_cast<int>(state.range(0));
  CProgramDoc& doc = Program(events);
  CopyEventsToClipboard(doc.events, 1, 1);
  doc.currentEventNumber = 2;
  for (auto _ : state) benchmark::DoNotOptimize(CanInsertClipboardHere());
  EventClipboard().RemoveAll();
}

// The last event changed in place, as a key in the editor or a copy event changes the event it stands
// on, and then the position in front of it.
template <class Position, class Look>
void PositionBeforeTheChangedLastEvent(benchmark::State& state, Look look) {
  const int events = static_cast<int>(state.range(0));
  CProgramDoc& doc = Program(events);
  Position position;
  double x = 0.0;
  for (auto _ : state) {
    editortest::At(doc.events, events)->X.SetDouble(x += 1.0);
    look(doc.events, events, position);
    benchmark::DoNotOptimize(position);
  }
}

void BM_CopyPositionBeforeLastEvent(benchmark::State& state) {
  PositionBeforeTheChangedLastEvent<RunningPosition>(
      state, [](EventList& list, int n, RunningPosition& out) { PositionBeforeEvent(list, n, out); });
}

void BM_EditorPositionBeforeLastEvent(benchmark::State& state) {
  PositionBeforeTheChangedLastEvent<CGeoPosition>(
      state, [](EventList& list, int n, CGeoPosition& out) { PositionBeforeEvent(list, n, out); });
}

// The first look behind a change at the front walks from that change once: what a look costs at worst.
void BM_EditorPositionBeforeLastEventAfterAFrontChange(benchmark::State& state) {
  const int events = static_cast<int>(state.range(0));
  CProgramDoc& doc = Program(events);
  CGeoPosition position;
  double x = 0.0;
  for (auto _ : state) {
    editortest::At(doc.events, 1)->X.SetDouble(x += 1.0);
    PositionBeforeEvent(doc.events, events, position);
    benchmark::DoNotOptimize(position);
  }
}

BENCHMARK(BM_InsertInTheMiddle)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeleteInTheMiddle)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenumberRanges)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CanInsertClipboardNearTheFront)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyPositionBeforeLastEvent)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorPositionBeforeLastEvent)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorPositionBeforeLastEventAfterAFrontChange)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

constexpr const char* kKeyPaths[] = {"BM_InsertInTheMiddle",          "BM_DeleteInTheMiddle",
                                     "BM_RenumberRanges",             "BM_CanInsertClipboardNearTheFront",
                                     "BM_CopyPositionBeforeLastEvent", "BM_EditorPositionBeforeLastEvent"};

int main(int argc, char** argv) {
  return qenbench::RunWithGoals(argc, argv, [](const qenbench::GoalReporter& report) {
    // Not a key path: the one walk after a change far in front, shown as it grows.
    const char* walk = "BM_EditorPositionBeforeLastEventAfterAFrontChange";
    std::printf("%s: 1,000 events %.3f ms, 10,000 %.3f ms, 100,000 %.3f ms per look\n", walk + 3,
                report.Seconds(std::string(walk) + "/1000") * 1000, report.Seconds(std::string(walk) + "/10000") * 1000,
                report.Seconds(std::string(walk) + "/100000") * 1000);
    for (const char* name : kKeyPaths) {
      const std::string run = std::string(name) + "/10000";
      qenbench::PrintGoal(std::string(name + 3) + " on 10,000 events, ms per operation", report.Seconds(run) * 1000,
                          true, 5.0);
      // How the operation grows with the program: the same operation on ten times the events.
      const double small = report.Seconds(std::string(name) + "/1000");
      const double large = report.Seconds(std::string(name) + "/100000");
      if (small > 0)
        std::printf("%s: 1,000 events %.2f us, 10,000 %.2f us, 100,000 %.2f us per operation\n", name + 3,
                    small * 1e6, report.Seconds(run) * 1e6, large * 1e6);
    }
    for (const char* name : kKeyPaths) {
      const double small = report.Seconds(std::string(name) + "/1000");
      const double large = report.Seconds(std::string(name) + "/100000");
      qenbench::PrintGoal(std::string(name + 3) + " key path flat: 100,000 events over 1,000",
                          small > 0 ? large / small : 0, true, kFlatGoal);
    }
  });
}
