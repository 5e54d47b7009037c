#pragma once
// The control's own board object on the built-in emulator, for the service codes' tests without a
// screen; every command the emulator finishes is kept, so a test reads what a code sent.

#include "board/Slave.h"
#include "board/SysStat.h"
#include "settings/CConfig.h"
#include "tests/service/codes/SteppingClock.h"
#include "tests/support/OwnMachine.h"

#include <gtest/gtest.h>

#include <string>

namespace qen::test {

class EmulatedServiceBoard : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    UsePrivateMachineFolder();
    StartSteppedEmulator();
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

  static std::string Sent() { return FinishedCommands(); }
};

}  // namespace qen::test
