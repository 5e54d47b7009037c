#include "tests/support/SlaveFixture.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <numbers>
#include <thread>

namespace {

// The host's commands executed by the built-in emulator, which ticks whenever the host sleeps.
class SlaveEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.logging = false;
    slave.SetHost(host);
    slave.SetClock(clock);
    ASSERT_EQ(slave.Init(), 0);
    ASSERT_FALSE(slave.IsPresent());
    ASSERT_TRUE(slave.StartEmulator());
    clock.onSleep = [this] { slave.StepEmulator(); };
  }

  // Lets the emulator run until it has nothing left to do; false after the bound.
  bool RunToEnd() {
    for (int i = 0; i < 100000; ++i) {
      clock.Sleep(10);
      if (slave.IsThru() && !slave.IsBusy() && slave.GetSharedBlock()->Proceed == 0) return true;
    }
    return false;
  }

  void Position(double& x, double& y, double& z) {
    CSlaveStatus status;
    slave.PollStatus(status);
    double zTool;
    slave.GetCachedPosition(x, y, z, zTool);
  }

  TestClock clock;
  RecordingHost host;
  CSlave slave;
};

TEST_F(SlaveEndToEndTest, LinearMoveAndArcReachTheirTargets) {
  slave.ServoGo();
  slave.SetFeedRate(1000);
  slave.LinearMove(10, 0, -1);
  slave.ArcCcw(0, 10, -1, 0, 0, -1);
  slave.LinearMove(0, 10, 5);
  ASSERT_TRUE(RunToEnd());
  double x, y, z;
  Position(x, y, z);
  EXPECT_NEAR(x, 0, 1e-3);
  EXPECT_NEAR(y, 10, 1e-3);
  EXPECT_NEAR(z, 5, 1e-3);
  EXPECT_STREQ(slave.GetFirmwareID(), "DEMO V.2.0");
}

// The host's call of a circle whose end a post rounded just before its start: the built-in board cuts
// the circle, from the 3 o'clock point where the end lies a hair above the start and from others.
TEST_F(SlaveEndToEndTest, ACircleWhoseEndWasRoundedIsCutWhole) {
  constexpr double kTurn = 2 * std::numbers::pi;
  const struct {
    const char* name;
    double startX, startY, endX, endY, centreX, centreY;
    bool clockwise;
    double along;  // the arc's length
  } cases[] = {
      {"G2 from 3 o'clock, ending a micron above", 10, 0, 10, 0.001, 0, 0, true, kTurn * 10 - 0.001},
      {"G2 from 3 o'clock, ending 0.03 mm above", 10, 0, 10, 0.03, 0, 0, true, kTurn * 10 - 0.03},
      {"G2 about another centre", 45, -12, 45, -11.999, 40, -12, true, kTurn * 5 - 0.001},
      {"G3 from 9 o'clock, ending a micron above", -10, 0, -10, 0.001, 0, 0, false, kTurn * 10 - 0.001},
      {"G3 from 6 o'clock, ending a micron left", 0, -10, -0.001, -10, 0, 0, false, kTurn * 10 - 0.001},
  };
  slave.ServoGo();
  slave.SetFeedRate(1000);
  for (const auto& c : cases) {
    slave.LinearMove(c.startX, c.startY, 0);
    ASSERT_TRUE(RunToEnd()) << c.name;
    double length = 0;
    double x = CSlave::CountsToMM(slave.GetSharedBlock()->XAbs), y = CSlave::CountsToMM(slave.GetSharedBlock()->YAbs);
    clock.onSleep = [&] {
      slave.StepEmulator();
      const double nextX = CSlave::CountsToMM(slave.GetSharedBlock()->XAbs);
      const double nextY = CSlave::CountsToMM(slave.GetSharedBlock()->YAbs);
      length += std::hypot(nextX - x, nextY - y);
      x = nextX;
      y = nextY;
    };
    if (c.clockwise) {
      slave.ArcCw(c.endX, c.endY, 0, c.centreX, c.centreY, 0);
    } else {
      slave.ArcCcw(c.endX, c.endY, 0, c.centreX, c.centreY, 0);
    }
    ASSERT_TRUE(RunToEnd()) << c.name;
    clock.onSleep = [this] { slave.StepEmulator(); };
    EXPECT_NEAR(length, c.along, 0.01) << c.name << ": the path cut";
    // The end is sent and read back in whole counts.
    EXPECT_NEAR(x, c.endX, 0.00035) << c.name;
    EXPECT_NEAR(y, c.endY, 0.00035) << c.name;
  }
}

