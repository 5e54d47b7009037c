// A lathe program of turning, a thread and a groove, saved and opened again through the program
// files, made into G-code and a run file, and run to its end on a board that records every call.

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "events/basic/OvuMillEvent.h"
#include "events/basic/PosnEvent.h"
#include "events/lathe/GrooveEvent.h"
#include "events/lathe/LatheCycleEvent.h"
#include "events/lathe/LatheTurnEvent.h"
#include "events/lathe/ThreadEvents.h"
#include "settings/CConfig.h"
#include "tests/run/ProgramRunFixture.h"
#include "tests/support/FieldEntry.h"
#include "tests/support/SlaveFixture.h"

namespace {

using qen::test::Put;

class LatheProgramRun : public ProgramRunTest {
 protected:
  LatheProgramRun() : ProgramRunTest("lathe-run") {}
  void SetUp() override {
    ProgramRunTest::SetUp();
    UseLathe();
    for (int type : {4, 30, 33}) RegisterEventFactory(type, nullptr);
    SetTool(1, 0.8, 1, 0);    // turning tool, nose radius 0.4
    SetTool(7, 0.0, 7, 0);    // outside threading tool
    SetTool(10, 0.4, 10, 3);  // grooving tool 3 wide, nose radius 0.2
    GetConfig().SetGrooveFinCutContinuous(1);
    GetConfig().SetDepthOfCutLatheCycle(0);
  }

  // The run file of the last preparation run again on a board of its own with the built-in emulator
  // behind it (ticking whenever the board waits); what the emulator noted of each command it ended.
  std::vector<EmulatedMove> RunOnTheBuiltInBoard() {
    TestClock clock;
    RecordingHost host;
    host.machineMode = MachineMode;
    CSlave board;
    EXPECT_TRUE(StartEmulatedBoard(board, clock, host));
    board.KeepEmulatorLog(true);
    board.ServoGo();
    std::FILE* runFile = std::fopen((machine.Path() / "C" / "TEMP274.BIN").string().c_str(), "rb");
    if (runFile == nullptr) {
      ADD_FAILURE() << "no run file";
      return {};
    }
    HANDLE event = CreateEvent(nullptr, TRUE, TRUE, "ToolChangeNotPendingEvent");
    SetRunRecordCount(RunLeadRecords + 1);
    SetPreprocessingDone(true);
    CGeoPosition position;
    long filePosition = 0;
    EXPECT_EQ(ExecuteRunData(runFile, &filePosition, board, position), 0);
    CloseHandle(event);
    std::fclose(runFile);
    bool idle = false;
    for (int i = 0; i < 100000 && !idle; ++i) {
      clock.Sleep(10);
      idle = board.IsThru() && !board.IsBusy() && board.GetSharedBlock()->Proceed == 0;
    }
    EXPECT_TRUE(idle) << "the board never finished";
    return board.TakeEmulatorLog();
  }
  // The first two numbers of each call that starts with name: the point it commands.
  static std::vector<std::pair<double, double>> PointsOf(const std::vector<std::string>& calls, const std::string& name) {
    std::vector<std::pair<double, double>> points;
    for (const std::string& call : calls) {
      std::istringstream words(call);
      std::string word;
      std::pair<double, double> point;
      if (words >> word >> point.first >> point.second && word == name) points.push_back(point);
    }
    return points;
  }
  static std::vector<std::pair<double, double>> EndsOf(const std::vector<EmulatedMove>& log, int number) {
    std::vector<std::pair<double, double>> ends;
    for (const EmulatedMove& move : log) {
      if (move.group == 'G' && move.number == number) ends.emplace_back(move.x, move.y);
    }
    return ends;
  }

