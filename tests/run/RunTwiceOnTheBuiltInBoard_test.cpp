// A program run twice in a row on the built-in board, the way the run thread drives it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run/BuiltInBoardRun.h"

namespace {

using RunTwiceOnTheBuiltInBoard = BuiltInBoardRunTest;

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
