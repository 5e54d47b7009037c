#include "run/RunTimeEstimate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "board/EmulatorPace.h"
#include "board/Slave.h"
#include "board/SysStat.h"
#include "board/WorkerThreads.h"
#include "framework/TString.h"
#include "geometry/GeoPosition.h"
#include "platform/Sync.h"
#include "run/ExecuteRunData.h"
#include "run/InterpreterState.h"
#include "run/ParseProgram.h"
#include "run/ReplayRunFile.h"
#include "run/RunProgress.h"
#include "tests/run/RunFileFixture.h"
#include "tests/run/RunFileSupport.h"
#include "tests/support/SlaveFixture.h"
#include "tests/support/TestFolder.h"

namespace {

// The built-in board's rapid rate, which the model table gives most machines as their highest feed.
constexpr int kRapid = 6350;

// The control's clock as the board sees it, moved by the host's waits alone: a millisecond of a wait
// is a millisecond of the clock, and every 10 ms of it the control's two poll threads make their pass,
// whose own sleeps and waits take no time, as threads that sleep side by side. The time it shows at the
// end of a run is then the board's, and no wall time enters it.
class PolledClock : public BoardClock {
 public:
  void Sleep(DWORD milliseconds) override {
    if (polling) return;
    for (DWORD ms = 0; ms < milliseconds; ++ms) {
      ++now;
      if (now % 10 != 0) continue;
      polling = true;
      for (BoardPoller* poller : pollers) poller->PassOnce();
      polling = false;
    }
  }
  DWORD GetTickCount() override { return now; }
  bool WaitForEvent(HANDLE event, DWORD) override { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

  DWORD now = 0;
  std::vector<BoardPoller*> pollers;

 private:
  bool polling = false;
};

// A program made into its run file, estimated as the run start screen shows it and drawn as the part
// view draws it, then run on a built-in board of its own, stepped by the control's poll passes.
class EstimateAgainstRun : public RunFileTest {
 protected:
  void SetUp() override {
    RunFileTest::SetUp();
    if (HasFatalFailure()) return;
    savedMaxFeed = GetSlave().GetMaxFeed();
    GetSlave().SetMaxFeed(kRapid);

    host.logging = false;
    slave.SetHost(host);
    slave.SetClock(clock);
    ASSERT_EQ(slave.Init(), 0);
    for (BoardPoller& poller : pollers) {
      poller.Begin();
      clock.pollers.push_back(&poller);
    }
    ASSERT_FALSE(slave.IsPresent());
    ASSERT_TRUE(RestAgain()) << "the board did not start";
    slave.ServoGo();
    ASSERT_TRUE(RestAgain());
  }
  void TearDown() override {
    GetSlave().SetMaxFeed(savedMaxFeed);
    RunFileTest::TearDown();
  }

  // The program's run file on the disk, as the preprocessing leaves it.
  void Prepare(const std::string& gcode) {
    FilePtr run(std::fopen(runFilePath.c_str(), "w+b"));
    ASSERT_TRUE(run);
    ASSERT_TRUE(PrepareRunFile(gcode, run.get()));
  }

  // The minutes the part view's drawing pass shows for the run file, from the origin.
  std::optional<double> DrawnMinutes() {
    FilePtr run(std::fopen(runFilePath.c_str(), "rb"));
    CGeoPosition current(0, 0, 0, 0), maxCorner, minCorner, offset(0, 0, 0, 0);
    return ReplayRunFile(run.get(), std::numeric_limits<long>::max(), nullptr, current, maxCorner, minCorner, offset);
  }

  // The board's milliseconds from the first command to the end of the last motion.
  DWORD RunOnBoard() {
    FilePtr run(std::fopen(runFilePath.c_str(), "rb"));
    EXPECT_TRUE(run);
    if (!run) return 0;
    const DWORD start = clock.now;
    CGeoPosition position;
    EXPECT_EQ(ExecuteRunData(run.get(), nullptr, slave, position), 0);
    EXPECT_TRUE(RestAgain()) << "the board did not finish the program";
    return clock.now - start;
  }

  // The host's wait for a board at work, a millisecond at a time, until it rests; false after ten
  // minutes of the clock.
  bool RestAgain() {
    for (const DWORD end = clock.now + 600000; clock.now < end; clock.Sleep(1)) {
      if (slave.IsEmulatorAtRest()) return true;
    }
    return false;
  }

  double X() { return CSlave::CountsToMM(slave.GetSharedBlock()->XAbs); }
  double Y() { return CSlave::CountsToMM(slave.GetSharedBlock()->YAbs); }

