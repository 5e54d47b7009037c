/*
 * The tests drive CSlave's command mailbox from both ends: the host posts a command with Proceed
 * at 1, and the test's board takes it and frees the mailbox. The board acts inside the clock's
 * sleep hook, so a wait makes progress only when the code under test sleeps; a null hook is a
 * board that never answers. Results are compared as commands taken, fields left in the block, or
 * log lines. The two posting paths end a timed-out wait differently: SetCommand returns 4 and
 * leaves the mailbox untouched, while SendOCode raises a board abort.
 */
#include "tests/support/SlaveFixture.h"

#include <cmath>
#include <functional>
#include <thread>

namespace {

using SlaveMailboxTest = SlaveFixture;

TEST_F(SlaveMailboxTest, SequenceNumbersRunToNineThousandNineHundredNinetyNineThenStartAtOne) {
  host.logging = false;
  for (int i = 1; i <= 9999; ++i) {
    slave.SendOCode(30);
    TakePosted();
  }
  ASSERT_EQ(taken.size(), 9999u);
  EXPECT_EQ(taken.front().sequence, 1);
  EXPECT_EQ(taken.back().sequence, 9999);
  slave.SendOCode(30);
  // The number wraps from 9999 to 1, so 0 is not used as a sequence number.
  EXPECT_EQ(Taken().back().sequence, 1);
}

TEST_F(SlaveMailboxTest, WaitCountsItsPollsAndTheSendLineSaysSo) {
  slave.SendOCode(40);
  ASSERT_FALSE(host.lines.empty());
  EXPECT_EQ(host.lines.back(), "0 Buffers Loaded: 0 Event SN=1 sent. Wait on Proceed took 1 tries.\n");
  // The mailbox is still posted: the next wait polls once more before the board takes it.
  slave.SendOCode(41);
  // The first poll finds O40 still posted, the sleep lets the board take it, and the second poll
  // finds the mailbox free: 2 tries.
  EXPECT_EQ(host.lines.back(), "0 Buffers Loaded: 0 Event SN=2 sent. Wait on Proceed took 2 tries.\n");
  // The count is back at 0 once the send has logged it, so the next wait starts afresh.
  EXPECT_EQ(slave.GetWaitTries(), 0);
}

TEST_F(SlaveMailboxTest, DirectPathGivesUpAfterTenSecondsWithoutTouchingTheMailbox) {
  clock.onSleep = nullptr;  // a board that never takes anything
  block->Proceed = 1;
  block->CommandGroup = 'M';
  block->CommandNumber = 7;
  EXPECT_EQ(slave.SetCommand('S', 36), 4);
  // The wait ends at the first poll past 10000 ms, so the clock may overshoot by one 10 ms step at
  // most.
  EXPECT_GT(clock.now, 10000u);
  EXPECT_LE(clock.now, 10010u);
  EXPECT_EQ(block->CommandGroup, 'M');
  EXPECT_EQ(block->CommandNumber, 7);
  EXPECT_TRUE(host.lines.empty());
}

TEST_F(SlaveMailboxTest, DirectPathPostsWhenTheBoardFreesTheMailbox) {
  block->CommandGroup = 'M';
  block->CommandNumber = 7;
  block->Proceed = 1;
  EXPECT_EQ(slave.SetCommand('S', 36), 0);
  EXPECT_EQ(host.lines.front(), "SetCommand: S36 SN:1\n");
  // M7 was taken during the wait inside SetCommand, and S36 was posted only after that, so both
  // arrive and in this order.
  EXPECT_EQ(Names(), "M7 S36");
}

TEST_F(SlaveMailboxTest, BoardAbortEndsTheWaitAndTheCommandIsWrittenOverTheOldOne) {
  clock.onSleep = nullptr;
  slave.SendOCode(40);
  // O40 still fills the mailbox and nobody will take it. Only the abort can end the wait of O41,
  // which then replaces O40 while Proceed stays 1.
  block->MAbortFromServo = 3;
  block->AbortDumpReady = 1;
  block->TIMECNT = 777;
  slave.SendOCode(41);
  EXPECT_EQ(block->Proceed, 1);
  EXPECT_EQ(block->CommandNumber, 41);
  EXPECT_EQ(host.boardAborts, 1);
  ASSERT_FALSE(host.indented.empty());
  // rfind with position 0 tests for a prefix, so the rest of the dump is not compared.
  EXPECT_EQ(host.indented.front().rfind("SLAVE ABORT DETECTED: MABORT=3 TIMECNT=777\n200 ", 0), 0u);
  // MAbortFromServo stays 3 from here on, so every send meets the same abort; only ServoAbort
  // makes the next one write a second report.
  slave.SendOCode(42);
  EXPECT_EQ(host.indented.size(), 1u) << "one report per episode until a servo abort re-arms it";
  slave.ServoAbort();
  slave.SendOCode(43);
  EXPECT_EQ(host.indented.size(), 2u);
}

TEST_F(SlaveMailboxTest, ABoardThatKeepsItsMailboxIsReportedAsAFaultAfterTenSeconds) {
  struct Case {
    const char* name;
    int stopContinue;  // 0: servos stopped, the wait polls every 10 ms; 1: it polls at 1 and 0 ms
  };
  const Case cases[] = {{"servos stopped", 0}, {"servos running", 1}};
  for (const Case& c : cases) {
    CSlave board;
    RecordingHost boardHost;
    TestClock boardClock;
    board.SetHost(boardHost);
    board.SetClock(boardClock);
    ASSERT_EQ(board.Init(), 0);
    SlaveSharedBlock& shared = *board.GetSharedBlock();
    shared.StopContinue = static_cast<BYTE>(c.stopContinue);
    shared.Proceed = 1;
    // A wait that never ends would hang the test; a minute in, the mailbox is freed and that is told.
    bool hung = false;
    boardClock.onSleep = [&] {
      if (boardClock.now > 60000 && !hung) {
        hung = true;
        shared.Proceed = 0;
      }
    };
    board.SendOCode(41);
    EXPECT_FALSE(hung) << c.name;
    EXPECT_GT(boardClock.now, CSlave::kProceedTimeoutMs) << c.name;
    EXPECT_LE(boardClock.now, CSlave::kProceedTimeoutMs + 20) << c.name;
    EXPECT_EQ(boardHost.boardAborts, 1) << c.name;
    EXPECT_TRUE(board.IsMotionAborted()) << c.name;
    // The status thread's next poll finds the fault and shows "Handshake Timeout".
    CSlaveStatus status;
    board.PollStatus(status);
    EXPECT_EQ(status.Aborted, 1) << c.name;
    EXPECT_EQ(board.GetAbortTextId(), 8009) << c.name;
    // The lock was handed back with the send: another thread can take it.
    std::thread other([&] {
      board.Lock();
      board.Unlock();
    });
    // If the send had kept the lock, the other thread could not get it and this join would not
    // return. Locking from the test's own thread would prove less, since a recursive lock lets its
    // owner in again.
    other.join();
  }
}

TEST_F(SlaveMailboxTest, ABoardWhoseTimeCounterMovesIsWaitedForHoweverLongItKeepsItsMailbox) {
  // A feed stop with a full queue: the board holds the mailbox for a minute but keeps counting.
  block->Proceed = 1;
  clock.onSleep = [&] {
    // Each sleep moves the counter, and that keeps the ten-second limit from running out. The
    // board holds the mailbox for six times that limit here and no abort is raised.
    block->TIMECNT = static_cast<DWORD>(block->TIMECNT) + 1;
    if (clock.now > 60000) block->Proceed = 0;
  };
  slave.SendOCode(41);
  EXPECT_GT(clock.now, 60000u);
  EXPECT_EQ(host.boardAborts, 0);
  EXPECT_FALSE(slave.IsMotionAborted());
  EXPECT_EQ(slave.GetAbortTextId(), 0);
  EXPECT_EQ(block->CommandNumber, 41);
}

// One call and its expected traces. The posted text lists letter and number of each command,
// separated by spaces; a null line means that the call must log nothing at all.
struct CommandCase {
  const char* name;
  std::function<void(CSlave&)> call;
  const char* posted;  // the commands as taken, "" for none
  const char* line;    // the command's own log line
};

TEST_F(SlaveMailboxTest, CommandsPostTheirNumbersAndLogTheirLines) {
  // The log text and the posted command need not agree: the indexer logs M21 but posts O25. Soft
  // limits given as 5, -5 are sorted to -5, 5. The incremental move logs Axis=15, which is the 7
  // of a plain move plus a bit of value 8. The thread start 0x30002 holds the start in its low
  // word and the number of starts in its high word, hence 2 out of 3.
  const CommandCase cases[] = {
      {"M code", [](CSlave& s) { s.SendMCode(3); }, "M3", " M3 SN:1\n"},
      {"coolant", [](CSlave& s) { s.CoolantOn(); }, "M8", " M8 (Coolant Pump on ) SN:1\n"},
      {"mister", [](CSlave& s) { s.MisterOn(); }, "M7", " M7 (Mister on ) SN:1\n"},
      {"coolant off", [](CSlave& s) { s.CoolantOff(); }, "M9", " M9 (Coolant off) SN:1\n"},
      {"spindle off", [](CSlave& s) { s.SpindleOff(); }, "M5", " M5 (Spindle off) SN:1\n"},
      {"indexer", [](CSlave& s) { s.PulseIndexer(); }, "O25", " M21 (Pulse Indexer) SN:1\n"},
      {"preset", [](CSlave& s) { s.PresetAxis(1, 12.5); }, "O2", " O2 12.500000 SN:1\n"},
      {"soft limits in either order", [](CSlave& s) { s.SetXSoftLimits(5, -5); }, "O12",
       " O12 (X Soft-limit SET) -5.000000 to 5.000000 SN:1\n"},
      {"Y soft limits", [](CSlave& s) { s.SetYSoftLimits(-1, 2); }, "O13",
       " O13 (Y Soft-limit SET)-1.000000 to 2.000000 SN:1\n"},
      {"trial run", [](CSlave& s) { s.TrialRunOn(); }, "O16", " O16 (Trial Run ON) SN:1\n"},
      {"spindle speed", [](CSlave& s) { s.SetSpindleSpeed(1200); }, "O19", " O19 RPM: 1200 SN:1\n"},
      {"spindle speed O26", [](CSlave& s) { s.SetSpindleSpeedO26(900); }, "O26", " O26 RPM: 900 SN:1\n"},
      {"speed and type", [](CSlave& s) { s.SetSpindleSpeedAndType(300, 1); }, "O19",
       " O19 RPM: 300 type: 1 SN:1\n"},
      {"max rpm", [](CSlave& s) { s.SetMaxRpm(4000); }, "S31", " S31 MAX RPM = 4000 SN:1\n"},
      {"dwell", [](CSlave& s) { s.Dwell(250); }, "G4", " G4 P250 SN:1\n"},
      {"move with spindle off refused", [](CSlave& s) { s.DisallowMoveWithSpindleOff(); }, "S42",
       " S42 Disallow cutting moves when Spindle is OFF. NOMOVE was 0 before this command. SN:1\n"},
      {"allow move when already allowed", [](CSlave& s) { s.AllowMoveWithSpindleOff(); }, "", nullptr},
      {"feed rate prepares only", [](CSlave& s) { s.SetFeedRate(500); }, "", " FR: 500\n"},
      {"exact stop off", [](CSlave& s) { s.ExactStopOff(); }, "", "Exact Stop OFF\n"},
      {"exact stop already on", [](CSlave& s) { s.ExactStopOn(); }, "", nullptr},
      {"linear move", [](CSlave& s) { s.LinearMove(1, 2, 3); }, "G1",
       "0 G1 x=1.000000 y=2.000000 z=3.000000 FR=0 Axis=7 rpm= 0 Evt 0 SN:1\n"},
      {"incremental move keeps the flag bit", [](CSlave& s) { s.MoveIncremental(1, 0, 0, 1); }, "G11",
       "0 G11 x=1.000000 y=0.000000 z=0.000000 FR=0 Axis=15 rpm= 0 Evt 0 SN:1\n"},
      {"arc", [](CSlave& s) { s.ArcCcw(0, 10, 0, 0, 0, 0); }, "G3",
       " G3 x=0.000000 y=10.000000 z=0.000000 xc=0.000000 yc=0.000000 zc=0.000000 ba=0.000000 ia=0.000000 SN:1\n"},
      {"thread", [](CSlave& s) { s.SendG08(1, 2, 0.5, 0, 0, 0x30002, 1); }, "G8",
       " G08 (inside) x=1.000000 y=2.000000 xc=0.000000 yc=0.000000 pitch=0.500000 SN:1\n start= 0x30002(2 out of 3)\n"},
  };
  for (const CommandCase& c : cases) {
    CSlave fresh;
    RecordingHost recording;
    fresh.SetHost(recording);
    fresh.SetClock(clock);
    ASSERT_EQ(fresh.Init(), 0);
    // Names() takes commands through the fixture's block pointer, so it has to point at this
    // case's own CSlave. A new object also makes every expected line carry SN:1.
    block = fresh.GetSharedBlock();
    taken.clear();
    c.call(fresh);
    EXPECT_EQ(Names(), c.posted) << c.name;
    if (c.line) {
      ASSERT_FALSE(recording.lines.empty()) << c.name;
      EXPECT_EQ(recording.lines.front(), c.line) << c.name;
    } else {
      EXPECT_TRUE(recording.lines.empty()) << c.name;
    }
  }
}

TEST_F(SlaveMailboxTest, MovesAddToolAndFixtureOffsetsToCopiesExceptIncrementalOnes) {
  host.logging = false;
  host.fixtures[2][0] = 100;
  slave.SetZOffset(-5);
  slave.SelectFixtureG55();
  double x = 1, y = 2, z = 3;
  slave.LinearMove(x, y, z);
  slave.MoveG10(x, y, z);
  const auto& moves = Taken();
  ASSERT_EQ(moves.size(), 2u);
  // Fixture 2 is G55 and adds 100 to X: 1 + 100 = 101. The tool offset lowers Z: 3 - 5 = -2.
  EXPECT_DOUBLE_EQ(moves[0].x, 101);
  EXPECT_DOUBLE_EQ(moves[0].z, -2);
  EXPECT_DOUBLE_EQ(moves[1].x, 1) << "G10 goes unchanged";
  EXPECT_DOUBLE_EQ(moves[1].z, 3);
  EXPECT_EQ(x, 1);
}

TEST_F(SlaveMailboxTest, AppliedOffsetsAreLoggedToolFirstThenFixture) {
  host.fixtures[1][1] = 2.5;
  slave.SetXOffset(0.5);
  slave.SelectFixtureG54();
  host.lines.clear();
  slave.LinearMove(1, 1, 1);
  ASSERT_GE(host.lines.size(), 3u);
  // Each line shows the value before its own offset is added; the move line then carries the sums,
  // 1 + 0.5 = 1.5 and 1 + 2.5 = 3.5.
  EXPECT_EQ(host.lines[0], "APPLIED XOFFSET 0.500000 TO 1.000000\n");
  EXPECT_EQ(host.lines[1], "APPLIED FIXTURE YOFFSET 2.500000 TO 1.000000\n");
  EXPECT_EQ(host.lines[2].rfind("0 G1 x=1.500000 y=3.500000 z=1.000000", 0), 0u) << host.lines[2];
}

TEST_F(SlaveMailboxTest, ProgramStopKeepsTheSpindleOnALatheWithToolsAndIsSkippedInTrialRuns) {
  struct Case {
    const char* name;
    int machineMode;
    int toolMode;
    bool trialRun;
    const char* posted;
  };
  // M10 replaces M0 only when machine mode 3 and a tool mode other than 0 come together; either
  // one missing gives M0.
  const Case cases[] = {
      {"mill", 1, 0, false, "M0 M1 M1 M1"},
      {"lathe, single tool", 3, 0, false, "M0 M1 M1 M1"},
      {"lathe, gang tooling", 3, 1, false, "M10 M1 M1 M1"},
      {"trial run", 1, 0, true, ""},
  };
  for (const Case& c : cases) {
    taken.clear();
    host.machineMode = c.machineMode;
    host.toolMode = c.toolMode;
    host.trialRun = c.trialRun;
    slave.ProgramStop("STOP");
    EXPECT_EQ(Names(), c.posted) << c.name;
  }
}

TEST_F(SlaveMailboxTest, SettingsThatOnlyPrepareTheMailbox) {
  slave.ExactStopOff();
  slave.ExactStopOff();
  EXPECT_EQ(block->NoHesitation, 1);
  EXPECT_EQ(host.lines.size(), 1u) << "the second call changes nothing";
  slave.SetModalSpeedType(1);
  slave.SetRunMode();
  slave.SetToolDiameterOffsetForCss(2);
  // 2 mm at 6400 counts per mm.
  EXPECT_EQ(block->ToolOffset, 12800);
  slave.MoveLinear(1, 0, 0, 0, 1);
  const auto moveLine = [this] { return host.lines[host.lines.size() - 2]; };  // before the send line
  EXPECT_NE(moveLine().find(" rpm= 0"), std::string::npos) << "a mill keeps rpm mode: " << moveLine();
  host.machineMode = 3;
  // The same call had no effect in mill mode, so it must be repeated after the switch to mode 3.
  slave.SetModalSpeedType(1);
  slave.SetModalRpm(150);
  slave.MoveLinear(1, 0, 0, 0, 1);
  EXPECT_NE(moveLine().find(" tooloff=2.000000 css= 150"), std::string::npos) << moveLine();
  EXPECT_EQ(block->SpindleSpeed, 150);
  EXPECT_EQ(block->SpindleSpeedType, 1);
  slave.SetStonewall(1, 2, 3);
  EXPECT_EQ(Names(), "G1 G1") << "no stonewall without a board";
}

TEST_F(SlaveMailboxTest, MaskWritesOnlyTheLowBitsButEveryEndField) {
  block->AxisMask = 0xA5F0;
  slave.MoveLinear(0, 1, 2, 3, 2);
  // Mask 2 selects Y: the low bits of 0xA5F0 become 2 and the upper ones stay. X and Z are not
  // selected, yet their ends are written as 1 and 3 times 6400; only the log line leaves them out.
  EXPECT_EQ(block->AxisMask, 0xA5F2);
  EXPECT_EQ(block->XEnd, 6400);
  EXPECT_EQ(block->ZEnd, 19200);
  EXPECT_EQ(host.lines.front(), "0 G0 y=2.000000 FR=0 Axis=2 rpm= 0 Evt 0 SN:1\n");
}

TEST_F(SlaveMailboxTest, FeedPerRevolutionAndTrialRunFeeds) {
  host.machineMode = 3;
  slave.SetModalFeedType(1);
  slave.SetFeedRate(0.1);
  EXPECT_EQ(block->FeedRate, 409);
  host.trialRun = true;
  slave.SetFeedRate(0.1);
  EXPECT_EQ(block->FeedRate, 6350);
  EXPECT_EQ(slave.GetLastFeedRate(), 6350);
}

TEST_F(SlaveMailboxTest, DirectPathLengthsFollowTheDisplayUnits) {
  host.metric = false;
  slave.SetBacklash('Y', 0.001);
  // 0.001 inch is 162.56 counts at 162560 per inch, and the fraction is cut off, not rounded.
  EXPECT_EQ(block->XEnd, 162);
  EXPECT_EQ(Names(), "S11");
  slave.SetBacklash('W', 1);
  EXPECT_EQ(Names(), "S11") << "another letter sends nothing";
  // The board's value is 256 times finer than a count, so 256 * 6400 reads back as 1 mm.
  block->BacklashValue = 256 * 6400;
  host.metric = true;
  EXPECT_DOUBLE_EQ(slave.GetBacklash('X'), 1.0);
  EXPECT_EQ(Names(), "S11 Q17");
}

// A command with a field of its own, sent while the board still reads the one before: the board must
// read the earlier command's fields as they were posted, and the new command its own.
TEST_F(SlaveMailboxTest, DirectCommandsWithAFieldWaitForTheBoardBeforeWritingIt) {
  struct Case {
    const char* name;
    std::function<int(CSlave&)> call;
    const char* posted;
    int feed;       // the new command's FeedRate, -1 when it carries none
    double length;  // its XEnd in millimetres
  };
  // The largest error travels in FeedRate as counts: 0.01 mm * 6400 = 64. Backlash and length
  // travel in XEnd.
  const Case cases[] = {
      {"lube pump cycle", [](CSlave& s) { return s.SetLubeOn(12); }, "S38", 12, 0},
      {"lube impulse time", [](CSlave& s) { return s.SetLubeCycle(4); }, "S39", 4, 0},
      {"largest error", [](CSlave& s) { return s.SetMaxErr(0.01); }, "S34", 64, 0},
      {"backlash", [](CSlave& s) { return s.SetBacklash('Z', 0.05); }, "S12", -1, 0.05},
      {"length", [](CSlave& s) { return s.SetCommandWithLength('S', 3, 2.5); }, "S3", -1, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    taken.clear();
    // The board holds a G1 with its own feed and end; it takes it a few polls later.
    block->CommandGroup = 'G';
    block->CommandNumber = 1;
    block->FeedRate = 500;
    block->XEnd = 6400;
    block->Proceed = 1;
    int polls = 0;
    // The board takes the G1 only at the third sleep. A command that wrote its field before
    // waiting would show up in that G1, for instance as feed 12 in place of 500.
    clock.onSleep = [&] {
      if (++polls >= 3) TakePosted();
    };
    EXPECT_EQ(c.call(slave), 0);
    const std::vector<TakenCommand>& all = Taken();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].group, 'G');
    EXPECT_EQ(all[0].feed, 500) << "the earlier command's feed was overwritten";
    EXPECT_DOUBLE_EQ(all[0].x, 1.0) << "the earlier command's end was overwritten";
    EXPECT_EQ(std::string(1, all[1].group) + std::to_string(all[1].number), c.posted);
    if (c.feed >= 0) {
      EXPECT_EQ(all[1].feed, c.feed);
    } else {
      EXPECT_DOUBLE_EQ(all[1].x, c.length);
    }
  }
}

