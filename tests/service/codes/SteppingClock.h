#pragma once
// The board's clock for the service codes' tests: whenever the control waits for the board, the
// built-in emulator takes one step, so a posted command is taken at once and machine time passes only
// as the control waits.

#include "board/Slave.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace qen::test {

class SteppingClock : public BoardClock {
 public:
  void Sleep(DWORD milliseconds) override {
    now += milliseconds;
    GetSlave().StepEmulator();
    std::this_thread::yield();
  }
  DWORD GetTickCount() override { return now; }
  std::atomic<DWORD> now{0};
};

// The board object on the emulator with the stepping clock, once per test program.
inline void StartSteppedEmulator() {
  static SteppingClock clock;
  GetSlave().SetClock(clock);
  ASSERT_EQ(GetSlave().Init(), 0);
  ASSERT_TRUE(GetSlave().StartEmulator());
}

// The commands the emulator finished since the last call, as "S14 Q0 ..."; it runs until it has taken
// everything posted.
inline std::string FinishedCommands() {
  SlaveSharedBlock& block = *GetSlave().GetSharedBlock();
  for (int i = 0; i < 200 && block.Proceed != 0; ++i) GetSlave().StepEmulator();
  for (int i = 0; i < 20; ++i) GetSlave().StepEmulator();
  std::string names;
  for (const EmulatedMove& m : GetSlave().TakeEmulatorLog()) {
    names += (names.empty() ? "" : " ") + std::string(1, m.group) + std::to_string(m.number);
  }
  return names;
}

}  // namespace qen::test
