/*
 * Tests the status thread's single pass without running a thread. The test writes the shared block
 * as the board would, Pass calls PollOnce once, and RecordingThreadHost keeps the keys, lamp
 * changes, log lines and light fills that result. Most expectations concern changes between two
 * passes, so the order of steps matters and a repeated pass should post nothing. Messages travel
 * another way, through the pending message in SysStat, where TakePendingMessage fetches and
 * removes them.
 */
#include "tests/support/SlaveFixture.h"

#include "board/StatusWatcher.h"
#include "board/SysStat.h"
#include "board/WorkerThreadHost.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Stands in for the thread's surroundings and records each call in order. The lamp member holds
// only the last color, while lamps keeps the whole sequence, which is needed to see a green that
// turned red within one pass. WaitModeKey returns false at once, so no test ever waits.
class RecordingThreadHost : public WorkerThreadHost {
 public:
  void PostKey(int key) override { keys.push_back(key); }
  void Log(const std::string& line) override { lines.push_back(line); }
  void SetStatusLamp(bool green) override {
    lamp = green ? "green" : "red";
    lamps.push_back(lamp);
  }
  bool ShowTestLight() override { return testLight; }
  void FillTestLight(int index, DWORD rgb) override { fills.push_back({index, rgb}); }
  bool IsEscapePressed() override { return escape; }
  bool WaitModeKey(DWORD) override { return false; }

  std::vector<int> keys;
  std::vector<std::string> lines;
  std::string lamp;
  std::vector<std::string> lamps;
  bool testLight = false;
  bool escape = false;
  struct Fill {
    int index;
    DWORD rgb;
  };
  std::vector<Fill> fills;
};

// The status thread's passes against a block the test scripts.
class StatusWatcherTest : public SlaveFixture {
 protected:
  void SetUp() override {
    SlaveFixture::SetUp();
    host.logging = false;
    watcher.Begin();
    Pass();  // the first pass reports the velocity it has not shown yet
    threadHost.keys.clear();
  }

  // Returns a copy of the keys of this pass alone. Lamps, lines and fills go on collecting, so a
  // test that compares them has to clear them first.
  std::vector<int> Pass() {
    threadHost.keys.clear();
    watcher.PollOnce();
    return threadHost.keys;
  }

  SysStat status;
  RecordingThreadHost threadHost;
  // Must stay below status and threadHost: members are built in the order of declaration, and the
  // watcher is given both.
  StatusWatcher watcher{slave, status, threadHost};
};

TEST_F(StatusWatcherTest, ServoStopAndDoorPostTheirKeys) {
  EXPECT_EQ(threadHost.lamp, "red");
  block->StopContinue = 1;
  EXPECT_EQ(Pass(), std::vector<int>());
  EXPECT_EQ(threadHost.lamp, "green");
  block->StopContinue = 0;
  EXPECT_EQ(Pass(), std::vector<int>{337});
  EXPECT_EQ(threadHost.lamp, "red");
  block->DoorOpen = 1;
  // Opening the door posts 128 as well as the redraw key 130; closing it posts only 130.
  EXPECT_EQ(Pass(), (std::vector<int>{128, 130}));
  EXPECT_EQ(Pass(), std::vector<int>());
  block->DoorOpen = 0;
  EXPECT_EQ(Pass(), std::vector<int>{130});
  block->OILPRESSURE = 1;
  EXPECT_EQ(Pass(), std::vector<int>{130});
}

// The spindle strip is shown again when the spindle starts, changes speed or stops, though the axes
// stand: at a tool change the speed would stay on the strip of a spindle that stopped.
TEST_F(StatusWatcherTest, TheSpindleStartingChangingSpeedAndStoppingRedrawTheStrips) {
  const struct {
    const char* name;
    BYTE on;
    WORD speed;
    std::vector<int> keys;
  } steps[] = {
      {"start", 1, 1200, {130}},
      {"turning on", 1, 1200, {}},
      {"override", 1, 900, {130}},
      {"stop", 0, 900, {130}},
      {"standing", 0, 900, {}},
  };
  for (const auto& step : steps) {
    block->SPNDON = step.on;
    block->CurrCalcPRM = step.speed;
    EXPECT_EQ(Pass(), step.keys) << step.name;
  }
}

TEST_F(StatusWatcherTest, AGoAndItsStopBetweenTwoLooksAreStillShownAndReported) {
  EXPECT_EQ(Pass(), std::vector<int>());
  threadHost.lines.clear();
  threadHost.lamps.clear();
  // Both calls fall between two passes, so comparing the state at one pass with that at the next
  // would show a stop both times. The GO has to be remembered until the next pass.
  slave.ServoGo();
  slave.ServoStop();
  EXPECT_EQ(Pass(), std::vector<int>{337});
  EXPECT_EQ(threadHost.lamps, (std::vector<std::string>{"green", "red"}));
  EXPECT_EQ(threadHost.lines, (std::vector<std::string>{
                                  "StatThread: Turn LED to GREEN", "StatThread: Turn LED to RED",
                                  "StatThread detected a GO to STOP transition. ZUL_SERVO_STOPPED posted."}));
  EXPECT_EQ(Pass(), std::vector<int>()) << "reported once";

  // A GO still given at the look, then its STOP at the next, is the plain change.
  threadHost.lamps.clear();
  slave.ServoGo();
  EXPECT_EQ(Pass(), std::vector<int>());
  slave.ServoStop();
  EXPECT_EQ(Pass(), std::vector<int>{337});
  EXPECT_EQ(threadHost.lamps, (std::vector<std::string>{"green", "red"}));

  // GO given while the board already runs changes nothing shown.
  block->StopContinue = 1;
  Pass();
  threadHost.lamps.clear();
  slave.ServoGo();
  EXPECT_EQ(Pass(), std::vector<int>());
  EXPECT_TRUE(threadHost.lamps.empty());
}

