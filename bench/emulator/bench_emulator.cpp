#include "board/Slave.h"
#include "board/SlaveEmulator.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A clock that never waits: each sleep of the host is one emulator tick.
class TickingClock : public BoardClock {
 public:
  explicit TickingClock(CSlave& slave) : slave(slave) {}
  void Sleep(DWORD milliseconds) override {
    now += milliseconds;
    slave.StepEmulator();
  }
  DWORD GetTickCount() override { return now; }

 private:
  CSlave& slave;
  DWORD now = 0;
};

class QuietHost : public SlaveHost {
 public:
  bool IsBoardLogging() override { return false; }
  bool IsMetric() override { return true; }
  void Log(const std::string&) override {}
};

// Ticks of an emulator that runs a long linear move or a long arc.
void EmulatorTicks(benchmark::State& state) {
  std::vector<BYTE> memory(kEmulatedBlockSize);
  auto* block = reinterpret_cast<SlaveSharedBlock*>(memory.data());
  SlaveEmulator emulator;
  emulator.Start(memory.data());
  emulator.Step();
  block->StopContinue = 1;
  const bool arc = state.range(0) != 0;
  int posted = 0;
  for (auto _ : state) {
    if (block->Proceed == 0 && block->CommandPresent == 0) {
      // Half circles about the origin, or straight moves, between X 100 and X -100.
      const LONG end = (posted++ % 2 ? 100 : -100) * 6400;
      block->CommandGroup = 'G';
      block->CommandNumber = arc && posted > 1 ? 3 : 1;
      block->XEnd = end;
      block->YEnd = 0;
      block->ZEnd = 0;
      block->XCenter = 0;
      block->YCenter = 0;
      block->ZCenter = 0;
      block->FeedRate = 6000;
      block->AxisMask = 7;
      block->NoHesitation = 1;
      block->Proceed = 1;
    }
    emulator.Step();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EmulatorTicks)->Arg(0)->Arg(1)->ArgName("arc");

// Whole moves: the host posts a short linear move and the emulator runs it to its end.
void HostAndEmulatorMoves(benchmark::State& state) {
  QuietHost host;
  CSlave slave;
  TickingClock clock(slave);
  slave.SetHost(host);
  slave.SetClock(clock);
  slave.Init();
  slave.StartEmulator();
  slave.ServoGo();
  slave.SetFeedRate(6000);
  int n = 0;
  for (auto _ : state) {
    const double x = (++n % 2) ? 1.0 : 0.0;
    slave.LinearMove(x, 0, 0);
    for (int tick = 0; tick < 10000 && !(slave.IsThru() && !slave.IsBusy()); ++tick) clock.Sleep(0);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(HostAndEmulatorMoves);

}  // namespace