TEST_F(SlaveMailboxTest, ADirectCommandWithAFieldLeavesAMailboxTheBoardNeverFreesUntouched) {
  clock.onSleep = nullptr;
  block->CommandGroup = 'G';
  block->CommandNumber = 1;
  block->FeedRate = 500;
  block->XEnd = 6400;
  block->Proceed = 1;
  EXPECT_EQ(slave.SetLubeOn(12), 4);
  EXPECT_EQ(slave.SetBacklash('X', 3), 4);
  // An unknown axis letter returns 0 before any wait; had it waited for this mailbox, the result
  // would be 4.
  EXPECT_EQ(slave.SetBacklash('W', 3), 0);
  EXPECT_EQ(block->FeedRate, 500);
  EXPECT_EQ(block->XEnd, 6400);
  EXPECT_EQ(block->CommandGroup, 'G');
}

// The board reads a plane angle as whole + fraction / 2^32 units of 1/1024 turn, whatever its sign.
TEST_F(SlaveMailboxTest, ArcPlaneAnglesReachTheBoardAsTheirExactValue) {
  struct Case {
    double units;
    SHORT whole;
  };
  // The fraction is never negative, so the whole part is rounded down: -1.25 becomes -2 + 0.75.
  // The value -1e-20 must give 0, because -1 would need a fraction of a full 2^32, which does not
  // fit in a DWORD.
  const Case cases[] = {{256, 256},   {-256, -256}, {1.25, 1},     {-1.25, -2},    {-86.76, -87},
                        {-0.5, -1},   {0.5, 0},     {0, 0},        {-511.999, -512}, {-1e-20, 0}};
  host.logging = false;
  for (const Case& c : cases) {
    // A turn has 1024 units, so one unit is 360 / 1024 = 180 / 512 degrees, and 256 units are 90
    // degrees.
    const double degrees = c.units * 180 / 512;
    slave.SetPlaneAngles(degrees, -degrees);
    ASSERT_EQ(slave.ArcCw(1, 0, 0, 0, 0, 0), 0);
    // Taking the arc frees the mailbox for the next case; the angle fields can still be read from
    // the block afterwards.
    TakePosted();
    const double bearing = static_cast<SHORT>(block->BearingAngleInt) +
                           static_cast<DWORD>(block->BearingAngleFraction) / 4294967296.0;
    const double inclination = static_cast<SHORT>(block->InclinationAngleInt) +
                               static_cast<DWORD>(block->InclinationAngleFract) / 4294967296.0;
    EXPECT_NEAR(bearing, c.units, 1e-6) << c.units;
    EXPECT_NEAR(inclination, -c.units, 1e-6) << -c.units;
    EXPECT_EQ(static_cast<SHORT>(block->BearingAngleInt), c.whole) << c.units;
  }
}

TEST(SlaveAngles, BoardAngleSplitsIntoWholeAndFraction) {
  struct Case {
    double radians;
    SHORT whole;
    DWORD fraction;
  };
  const double pi = 2 * std::acos(0.0);
  // One unit is pi / 512 radians. So -pi / 2 is exactly -256, and 1.25 units split into 1 and a
  // quarter of 2^32, which is 1 << 30.
  for (const Case& c : {Case{-pi / 2, -256, 0}, Case{1.25 * pi / 512, 1, 1u << 30}, Case{0, 0, 0}}) {
    SHORT whole;
    DWORD fraction;
    CSlave::ToBoardAngle(c.radians, whole, fraction);
    EXPECT_EQ(whole, c.whole) << c.radians;
    EXPECT_EQ(fraction, c.fraction) << c.radians;
  }
  // -0.00001 mm is -0.064 counts and must come out as 0, where rounding down would give -1.
  EXPECT_EQ(CSlave::MMToCounts(-0.00001), 0);
  EXPECT_EQ(CSlave::InchToCounts(1), 162560);
}

}  // namespace
