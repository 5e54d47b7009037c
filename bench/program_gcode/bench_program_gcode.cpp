// G-code of a 10,000-event program of positions, lines, arcs, helixes and pauses, as the program
// writer makes it (events to G-code text, first run and later runs alike), beside the plain formatting floor: the same number of
// lines written with snprintf.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventFactory.h"
#include "events/EventMessage.h"
#include "events/ModalState.h"
#include "events/ProgramDoc.h"
#include "events/basic/ArcEvent.h"
#include "events/basic/HelixEvent.h"
#include "events/basic/MillEvent.h"
#include "events/basic/PosnEvent.h"
#include "framework/KeyCodes.h"
#include "framework/TString.h"
#include "run/ProgramPreprocessor.h"

namespace {

constexpr int kEvents = 10000;

void Set(CEventField& field, double value) {
  field.SetDouble(value);
  field.SetState(CEventField::eEntered);
}

// A square of lines and one arc at a depth, reached by a position, then a helix and a pause: 8
// events per cell, each cell somewhere else.
void FillProgram(CProgramDoc& program) {
  program.Reset("BENCH");
  MachineMode = 1;
  GetSysStat().SetMetric();
  GetSysStat().GetToolTable().GetTool(1).SetDiameter(6.0);
  for (int i = 0; program.events.Count() < kEvents; ++i) {
    const double x0 = (i % 50) * 40.0;
    const double y0 = (i / 50) * 40.0;
    CPosnEvent posn;
    Set(posn.END.X, x0);
    Set(posn.END.Y, y0);
    Set(posn.ZRAPID, 2.0);
    program.events.Append(posn);
    const double corners[5][2] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 10}};
    for (int k = 0; k < 4; ++k) {
      CMillEvent line;
      Set(line.START.X, x0 + corners[k][0]);
      Set(line.START.Y, y0 + corners[k][1]);
      Set(line.START.Z, -1.0);
      Set(line.END.X, x0 + corners[k + 1][0]);
      Set(line.END.Y, y0 + corners[k + 1][1]);
      Set(line.END.Z, -1.0);
      Set(line.ZRAPID, 2.0);
      Set(line.FEEDRATE, 300.0);
      Set(line.ZFEEDRATE, 100.0);
      program.events.Append(line);
    }
    CArcEvent arc;
    Set(arc.BEGIN.X, x0);
    Set(arc.BEGIN.Y, y0 + 10.0);
    Set(arc.BEGIN.Z, -1.0);
    Set(arc.END.X, x0);
    Set(arc.END.Y, y0);
    Set(arc.END.Z, -1.0);
    Set(arc.CENTER.X, x0);
    Set(arc.CENTER.Y, y0 + 5.0);
    Set(arc.CENTER.Z, -1.0);
    Set(arc.ZRAPID, 2.0);
    Set(arc.FEEDRATE, 300.0);
    program.events.Append(arc);
    CHelixEvent helix;
    Set(helix.CENTER.X, x0 + 10.0);
    Set(helix.CENTER.Y, y0 + 10.0);
    Set(helix.ZEND, -3.0);
    Set(helix.RADIUS, 4.0);
    Set(helix.NUMREV, 2.0);
    Set(helix.ZRAPID, 2.0);
    Set(helix.FEEDRATE, 200.0);
    Set(helix.ZFEEDRATE, 100.0);
    program.events.Append(helix);
    if (CEvent* pause = NewEventOfType(23)) {
      program.events.Append(*pause);
      CEvent::DeleteIfValid(pause);
    }
  }
}

// Through the program writer itself, warnings passed as the operator's F8 would.
std::string WriteProgram(CProgramDoc& program) {
  CProgramPreprocessor writer;
  writer.SetMessageBox([](int, int, int) { return KEY_F8; });
  CModalState modal;
  TString out;
  int status = 0;
  writer.WriteEventsGCode(1, program.events.Count(), program.events, modal, out, status);
  return std::string(out.GetText(), static_cast<std::size_t>(out.GetLength()));
}

int CountLines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

void EventsToGCode(benchmark::State& state) {
  SetEventMessageSink([](int, int, int) {});
  CProgramDoc& program = GetProgramDoc(0);
  FillProgram(program);
  int lines = 0;
  for (auto _ : state) {
    const std::string text = WriteProgram(program);
    lines = CountLines(text);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
  state.counters["lines"] = lines;
  program.Reset("0");
}

void PlainFormattingFloor(benchmark::State& state) {
  CProgramDoc& program = GetProgramDoc(0);
  FillProgram(program);
  const int lines = CountLines(WriteProgram(program));
  program.Reset("0");
  std::vector<char> buffer(static_cast<std::size_t>(lines) * 48 + 64);
  for (auto _ : state) {
    std::size_t used = 0;
    for (int i = 0; i < lines; ++i) {
      used += static_cast<std::size_t>(std::snprintf(buffer.data() + used, buffer.size() - used,
                                                     "G1 X%f Y%f Z%f\n", i * 0.5, i * 0.25, -1.0));
      if (used + 64 > buffer.size()) used = 0;
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  // Counted per event too, so the two rates compare.
  state.SetItemsProcessed(state.iterations() * kEvents);
  state.counters["lines"] = lines;
}

}  // namespace

BENCHMARK(EventsToGCode)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainFormattingFloor)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
