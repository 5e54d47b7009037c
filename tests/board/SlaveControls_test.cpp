/*
 * Calls the control side's small mode switches, overrides, jogs, aborts and queries one at a time
 * and checks what they leave in the shared block, in the host's log and in the list of commands
 * taken. A test plays the board's part by writing block fields itself, before a query or from the
 * clock's sleep hook. The clock stands at the sum of the sleeps, so waits are compared as exact
 * millisecond counts.
 */
#include "tests/support/SlaveFixture.h"

#include <functional>

namespace {

using SlaveControlsTest = SlaveFixture;

TEST_F(SlaveControlsTest, OverridesFollowTheirTables) {
  struct Case {
    int percent;
    int feedByte;
    int spindleByte;
  };
  // Feed and spindle bytes differ for the same percentage: 105 leaves the feed at 170, the byte
  // for 100 percent, but moves the spindle to 179. Above 150 both stay at 255, the largest value a
  // byte holds.
  const Case cases[] = {{100, 170, 170}, {105, 170, 179}, {9, 0, 15}, {150, 255, 255}, {200, 255, 255}, {1, 0, 9}};
  for (const Case& c : cases) {
    slave.SetFeedrateOverride(c.percent);
    slave.SetSpindleOverride(c.percent);
    EXPECT_EQ(block->FeedrateOverride, c.feedByte) << c.percent;
    EXPECT_EQ(block->SpindleRPMOverride, c.spindleByte) << c.percent;
  }
  block->SpindleRPMOverride = 170;
  EXPECT_EQ(slave.GetSpindleOverride(), 100);
}

TEST_F(SlaveControlsTest, ModeBytesAndTheirLogLines) {
  struct Case {
    const char* name;
    std::function<void(CSlave&)> call;
    BoardField<BYTE> SlaveSharedBlock::*field;
    int value;
    const char* line;
  };
  const Case cases[] = {
      {"pump", [](CSlave& s) { s.SetCoolantModePump(); }, &SlaveSharedBlock::PUMPMODE, 1, "COOLANT ON\n"},
      {"mister", [](CSlave& s) { s.SetCoolantModeMister(); }, &SlaveSharedBlock::PUMPMODE, 255, "COOLANT ON\n"},
      {"two axes", [](CSlave& s) { s.TwoAxisModeOn(); }, &SlaveSharedBlock::XYOnly, 1, " TURN ON 2 AXIS MODE.\n"},
      {"run mode", [](CSlave& s) { s.SetRunMode(); }, &SlaveSharedBlock::RunMode, 1,
       "(RUN MODE SET, THRU CLEARED)\n"},
      {"dro mode off", [](CSlave& s) { s.ClearDroMode(); }, &SlaveSharedBlock::DROMODE, 0, "DRO MODE OFF)\n"},
      {"metric", [](CSlave& s) { s.MetricDisplayModeOn(); }, &SlaveSharedBlock::DefaultEnglishMetric, 1,
       "Metric Display Mode is now ON.\n"},
      {"spindle keys", [](CSlave& s) { s.DisableSpindleKeys(); }, &SlaveSharedBlock::KILLSPINDLEKEYS, 1,
       "SPINDLE KEYS OFF\n"},
      {"servo go", [](CSlave& s) { s.ServoGo(); }, &SlaveSharedBlock::StopContinue, 1, "SERVO_GO\n"},
      {"instant stop", [](CSlave& s) { s.InstantStop(); }, &SlaveSharedBlock::InstStopAndClear, 1,
       "INSTANT STOP\n"},
  };
  for (const Case& c : cases) {
    host.lines.clear();
    // Start from a value other than the expected one, 7 where 0 is expected and 0 elsewhere, so a
    // call that writes nothing fails.
    block->*c.field = static_cast<BYTE>(c.value == 0 ? 7 : 0);
    c.call(slave);
    EXPECT_EQ(block->*c.field, c.value) << c.name;
    ASSERT_FALSE(host.lines.empty()) << c.name;
    EXPECT_EQ(host.lines.front(), c.line) << c.name;
  }
}

TEST_F(SlaveControlsTest, TwoAxisModeOnALatheChangesNothing) {
  host.machineMode = 3;
  slave.TwoAxisModeOn();
  EXPECT_EQ(block->XYOnly, 0);
  EXPECT_TRUE(host.lines.empty());
}

// The wait is 50 ms and then up to ten polls of 100 ms, 1050 ms in all. With the request cleared
// at 250 ms it returns 0; a stop request ends it after one poll, at 150 ms.
TEST_F(SlaveControlsTest, AbortWaitGivesUpAfterTenPollsOrAtAStopRequest) {
  host.logging = false;
  EXPECT_EQ(slave.ServoAbortAndWait(), -1) << "nobody clears the request";
  EXPECT_TRUE(slave.IsMotionAborted());
  EXPECT_EQ(block->ServoAbortFromMaster, 1);
  EXPECT_EQ(clock.now, 50u + 10 * 100);

  clock.now = 0;
  clock.onSleep = [this] {
    if (clock.now >= 250) block->ServoAbortFromMaster = 0;
  };
  EXPECT_EQ(slave.ServoAbortLeaveSpindleOn(), 0);
  EXPECT_EQ(host.lines.size(), 2u) << "the abort line is written even with logging off";

  clock.onSleep = nullptr;
  host.stopRequested = true;
  clock.now = 0;
  EXPECT_EQ(slave.ServoAbortAndWait(), -1);
  EXPECT_EQ(clock.now, 150u);
  // The aborted flag outlives the wait, whatever its result, and a GO takes it back.
  slave.ServoGo();
  EXPECT_FALSE(slave.IsMotionAborted());
}

TEST_F(SlaveControlsTest, JogTargetsFarAlongOneAxis) {
  host.logging = false;
  slave.JogStart(0, -1, 0);
  const auto& moves = Taken();
  ASSERT_EQ(moves.size(), 1u);
  // Mask 2 selects Y alone. The target lies 20000 mm away in the jog's direction, so the axis runs
  // until a stop, not to a position.
  EXPECT_EQ(moves[0].mask, 2);
  EXPECT_DOUBLE_EQ(moves[0].y, -20000);
  EXPECT_EQ(block->StopContinue, 1);
  slave.JogInstantStop();
  EXPECT_EQ(block->InstStopAndClear, 1);
  EXPECT_EQ(block->StopContinue, 0);
}

TEST_F(SlaveControlsTest, QueriesOfSingleFields) {
  block->GEARINFO = 4;
  EXPECT_EQ(slave.GetSpindleGear(), 3);
  block->GEARINFO = 3;
  EXPECT_EQ(slave.GetSpindleGear(), 0);
  EXPECT_EQ(host.lines.back(), "Gear Error detected. GEARINFO = 03\n");
  const std::size_t lines = host.lines.size();
  slave.GetSpindleGear();
  EXPECT_EQ(host.lines.size(), lines) << "the same bad value is reported once";

  // The sixteen characters are written without a closing zero, so the query must return a
  // terminated string of its own making.
  for (int i = 0; i < 16; ++i) block->FirmwareID[i] = static_cast<char>('A' + i);
  EXPECT_STREQ(slave.GetFirmwareID(), "ABCDEFGHIJKLMNOP");

  struct DoorCase {
    int setting;
    int configWord;
    bool off;
  };
  // A setting of 0xFF means the switch is in use and 1 means it is off, whatever the configuration
  // word says. With 0, bit 0x10 decides: set, the switch is in use; clear, it is off.
  for (const DoorCase& c : {DoorCase{0xFF, 0, false}, DoorCase{1, 0x10, true}, DoorCase{0, 0x10, false},
                            DoorCase{0, 0, true}}) {
    block->DORSWOFF = static_cast<BYTE>(c.setting);
    block->CONFIGWD = static_cast<WORD>(c.configWord);
    EXPECT_EQ(slave.IsDoorSwitchOff(), c.off) << c.setting << " " << c.configWord;
  }

  block->CommandPresent = 1;
  EXPECT_TRUE(slave.IsBusy());
  block->G5ACTIVE = 1;
  EXPECT_FALSE(slave.IsBusy()) << "handwheel mode is not busy";

  block->NOMOVE = 1;
  EXPECT_EQ(slave.DisallowMoveWithSpindleOff(), 1);
  // Nothing was sent to the board: the queries above read fields and post no command.
  EXPECT_EQ(Names(), "");
}

TEST_F(SlaveControlsTest, HandwheelsWarnWhenTheBoardNeverEntersHandwheelMode) {
  host.handwheels = true;
  host.logging = false;
  slave.EnableHandwheels(100);
  EXPECT_EQ(Names(), "G5") << "without a board one try";
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
