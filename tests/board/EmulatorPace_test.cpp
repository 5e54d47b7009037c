#include "tests/support/SlaveFixture.h"

#include "board/EmulatorPace.h"
#include "board/SysStat.h"
#include "board/WorkerThreads.h"
#include "platform/Sync.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

// A clock the test moves by hand: the poll threads' sleeps and waits take no time of their own, as when
// several threads sleep side by side. It notes how the passes waited.
class HandClock : public BoardClock {
 public:
  void Sleep(DWORD milliseconds) override {
    if (milliseconds == 10) ++pollSleeps;
  }
  DWORD GetTickCount() override { return now; }
  bool WaitForEvent(HANDLE event, DWORD milliseconds) override {
    waits.push_back(milliseconds);
    if (duringWait) std::exchange(duringWait, nullptr)();
    woken = WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
    return woken;
  }
  DWORD now = 0;
  int pollSleeps = 0;
  std::vector<DWORD> waits;
  bool woken = false;
  // What the host does while the next wait waits.
  std::function<void()> duringWait;
};

// The built-in board stepped by the control's own poll passes on the test's clock.
class EmulatorPaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.logging = false;
    slave.SetHost(host);
    slave.SetClock(clock);
    ASSERT_EQ(slave.Init(), 0);
    ASSERT_FALSE(slave.IsPresent());
  }

  // Every period of the clock each of the pollers makes one pass, until the condition holds; false
  // when it did not within ten minutes of the clock.
  template <typename Condition>
  bool PollUntil(std::vector<BoardPoller>& pollers, DWORD period, Condition condition) {
    for (const DWORD end = clock.now + 600000; clock.now < end; clock.now += period) {
      for (BoardPoller& poller : pollers) {
        if (!poller.PassOnce()) return false;
      }
      if (condition()) return true;
    }
    return false;
  }

  double X() { return CSlave::CountsToMM(slave.GetSharedBlock()->XAbs); }

  HandClock clock;
  RecordingHost host;
  CSlave slave;
  SysStat status;
};

TEST_F(EmulatorPaceTest, AHundredMillimetresAtF100TakeAMinuteOfTheClockHoweverTheBoardIsPolled) {
  struct Case {
    const char* name;
    int pollers;
    DWORD period;
  };
  const Case cases[] = {
      {"the control's two poll threads", 2, 10},
      {"one thread", 1, 10},
      {"one thread waking every millisecond", 1, 1},
      {"four threads every 3 ms", 4, 3},
      {"one slow thread", 1, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    slave.SetClock(clock);
    std::vector<BoardPoller> pollers;
    pollers.reserve(c.pollers);
    for (int i = 0; i < c.pollers; ++i) pollers.emplace_back(slave, status);
    for (BoardPoller& poller : pollers) poller.Begin();
    ASSERT_TRUE(PollUntil(pollers, c.period, [this] { return slave.GetSharedBlock()->SyncUp == kSyncRunWord; }));
    slave.ServoGo();
    slave.SetFeedRate(100);
    const DWORD start = clock.now;
    slave.LinearMove(100, 0, 0);
    ASSERT_TRUE(PollUntil(pollers, c.period, [this] { return X() >= 100 - 1e-3; })) << "X " << X();
    EXPECT_NEAR(static_cast<double>(clock.now - start), 60000, 600);
  }
}

TEST(EmulatorPace, OwesATickEvery12MillisecondsAndMakesUpAtMostASecond) {
  struct Step {
    DWORD now;
    unsigned due;
  };
  // Starts at 1000; the remainder of each call is owed on.
  const Step steps[] = {{1000, 0}, {1011, 0}, {1012, 1}, {1030, 1}, {1036, 1}, {1120, 7},
                        {1120, 0}, {4000, 83}, {4011, 0}, {4012, 1}};
  EmulatorPace pace;
  for (const Step& step : steps) EXPECT_EQ(pace.TicksDue(step.now), step.due) << "at " << step.now;
  pace.Restart();
  EXPECT_EQ(pace.TicksDue(9000), 0u) << "a restart owes nothing for the time before";
  EXPECT_EQ(pace.TicksDue(9024), 2u);
}

TEST_F(EmulatorPaceTest, AtRestThePollWaitsForWorkAndTheHostsCommandEndsTheWait) {
  std::vector<BoardPoller> pollers;
  pollers.emplace_back(slave, status);
  BoardPoller& poller = pollers.front();
  poller.Begin();
  ASSERT_TRUE(PollUntil(pollers, 10, [this] { return slave.IsEmulatorAtRest(); }));
  // A short rest, as between a run's commands, is still polled.
  clock.pollSleeps = 0;
  for (int pass = 1; pass < BoardPoller::kRestingPassesBeforeWait; ++pass) ASSERT_TRUE(poller.PassOnce());
  EXPECT_TRUE(clock.waits.empty());
  EXPECT_EQ(clock.pollSleeps, BoardPoller::kRestingPassesBeforeWait - 1);
  // The handshake's own wake may still be pending; the pass after it waits for nothing.
  ASSERT_TRUE(poller.PassOnce());
  clock.waits.clear();
  clock.pollSleeps = 0;
  ASSERT_TRUE(poller.PassOnce());
  EXPECT_EQ(clock.waits, std::vector<DWORD>{BoardPoller::kRestMilliseconds});
  EXPECT_FALSE(clock.woken);
  EXPECT_EQ(clock.pollSleeps, 0) << "no 10 ms polls at rest";

  clock.duringWait = [this] {
    slave.ServoGo();
    slave.SetFeedRate(100);
    slave.LinearMove(10, 0, 0);
  };
  ASSERT_TRUE(poller.PassOnce());
  EXPECT_TRUE(clock.woken) << "the command ends the wait";
  EXPECT_EQ(slave.GetSharedBlock()->Proceed, 0) << "and is taken in the same pass";

  clock.waits.clear();
  clock.now += 10;
  ASSERT_TRUE(poller.PassOnce());
  EXPECT_TRUE(clock.waits.empty()) << "a moving board is polled";
  EXPECT_EQ(clock.pollSleeps, 1);
}

}  // namespace
