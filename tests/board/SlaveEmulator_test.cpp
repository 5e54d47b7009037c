/*
 * Steps the built-in board by hand and checks its answers in the shared block. The fixture starts
 * it on zeroed memory and spends one tick on the handshake; after that Post fills the mailbox and
 * raises Proceed, and Tick lets the emulator take, run and end commands. A tick stands for 12 ms,
 * or 0.0002 minutes, so a feed of 1000 mm/min gives 0.2 mm a tick, and positions are held as 6400
 * counts to the millimetre. Moves advance while StopContinue is 1, which is why the motion tests
 * set it first.
 */
#include "EmulatorFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

using SlaveEmulatorTest = EmulatorFixture;

TEST(SlaveEmulatorStart, RefusesWithoutBlockAndAnswersTheHandshakeOnTheFirstTick) {
  SlaveEmulator emulator;
  EXPECT_FALSE(emulator.Start(nullptr));

  std::vector<BYTE> memory(kEmulatedBlockSize);
  auto* block = reinterpret_cast<SlaveSharedBlock*>(memory.data());
  // Leftovers in the block, a position, a pending command, an abort code and an override, show
  // that a start does not carry them over.
  block->XAbs = 1234;
  block->Proceed = 1;
  block->MAbortFromServo = 9;
  block->FeedrateOverride = 3;
  ASSERT_TRUE(emulator.Start(memory.data()));
  EXPECT_EQ(block->XAbs, 0);
  EXPECT_EQ(block->Proceed, 0);
  EXPECT_EQ(block->MAbortFromServo, 0);
  EXPECT_EQ(block->SyncUp, kSyncReadyWord);
  EXPECT_EQ(block->ServosOn, 0);
  // Start-up takes three stages: Start writes the ready word, the first step answers it with the
  // run word, and the second begins the regular work.
  emulator.Step();
  EXPECT_EQ(block->SyncUp, kSyncRunWord);
  EXPECT_EQ(block->ServosOn, 0) << "the handshake tick does nothing else";
  emulator.Step();
  EXPECT_EQ(block->Thru, 1);
  EXPECT_EQ(block->CommandPresent, 0);
  EXPECT_EQ(block->ServosOn, 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory.data() + 240)), "DEMO V.2.0");
  EXPECT_EQ(memory[252], 0);
  // 170 stands for 100 percent, so the 3 left in the field before the start is gone.
  EXPECT_EQ(block->FeedrateOverride, 170);
}

TEST(SlaveEmulatorStart, IdleBlockWordStopsTicking) {
  std::vector<BYTE> memory(kEmulatedBlockSize);
  auto* block = reinterpret_cast<SlaveSharedBlock*>(memory.data());
  SlaveEmulator emulator;
  ASSERT_TRUE(emulator.Start(memory.data()));
  // With zero in the sync word a step does nothing, where the ready word left by Start would have
  // been answered.
  block->SyncUp = 0;
  emulator.Step();
  EXPECT_EQ(block->SyncUp, 0);
  EXPECT_EQ(block->ServosOn, 0);
  EXPECT_EQ(block->Thru, 0);
}

