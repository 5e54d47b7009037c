// The travel check's jog thread on the built-in board: its moves alternate on the chosen axis, follow a
// changed distance, and end for good when the jog is stopped, whether the servos run or stand.

#include "service/codes/TravelJog.h"

#include "tests/service/codes/EmulatedServiceBoard.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace {

using qen::test::EmulatedServiceBoard;

class TravelJogTest : public EmulatedServiceBoard {
 protected:
  void SetUp() override {
    EmulatedServiceBoard::SetUp();
    UseModel(1);
    StartFromTheOrigin();
  }

  // A jog stopped by the test before leaves the servos stopped with the move the board had begun: the
  // servos go, that move ends, and the axes are set to the origin, so no test starts on a full queue.
  static void StartFromTheOrigin() {
    GetSlave().ServoGo();
    EXPECT_TRUE(RunUntil([] { return GetSlave().IsThru(); }));
    for (int axis = 0; axis < 3; ++axis) GetSlave().PresetAxis(axis, 0);
    Sent();
  }

  // Steps the board while the jog thread works, until the condition holds or ten seconds passed.
  static bool RunUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      GetSlave().StepEmulator();
      std::this_thread::yield();
    }
    return true;
  }

  // The G11 moves the board finished, collected until there are at least count of them.
  static std::vector<EmulatedMove> Moves(std::size_t count) {
    std::vector<EmulatedMove> moves;
    RunUntil([&] {
      for (const EmulatedMove& m : GetSlave().TakeEmulatorLog()) {
        if (m.group == 'G' && m.number == 11) moves.push_back(m);
      }
      return moves.size() >= count;
    });
    return moves;
  }
};

TEST_F(TravelJogTest, MovesAlternateOnTheChosenAxisByTheCurrentDistance) {
  struct Case {
    const char* name;
    char axis;
    int moving;  // 0 X, 1 Y, 2 Z
  };
  const Case cases[] = {{"X", 'X', 0}, {"Y", 'Y', 1}, {"Z", 'Z', 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTravelJog jog;
    jog.axis = c.axis;
    jog.distance = 0.5;
    GetSlave().ServoGo();
    jog.Start(GetSlave(), true);
    const std::vector<EmulatedMove> first = Moves(4);
    ASSERT_GE(first.size(), 4u);
    for (std::size_t i = 0; i < first.size(); ++i) {
      const double at[3] = {first[i].x, first[i].y, first[i].z};
      // Out by the distance on odd moves, back home on even ones; the other axes stay.
      EXPECT_NEAR(at[c.moving], i % 2 == 0 ? 0.5 : 0.0, 1e-3) << "move " << i;
      for (int other = 0; other < 3; ++other) {
        if (other != c.moving) {
          EXPECT_NEAR(at[other], 0.0, 1e-3) << "move " << i;
        }
      }
    }
    jog.Stop();
    EXPECT_FALSE(jog.IsRunning());
    StartFromTheOrigin();
  }
}

TEST_F(TravelJogTest, ADistanceChangedWhileRunningTakesTheNextMove) {
  CTravelJog jog;
  jog.axis = 'X';
  jog.distance = 0.1;
  GetSlave().ServoGo();
  jog.Start(GetSlave(), false);
  ASSERT_GE(Moves(2).size(), 2u);
  jog.distance = 2.0;
  // Moves queued before the change still end; later ones reach 2 mm away from where they start.
  bool reached = false;
  for (int round = 0; round < 6 && !reached; ++round) {
    for (const EmulatedMove& m : Moves(2)) reached = reached || std::fabs(m.x) > 1.5;
  }
  EXPECT_TRUE(reached);
  jog.Stop();
}

TEST_F(TravelJogTest, StoppingWithTheServosStoppedEndsTheThreadAndDropsItsQueuedMoves) {
  CTravelJog jog;
  jog.axis = 'X';
  jog.distance = 1.0;
  GetSlave().ServoStop();
  jog.Start(GetSlave(), true);
  // The board holds the moves: the thread fills its queue and then waits for the mailbox.
  EXPECT_TRUE(RunUntil([&] { return jog.movesSent >= 4; }));
  jog.Stop();
  EXPECT_FALSE(jog.IsRunning());
  const int sent = jog.movesSent;
  // The thread is gone and the board's queue dropped: when the servos go again, only the move the board
  // had already begun may end, never the ones queued behind it.
  Sent();
  GetSlave().ServoGo();
  for (int i = 0; i < 5000; ++i) GetSlave().StepEmulator();
  const std::string after = Sent();
  EXPECT_EQ(after.find("G11"), after.rfind("G11")) << after;
  double x = 0, y = 0, z = 0, zTool = 0;
  CSlaveStatus status;
  GetSlave().PollStatus(status);
  GetSlave().GetCachedPosition(x, y, z, zTool);
  EXPECT_LE(std::fabs(x), 1.0 + 1e-3);
  EXPECT_EQ(jog.movesSent.load(), sent);
}

TEST_F(TravelJogTest, StartingAgainEndsTheJogBeforeIt) {
  CTravelJog jog;
  jog.axis = 'Y';
  GetSlave().ServoGo();
  jog.Start(GetSlave(), true);
  ASSERT_GE(Moves(1).size(), 1u);
  jog.Start(GetSlave(), true);
  EXPECT_TRUE(jog.IsRunning());
  jog.Stop();
  EXPECT_FALSE(jog.IsRunning());
}

}  // namespace
