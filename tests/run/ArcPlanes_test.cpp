// Quarter arcs in each plane, G2 and G3: the calls the board gets, and the path the built-in board cuts
// from them. Each starts on the negative side of its plane's first axis, 5 from the centre (5, 5, -1),
// so G2 ends on the positive side of the second axis and G3 on the negative side.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "tests/support/RecordingBoard.h"
#include "tests/support/SlaveFixture.h"

namespace {

struct Point {
  double x, y, z;
};

double Distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

struct ArcCase {
  const char* name;
  const char* gcode;    // the plane and the arc, after a rapid to the start
  Point start;
  Point end;
  const char* planeCall;  // as the recording board writes it
  const char* arcCall;
  Point mid;  // half way round the quarter it means
};

const Point kCentre{5, 5, -1};
const double kDiagonal = 5 / std::sqrt(2.0);

const ArcCase kCases[] = {
    {"G17 G2", "G17\nG2 X5 Y10 I5 J0\n", {0, 5, -1}, {5, 10, -1}, "SetPlaneAngles 0 0", "ArcCw 5 10 -1 5 5 -1",
     {5 - kDiagonal, 5 + kDiagonal, -1}},
    {"G17 G3", "G17\nG3 X5 Y0 I5 J0\n", {0, 5, -1}, {5, 0, -1}, "SetPlaneAngles 0 0", "ArcCcw 5 0 -1 5 5 -1",
     {5 - kDiagonal, 5 - kDiagonal, -1}},
    {"G18 G2", "G18\nG2 X10 Z-1 I0 K5\n", {5, 5, -6}, {10, 5, -1}, "SetPlaneAngles 0 -90", "ArcCw 10 5 -1 5 5 -1",
     {5 + kDiagonal, 5, -1 - kDiagonal}},
    {"G18 G3", "G18\nG3 X0 Z-1 I0 K5\n", {5, 5, -6}, {0, 5, -1}, "SetPlaneAngles 0 -90", "ArcCcw 0 5 -1 5 5 -1",
     {5 - kDiagonal, 5, -1 - kDiagonal}},
    {"G19 G2", "G19\nG2 Y5 Z4 J5 K0\n", {5, 0, -1}, {5, 5, 4}, "SetPlaneAngles 270 90", "ArcCw 5 5 4 5 5 -1",
     {5, 5 - kDiagonal, -1 + kDiagonal}},
    {"G19 G3", "G19\nG3 Y5 Z-6 J5 K0\n", {5, 0, -1}, {5, 5, -6}, "SetPlaneAngles 270 90", "ArcCcw 5 5 -6 5 5 -1",
     {5, 5 - kDiagonal, -1 - kDiagonal}},
};

class ArcPlanes : public RunFileTest {
 protected:
  static FilePtr Prepare(const ArcCase& c) {
    char rapid[96];
    std::snprintf(rapid, sizeof rapid, "G0 X%g Y%g Z%g F600\n", c.start.x, c.start.y, c.start.z);
    FilePtr run(std::tmpfile());
    EXPECT_TRUE(PrepareRunFile(std::string("G21\n") + rapid + c.gcode, run.get()));
    return run;
  }

  static std::vector<std::string> BoardCalls(std::FILE* run) {
    RecordingBoard board;
    std::rewind(run);
    CGeoPosition position;
    EXPECT_EQ(ExecuteRunData(run, nullptr, board, position), 0);
    return board.Calls();
  }

  // Every position the built-in board reports, tick by tick, until it has run the whole file.
  static std::vector<Point> EmulatorPath(std::FILE* run) {
    TestClock clock;
    RecordingHost host;
    CSlave board;
    EXPECT_TRUE(StartEmulatedBoard(board, clock, host));
    std::vector<Point> path;
    const SlaveSharedBlock& block = *board.GetSharedBlock();
    clock.onSleep = [&] {
      board.StepEmulator();
      path.push_back({CSlave::CountsToMM(block.XAbs), CSlave::CountsToMM(block.YAbs), CSlave::CountsToMM(block.ZAbs)});
    };
    board.ServoGo();
    std::rewind(run);
    CGeoPosition position;
    EXPECT_EQ(ExecuteRunData(run, nullptr, board, position), 0);
    bool idle = false;
    for (int i = 0; i < 100000 && !idle; ++i) {
      clock.Sleep(10);
      idle = board.IsThru() && !board.IsBusy() && block.Proceed == 0;
    }
    EXPECT_TRUE(idle) << "the board never finished";
    return path;
  }
};

TEST_F(ArcPlanes, EachArcTurnsTheWayItsPlaneAndCodeSay) {
  for (const ArcCase& c : kCases) {
    SCOPED_TRACE(c.name);
    FilePtr run = Prepare(c);
    const std::vector<std::string> calls = BoardCalls(run.get());
    const auto plane = std::find(calls.begin(), calls.end(), c.planeCall);
    EXPECT_NE(plane, calls.end()) << "the plane's angles reach the board: " << ::testing::PrintToString(calls);
    EXPECT_NE(std::find(plane, calls.end(), c.arcCall), calls.end())
        << "the arc follows its plane: " << ::testing::PrintToString(calls);

    const std::vector<Point> path = EmulatorPath(run.get());
    ASSERT_FALSE(path.empty());
    EXPECT_LT(Distance(path.back(), c.end), 1e-3) << "ends where the arc call says";
    const auto atStart =
        std::find_if(path.begin(), path.end(), [&](const Point& p) { return Distance(p, c.start) < 1e-3; });
    ASSERT_NE(atStart, path.end()) << "the rapid reached the start";
    double nearestMid = 1e9;
    double farthestFromMid = 0;
    for (auto p = atStart; p != path.end(); ++p) {
      EXPECT_LT(std::fabs(Distance(*p, kCentre) - 5), 0.01) << "on the circle";
      nearestMid = std::min(nearestMid, Distance(*p, c.mid));
      farthestFromMid = std::max(farthestFromMid, Distance(*p, c.mid));
    }
    EXPECT_LT(nearestMid, 0.05) << "passes half way round the quarter";
    // Every point of the quarter lies within a chord of a quarter's half (3.83) of its middle.
    EXPECT_LT(farthestFromMid, 3.83 + 0.01) << "stays on the quarter, not the other three";
  }
}

}  // namespace
