// G-code programs run through the run path on the built-in board: the path the board cuts and the
// spindle it turns, read from the board tick by tick.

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

// The spindle turns while the program cuts at the speed it gave with M3 or M4, stands from M5, and the
// run's end leaves it standing.
TEST_F(CutOnTheBuiltInBoard, TheSpindleTurnsAsTheProgramSays) {
  Prepare(
      "G21 G90\n"
      "G0 X0 Y0 Z2\n"
      "S1200 M3\n"
      "G1 Z-1 F3000\n"
      "G1 X20\n"
      "G0 Z2\n"
      "M5\n"
      "G0 X40\n"
      "S900 M4\n"
      "G1 Z-1\n"
      "G1 X50\n"
      "G0 Z5\n"
      "M30\n");
  struct Sample {
    double x, z;
    bool turning;
    int rpm;
  };
  std::vector<Sample> samples;
  afterTick = [&](const SlaveSharedBlock& block) {
    samples.push_back({CSlave::CountsToMM(block.XAbs), CSlave::CountsToMM(block.ZAbs), block.SPNDON != 0,
                       static_cast<WORD>(block.CurrCalcPRM)});
  };
  double end[3];
  RunOnce(end);
  afterTick = nullptr;
  const auto secondCut = std::find_if(samples.begin(), samples.end(), [](const Sample& s) { return s.x > 39.99; });
  ASSERT_NE(secondCut, samples.end()) << "the program reached X40";
  int firstCut = 0, betweenCuts = 0, lastCut = 0;
  for (auto s = samples.begin(); s != samples.end(); ++s) {
    const bool cutting = s->z < -0.5;
    if (s < secondCut && cutting) {
      ++firstCut;
      EXPECT_TRUE(s->turning && s->rpm == 1200) << "M3 S1200 cut at X" << s->x << ": " << s->turning << " " << s->rpm;
    } else if (s < secondCut && s->x > 20.5) {
      ++betweenCuts;
      EXPECT_FALSE(s->turning) << "after M5, at X" << s->x;
    } else if (s >= secondCut && cutting) {
      ++lastCut;
      EXPECT_TRUE(s->turning && s->rpm == 900) << "M4 S900 cut at X" << s->x << ": " << s->turning << " " << s->rpm;
    }
  }
  EXPECT_GT(firstCut, 10);
  EXPECT_GT(betweenCuts, 10);
  EXPECT_GT(lastCut, 10);
  EXPECT_FALSE(board.IsSpindleOn()) << "after the run";
}

}  // namespace