// Sensor commands work on single bits: 13 sets bit 0 and 15 sets bit 1, giving 3, and 14 then
// clears bit 0 and leaves 2. In the handwheel case 30 is sent twice and cancels itself, so 0x140
// is what 25 and 35 leave.
TEST_F(SlaveEmulatorTest, SetUpCommandsKeepTheOptionsTheyChangeInTheBlock) {
  struct Case {
    const char* name;
    std::vector<int> commands;
    BYTE sensors;
    WORD directions;
    BYTE noMove, limits, twoAxisSpindle;
  };
  const Case cases[] = {
      {"X and Y sensors on", {13, 15}, 0x03, 0, 0, 0, 0},
      {"X sensor off again", {13, 15, 14}, 0x02, 0, 0, 0, 0},
      {"Y sensor off", {15, 16}, 0, 0, 0, 0, 0},
      {"handwheel directions reverse and come back", {25, 30, 35, 30}, 0, 0x140, 0, 0, 0},
      {"cutting needs the spindle", {42}, 0, 0, 1, 0, 0},
      {"spindle rule back", {42, 43}, 0, 0, 0, 0, 0},
      {"limit switches on", {52}, 0, 0, 0, 1, 0},
      {"limit switches off", {52, 53}, 0, 0, 0, 0, 0},
      {"two-axis spindle on", {63}, 0, 0, 0, 0, 1},
      {"two-axis spindle off", {63, 64}, 0, 0, 0, 0, 0},
      {"a command without an option keeps everything", {28}, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The board runs on from case to case, so the option fields are put back by hand.
    block->SENSFLGC = 0;
    block->DIRASAVE = 0;
    block->NOMOVE = 0;
    block->LIMSWON = 0;
    block->SPND2XON = 0;
    for (int number : c.commands) {
      Post({'S', number});
      // Wait before the next post: the mailbox holds one command, and Post writes over it without
      // looking at Proceed.
      ASSERT_TRUE(RunUntilIdle());
    }
    EXPECT_EQ(static_cast<BYTE>(block->SENSFLGC), c.sensors);
    EXPECT_EQ(static_cast<WORD>(block->DIRASAVE), c.directions);
    EXPECT_EQ(static_cast<BYTE>(block->NOMOVE), c.noMove);
    EXPECT_EQ(static_cast<BYTE>(block->LIMSWON), c.limits);
    EXPECT_EQ(static_cast<BYTE>(block->SPND2XON), c.twoAxisSpindle);
  }
}

TEST_F(SlaveEmulatorTest, QueueHoldsThreeCommandsAndLeavesTheNextInTheMailbox) {
  // At P1000 the dwell lasts 84 ticks, far more than the nine this test spends before it looks at
  // the full queue.
  Post({.group = 'G', .number = 4, .feed = 1000});  // a long dwell keeps the first command current
  Tick();
  EXPECT_EQ(block->Proceed, 0);
  EXPECT_EQ(block->CommandPresent, 1);
  for (int queued = 1; queued <= 3; ++queued) {
    Post({.group = 'M', .number = 99});
    Tick();
    EXPECT_EQ(block->Proceed, 0) << "command " << queued << " fits the queue";
  }
  // The fifth command: one is current, three are queued, and this one has to wait in the mailbox
  // with Proceed still set.
  Post({.group = 'M', .number = 98});
  Tick(5);
  EXPECT_EQ(block->Proceed, 1) << "the queue is full until the dwell ends";
  EXPECT_EQ(block->Thru, 0);
  // Going idle needs Proceed at 0, so this also proves that the waiting command was taken in the
  // end.
  ASSERT_TRUE(RunUntilIdle());
}

TEST_F(SlaveEmulatorTest, LinearMoveAdvancesByFeedAndLandsOnTheTarget) {
  block->StopContinue = 1;
  Post({.group = 'G', .number = 1, .x = 10, .feed = 1000});
  Tick();  // taken, set up and first step
  EXPECT_NEAR(X(), 0.2, 1e-3);
  // The end point shows in counts: 10 mm times 6400.
  EXPECT_EQ(block->CMDXEND, 64000);
  EXPECT_EQ(block->VelocityOut, 1000);
  Tick(9);
  EXPECT_NEAR(X(), 2.0, 1e-3);
  EXPECT_EQ(block->XAbsNew, 1);
  EXPECT_EQ(block->YAbsNew, 1) << "set at start by the presets";
  // The whole move takes 50 ticks of 0.2 mm, of which ten are done, so a bound of 100 leaves room
  // without hiding a stuck move.
  ASSERT_TRUE(RunUntilIdle(100));
  EXPECT_NEAR(X(), 10, 1e-3);
  EXPECT_NEAR(Y(), 0, 1e-3);
  EXPECT_NEAR(Z(), 0, 1e-3);
}

// A command queued behind a move becomes current on the tick after the move's last step: one that
// moves nothing leaves the axes where the move put them, and the next move lands on its target.
TEST_F(SlaveEmulatorTest, CommandsThatMoveNothingDoNotRepeatTheLastStepOfTheMoveBefore) {
  const EmulatorFixture::Command followers[] = {
      {.group = 'G', .number = 16}, {.group = 'S', .number = 31}, {.group = 'Q', .number = 15},
      {.group = 'Q', .number = 17}, {.group = 'M', .number = 9},
  };
  for (const EmulatorFixture::Command& follower : followers) {
    const std::string name = std::string(1, follower.group) + std::to_string(follower.number);
    ASSERT_TRUE(emulator.Start(memory.data()));
    Tick();
    block->StopContinue = 1;
    // 0.2 mm a tick: the last step is the 0.1 mm left over.
    Post({.group = 'G', .number = 1, .x = 10.1, .y = 5.05, .feed = 1118});
    Tick();
    // Posted while the move still runs, so it waits in the queue and follows on directly.
    Post(follower);
    ASSERT_TRUE(RunUntilIdle(1000)) << name;
    // Repeating the last step would add another 0.1 mm in X and 0.05 mm in Y, and the axes would
    // stand at about 10.2 and 5.1.
    EXPECT_NEAR(X(), 10.1, 1e-3) << name;
    EXPECT_NEAR(Y(), 5.05, 1e-3) << name;
    Post({.group = 'G', .number = 0, .x = 1, .y = 2});
    ASSERT_TRUE(RunUntilIdle(1000)) << name;
    EXPECT_NEAR(X(), 1, 1e-3) << name << ": the next move lands on its target";
    EXPECT_NEAR(Y(), 2, 1e-3) << name;
  }
}

// A lathe's thread: G8 goes in to the pass's start (I, J in the centre fields) at rapid, then cuts to
// its end along Y at the pitch (in the Z end field) per spindle turn, whatever the feed override; G9
// retracts at rapid. Z stays where it stood, and each lands on its point after the move before.
TEST_F(SlaveEmulatorTest, ThreadPassCutsAtThePitchPerSpindleTurnAndItsRetractRunsAtRapid) {
  block->StopContinue = 1;
  block->FeedrateOverride = 85;  // 50 %
  Post({.group = 'G', .number = 0, .x = 12.1, .y = 5.05, .z = -3});
  ASSERT_TRUE(RunUntilIdle(1000));
  // 400 turns a minute at 1.5 mm a turn: 600 mm/min, 0.12 mm a tick. The outside side rides in the
  // hesitation byte and does not change how the pass ends.
  Post({.group = 'G', .number = 8, .x = 10, .y = -20, .z = 1.5, .xc = 10, .yc = 2, .hesitation = 2, .spindle = 400});
  // The infeed ends at Y 2, so once Y is at 1.5 or below the threading pass itself is under way.
  int ticks = 0;
  while (Y() > 1.5 && ticks < 100) Tick(), ++ticks;
  EXPECT_NEAR(X(), 10, 1e-3) << "the infeed reached the pass's start first";
  const double before = Y();
  Tick();
  // 400 turns times 1.5 mm times 0.0002 minutes is 0.12 mm, or exactly 768 counts, which allows
  // the tight tolerance. Had the 50 percent override applied, the step would be 0.06 mm.
  EXPECT_NEAR(before - Y(), 0.12, 1e-6);
  EXPECT_NEAR(X(), 10, 1e-3);
  EXPECT_NEAR(Z(), -3, 1e-3) << "the pitch is no Z position";
  ASSERT_TRUE(RunUntilIdle(1000));
  EXPECT_NEAR(X(), 10, 1e-3);
  EXPECT_NEAR(Y(), -20, 1e-3);
  EXPECT_NEAR(Z(), -3, 1e-3);

  // The retract covers 2.54 mm, two rapid ticks of 1.27 mm, so the position after the first tick
  // shows its speed. The override is still at 50 percent and does not slow it.
  Post({.group = 'G', .number = 9, .x = 12.54, .y = -20, .xc = 10, .yc = -20});
  Tick();
  EXPECT_NEAR(X(), 10 + 6350 * 0.0002, 1e-3) << "at rapid";
  ASSERT_TRUE(RunUntilIdle(1000));
  EXPECT_NEAR(X(), 12.54, 1e-3);
  EXPECT_NEAR(Y(), -20, 1e-3);
  EXPECT_NEAR(Z(), -3, 1e-3);

  // No spindle speed, carried or turning: the pass has no turn to follow and runs at rapid.
  Post({.group = 'G', .number = 8, .x = 12.54, .y = -40, .z = 1.5, .xc = 12.54, .yc = -20});
  Tick(2);  // the infeed of length 0, then the pass's first step
  EXPECT_NEAR(Y(), -20 - 6350 * 0.0002, 1e-3);
  ASSERT_TRUE(RunUntilIdle(1000));
  EXPECT_NEAR(Y(), -40, 1e-3);
}

// A feed move is held between 10 and 6350 mm/min: 20000 advances 1.27 mm in a tick instead of 4,
// and 5 advances 0.002 mm instead of 0.001. A rapid takes no notice of the feed it carries.
TEST_F(SlaveEmulatorTest, MoveSpeedsAreLimitedForFeedMovesOnly) {
  struct Case {
    const char* name;
    Command command;
    double advance;  // mm in the first tick
  };
  const Case cases[] = {
      {"G1 above rapid", {.group = 'G', .number = 1, .x = 100, .feed = 20000}, 6350 * 0.0002},
      {"G1 below the lowest feed", {.group = 'G', .number = 1, .x = 100, .feed = 5}, 10 * 0.0002},
      {"G0 at rapid", {.group = 'G', .number = 0, .x = 100, .feed = 5}, 6350 * 0.0002},
  };
  for (const Case& c : cases) {
    // A new start brings X back to 0, so the position after one tick is the length of that tick's
    // step.
    ASSERT_TRUE(emulator.Start(memory.data()));
    Tick();
    block->StopContinue = 1;
    Post(c.command);
    Tick();
    EXPECT_NEAR(X(), c.advance, 1e-3) << c.name;
  }
}

TEST_F(SlaveEmulatorTest, MaskSelectsTheAxesOfARapid) {
  block->StopContinue = 1;
  Post({.group = 'G', .number = 0, .x = 5, .y = 6, .z = 7});
  ASSERT_TRUE(RunUntilIdle());
  // Mask bits 1, 2 and 4 stand for X, Y and Z. With 4 the end points given for X and Y must be
  // ignored, though the mailbox holds them.
  Post({.group = 'G', .number = 0, .x = 50, .y = 60, .z = -3, .mask = 4});
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_NEAR(X(), 5, 1e-4);
  EXPECT_NEAR(Y(), 6, 1e-4);
  EXPECT_NEAR(Z(), -3, 1e-4);
}

// The override byte is a fraction of 170. At 85 the 0.2 mm step becomes 0.1, so ten ticks give 1
// mm; at 255 it becomes 0.3, and ten more ticks lead from 1 to 4 mm. At 0 the move stands but is
// not given up.
TEST_F(SlaveEmulatorTest, FeedOverrideScalesHaltsAndResumes) {
  block->StopContinue = 1;
  block->FeedrateOverride = 85;  // 50 %
  Post({.group = 'G', .number = 1, .x = 10, .feed = 1000});
  Tick(10);
  EXPECT_NEAR(X(), 1.0, 1e-3);
  block->FeedrateOverride = 0;
  Tick(10);
  EXPECT_NEAR(X(), 1.0, 1e-3);
  EXPECT_EQ(block->CommandPresent, 1) << "a halted move stays current";
  block->FeedrateOverride = 255;  // 150 %
  Tick(10);
  EXPECT_NEAR(X(), 4.0, 1e-3);
}

TEST_F(SlaveEmulatorTest, StopContinueHoldsTheMoveWithoutShorteningIt) {
  block->StopContinue = 1;
  Post({.group = 'G', .number = 1, .x = 10, .feed = 1000});
  Tick(5);
  block->StopContinue = 0;
  // Twenty ticks of running would have cut 4 mm more. The held time must neither move the axis nor
  // count as travel done, or the move would end short of 10.
  Tick(20);
  EXPECT_NEAR(X(), 1.0, 1e-3);
  block->StopContinue = 1;
  ASSERT_TRUE(RunUntilIdle(100));
  EXPECT_NEAR(X(), 10, 1e-3);
}

TEST_F(SlaveEmulatorTest, QuarterArcTakesSeventyNineTicksAndEndsOnItsEndPoint) {
  block->StopContinue = 1;
  Post({.group = 'G', .number = 0, .x = 10});
  ASSERT_TRUE(RunUntilIdle());
  Post({.group = 'G', .number = 3, .x = 0, .y = 10, .z = 0, .xc = 0, .yc = 0, .zc = 0, .feed = 1000});
  // A step of 0.2 mm on a radius of 10 turns 0.02 radians. The quarter turn of 1.5708 radians
  // therefore takes 78 full steps and a shorter 79th.
  Tick(40);
  const double angle = std::atan2(Y(), X());
  EXPECT_NEAR(angle, 40 * 0.02, 1e-3);
  EXPECT_NEAR(std::hypot(X(), Y()), 10, 1e-3) << "the path stays on the circle";
  Tick(38);
  EXPECT_EQ(block->CommandPresent, 1) << "78 ticks advance the angle";
  Tick();
  EXPECT_NEAR(X(), 0, 1e-3);
  EXPECT_NEAR(Y(), 10, 1e-3);
  EXPECT_EQ(block->CommandPresent, 0) << "the 79th issues the last step and ends";
}

TEST_F(SlaveEmulatorTest, ClockwiseArcAndArcOntoItsCenter) {
  block->StopContinue = 1;
  Post({.group = 'G', .number = 0, .x = 0, .y = 10});
  ASSERT_TRUE(RunUntilIdle());
  Post({.group = 'G', .number = 2, .x = 10, .y = 0, .feed = 1000});
  Tick(20);
  // From the top of the circle a clockwise turn goes into positive X at once; the other way round
  // X would be negative here.
  EXPECT_GT(X(), 0);
  EXPECT_GT(Y(), 0);
  EXPECT_NEAR(std::hypot(X(), Y()), 10, 1e-3);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_NEAR(X(), 10, 1e-3);
  EXPECT_NEAR(Y(), 0, 1e-3);

  // The end point lies on the centre, so it has no angle and no radius to turn to.
  Post({.group = 'G', .number = 3, .x = 2, .y = 2, .xc = 2, .yc = 2, .feed = 1000});
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_NEAR(X(), 2, 1e-3) << "an arc ending on its center runs as a straight move";
  EXPECT_NEAR(Y(), 2, 1e-3);
}

// What an arc cut, tick by tick: the angle it turned about its centre (counter-clockwise positive),
// the length of its path and how far it strayed from its circle.
struct CutArc {
  double turned = 0;
  double length = 0;
  double offCircle = 0;
  // Stays false when the tick bound runs out before the board is idle.
  bool ended = false;
};

class EmulatedArcTest : public EmulatorFixture {
 protected:
  // Call it after posting the arc and before any tick, since the position read here is taken as
  // the arc's start. It then ticks until the board is idle and adds up the differences between
  // neighbouring positions.
  CutArc Cut(double centreX, double centreY, double radius) {
    CutArc cut;
    double x = X(), y = Y();
    double angle = std::atan2(y - centreY, x - centreX);
    for (int tick = 0; tick < 100000 && !cut.ended; ++tick) {
      Tick();
      const double nextX = X(), nextY = Y();
      const double nextAngle = std::atan2(nextY - centreY, nextX - centreX);
      // The remainder brings the difference into half a turn either way. Going from 3.13 to -3.13
      // radians counts as 0.023 forward, not as 6.26 back, so the sum can grow to a whole turn.
      cut.turned += std::remainder(nextAngle - angle, 2 * std::numbers::pi);
      cut.length += std::hypot(nextX - x, nextY - y);
      cut.offCircle = std::max(cut.offCircle, std::fabs(std::hypot(nextX - centreX, nextY - centreY) - radius));
      x = nextX;
      y = nextY;
      angle = nextAngle;
      cut.ended = block->Thru == 1 && block->CommandPresent == 0 && block->Proceed == 0;
    }
    return cut;
  }
};

// An arc turns the way its code says from its start to its end, from any start on the circle about any
// centre: a sweep of a hair cuts a hair, one that ends a hair short of its start cuts all but that hair,
// also where a post rounded the end off the circle (G2 X10 Y0.001 I-10 from X10 Y0), and one that ends
// where it starts cuts the whole circle.
TEST_F(EmulatedArcTest, EachArcTurnsItsOwnWayFromAnyStartByItsWholeSweep) {
  constexpr double kRadius = 10;
  constexpr double kTurn = 2 * std::numbers::pi;
  constexpr double kCircle = kTurn * kRadius;
  constexpr double kCount = 1 / 6400.0;
  // Neighbouring sweeps differ by more than the checks allow: a micron is 6.4 counts, while the
  // turned length must agree within 3. A whole circle cut in place of one a micron short, or
  // nothing cut at all, is therefore noticed.
  struct Sweep {
    const char* name;
    double along;          // the length of the arc, millimetres
    bool endOffTheCircle;  // the end short of the start along the tangent there, as a post rounds it
  } const sweeps[] = {
      {"a hair", 0.01, false},
      {"a quarter", kCircle / 4, false},
      {"three quarters", kCircle * 3 / 4, false},
      {"359.85 degrees", kCircle * 359.85 / 360, false},
      {"a whole turn less a micron", kCircle - 0.001, false},
      {"ending 0.03 mm before its start, off the circle", kCircle - 0.03, true},
      {"ending a micron before its start, off the circle", kCircle - 0.001, true},
      {"a whole turn", kCircle, false},
  };
  struct Centre {
    double x, y;
  } const centres[] = {{0, 0}, {-35.5, 22.25}};
  const double startDegrees[] = {0, 30, 90, 135, 180, 250, 270, 315};
  block->StopContinue = 1;
  // The points as the board takes them, in whole counts.
  const auto counted = [](double millimetres) { return LONG(millimetres * 6400) / 6400.0; };
  for (const Centre& centre : centres) {
    for (const double degrees : startDegrees) {
      for (const int code : {2, 3}) {
        for (const Sweep& sweep : sweeps) {
          const double sign = code == 3 ? 1 : -1;
          // The sweep angle is the arc's length over its radius, added for G3 and subtracted for
          // G2.
          const double from = degrees * std::numbers::pi / 180, to = from + sign * sweep.along / kRadius;
          const double startX = centre.x + kRadius * std::cos(from), startY = centre.y + kRadius * std::sin(from);
          double endX = centre.x + kRadius * std::cos(to), endY = centre.y + kRadius * std::sin(to);
          // A whole turn takes the start's own coordinates. Computed through sine and cosine the
          // end could differ in the last digits and fall a count beside the start, which would be
          // another arc. The comparison is exact because the table uses the same constant.
          if (sweep.along == kCircle) {
            endX = startX;
            endY = startY;
          } else if (sweep.endOffTheCircle) {
            // Step back from the start along the tangent by the missing length. For G2 from 0
            // degrees about the origin with a gap of 0.001 this gives X10 Y0.001, slightly outside
            // the circle.
            const double gap = kCircle - sweep.along;
            endX = startX + sign * gap * std::sin(from);
            endY = startY - sign * gap * std::cos(from);
          }
          const std::string name = "G" + std::to_string(code) + " about (" + std::to_string(centre.x) + ", " +
                                   std::to_string(centre.y) + ") from " + std::to_string(degrees) + " degrees, " +
                                   sweep.name;
          // The rapid has to finish first, because the arc starts wherever the axes stand.
          Post({.group = 'G', .number = 0, .x = startX, .y = startY});
          ASSERT_TRUE(RunUntilIdle()) << name;
          Post({.group = 'G', .number = code, .x = endX, .y = endY, .xc = centre.x, .yc = centre.y, .feed = 1000});
          const CutArc cut = Cut(counted(centre.x), counted(centre.y), kRadius);
          ASSERT_TRUE(cut.ended) << name;
          // The ends and the positions read back are whole counts: each may lie a count from the true one.
          EXPECT_NEAR(cut.turned * kRadius, sign * sweep.along, 3 * kCount) << name << ": the turn, as length on the circle";
          // The path is summed from chords between rounded positions. A chord over 0.02 radians is
          // shorter than its arc by less than two parts in 100000, so the share of 1e-4 covers a
          // full circle's many steps.
          EXPECT_NEAR(cut.length, sweep.along, 3 * kCount + sweep.along * 1e-4) << name << ": the path cut";
          EXPECT_LT(cut.offCircle, 3 * kCount) << name << ": the path strays from the circle";
          EXPECT_NEAR(X(), counted(endX), 1.5 * kCount) << name;
          EXPECT_NEAR(Y(), counted(endY), 1.5 * kCount) << name;
        }
      }
    }
  }
}

TEST_F(SlaveEmulatorTest, ReadyWordDuringAMoveStopsItAndEmptiesTheQueue) {
  block->StopContinue = 1;
  Post({.group = 'G', .number = 1, .x = 10, .feed = 1000});
  Tick(5);
  Post({.group = 'G', .number = 1, .x = 20, .feed = 1000});
  Tick();
  // Six ticks have been cut and a second move is waiting, so both a current and a queued command
  // are there to be dropped.
  const LONG stoodAt = block->XAbs;
  block->SyncUp = kSyncReadyWord;
  Tick();
  EXPECT_EQ(block->SyncUp, kSyncRunWord);
  EXPECT_EQ(block->TestMode, 0);
  // Had either move survived the handshake, these ticks would carry the axis on by about a
  // millimetre.
  Tick(5);
  EXPECT_EQ(block->XAbs, stoodAt);
  EXPECT_EQ(block->Thru, 1);
  EXPECT_EQ(block->CommandPresent, 0);
}

TEST_F(SlaveEmulatorTest, InstantStopAndAbortSwitchTheServosOff) {
  // Both requests must have the same effect here, so the loop goes over the two block fields by
  // pointer to member.
  for (BoardField<BYTE> SlaveSharedBlock::*request : {&SlaveSharedBlock::InstStopAndClear,
                                                      &SlaveSharedBlock::ServoAbortFromMaster}) {
    ASSERT_TRUE(emulator.Start(memory.data()));
    Tick();
    block->StopContinue = 1;
    Post({.group = 'G', .number = 1, .x = 10, .feed = 1000});
    Tick(3);
    block->*request = 1;
    Tick();
    // The emulator clears the request itself; that is the sign the control's abort call polls for.
    EXPECT_EQ(block->*request, 0);
    EXPECT_EQ(block->ServosOn, 0);
    // The servos are off for that one tick and hold again on the next, with the interrupted move
    // gone and not resumed.
    Tick();
    EXPECT_EQ(block->ServosOn, 2);
    EXPECT_EQ(block->CommandPresent, 0);
    const LONG stoodAt = block->XAbs;
    Tick(10);
    EXPECT_EQ(block->XAbs, stoodAt);
  }
}

// The spindle read-out follows the speed the moves carry: programmed, and turning under the spindle
// override, until M5 or an abort stops it; the abort that leaves the spindle on does not.
TEST_F(SlaveEmulatorTest, SpindleReadOutFollowsTheSpeedOfTheMoves) {
  struct Case {
    const char* name;
    char group;
    int number;
    // The request byte: 1 stops the spindle with the motion, 255 stops the motion alone.
    BYTE abort;
    WORD turningAfter;
  } const cases[] = {
      {"M5", 'M', 5, 0, 0},
      {"abort", 0, 0, 1, 0},
      {"abort leaving the spindle on", 0, 0, 255, 6000},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(emulator.Start(memory.data()));
    Tick();
    block->StopContinue = 1;
    block->SpindleRPMOverride = 170;
    EXPECT_EQ(WORD(block->CurrProgRPM), 0) << c.name;
    Post({.group = 'G', .number = 1, .x = 1, .feed = 1000, .spindle = 6000});
    // Two ticks into a move of five, so the speeds are read while it still runs.
    Tick(2);
    EXPECT_EQ(WORD(block->CurrProgRPM), 6000) << c.name;
    EXPECT_EQ(WORD(block->CurrCalcPRM), 6000) << c.name;
    block->SpindleRPMOverride = 85;  // 50 %
    Tick();
    // The programmed speed stays at 6000 while the turning speed follows the override: 6000 times
    // 85 over 170 is 3000.
    EXPECT_EQ(WORD(block->CurrCalcPRM), 3000) << c.name;
    block->SpindleRPMOverride = 170;
    ASSERT_TRUE(RunUntilIdle()) << c.name;
    Post({.group = 'G', .number = 1, .x = 2, .feed = 1000});
    ASSERT_TRUE(RunUntilIdle()) << c.name;
    EXPECT_EQ(WORD(block->CurrProgRPM), 6000) << c.name << ": a move without a speed keeps the spindle turning";
    // A group of 0 marks the cases that stop by an abort request instead of a command.
    if (c.group) {
      Post({.group = c.group, .number = c.number});
      ASSERT_TRUE(RunUntilIdle()) << c.name;
    } else {
      block->ServoAbortFromMaster = c.abort;
      Tick();
    }
    EXPECT_EQ(WORD(block->CurrProgRPM), c.turningAfter) << c.name;
    EXPECT_EQ(WORD(block->CurrCalcPRM), c.turningAfter) << c.name;
  }
}

// In a run the spindle turns from the first cut that carries a speed (the program's M3 or M4 and S) and
// stands from a program stop or a tool change (M0), M5, an abort, a trial run or the run's end, until a
// cut starts it again. The stop that keeps it on (M10) and the abort that leaves it on do so. A rapid
// cuts nothing and starts nothing; out of a run the operator starts it at the machine.
TEST_F(SlaveEmulatorTest, TheSpindleTurnsFromARunsCutUntilAStopOrTheRunsEnd) {
  enum class Stop { Command, Abort, RunEnds };
  struct Case {
    const char* name;
    Stop stop;
    char group;
    int value;  // the command's number or the abort request
    bool turningAfter;
  } const cases[] = {
      {"M5", Stop::Command, 'M', 5, false},
      {"program stop or tool change", Stop::Command, 'M', 0, false},
      {"stop that keeps the spindle on", Stop::Command, 'M', 10, true},
      {"trial run", Stop::Command, 'O', 16, false},
      {"abort", Stop::Abort, 0, 1, false},
      {"abort leaving the spindle on", Stop::Abort, 0, 255, true},
      {"run's end", Stop::RunEnds, 0, 0, false},
  };
  const auto turning = [this] { return block->SPNDON != 0; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(emulator.Start(memory.data()));
    Tick();
    block->StopContinue = 1;
    block->SpindleRPMOverride = 170;
    block->RunMode = 0;
    // The speed is programmed by this cut although the spindle stays off. The run's first cut
    // below carries none and uses this 1200.
    Post({.group = 'G', .number = 1, .x = 1, .feed = 1000, .spindle = 1200});
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(turning()) << "a cut out of a run";

    block->RunMode = 1;
    Post({.group = 'G', .number = 0, .x = 2, .spindle = 1200});
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(turning()) << "a rapid of the run";
    Post({.group = 'G', .number = 1, .x = 3, .feed = 1000});
    Tick(2);
    EXPECT_TRUE(turning()) << "the run's first cut, at the speed programmed before";
    EXPECT_EQ(WORD(block->CurrCalcPRM), 1200);
    ASSERT_TRUE(RunUntilIdle());
    switch (c.stop) {
      case Stop::Command:
        Post({.group = c.group, .number = c.value});
        // A fixed number of ticks, because a program stop stays current until StopContinue is set,
        // and waiting for idle here could use up the whole bound.
        Tick(3);
        break;
      case Stop::Abort:
        // An abort needs something to interrupt: 27 mm at 0.2 mm a tick is still far from done
        // after three ticks.
        Post({.group = 'G', .number = 1, .x = 30, .feed = 1000});
        Tick(3);
        EXPECT_TRUE(turning()) << "while cutting";
        block->ServoAbortFromMaster = BYTE(c.value);
        Tick();
        break;
      case Stop::RunEnds:
        block->RunMode = 0;
        Tick();
        break;
    }
    EXPECT_EQ(turning(), c.turningAfter) << "while the stop holds";
    block->StopContinue = 1;  // GO
    ASSERT_TRUE(RunUntilIdle());
    // A rapid after GO must leave the spindle as the stop left it, in the cases where it stands as
    // well as in those where it turns.
    Post({.group = 'G', .number = 0, .x = 4});
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(turning(), c.turningAfter) << "until the next cut";

    block->RunMode = 1;
    // After O16 the trial run is still on. A cut that carries a speed must then leave the spindle
    // standing, and O17 has to end the trial before the common check below can hold.
    if (c.group == 'O') {
      Post({.group = 'G', .number = 1, .x = 5, .feed = 1000, .spindle = 2400});
      ASSERT_TRUE(RunUntilIdle());
      EXPECT_FALSE(turning()) << "a cut of the trial run";
      Post({.group = 'O', .number = 17});
      ASSERT_TRUE(RunUntilIdle());
    }
    Post({.group = 'G', .number = 1, .x = 6, .feed = 1000, .spindle = 2400});
    Tick(2);
    EXPECT_TRUE(turning()) << "a cut of the run starts it again";
    EXPECT_EQ(WORD(block->CurrCalcPRM), 2400);
    ASSERT_TRUE(RunUntilIdle());
  }
}

struct TableCase {
  const char* name;
  EmulatorFixture::Command command;
  // Counted from the post, so the first tick is the one that takes and starts the command.
  int ticks;               // ticks after posting
  bool current;            // still current afterwards
  // A character, not a number: '6' for the refused Q commands and '7' for an unknown group letter.
  BYTE abortCode;          // MAbortFromServo afterwards
};

// The rows often come in pairs on either side of the ending tick. A dwell ends on the first tick
// after its start at which the 12 ms steps add up to more than P: P60 is still current at five, or
// 60 ms, and ends at six; P1000 ends at 84, or 1008 ms. The count from the post is one higher,
// hence 7 and 85.
TEST_F(SlaveEmulatorTest, CommandsEndAsTheCommandTableSays) {
  const TableCase cases[] = {
      {"G4 P0 is current on its start tick", {.group = 'G', .number = 4, .feed = 0}, 1, true, 0},
      {"G4 P0 ends on the tick after", {.group = 'G', .number = 4, .feed = 0}, 2, false, 0},
      {"G4 P60 (five ticks of 12 ms) is current on its fifth tick", {.group = 'G', .number = 4, .feed = 60}, 6, true, 0},
      {"G4 P60 ends on its sixth tick", {.group = 'G', .number = 4, .feed = 60}, 7, false, 0},
      {"G4 P72 is still current on its sixth tick", {.group = 'G', .number = 4, .feed = 72}, 7, true, 0},
      {"G4 P1000 ends on its 84th tick, a second on", {.group = 'G', .number = 4, .feed = 1000}, 85, false, 0},
      {"G16 ends at once", {.group = 'G', .number = 16}, 1, false, 0},
      {"M1 without servo index ends at once", {.group = 'M', .number = 1, .servoIndex = 0}, 1, false, 0},
      {"M1 waits for the host to clear ServoIdxNow", {.group = 'M', .number = 1, .servoIndex = 5}, 10, true, 0},
      {"M0 waits for StopContinue", {.group = 'M', .number = 0}, 10, true, 0},
      {"M9 ends at once", {.group = 'M', .number = 9}, 1, false, 0},
      {"Q1 is busy for 3000 ticks", {.group = 'Q', .number = 1}, 3000, true, 0},
      {"Q1 ends on the 3000th tick after its start", {.group = 'Q', .number = 1}, 3001, false, 0},
      {"Q7 is refused", {.group = 'Q', .number = 7}, 1, false, '6'},
      {"Q30 is refused", {.group = 'Q', .number = 30}, 1, false, '6'},
      {"Q15 ends without effect", {.group = 'Q', .number = 15}, 1, false, 0},
      {"Q20 ends once it has reset the servos", {.group = 'Q', .number = 20}, 1, false, 0},
      {"Q22 never ends", {.group = 'Q', .number = 22}, 50, true, 0},
      {"unknown group letter", {.group = 'x', .number = 1}, 1, false, '7'},
      {"lower-case group letter", {.group = 'g', .number = 16}, 1, false, 0},
  };
  for (const TableCase& c : cases) {
    // Some rows leave a command current, Q22 for good, so each row needs a new start.
    ASSERT_TRUE(emulator.Start(memory.data()));
    Tick(2);  // handshake, then servos holding
    Post(c.command);
    Tick(c.ticks);
    EXPECT_EQ(block->CommandPresent, c.current ? 1 : 0) << c.name;
    EXPECT_EQ(block->MAbortFromServo, c.abortCode) << c.name;
  }
}

TEST_F(SlaveEmulatorTest, ServoStatesOfBusyAndRefusedCommands) {
  Post({.group = 'Q', .number = 1});
  Tick(2999);
  EXPECT_EQ(block->ServosOn, 3);
  // That makes 3001 ticks since the post, the count at which the command table has Q1 ended.
  Tick(2);
  EXPECT_EQ(block->ServosOn, 2) << "the end of Q1 turns servos off and the same tick holds";

  // Set first, so that the clearing by Q9 can be seen.
  block->StopContinue = 1;
  Post({.group = 'Q', .number = 9});
  Tick();
  EXPECT_EQ(block->StopContinue, 0);
  EXPECT_EQ(block->ServosOn, 2);
}

TEST_F(SlaveEmulatorTest, CommandsAfterTheServoResetRun) {
  Post({.group = 'Q', .number = 20});
  Tick();
  EXPECT_EQ(block->ServosOn, 3);
  block->StopContinue = 1;
  // O2 presets Y, but its value travels in the X end field.
  Post({.group = 'O', .number = 2, .x = 12.5});
  ASSERT_TRUE(RunUntilIdle(1000)) << "the preset is not held behind the reset";
  EXPECT_NEAR(Y(), 12.5, 1e-6);
  EXPECT_EQ(block->ServosOn, 3) << "the servos stay reset until a move";
  // The Y end equals the preset, so X alone travels. It is this move that takes the servos out of
  // their reset state.
  Post({.group = 'G', .number = 1, .x = 1, .y = 12.5, .feed = 1000});
  ASSERT_TRUE(RunUntilIdle(1000));
  EXPECT_NEAR(X(), 1, 1e-3);
  EXPECT_EQ(block->ServosOn, 1);
}

TEST_F(SlaveEmulatorTest, M1WaitsUntilTheHostClearsTheServoIndex) {
  // The emulator shows the command's index in ServoIdxNow and holds M1 until the host writes 0
  // there. An index of 0 would end at once, so the test needs another value.
  Post({.group = 'M', .number = 1, .servoIndex = 7});
  Tick(3);
  EXPECT_EQ(block->ServoIdxNow, 7);
  EXPECT_EQ(block->CommandPresent, 1);
  block->ServoIdxNow = 0;
  Tick();
  EXPECT_EQ(block->CommandPresent, 0);
}

TEST_F(SlaveEmulatorTest, G5EndsWhenTheNextCommandIsTaken) {
  Post({.group = 'G', .number = 5});
  Tick(3);
  EXPECT_EQ(block->G5ACTIVE, 1);
  EXPECT_EQ(block->CommandPresent, 1);
  // G5 has no end of its own; taking the next command from the mailbox is what finishes it. That
  // command starts a tick later, so for one tick nothing is current although work is waiting.
  Post({.group = 'G', .number = 4, .feed = 100});
  Tick();
  EXPECT_EQ(block->G5ACTIVE, 0);
  EXPECT_EQ(block->CommandPresent, 0) << "G5 ends on the tick that takes the next command";
  Tick();
  EXPECT_EQ(block->CommandPresent, 1) << "the dwell becomes current on the following tick";
}

TEST_F(SlaveEmulatorTest, BacklashQueriesAndPresets) {
  struct Case {
    int number;
    LONG backlash;
  };
  for (const Case& c : {Case{17, 3026}, Case{18, 4539}, Case{19, 6052}}) {
    Post({'Q', c.number});
    Tick();
    EXPECT_EQ(block->BacklashValue, c.backlash) << "Q" << c.number;
  }
  // The start's presets have already set these flags, so they are cleared to show that O2 sets
  // them again, for the three axes and not just for Y.
  block->XAbsNew = 0;
  block->YAbsNew = 0;
  block->ZAbsNew = 0;
  Post({.group = 'O', .number = 2, .x = 12.5});
  Tick();
  EXPECT_EQ(block->YAbs, 80000);
  EXPECT_EQ(block->XAbsNew, 1);
  EXPECT_EQ(block->YAbsNew, 1);
  EXPECT_EQ(block->ZAbsNew, 1);

  block->StopContinue = 1;
  // The preset has to reach the position that moves start from, not just the read-out. Otherwise
  // this move would also travel 12.5 mm in Y.
  Post({.group = 'G', .number = 1, .x = 1, .y = 12.5, .feed = 1000});
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_NEAR(X(), 1, 1e-3) << "the next move starts from the preset";
}

// After Q5 a preset changes the position shown, not the one the emulator adds its steps to. X
// shows 3 mm until the next advance writes the inner position, still 0, back into the block.
TEST_F(SlaveEmulatorTest, PresetWithoutPositionLockLastsUntilTheAxesAdvance) {
  Post({.group = 'Q', .number = 5});
  Tick();
  Post({.group = 'O', .number = 1, .x = 3});
  Tick();
  EXPECT_EQ(block->XAbs, 3 * 6400);
  block->StopContinue = 1;
  // Mask 2 keeps X out of the move, so the 0 that X shows afterwards cannot come from the
  // command's X end.
  Post({.group = 'G', .number = 1, .y = 1, .feed = 1000, .mask = 2});
  Tick();
  EXPECT_EQ(block->XAbs, 0) << "the integrated position, left alone by the preset, shows again";
}

TEST_F(SlaveEmulatorTest, KeptLogNotesEachEndedCommandWithItsIndexAndEndPoint) {
  block->StopContinue = 1;
  Post({.group = 'G', .number = 0, .x = 4, .servoIndex = 2});
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(emulator.TakeLog().empty()) << "nothing is noted before the log is kept";

  emulator.KeepLog(true);
  Post({.group = 'G', .number = 0, .x = 10, .servoIndex = 3});
  ASSERT_TRUE(RunUntilIdle());
  Post({.group = 'G', .number = 3, .x = 0, .y = 10, .feed = 1000, .servoIndex = 4});
  ASSERT_TRUE(RunUntilIdle());
  // A dwell has no end point of its own, so its note must hold where the axes stand, the end of
  // the arc before it.
  Post({.group = 'G', .number = 4, .feed = 5, .servoIndex = 4});
  ASSERT_TRUE(RunUntilIdle());
  const std::vector<EmulatedCommand> log = emulator.TakeLog();
  ASSERT_EQ(log.size(), 3u);
  const struct {
    char group;
    int number;
    unsigned servoIndex;
    double x, y;
  } expected[] = {{'G', 0, 3, 10, 0}, {'G', 3, 4, 0, 10}, {'G', 4, 4, 0, 10}};
  // The notes come in the order the commands ended. Two of them carry index 4, so the index alone
  // does not identify a command.
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].group, expected[i].group) << i;
    EXPECT_EQ(log[i].number, expected[i].number) << i;
    EXPECT_EQ(log[i].servoIndex, expected[i].servoIndex) << i;
    EXPECT_NEAR(log[i].end[0], expected[i].x, 1e-3) << i << ": the note holds where the command ended";
    EXPECT_NEAR(log[i].end[1], expected[i].y, 1e-3) << i;
  }
  EXPECT_TRUE(emulator.TakeLog().empty()) << "what was taken is gone";

  Post({.group = 'G', .number = 0, .x = 1, .servoIndex = 5});
  ASSERT_TRUE(RunUntilIdle());
  // A note for the last move is waiting here. It has to go with the switch, or a later reader
  // would get a command from an earlier stretch of logging.
  emulator.KeepLog(false);
  EXPECT_TRUE(emulator.TakeLog().empty()) << "turning the log off drops its notes";
}

}  // namespace
