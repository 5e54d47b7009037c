// A program run twice in a row on the built-in board, the way the run thread drives it: to the
// tool-change position, the run file, back to the tool-change position. The board runs only while the
// host waits, so the host hands over each command long before the board reports it busy.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/TString.h"
#include "geometry/GeoPosition.h"
#include "platform/Sync.h"
#include "run/ExecuteRunData.h"
#include "run/InterpreterState.h"
#include "run/ParseProgram.h"
#include "run/RunProgress.h"
#include "tests/run/RunFileFixture.h"
#include "tests/run/RunFileSupport.h"
#include "tests/support/SlaveFixture.h"

namespace {

class RunTwiceOnTheBuiltInBoard : public RunFileTest {
 protected:
  void SetUp() override {
    RunFileTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StartEmulatedBoard(board, clock, host));
    board.KeepEmulatorLog(true);
    board.ServoGo();
  }

  void Prepare(const std::string& gcode) {
    ASSERT_TRUE(PrepareRunFile(gcode, run.get()));
  }

  // One run as the run thread makes it, then the board left to finish; where the axes end.
  void RunOnce(double end[3]) {
    EXPECT_EQ(board.MoveToToolChangePosition(), 0);
    std::rewind(run.get());
    CGeoPosition position;
    EXPECT_EQ(ExecuteRunData(run.get(), nullptr, board, position), 0);
    EXPECT_EQ(board.MoveToToolChangePosition(), 0);
    bool idle = false;
    for (int i = 0; i < 100000 && !idle; ++i) {
      clock.Sleep(10);
      idle = board.IsThru() && !board.IsBusy() && board.GetSharedBlock()->Proceed == 0;
    }
    EXPECT_TRUE(idle) << "the board never finished";
    const SlaveSharedBlock& block = *board.GetSharedBlock();
    end[0] = CSlave::CountsToMM(block.XAbs);
    end[1] = CSlave::CountsToMM(block.YAbs);
    end[2] = CSlave::CountsToMM(block.ZAbs);
  }

  FilePtr run{std::tmpfile()};
  TestClock clock;
  RecordingHost host;
  CSlave board;
};

TEST_F(RunTwiceOnTheBuiltInBoard, EachRunReturnsToTheToolChangePosition) {
  Prepare("G21\nG0 X0 Y0\nG1 X100 F100\nM30\n");
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("run " + std::to_string(round));
    double end[3];
    RunOnce(end);
    EXPECT_NEAR(end[0], 0, 1e-3) << "back at X0, not left at the cut's end";
    EXPECT_NEAR(end[1], 0, 1e-3);
    EXPECT_NEAR(end[2], 0, 1e-3);
    const std::vector<EmulatedMove> moves = board.TakeEmulatorLog();
    std::vector<std::string> ends;
    for (const EmulatedMove& m : moves) {
      if (m.group == 'G') ends.push_back("G" + std::to_string(m.number) + " " + std::to_string(int(m.x)));
    }
    EXPECT_EQ(ends, (std::vector<std::string>{"G1 100", "G0 0"})) << "the cut, then the rapid home";
  }
}

}  // namespace