TEST_F(StatusWatcherTest, ThruAlreadySetAtTheStartIsReportedOnlyAfterItClears) {
  block->Thru = 1;
  StatusWatcher fresh(slave, status, threadHost);
  fresh.Begin();
  const auto pass = [&] {
    threadHost.keys.clear();
    fresh.PollOnce();
    // Counts only key 325, since the first pass of a new watcher also posts keys for values it has
    // not shown yet.
    return std::count(threadHost.keys.begin(), threadHost.keys.end(), 325);
  };
  EXPECT_EQ(pass(), 0);
  block->Thru = 0;
  EXPECT_EQ(pass(), 0);
  block->Thru = 1;
  EXPECT_EQ(pass(), 1);
  EXPECT_EQ(pass(), 0);
}

TEST_F(StatusWatcherTest, LimitsAreReportedOncePerPeriodByTheFirstMatchingGroup) {
  struct Case {
    int info;
    int message;
  };
  // 0x11 sets two bits, 0x10 and 0x01, and still gives the single message 9085. The others set one
  // bit each.
  for (const Case& c : {Case{0x11, 9085}, Case{0x08, 9087}, Case{0x20, 9089}, Case{0x40, 9086}}) {
    block->InfoByte = static_cast<BYTE>(c.info);
    EXPECT_EQ(Pass(), std::vector<int>{130}) << c.info;
    int kind = 0, id = 0;
    ASSERT_TRUE(status.TakePendingMessage(kind, id)) << c.info;
    EXPECT_EQ(id, c.message) << c.info;
    EXPECT_EQ(kind, 2);
    Pass();
    EXPECT_FALSE(status.TakePendingMessage(kind, id)) << "one message per period";
    // The byte stays clear for two passes, so that the next case starts a new period.
    block->InfoByte = 0;
    Pass();
    Pass();
  }
}

TEST_F(StatusWatcherTest, AbortIsTurnedIntoAServoAbortAKeyAndAMessage) {
  block->MAbortFromServo = 12;
  // Marks the dump as ready, so the pass need not wait for it.
  block->AbortDumpReady = 1;
  const std::vector<int> keys = Pass();
  ASSERT_FALSE(keys.empty());
  // Only the first and last key are fixed; others may come between them.
  EXPECT_EQ(keys.front(), 335);
  EXPECT_EQ(keys.back(), 130);
  int kind = 0, id = 0;
  ASSERT_TRUE(status.TakePendingMessage(kind, id));
  EXPECT_EQ(id, 8012);
  EXPECT_EQ(block->ServoAbortFromMaster, 1);
  EXPECT_TRUE(slave.IsMotionAborted());
  EXPECT_EQ(slave.GetAbortTextId(), 0) << "cleared after the report";
}

TEST_F(StatusWatcherTest, SpindleFeedbackKeysAndTheirRepeats) {
  struct Step {
    int feedback;  // the board's bits; the state is their inverse
    std::vector<int> keys;
  };
  // The state is the three low bits inverted: 0x05 is 101, which gives 010, state 2. The steps
  // build on each other: state 3 keeps key 326 from state 2, and as that was already posted, 512 +
  // 3 = 515 goes out instead.
  const Step steps[] = {
      {0x07, {335}},      // state 0
      {0x05, {326}},      // state 2
      {0x04, {512 + 3}},  // state 3 keeps the key chosen before, already posted
      {0x03, {338}},      // state 4
      {0x03, {}},         // no change
      {0x06, {335}},      // state 1
  };
  for (const Step& step : steps) {
    block->SpindleFeedback = static_cast<BYTE>(step.feedback);
    EXPECT_EQ(Pass(), step.keys) << step.feedback;
  }
}

TEST_F(StatusWatcherTest, ExecutingEventReachesTheRunScreensRecord) {
  slave.SetEventInfo(12, 5, "LINE", 3, "");
  block->ServoIdxNow = 1;
  const std::vector<int> keys = Pass();
  EXPECT_EQ(keys, (std::vector<int>{131, 130}));
  // A reference to the slave's own record, not a copy, so the check after the second pass sees the
  // change mark drop to 0.
  const CRunEventData& shown = *slave.GetDisplayedEventData();
  EXPECT_EQ(shown.Cells[CRunEventData::eEventNumber].Value, 12);
  EXPECT_EQ(shown.Cells[CRunEventData::eEventNumber].Changed, 1);
  EXPECT_STREQ(shown.Name.GetText(), "LINE");
  EXPECT_EQ(Pass(), std::vector<int>());
  EXPECT_EQ(shown.Cells[CRunEventData::eEventNumber].Changed, 0);
}

TEST_F(StatusWatcherTest, HeartbeatIsGreenForTenCallsOfNinety) {
  threadHost.testLight = true;
  threadHost.fills.clear();
  int greenCalls = 0;
  // 180 calls are two periods of 90. A fill is expected only when the light switches, so green is
  // counted once per period and not once for each of its ten calls.
  for (int call = 0; call < 180; ++call) {
    const std::size_t before = threadHost.fills.size();
    Pass();
    for (std::size_t i = before; i < threadHost.fills.size(); ++i) {
      if (threadHost.fills[i].index == 0 && threadHost.fills[i].rgb == StatusLeds::kGreen) ++greenCalls;
    }
  }
  EXPECT_EQ(greenCalls, 2) << "switched to green twice in two periods";
}

TEST_F(StatusWatcherTest, EscapeRequestsAStop) {
  threadHost.escape = true;
  // Called directly, because the stop key is checked apart from the polling pass.
  watcher.CheckStopKey();
  EXPECT_TRUE(status.IsStopRequested());
}

}  // namespace
