#pragma once
// The control's own board object on the built-in emulator, for the service codes' tests without a
// screen. The emulator steps whenever the board object waits for it, so a command is taken as soon as
// it is posted; every command the emulator finishes is kept, so a test reads what a code sent.

#include "board/Slave.h"
#include "board/SysStat.h"
#include "settings/CConfig.h"
#include "tests/support/OwnMachine.h"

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

class EmulatedServiceBoard : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    UsePrivateMachineFolder();
    static SteppingClock clock;
    GetSlave().SetClock(clock);
    ASSERT_EQ(GetSlave().Init(), 0);
    ASSERT_TRUE(GetSlave().StartEmulator());
    GetConfig();
  }

  void SetUp() override { GetSlave().KeepEmulatorLog(true); }
  void TearDown() override { GetSlave().KeepEmulatorLog(false); }

  // The machine of the product model; its mode follows the model's axes and kind.
  static void UseModel(int model) {
    GetConfig().ApplyModel(model);
    MachineMode = GetConfig().IsLathe() ? (GetConfig().GetAxisCount() == 2 ? 4 : 3)
                                        : (GetConfig().GetAxisCount() == 2 ? 2 : 1);
  }

  static SlaveSharedBlock& Block() { return *GetSlave().GetSharedBlock(); }

  // The commands the board finished since the last call, as "S14 Q0 ..."; the emulator runs until it
  // has taken everything posted.
  static std::string Sent() {
    for (int i = 0; i < 200 && Block().Proceed != 0; ++i) GetSlave().StepEmulator();
    for (int i = 0; i < 20; ++i) GetSlave().StepEmulator();
    std::string names;
    for (const EmulatedMove& m : GetSlave().TakeEmulatorLog()) {
      names += (names.empty() ? "" : " ") + std::string(1, m.group) + std::to_string(m.number);
    }
    return names;
  }
};

}  // namespace qen::test