// A run's calls turn the built-in board's spindle as a machine's: the flag the spindle strip reads is set
// from the run's first cut (a program's S and M3 or M4 ride on its cuts) and cleared by M5, a tool change,
// a trial run, an abort and the run's end; the next cut of the run starts it again.
TEST_F(SlaveEndToEndTest, TheSpindleTurnsFromARunsCutsUntilItsStopsAndItsEnd) {
  bool heldOff = false;
  const struct {
    const char* name;
    std::function<void()> call;
    bool turning;
  } steps[] = {
      {"a cut before the run", [&] { slave.LinearMove(5, 0, 0); }, false},
      {"the run's rapid to the tool-change position",
       [&] {
         slave.SetRunMode();
         slave.MoveToToolChangePosition();
       },
       false},
      {"the run's first cut", [&] { slave.LinearMove(10, 0, 0); }, true},
      {"M5", [&] { slave.SpindleOff(); }, false},
      {"a rapid", [&] { slave.RapidMove(10, 5, 0); }, false},
      {"the next cut", [&] { slave.LinearMove(10, 10, 0); }, true},
      {"a tool change, after GO",
       [&] {
         slave.ToolChangeStop(2, 1);
         for (int i = 0; i < 5; ++i) clock.Sleep(10);
         heldOff = !slave.IsSpindleOn();
         slave.ServoGo();
       },
       false},
      {"the cut after the tool change", [&] { slave.LinearMove(0, 10, 0); }, true},
      {"a trial run's cut",
       [&] {
         slave.TrialRunOn();
         slave.LinearMove(0, 0, 0);
       },
       false},
      {"a cut after the trial run",
       [&] {
         slave.TrialRunOff();
         slave.LinearMove(5, 0, 0);
       },
       true},
      {"an abort",
       [&] {
         slave.ServoAbortAndWait();
         slave.ServoGo();
       },
       false},
      {"the cut after the abort", [&] { slave.LinearMove(5, 5, 0); }, true},
      {"the run's end", [&] { slave.ClearRunMode(); }, false},
  };
  slave.ServoGo();
  slave.SetFeedRate(3000);
  slave.SetModalRpm(1500);
  slave.SetSpindleOverride(100);
  for (const auto& step : steps) {
    step.call();
    ASSERT_TRUE(RunToEnd()) << step.name;
    EXPECT_EQ(slave.IsSpindleOn(), step.turning) << step.name;
    if (step.turning) {
      EXPECT_EQ(slave.GetCurrCalcPRM(), 1500) << step.name;
    }
  }
  EXPECT_TRUE(heldOff) << "the spindle stands while the tool change waits for GO";
}

TEST_F(SlaveEndToEndTest, EmulatorKeepsServingAfterTheBoardObjectInitialisesAgain) {
  slave.ServoGo();
  slave.SetFeedRate(1000);
  slave.LinearMove(3, 0, 0);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(slave.Init(), 0);
  EXPECT_FALSE(slave.IsPresent());
  slave.ServoGo();
  slave.LinearMove(0, 4, 0);
  ASSERT_TRUE(RunToEnd());
  double x, y, z;
  Position(x, y, z);
  EXPECT_NEAR(x, 0, 1e-3);
  EXPECT_NEAR(y, 4, 1e-3);
}

TEST_F(SlaveEndToEndTest, PositionsFollowTheMoveWhileItRuns) {
  slave.ServoGo();
  slave.SetFeedRate(600);
  slave.LinearMove(0, 20, 0);
  double x, y, z;
  double last = -1;
  int rising = 0;
  for (int i = 0; i < 500 && !(slave.IsThru() && !slave.IsBusy()); ++i) {
    clock.Sleep(10);
    Position(x, y, z);
    if (y > last) ++rising;
    last = y;
  }
  EXPECT_GT(rising, 100) << "the read-out sees the move advance tick by tick";
  EXPECT_NEAR(last, 20, 1e-3);
}

TEST_F(SlaveEndToEndTest, HoldAndAbortStopTheAxes) {
  slave.ServoGo();
  slave.SetFeedRate(1000);
  slave.LinearMove(50, 0, 0);
  for (int i = 0; i < 20; ++i) clock.Sleep(10);
  slave.ServoStop();
  double x, y, z;
  Position(x, y, z);
  for (int i = 0; i < 20; ++i) clock.Sleep(10);
  double held;
  Position(held, y, z);
  EXPECT_GT(x, 0);
  EXPECT_EQ(held, x);
  slave.ServoGo();
  clock.Sleep(10);
  slave.ServoAbort();
  for (int i = 0; i < 5; ++i) clock.Sleep(10);
  Position(x, y, z);
  for (int i = 0; i < 20; ++i) clock.Sleep(10);
  Position(held, y, z);
  EXPECT_EQ(held, x);
  EXPECT_LT(x, 50);
  EXPECT_EQ(slave.GetServoAbortFromMaster(), 0) << "the emulator acknowledged the abort";
}

// An offline station has a gear in, as a machine reports once the operator has shifted into one: no
// gear warning stands on its screens that no key could clear, on the mill or the lathe.
TEST_F(SlaveEndToEndTest, TheBuiltInBoardReportsTheFirstGearIn) {
  for (const int start : {1, 2}) {
    EXPECT_EQ(slave.GetSpindleGear(), 1) << "start " << start;
    for (const std::string& line : host.lines)
      EXPECT_EQ(line.find("Gear Error"), std::string::npos) << "start " << start << ": " << line;
    ASSERT_EQ(slave.Init(), 0);
    ASSERT_TRUE(slave.StartEmulator());
    ASSERT_TRUE(RunToEnd());
  }
}

// The run thread sets the feed and the tool offsets while the screens and the worker read them back:
// a reader sees one whole value the run set, and the last one once the run is done.
TEST_F(SlaveEndToEndTest, TheFeedAndToolOffsetsAreReadWhileTheRunSetsThem) {
  constexpr int kSets = 300;
  std::atomic<bool> done{false};
  std::thread run([this, &done] {
    for (int i = 1; i <= kSets; ++i) {
      slave.SetFeedRate(100 + i);
      slave.SetXOffset(i * 0.5);
      slave.SetZOffset(-i * 0.25);
    }
    done = true;
  });
  int strayReadings = 0;
  while (!done) {
    const int feed = slave.GetLastFeedRate();
    if (feed != 0 && (feed < 101 || feed > 100 + kSets)) ++strayReadings;
    const double x = slave.GetXOffset(), z = slave.GetZOffset();
    if (x < 0 || x > kSets * 0.5 || z > 0 || z < -kSets * 0.25) ++strayReadings;
  }
  run.join();
  EXPECT_EQ(strayReadings, 0);
  EXPECT_EQ(slave.GetLastFeedRate(), 100 + kSets);
  EXPECT_EQ(slave.GetXOffset(), kSets * 0.5);
  EXPECT_EQ(slave.GetZOffset(), -kSets * 0.25);
}

}  // namespace
