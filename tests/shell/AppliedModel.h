#pragma once
// A test folder as working folder and a product model applied against the emulated board, whose
// mailbox is answered whenever the host waits.

#include "board/BoardClock.h"
#include "board/Slave.h"
#include "framework/CErrorLog.h"
#include "shell/CConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
    previous = std::filesystem::current_path();
    folder = std::filesystem::temp_directory_path() /
             ("qen-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    slave.SetClock(clock);
    slave.InitEmulatedBlock();
  }
  void TearDown() override {
    ErrorLog.Disable();
    slave.SetClock(SystemBoardClock());
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
  }
  void UseModel(int id) {
    GetConfig().ProductID = id;
    GetConfig().ApplyModel(0);
  }

  CSlave& slave = GetSlave();
  MailboxClock clock{slave};
  std::filesystem::path previous;
  std::filesystem::path folder;
};
