#include "tests/support/SlaveFixture.h"

#include "board/EmulatorPace.h"
#include "board/StatusWatcher.h"
#include "board/SysStat.h"
#include "board/WorkerThreadHost.h"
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
    // Each case on a fresh board: the pollers' start leaves a running one as it is.
    slave.StartEmulator();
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

// The status thread's side of the host: the keys it posts and how long each look waits for the MODE key.
class StatusThreadHost : public WorkerThreadHost {
 public:
  void PostKey(int key) override { keys.push_back(key); }
  void Log(const std::string&) override {}
  bool ShowTestLight() override { return testLight; }
  bool IsEscapePressed() override { return false; }
  bool WaitModeKey(DWORD milliseconds) override {
    modeKeyWaits.push_back(milliseconds);
    return false;
  }
  std::vector<int> keys;
  std::vector<DWORD> modeKeyWaits;
  bool testLight = false;
};

TEST_F(EmulatorPaceTest, AtRestTheStatusLookWaitsForTheBoardAndTheHostsGoEndsTheWait) {
  std::vector<BoardPoller> pollers;
  pollers.emplace_back(slave, status);
  pollers.front().Begin();
  ASSERT_TRUE(PollUntil(pollers, 10, [this] { return slave.IsEmulatorAtRest(); }));
  StatusThreadHost threadHost;
  StatusWatcher watcher(slave, status, threadHost);
  watcher.Begin();
  const auto pass = [&] {
    watcher.CheckStopKey();
    watcher.PollOnce();
    watcher.Rest();
  };
  // While passes post keys or have just begun, each looks every 10 ms and waits on nothing else.
  clock.waits.clear();
  for (int i = 0; i < StatusWatcher::kRestingPassesBeforeWait; ++i) pass();
  EXPECT_TRUE(clock.waits.empty());
  EXPECT_EQ(threadHost.modeKeyWaits, std::vector<DWORD>(StatusWatcher::kRestingPassesBeforeWait, 10));
  // Quiet passes on a board at rest then rest: each look waits on the board's clock.
  const auto passUntilRest = [&] {
    clock.waits.clear();
    for (int i = 0; i < 3 * StatusWatcher::kRestingPassesBeforeWait && clock.waits.empty(); ++i) pass();
    return clock.waits == std::vector<DWORD>{StatusWatcher::kRestMilliseconds};
  };
  ASSERT_TRUE(passUntilRest());
  // The handshake's own wake may still have been pending.
  if (clock.woken) {
    ASSERT_TRUE(passUntilRest());
  }
  EXPECT_FALSE(clock.woken);
  clock.waits.clear();
  threadHost.modeKeyWaits.clear();
  pass();
  EXPECT_EQ(clock.waits, std::vector<DWORD>{StatusWatcher::kRestMilliseconds});
  EXPECT_FALSE(clock.woken);
  EXPECT_EQ(threadHost.modeKeyWaits, std::vector<DWORD>{0}) << "at rest only the board's wait waits";

  // The operator's GO and STOP while the look waits: the wait ends and the GO is reported.
  clock.duringWait = [this] {
    slave.ServoGo();
    slave.ServoStop();
  };
  threadHost.keys.clear();
  pass();
  EXPECT_TRUE(clock.woken) << "GO ends the wait";
  pass();
  EXPECT_EQ(threadHost.keys, std::vector<int>{337});

  // A command keeps the look at 10 ms while the board works.
  ASSERT_TRUE(passUntilRest()) << "at rest again";
  clock.duringWait = [this] {
    slave.ServoGo();
    slave.SetFeedRate(100);
    slave.LinearMove(10, 0, 0);
  };
  pass();
  ASSERT_TRUE(clock.woken);
  clock.waits.clear();
  threadHost.modeKeyWaits.clear();
  for (int i = 0; i < 3 * StatusWatcher::kRestingPassesBeforeWait; ++i) pass();
  EXPECT_TRUE(clock.waits.empty()) << "a board with work is looked at every 10 ms";
  EXPECT_EQ(threadHost.modeKeyWaits, std::vector<DWORD>(3 * StatusWatcher::kRestingPassesBeforeWait, 10));

  // With the heartbeat light on, every pass counts: no rest.
  ASSERT_TRUE(PollUntil(pollers, 10, [this] { return slave.IsEmulatorAtRest(); }));
  threadHost.testLight = true;
  clock.waits.clear();
  for (int i = 0; i < 3 * StatusWatcher::kRestingPassesBeforeWait; ++i) pass();
  EXPECT_TRUE(clock.waits.empty());
}

}  // namespace
