#pragma once
// A run file run on the global board: the named event that lets the run go on past a tool change,
// no run active and no trial run, so the run stops where the file says.

#include <gtest/gtest.h>

#include "board/SysStat.h"
#include "platform/Sync.h"
#include "tests/support/SlaveFixture.h"

class RunFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    event = CreateEvent(nullptr, TRUE, TRUE, "ToolChangeNotPendingEvent");
    ASSERT_NE(event, nullptr);
    AnswerOnTheGlobalBoard();
    GetSysStat().ClearRunActive();
    GetSysStat().TrialRunOff();
  }
  void TearDown() override { CloseHandle(event); }

  HANDLE event = nullptr;
};
