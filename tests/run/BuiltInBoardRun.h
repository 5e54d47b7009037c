#pragma once
// A G-code program's run file run on the built-in board the way the run thread drives it: to the
// tool-change position, run mode on, the run file, back to the tool-change position, spindle off, run
// mode off. The board runs only while the host waits, so the host hands over each command long before
// the board reports it busy; a test may look at the board after each of its ticks.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "board/Slave.h"
#include "geometry/GeoPosition.h"
#include "run/ExecuteRunData.h"
#include "tests/run/RunFileFixture.h"
#include "tests/run/RunFileSupport.h"
#include "tests/support/SlaveFixture.h"

class BuiltInBoardRunTest : public RunFileTest {
 protected:
  void SetUp() override {
    RunFileTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StartEmulatedBoard(board, clock, host));
    clock.onSleep = [this] {
      board.StepEmulator();
      if (afterTick) afterTick(*board.GetSharedBlock());
    };
    board.KeepEmulatorLog(true);
    board.SetSpindleOverride(100);
    board.ServoGo();
  }

  void Prepare(const std::string& gcode) { ASSERT_TRUE(PrepareRunFile(gcode, run.get())); }

  // One run as the run thread makes it, then the board left to finish; where the axes end.
  void RunOnce(double end[3]) {
    EXPECT_EQ(board.MoveToToolChangePosition(), 0);
    board.SetRunMode();
    std::rewind(run.get());
    CGeoPosition position;
    EXPECT_EQ(ExecuteRunData(run.get(), nullptr, board, position), 0);
    EXPECT_EQ(board.MoveToToolChangePosition(), 0);
    board.SpindleOff();
    EXPECT_TRUE(WaitUntilIdle()) << "the board never finished";
    board.ClearRunMode();
    EXPECT_TRUE(WaitUntilIdle());
    const SlaveSharedBlock& block = *board.GetSharedBlock();
    end[0] = CSlave::CountsToMM(block.XAbs);
    end[1] = CSlave::CountsToMM(block.YAbs);
    end[2] = CSlave::CountsToMM(block.ZAbs);
  }

  bool WaitUntilIdle() {
    for (int i = 0; i < 100000; ++i) {
      clock.Sleep(10);
      if (board.IsThru() && !board.IsBusy() && board.GetSharedBlock()->Proceed == 0) return true;
    }
    return false;
  }

  // Called with the board's block after each tick of the board.
  std::function<void(const SlaveSharedBlock&)> afterTick;

  FilePtr run{std::tmpfile()};
  TestClock clock;
  RecordingHost host;
  CSlave board;
};