  int savedMaxFeed = 0;
  qen::test::TestFolder folder{"run-time-estimate"};
  std::string runFilePath = (folder / "TEMP274.BIN").string();
  PolledClock clock;
  RecordingHost host;
  CSlave slave;
  SysStat status;
  BoardPoller pollers[2] = {{slave, status}, {slave, status}};
};

TEST_F(EstimateAgainstRun, TheEstimateTheRunScreenShowsIsTheTimeTheBoardTakes) {
  struct Case {
    const char* name;
    const char* gcode;
    double endX, endY;
    int boardMoves;  // commands the board carries out (a rapid that changes Z is two), each of whole ticks
  };
  const Case cases[] = {
      {"straight feeds, both arcs and rapids",
       "G21\nG0 X10 Y0 Z5\nG1 Z0 F300\nG1 X70 F600\nG2 X70 Y-40 I0 J-20\nG1 X10 F1200\n"
       "G3 X10 Y0 I0 J20 F900\nG0 Z5\nG0 X0 Y0 Z0\n",
       0, 0, 10},
      {"a dwell between two feeds", "G21\nG1 X30 F600\nG4 P2500\nG1 X0 F1500\n", 0, 0, 3},
      {"a long slow feed", "G21\nG1 X40 Y30 F50\n", 40, 30, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.gcode);
    const double estimated = EstimateRunFile(runFilePath, CGeoPosition(0, 0, 0, 0)).minutes * 60000;
    const std::optional<double> drawn = DrawnMinutes();
    ASSERT_TRUE(drawn.has_value());
    EXPECT_NEAR(*drawn * 60000, estimated, 1e-6) << "the part view and the run screen show one time";
    const double onBoard = RunOnBoard();
    EXPECT_NEAR(X(), c.endX, 1e-3);
    EXPECT_NEAR(Y(), c.endY, 1e-3);
    // The estimate counts each move at its feed from start to end, rapids at the rapid rate, as the
    // board runs them. Within 1 %, and two ticks a command: a command starts on a tick and ends on one.
    const double ticks = 2.0 * EmulatorPace::kTickMilliseconds * c.boardMoves;
    EXPECT_NEAR(onBoard, estimated, 0.01 * estimated + ticks)
        << "estimated " << estimated << " ms; the board took " << onBoard;
    ASSERT_TRUE(RestAgain());
  }
}

// Many short moves: each costs its length at its feed or at the rapid rate, and no more. 1,000 feeds
// of 0.39 mm at F2000 and 1,000 rapids of 1.2 mm at 6350 mm/min take some 23 s of motion.
TEST_F(EstimateAgainstRun, ManyShortMovesAreEstimatedAtTheTimeTheyMove) {
  constexpr int kPairs = 1000;
  constexpr double kFeedStep = 0.39, kFeed = 2000, kRapidStep = 1.2;
  std::string gcode = "G21\nG90\n";
  double x = 0;
  for (int i = 0; i < kPairs; ++i) {
    x += kFeedStep;
    const double y = i % 2 == 0 ? kRapidStep : 0;
    gcode += "G1 X" + std::to_string(x) + " Y" + std::to_string(i % 2 == 0 ? 0 : kRapidStep) + " F2000\n";
    gcode += "G0 X" + std::to_string(x) + " Y" + std::to_string(y) + "\n";
  }
  Prepare(gcode);
  const double modelled = kPairs * (kFeedStep / kFeed + kRapidStep / kRapid) * 60;
  const double estimated = EstimateRunFile(runFilePath, CGeoPosition(0, 0, 0, 0)).minutes * 60;
  EXPECT_NEAR(estimated, modelled, 0.01 * modelled)
      << "the run screen would show " << estimated << " s for " << modelled << " s of moves";
}

// A drilling cycle's record stands for every move of every hole: the rapid over the hole and down to R,
// the feed to the bottom, the dwell, the pecks with their retracts and re-entries, the feed out of a tap
// or a bore and the rapid up, repeat after repeat. The estimate counts them as the board makes them.
TEST_F(EstimateAgainstRun, DrillingCyclesAreEstimatedAtTheTimeTheBoardDrills) {
  // 500 holes on a 4 mm grid, 1.5 mm deep at F1200, back to R between them: about a minute.
  std::string grid = "G99\n";
  for (int hole = 0; hole < 500; ++hole) {
    grid += "G81 X" + std::to_string(4 * (hole % 25)) + " Y" + std::to_string(4 * (hole / 25)) + " Z-0.5 R1 F1200\n";
  }
  struct Case {
    const char* name;
    std::string gcode;
  };
  const Case cases[] = {
      {"G81 over three holes, up to the height before the cycle", "G81 X10 Y10 Z-10 R1 F300\nX30\nY40\n"},
      {"G82 dwelling 1.5 s at each bottom", "G82 X10 Y10 Z-10 R1 P1500 F300\nX30\n"},
      {"G83 pecking by Q", "G83 X10 Y10 Z-10 R1 Q2 F300\nX30\n"},
      {"G83 pecking by I, J and K", "G83 X10 Y10 Z-10 R1 Q0 I3 J1 K0.5 F300\nX30\n"},
      {"G84 tapping in and out at the feed", "G84 X10 Y10 Z-10 R1 F300\nX30\n"},
      {"G85 boring in and out at the feed", "G85 X10 Y10 Z-10 R1 F300\nX30\n"},
      {"L3 drilling its hole three times from R", "G99 G81 X10 Y10 Z-10 R1 L3 F300\n"},
      {"500 holes of G81", grid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // From the origin and back to it, as the board stands at each case's start.
    Prepare("G21\nG0 X0 Y0 Z5\n" + c.gcode + "G80\nG0 X0 Y0 Z0\n");
    const double estimated = EstimateRunFile(runFilePath, CGeoPosition(0, 0, 0, 0)).minutes * 60000;
    const std::optional<double> drawn = DrawnMinutes();
    ASSERT_TRUE(drawn.has_value());
    EXPECT_NEAR(*drawn * 60000, estimated, 1e-6) << "the part view and the run screen show one time";
    slave.KeepEmulatorLog(true);
    const double onBoard = RunOnBoard();
    const double commands = static_cast<double>(slave.TakeEmulatorLog().size());
    slave.KeepEmulatorLog(false);
    EXPECT_NEAR(X(), 0, 1e-3);
    EXPECT_NEAR(Y(), 0, 1e-3);
    // Each command ends on the tick after its time, a dwell as a move: the board takes the estimate,
    // and at most a tick a command more. Within 1 % besides.
    EXPECT_GE(onBoard, 0.99 * estimated) << "estimated " << estimated << " ms; the board took " << onBoard;
    EXPECT_LE(onBoard, 1.01 * estimated + EmulatorPace::kTickMilliseconds * commands)
        << "estimated " << estimated << " ms; the board took " << onBoard << " for " << commands << " commands";
    ASSERT_TRUE(RestAgain());
  }
}

}  // namespace
