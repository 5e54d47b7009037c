// G-code programs run through the run path on the built-in board: the path the board cuts, read from
// the board tick by tick.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/run/BuiltInBoardRun.h"

namespace {

using CutOnTheBuiltInBoard = BuiltInBoardRunTest;

// A circle whose end a post rounded a micron above its start, as rs274 cuts it: the whole 62.8 mm
// circle, not the micron between its ends, from the 3 o'clock point about one centre and another.
TEST_F(CutOnTheBuiltInBoard, ACircleWhoseEndAPostRoundedIsCutWhole) {
  const struct {
    const char* name;
    const char* gcode;
    double startX, startY, endX, endY;
    double along;  // the arc's length
  } cases[] = {
      {"about the origin", "G21 G90\nG0 X10 Y0\nG2 X10 Y0.001 I-10 J0 F1000\nM30\n", 10, 0, 10, 0.001,
       2 * std::numbers::pi * 10 - 0.001},
      {"about another centre", "G21 G90\nG0 X30 Y-5\nG2 X30 Y-4.97 I-8 J0 F1000\nM30\n", 30, -5, 30, -4.97,
       2 * std::numbers::pi * 8 - 0.03},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run.reset(std::tmpfile());
    Prepare(c.gcode);
    double length = 0, x = 0, y = 0;
    afterTick = [&](const SlaveSharedBlock& block) {
      const double nextX = CSlave::CountsToMM(block.XAbs), nextY = CSlave::CountsToMM(block.YAbs);
      length += std::hypot(nextX - x, nextY - y);
      x = nextX;
      y = nextY;
    };
    double end[3];
    RunOnce(end);
    afterTick = nullptr;
    // The rapid from the tool-change position to the start, the circle and the rapid back.
    const double rapids = std::hypot(c.startX, c.startY) + std::hypot(c.endX, c.endY);
    EXPECT_NEAR(length, rapids + c.along, 0.01) << "the path the board moved";
    const std::vector<EmulatedMove> moves = board.TakeEmulatorLog();
    const auto arc = std::find_if(moves.begin(), moves.end(), [](const EmulatedMove& m) { return m.number == 2; });
    ASSERT_NE(arc, moves.end());
    EXPECT_NEAR(arc->x, c.endX, 0.0004);
    EXPECT_NEAR(arc->y, c.endY, 0.0004);
  }
}

}  // namespace