  static void Turn(double x0, double z0, double x1, double z1, double corner) {
    auto* turn = dynamic_cast<CLatheTurnEvent*>(NewEventOfType(4));
    ASSERT_NE(turn, nullptr);
    Put(turn->START.X, x0);
    Put(turn->START.Y, z0);
    Put(turn->END.X, x1);
    Put(turn->END.Y, z1);
    Put(turn->Corner(), corner);
    turn->Corner().SetMode(CLatheTurnEvent::kCornerRadius);
    Put(turn->TOOL_OFFSET, 2);
    Put(turn->TOOL, 1);
    Put(turn->RPM, 800);
    turn->RPM.SetMode(2);
    Put(turn->FEEDRATE, 0.15);
    turn->FEEDRATE.SetMode(1);
    Append(turn);
  }
};

TEST_F(LatheProgramRun, TurningThreadAndGrooveRunToTheEnd) {
  // Face to diameter 20, turn to Z -40 with a 1 mm radius at the corner, shoulder to diameter 36.
  Turn(0, 0, 20, 0, 1.0);
  Turn(20, 0, 20, -40, 0.0);
  Turn(20, -40, 36, -40, 0.0);
  auto* thread = dynamic_cast<CLatheThreadEvent*>(NewEventOfType(30));
  ASSERT_NE(thread, nullptr);
  Put(thread->BeginX(), 20);
  Put(thread->BeginZ(), 2);
  Put(thread->XEND, 20);
  Put(thread->END_Z, -20);
  Put(thread->PITCH, 1.5);
  Put(thread->SIDE, 2);
  Put(thread->PASSES, 4);
  Put(thread->TOOL, 7);
  Put(thread->RPM, 400);
  Put(thread->ANGLE, 29.5);
  Put(thread->SPRING_PASSES, 0);
  Put(thread->NUMSTARTS, 1);
  Append(thread);
  auto* groove = dynamic_cast<CGrooveEvent*>(NewEventOfType(33));
  ASSERT_NE(groove, nullptr);
  Put(groove->XBEG, 20);
  Put(groove->XEND, 16);
  Put(groove->Z1, -30);
  Put(groove->Z2, -30);
  Put(groove->Z3, -25);
  Put(groove->Z4, -25);
  Put(groove->FINCUT, 0.2);
  Put(groove->FEED, 40);
  groove->FEED.SetMode(2);
  Put(groove->FINFEED, 25);
  groove->FINFEED.SetMode(2);
  Put(groove->RPM, 500);
  groove->RPM.SetMode(2);
  Put(groove->FINRPM, 700);
  groove->FINRPM.SetMode(2);
  Put(groove->TOOL, 10);
  Put(groove->GROOVE_KIND, CGrooveEvent::kRadial);
  Put(groove->CORNER_TOP, 0);
  Put(groove->CORNER_BOTTOM, 0);
  Append(groove);

  EXPECT_EQ(SaveAndOpen("C:\\QEN\\SHAFT.QEN"), (std::vector<int>{4, 4, 4, 30, 33}));
  const std::vector<std::string> calls = Run("C:\\QEN\\SHAFT.GCD");
  EXPECT_TRUE(refusals.empty()) << refusals.front();
  ASSERT_FALSE(calls.empty());
  // The turning tool rounds the corner: an arc about the programmed corner radius.
  EXPECT_GE(CountStarting(calls, "ArcCw") + CountStarting(calls, "ArcCcw"), 1u);
  // Four thread passes, each followed by its retract.
  EXPECT_EQ(CountStarting(calls, "SendG08"), 4u);
  EXPECT_EQ(CountStarting(calls, "SendG09"), 4u);
  // The groove's finish pass reaches the bottom 0.2 off diameter 16, and the run ends leaving it.
  const bool bottomReached = std::any_of(calls.begin(), calls.end(), [](const std::string& c) {
    return c.rfind("LinearMove 8.2 ", 0) == 0;
  });
  EXPECT_TRUE(bottomReached);
  EXPECT_EQ(LastMove(calls).rfind("LinearMove 10.708 ", 0), 0u) << LastMove(calls);
}

// The thread's passes run on the built-in board: each pass ends where the run file ends it, at the
// thread's end Z, and each retract where it retracts to, as the recording board received them.
TEST_F(LatheProgramRun, ThreadPassesAndRetractsEndOnTheBuiltInBoardWhereTheProgramEndsThem) {
  auto* thread = dynamic_cast<CLatheThreadEvent*>(NewEventOfType(30));
  ASSERT_NE(thread, nullptr);
  Put(thread->BeginX(), 20);
  Put(thread->BeginZ(), 2);
  Put(thread->XEND, 20);
  Put(thread->END_Z, -20);
  Put(thread->PITCH, 1.5);
  Put(thread->SIDE, 2);
  Put(thread->PASSES, 4);
  Put(thread->TOOL, 7);
  Put(thread->RPM, 400);
  Put(thread->ANGLE, 29.5);
  Put(thread->SPRING_PASSES, 0);
  Put(thread->NUMSTARTS, 1);
  Append(thread);
  EXPECT_EQ(SaveAndOpen("C:\\QEN\\THREAD.QEN"), (std::vector<int>{30}));
  const std::vector<std::string> calls = Run("C:\\QEN\\THREAD.GCD");
  EXPECT_TRUE(refusals.empty()) << refusals.front();
  const auto passEnds = PointsOf(calls, "SendG08");
  const auto retracts = PointsOf(calls, "SendG09");
  ASSERT_EQ(passEnds.size(), 4u);
  ASSERT_EQ(retracts.size(), 4u);

  const std::vector<EmulatedMove> log = RunOnTheBuiltInBoard();
  const auto boardPassEnds = EndsOf(log, 8);
  const auto boardRetracts = EndsOf(log, 9);
  ASSERT_EQ(boardPassEnds.size(), passEnds.size());
  ASSERT_EQ(boardRetracts.size(), retracts.size());
  for (size_t i = 0; i < passEnds.size(); ++i) {
    SCOPED_TRACE("pass " + std::to_string(i + 1));
    EXPECT_NEAR(boardPassEnds[i].first, passEnds[i].first, 1e-3);
    EXPECT_NEAR(boardPassEnds[i].second, passEnds[i].second, 1e-3);
    EXPECT_NEAR(boardPassEnds[i].second, -20, 1e-3) << "the pass runs to the thread's end";
    EXPECT_NEAR(boardRetracts[i].first, retracts[i].first, 1e-3);
    EXPECT_NEAR(boardRetracts[i].second, retracts[i].second, 1e-3);
    EXPECT_GT(boardRetracts[i].first, boardPassEnds[i].first + 1) << "the retract leaves the thread";
  }
  // Deeper on every pass: the outside thread's radius goes down.
  for (size_t i = 1; i < boardPassEnds.size(); ++i) EXPECT_LT(boardPassEnds[i].first, boardPassEnds[i - 1].first);
}

// A roughing cycle over a profile of two turns, closed by two positions along the stock, saved and
// opened again, roughs in passes along Z and finishes on the profile.
TEST_F(LatheProgramRun, RoughingCycleRunsToTheFinishedProfile) {
  auto* cycle = dynamic_cast<CLatheCycleEvent*>(NewEventOfType(28));
  ASSERT_NE(cycle, nullptr);
  Put(cycle->XBEG, 20);
  Put(cycle->ZBEG(), 0);
  Put(cycle->PASSES, 3);
  cycle->APPROACH.SetText("Z");
  cycle->APPROACH.SetState(CEventField::eEntered);
  Put(cycle->FINCUT, 0.2);
  Put(cycle->SPEED, 800);
  cycle->SPEED.SetMode(2);
  Put(cycle->FINSPEED, 1000);
  cycle->FINSPEED.SetMode(2);
  Put(cycle->FEEDRATE, 120);
  cycle->FEEDRATE.SetMode(2);
  Put(cycle->FINFEEDRATE, 80);
  cycle->FINFEEDRATE.SetMode(2);
  Put(cycle->TOOL, 1);
  Put(cycle->FINTOOL, 1);
  Append(cycle);
  for (const auto& [x, z] : {std::pair{20.0, -30.0}, std::pair{30.0, -30.0}}) {
    auto* turn = dynamic_cast<CLatheG201Event*>(NewEventOfType(31));
    ASSERT_NE(turn, nullptr);
    Put(turn->END.X, x);
    Put(turn->END.Y, z);
    Append(turn);
  }
  for (const auto& [x, z] : {std::pair{30.0, 0.0}, std::pair{20.0, 0.0}}) {
    auto* position = dynamic_cast<CLatheG200Event*>(NewEventOfType(29));
    ASSERT_NE(position, nullptr);
    Put(position->END.X, x);
    Put(position->END.Y, z);
    Append(position);
  }

  EXPECT_EQ(SaveAndOpen("C:\\QEN\\BUSH.QEN"), (std::vector<int>{28, 31, 31, 29, 29}));
  const std::vector<std::string> calls = Run("C:\\QEN\\BUSH.GCD");
  EXPECT_TRUE(refusals.empty()) << refusals.front();
  // Three roughing cuts along Z at radius 13.533, 12.067 and 10.6 (the nose 0.4 and the allowance 0.2
  // off radius 10), the profile pass at 10.6 and the finish pass at 10.4, each to the shoulder.
  for (const char* cut : {"LinearMove 13.5333 -29.4 ", "LinearMove 12.0667 -29.4 ", "LinearMove 10.6 -29.4 ",
                          "LinearMove 10.4 -29.6 "}) {
    const bool reached = std::any_of(calls.begin(), calls.end(),
                                     [&](const std::string& c) { return c.rfind(cut, 0) == 0; });
    EXPECT_TRUE(reached) << cut;
  }
  // No cut ever goes inside the finished diameter.
  for (const std::string& c : calls) {
    if (c.rfind("LinearMove ", 0) != 0) continue;
    EXPECT_GE(std::strtod(c.c_str() + 11, nullptr), 10.4 - 1e-6) << c;
  }
}

}  // namespace
