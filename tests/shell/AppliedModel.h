#pragma once
// A test folder as working folder and a product model applied against the emulated board, whose
// mailbox is answered whenever the host waits.

#include "board/BoardClock.h"
#include "board/Slave.h"
#include "framework/CErrorLog.h"
#include "settings/CConfig.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

class AppliedModelTest : public ::testing::Test {
 protected:
  class MailboxClock : public BoardClock {
   public:
    explicit MailboxClock(CSlave& slave) : slave(slave) {}
    void Sleep(DWORD milliseconds) override {
      now += milliseconds;
      slave.GetSharedBlock()->Proceed = 0;
    }
    DWORD GetTickCount() override { return now; }

   private:
    CSlave& slave;
    DWORD now = 0;
  };

  void SetUp() override {
    slave.SetClock(clock);
    slave.InitEmulatedBlock();
  }
  void TearDown() override {
    ErrorLog.Disable();
    slave.SetClock(SystemBoardClock());
  }
  void UseModel(int id) {
    GetConfig().ProductID = id;
    GetConfig().ApplyModel(0);
  }

  CSlave& slave = GetSlave();
  MailboxClock clock{slave};
  qen::test::TestFolder folder{"applied-model"};
  qen::test::WorkingFolder working{folder.Path()};
};
