#include "tests/support/SlaveFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

class SlaveSequencesTest : public SlaveFixture {
 protected:
  void SetUp() override {
    SlaveFixture::SetUp();
    host.logging = false;
  }

  // The board stands still at a point, out of work (its cached position, as the status poll would have
  // left it).
  void RegistersAt(double x, double y, double z) {
    block->XAbs = CSlave::MMToCounts(x);
    block->YAbs = CSlave::MMToCounts(y);
    block->ZAbs = CSlave::MMToCounts(z);
    block->XAbsNew = 1;
    block->CommandPresent = 0;
    block->Thru = 1;
    CSlaveStatus status;
    slave.PollStatus(status);
  }

  // The board was moved to a point by hand and stands still there.
  void StandAt(double x, double y, double z) {
    RegistersAt(x, y, z);
    slave.ForgetCommandedPosition();
  }

  // The board is busy with a move to a point: rapids then start from the last command sent.
  void BusyAt(double x, double y, double z) {
    slave.LinearMove(x, y, z);
    block->CommandPresent = 1;
    Taken();
    taken.clear();
  }

  std::string Moves() {
    std::string text;
    for (const TakenCommand& c : Taken()) {
      if (!text.empty()) text += ' ';
      text += std::string(1, c.group) + std::to_string(c.number);
      if (c.group == 'G' && (c.number == 0 || c.number == 1)) {
        text += "/" + std::to_string(c.mask) + " z" + Short(c.z);
      }
    }
    return text;
  }

  static std::string Short(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", std::round(v * 1000) / 1000);
    return buffer;
  }
};

TEST_F(SlaveSequencesTest, RapidOrderAndTheAlreadyThereFilter) {
  struct Case {
    const char* name;
    double from[3];
    double to[3];
    int fixture;
    const char* moves;
  };
  const Case cases[] = {
      {"rising goes Z first", {0, 0, 0}, {5, 5, 10}, 0, "G0/4 z10 G0/3 z10"},
      {"falling goes XY at the old Z first", {0, 0, 10}, {5, 5, 0}, 0, "G0/3 z10 G0/4 z0"},
      {"Z only", {5, 5, 10}, {5, 5, 0}, 0, "G0/4 z0"},
      {"already there", {5, 5, 0}, {5, 5, 0}, 0, ""},
      {"same target under another fixture", {5, 5, 0}, {5, 5, 0}, 1, "G0/3 z-2 G0/4 z-2"},
  };
  host.fixtures[1][0] = 1;
  host.fixtures[1][2] = -2;
  for (const Case& c : cases) {
    taken.clear();
    slave.CancelFixture();
    if (c.fixture) slave.SelectFixture(c.fixture);
    StandAt(c.from[0], c.from[1], c.from[2]);
    slave.RapidMove(c.to[0], c.to[1], c.to[2]);
    EXPECT_EQ(Moves(), c.moves) << c.name;
  }
}

// The host's moves on a board whose status the host polls late: the board takes and runs commands only
// while the host waits, and between waits it stands in one of the states a busy host can catch it in.
class LaggingPollTest : public SlaveSequencesTest {
 protected:
  enum class Lag { NotTaken, TakenNotStarted, Running, PollCaughtUp };

  void SetUp() override {
    SlaveSequencesTest::SetUp();
    clock.onSleep = [this] { RunEverything(); };
  }

  // Where the board's targets stand after every move taken so far, from a start point.
  std::vector<std::string> Path() {
    std::vector<std::string> path;
    double at[3] = {start[0], start[1], start[2]};
    for (const TakenCommand& c : Taken()) {
      if (c.group != 'G' || (c.number != 0 && c.number != 1)) continue;
      const int mask = (c.mask & 7) == 0 ? 7 : c.mask & 7;
      const double to[3] = {c.x, c.y, c.z};
      for (int axis = 0; axis < 3; ++axis) {
        if (mask & (1 << axis)) at[axis] = to[axis];
      }
      path.push_back("G" + std::to_string(c.number) + " end " + Short(at[0]) + " " + Short(at[1]) + " " +
                     Short(at[2]));
    }
    end[0] = at[0], end[1] = at[1], end[2] = at[2];
    return path;
  }

  // The board takes what is posted and runs it to its end; the registers show the end.
  void RunEverything() {
    TakePosted();
    Path();
    block->XAbs = CSlave::MMToCounts(end[0]);
    block->YAbs = CSlave::MMToCounts(end[1]);
    block->ZAbs = CSlave::MMToCounts(end[2]);
    block->XAbsNew = block->YAbsNew = block->ZAbsNew = 1;
    block->CommandPresent = 0;
    block->Thru = 1;
  }

  // Where the host finds the board right after it handed over a command.
  void Hold(Lag lag) {
    switch (lag) {
      case Lag::NotTaken:
        break;
      case Lag::TakenNotStarted:
        TakePosted();
        block->CommandPresent = 0;
        block->Thru = 0;
        break;
      case Lag::Running:
        TakePosted();
        block->CommandPresent = 1;
        block->Thru = 0;
        break;
      case Lag::PollCaughtUp: {
        RunEverything();
        CSlaveStatus status;
        slave.PollStatus(status);
        break;
      }
    }
  }

  double start[3] = {0, 0, 0};
  double end[3] = {0, 0, 0};
};

TEST_F(LaggingPollTest, RapidsStartFromTheEndOfTheLastCommandSent) {
  using Step = std::function<void(CSlave&)>;
  struct Case {
    const char* name;
    double start[3];
    std::vector<Step> steps;
    std::vector<std::string> path;
  };
  // The run thread's moves: to the tool-change position (0, 0, 50) before and after the program.
  const Step home = [](CSlave& s) { s.MoveToToolChangePosition(); };
  const std::vector<Step> program = {home, [](CSlave& s) { s.RapidMove(0, 0, 0); },
                                     [](CSlave& s) { s.LinearMove(100, 0, 0); }, home};
  std::vector<Step> twice = program;
  twice.insert(twice.end(), program.begin(), program.end());
  const Case cases[] = {
      {"G0 X0 Y0 / G1 X100 run twice",
       {0, 0, 0},
       twice,
       {"G0 end 0 0 50", "G0 end 0 0 0", "G1 end 100 0 0", "G0 end 100 0 50", "G0 end 0 0 50",
        "G0 end 0 0 0", "G1 end 100 0 0", "G0 end 100 0 50", "G0 end 0 0 50"}},
      {"a rapid up out of a cut goes Z first",
       {0, 0, 5},
       {[](CSlave& s) { s.LinearMove(0, 0, -1); }, [](CSlave& s) { s.LinearMove(10, 0, -1); },
        [](CSlave& s) { s.RapidMove(20, 10, 2); }},
       {"G1 end 0 0 -1", "G1 end 10 0 -1", "G0 end 10 0 2", "G0 end 20 10 2"}},
      {"a drilling cycle started below its R rises first",
       {0, 0, 5},
       {[](CSlave& s) { s.LinearMove(0, 0, -1); },
        [](CSlave& s) { s.CycleG81({.xe = 10, .ye = 10, .ze = -5, .r = 2, .zr = 5}); }},
       {"G1 end 0 0 -1", "G0 end 0 0 2", "G0 end 10 10 2", "G1 end 10 10 -5", "G0 end 10 10 5"}},
  };
  host.reference[2] = 50;
  for (const Lag lag : {Lag::NotTaken, Lag::TakenNotStarted, Lag::Running, Lag::PollCaughtUp}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", lag " + std::to_string(static_cast<int>(lag)));
      std::copy(c.start, c.start + 3, start);
      taken.clear();
      StandAt(c.start[0], c.start[1], c.start[2]);
      for (const Step& step : c.steps) {
        step(slave);
        Hold(lag);
      }
      EXPECT_EQ(Path(), c.path);
    }
  }
}

// The run goes on from the tool-change position only once the board is there: right after the last move
// is handed over, the board may have run out of work without having taken it.
TEST_F(LaggingPollTest, TheMoveToTheToolChangePositionEndsOnceTheBoardIsThere) {
  struct Case {
    const char* name;
    double from[3];
    const char* moves;
  };
  const Case cases[] = {
      {"straight up", {0, 0, 0}, "G0/4 z50"},
      {"up, then across", {10, 10, 0}, "G0/4 z50 G0/3 z50"},
  };
  host.reference[2] = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandAt(c.from[0], c.from[1], c.from[2]);
    taken.clear();
    // The board takes a command three polls after it is posted and runs it for one.
    int untakenPolls = 0;
    clock.onSleep = [&] {
      if (block->Proceed == 1 && ++untakenPolls >= 3) {
        TakePosted();
        untakenPolls = 0;
        block->CommandPresent = 1;
        block->Thru = 0;
      } else if (block->CommandPresent != 0) {
        block->CommandPresent = 0;
        block->Thru = 1;
      }
    };
    EXPECT_EQ(slave.MoveToToolChangePosition(), 0);
    EXPECT_EQ(block->Proceed, 0) << "the board has not taken the last move";
    EXPECT_EQ(block->CommandPresent, 0) << "the board still runs the last move";
    EXPECT_EQ(Moves(), c.moves);
  }
}

// A board that never takes the move does not hold the host for ever.
TEST_F(LaggingPollTest, TheWaitForABoardThatNeverTakesTheMoveEnds) {
  struct Case {
    const char* name;
    std::function<void()> atTenthPoll;
    bool giveUp;
    DWORD leastMs;  // of the test clock
  };
  bool giveUp = false;
  const Case cases[] = {
      {"on a stop request", [&] { host.stopRequested = true; }, false, 0},
      {"when the caller gives up", [&] { giveUp = true; }, true, 0},
      {"when the board's time counter stands still", [] {}, false, CSlave::kProceedTimeoutMs},
      {"on the board's abort", [&] { block->MAbortFromServo = 1; }, false, 0},
  };
  host.reference[2] = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandAt(0, 0, 0);
    host.stopRequested = giveUp = false;
    block->MAbortFromServo = 0;
    int polls = 0;
    clock.onSleep = [&] {
      if (++polls == 10) c.atTenthPoll();
    };
    const DWORD start = clock.now;
    if (c.giveUp) {
      slave.LinearMove(0, 0, 40);
      slave.WaitUntilBoardIdle([&] { return giveUp; });
    } else {
      slave.MoveToToolChangePosition();
    }
    EXPECT_GE(polls, 10) << "it returned before the board took the move";
    EXPECT_GE(clock.now - start, c.leastMs);
    EXPECT_LT(polls, 20000) << "it went on polling after the wait should have ended";
    block->Proceed = 0;
  }
}

// A tool change between two commands: the board stands where the last command put it, whatever the new
// tool's offset makes of that point in program numbers.
TEST_F(LaggingPollTest, ANewToolOffsetMovesTheRapidsEnd) {
  StandAt(0, 0, 20);
  slave.LinearMove(0, 0, 10);
  Hold(Lag::TakenNotStarted);
  slave.SetZOffset(5);
  taken.clear();
  slave.RapidMove(5, 5, 14);
  EXPECT_EQ(Moves(), "G0/4 z19 G0/3 z19") << "up from 10 to 14 + 5 first, then across";
  Hold(Lag::TakenNotStarted);
  slave.SetZOffset(0);
  taken.clear();
  slave.RapidMove(5, 5, 14);
  EXPECT_EQ(Moves(), "G0/4 z14") << "the shorter tool comes down by the difference";
}

// After the axes moved without a command, the next rapid waits until the board has run what it was
// given, then starts from where it stands: also while the board shows its queue empty, as it does when
// the jog is the last command it was given.
TEST_F(LaggingPollTest, AfterAJogTheRapidStartsWhereTheBoardStopped) {
  struct Case {
    const char* name;
    BYTE thruWhileJogging;
  };
  const Case cases[] = {
      {"work queued behind the jog", 0},
      {"the jog is the board's last command", 1},
  };
  int waits = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clock.onSleep = [this] { TakePosted(); };
    block->InstStopAndClear = 0;
    StandAt(0, 0, 0);
    slave.LinearMove(0, 0, -2);
    TakePosted();
    block->CommandPresent = 1;
    block->Thru = c.thruWhileJogging;
    slave.JogTo(0, 20000);
    TakePosted();
    // The operator lets go of the jog key at X30; the board still runs the jog until it stops.
    waits = 0;
    clock.onSleep = [&] {
      TakePosted();
      if (++waits < 5) return;
      block->XAbs = CSlave::MMToCounts(30);
      block->ZAbs = CSlave::MMToCounts(-2);
      block->CommandPresent = 0;
      block->Thru = 1;
    };
    slave.JogInstantStop();
    taken.clear();
    slave.RapidMove(0, 0, 5);
    EXPECT_GE(waits, 5) << "the rapid waited for the board to stand";
    EXPECT_EQ(Moves(), "G0/4 z5 G0/3 z5");
    ASSERT_EQ(Taken().size(), 2u);
    EXPECT_EQ(Taken()[0].x, 30) << "Z goes up where the jog left X";
  }
}

// The axes moved, or count from another number, without a command of the host that says where: the
// next rapid starts from where the board then stands, not from the end of the last command sent.
TEST_F(SlaveSequencesTest, TheRapidAfterTheAxesMovedWithoutACommandStartsWhereTheBoardStands) {
  using Step = std::function<void(CSlave&)>;
  struct Case {
    const char* name;
    double commanded[3];  // the end of the last command, where the board then stood
    Step outside;
    double standsAt[3];  // the board's registers after it
    double to[3];        // the rapid
    const char* moves;
  };
  const Case cases[] = {
      {"the handwheels turned on, X wound to 30", {0, 0, 0}, [](CSlave& s) { s.HandwheelsOn(); }, {30, 0, 0},
       {0, 0, 5}, "G0/4 z5 G0/3 z5"},
      {"the handwheels enabled from a screen, X wound to 30", {0, 0, 0}, [](CSlave& s) { s.EnableHandwheels(100); },
       {30, 0, 0}, {0, 0, 5}, "G0/4 z5 G0/3 z5"},
      {"a spindle speed set while the handwheels are on turns them on again, X wound to 30", {0, 0, 0},
       [this](CSlave& s) {
         block->G5ACTIVE = 1;
         s.SetSpindleSpeedAndType(500, 0);
       },
       {30, 0, 0}, {0, 0, 5}, "G0/4 z5 G0/3 z5"},
      {"X preset to 0 where the tool stands at X50", {50, 0, 0}, [](CSlave& s) { s.PresetAxis(0, 0); }, {0, 0, 0},
       {50, 0, 0}, "G0/3 z0"},
      {"Y preset by its O code to 0 where the tool stands at Y50", {0, 50, 0}, [](CSlave& s) { s.SendOCode(2); },
       {0, 0, 0}, {0, 50, 0}, "G0/3 z0"},
  };
  host.handwheels = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    block->G5ACTIVE = 0;
    StandAt(c.commanded[0], c.commanded[1], c.commanded[2]);
    slave.LinearMove(c.commanded[0], c.commanded[1], c.commanded[2]);
    c.outside(slave);
    RegistersAt(c.standsAt[0], c.standsAt[1], c.standsAt[2]);
    TakePosted();
    taken.clear();
    slave.RapidMove(c.to[0], c.to[1], c.to[2]);
    EXPECT_EQ(Moves(), c.moves);
  }
}

TEST_F(SlaveSequencesTest, DiscardedRapidIsLoggedWithItsSource) {
  host.logging = true;
  StandAt(1, 2, 3);
  slave.RapidMove(1, 2, 3);
  ASSERT_FALSE(host.lines.empty());
  EXPECT_EQ(host.lines.back(),
            "Discarded G0 because we are already at 1.000000, 2.000000, 3.000000\n"
            "And Fixture Offsets are 0.000000, 0.000000, 0.000000\n"
            "Location Source: Slave Registers ( the Slave is stopped ).\n");
}

TEST_F(SlaveSequencesTest, DrillCyclesExpandIntoMoves) {
  struct Case {
    const char* name;
    int code;
    SlaveCycleRecord cycle;
    const char* moves;
  };
  const Case cases[] = {
      {"G81 with l = 2 drills three times", 81, {.xe = 1, .ye = 1, .ze = -5, .r = 1, .zr = 2, .l = 2},
       "G0/3 z10 G0/4 z1 G1/7 z-5 G0/4 z2 G0/4 z1 G1/7 z-5 G0/4 z2 G0/4 z1 G1/7 z-5 G0/4 z2"},
      {"G81 with l = -1 does nothing", 81, {.xe = 1, .ye = 1, .ze = -5, .r = 1, .zr = 2, .l = -1}, ""},
      {"G82 dwells at the bottom", 82, {.xe = 1, .ye = 1, .ze = -5, .r = 1, .zr = 2, .p = 30},
       "G0/3 z10 G0/4 z1 G1/7 z-5 G4 G0/4 z2"},
      {"G85 feeds out", 85, {.xe = 1, .ye = 1, .ze = -5, .r = 1, .zr = 2},
       "G0/3 z10 G0/4 z1 G1/7 z-5 G1/7 z1 G0/4 z2"},
      {"G84 taps with its O codes", 84, {.xe = 1, .ye = 1, .ze = -5, .r = 1, .zr = 2},
       "O19 G0/3 z10 G0/4 z1 O21 G1/7 z-5 O20 G1/7 z1 O20 O22 G0/4 z2"},
      {"G83 fixed pecks", 83, {.xe = 1, .ye = 1, .ze = -5, .r = 0, .zr = 2, .q = 2},
       "G0/3 z10 G0/4 z0 G1/7 z-2 G0/4 z0 G0/4 z-1.492 G1/7 z-4 G0/4 z0 G0/4 z-3.492 G1/7 z-5 G0/4 z2"},
      {"G83 pecks from i, j and k", 83, {.xe = 1, .ye = 1, .ze = -4, .r = 0, .zr = 2, .i = 2, .j = 1, .k = 0.5},
       "G0/3 z10 G0/4 z0 G1/7 z-2 G0/4 z0 G0/4 z-1.492 G1/7 z-3 G0/4 z0 G0/4 z-2.492 G1/7 z-4 G0/4 z0 "
       "G0/4 z-3.492 G1/7 z-4 G0/4 z2"},
      {"G83 with a zero peck step still ends", 83, {.xe = 1, .ye = 1, .ze = -4, .r = 0, .zr = 2, .i = 1, .j = 0},
       "G0/3 z10 G0/4 z0 G1/7 z-1 G0/4 z0 G0/4 z-0.492 G1/7 z-4 G0/4 z2"},
  };
  for (const Case& c : cases) {
    BusyAt(0, 0, 10);
    switch (c.code) {
      case 81: slave.CycleG81(c.cycle); break;
      case 82: slave.CycleG82(c.cycle); break;
      case 83: slave.CycleG83(c.cycle); break;
      case 84: slave.CycleG84(c.cycle); break;
      case 85: slave.CycleG85(c.cycle); break;
    }
    EXPECT_EQ(Moves(), c.moves) << c.name;
  }
}

TEST_F(SlaveSequencesTest, AbortStopsACycleBetweenRepetitions) {
  BusyAt(0, 0, 10);
  slave.ServoAbort();
  slave.CycleG81({.xe = 1, .ye = 1, .ze = -5, .r = 1, .zr = 2, .l = 3});
  EXPECT_EQ(Moves(), "");
  slave.ServoGo();
  BusyAt(0, 0, 10);
  slave.CycleG81({.xe = 1, .ye = 1, .ze = -5, .r = 1, .zr = 2});
  EXPECT_EQ(Moves(), "G0/3 z10 G0/4 z1 G1/7 z-5 G0/4 z2");
}

TEST_F(SlaveSequencesTest, HelixChordsEndExactlyAtItsEndPoint) {
  struct Case {
    const char* name;
    SlaveHelixRecord helix;
    std::size_t leastSegments;
  };
  const Case cases[] = {
      {"one turn counter-clockwise", {.x = 10, .y = 0, .z = -2, .xc = 0, .yc = 0, .zc = 0, .revs = 1, .code = 7}, 50},
      {"half turn clockwise", {.x = 0, .y = 5, .z = -1, .xc = 0, .yc = 0, .zc = 0, .revs = 0.5, .code = 6}, 10},
      {"tiny radius", {.x = 0.001, .y = 0, .z = -1, .xc = 0, .yc = 0, .zc = 0, .revs = 0.1, .code = 7}, 1},
      {"radius 0 goes straight down", {.x = 0, .y = 0, .z = -3, .xc = 0, .yc = 0, .zc = 0, .revs = 3, .code = 7}, 3},
      {"no turns", {.x = 4, .y = 0, .z = -3, .xc = 0, .yc = 0, .zc = 0, .revs = 0, .code = 7}, 1},
  };
  for (const Case& c : cases) {
    taken.clear();
    slave.Helix(c.helix);
    const auto& segments = Taken();
    ASSERT_GE(segments.size(), c.leastSegments) << c.name;
    const double radius = std::hypot(c.helix.x - c.helix.xc, c.helix.y - c.helix.yc);
    double previousZ = c.helix.zc;
    for (const TakenCommand& s : segments) {
      EXPECT_EQ(s.group, 'G') << c.name;
      EXPECT_EQ(s.number, 1) << c.name;
      EXPECT_NEAR(std::hypot(s.x - c.helix.xc, s.y - c.helix.yc), radius, 0.001) << c.name;
      EXPECT_LE(s.z, previousZ + 1e-9) << c.name << ": Z goes one way";
      previousZ = s.z;
    }
    EXPECT_NEAR(segments.back().x, c.helix.x, 1e-3) << c.name;
    EXPECT_NEAR(segments.back().y, c.helix.y, 1e-3) << c.name;
    EXPECT_NEAR(segments.back().z, c.helix.z, 1e-3) << c.name;
  }
}

TEST_F(SlaveSequencesTest, HelixTurnsTheWayItsCodeSays) {
  slave.Helix({.x = 10, .y = 0, .z = -1, .xc = 0, .yc = 0, .zc = 0, .revs = 1, .code = 7});
  EXPECT_GT(Taken().front().y, 0) << "counter-clockwise ends coming up from below the X axis: first chord above";
  taken.clear();
  slave.Helix({.x = 10, .y = 0, .z = -1, .xc = 0, .yc = 0, .zc = 0, .revs = 1, .code = 6});
  EXPECT_LT(Taken().front().y, 0);
}

TEST_F(SlaveSequencesTest, ToolChangeMovesToTheReferenceAndStops) {
  host.reference[0] = 0;
  host.reference[1] = 0;
  host.reference[2] = 50;
  StandAt(10, 10, 0);
  double position[3] = {1, 2, 3};
  EXPECT_EQ(slave.ToolChange(5, position), 0);
  EXPECT_EQ(Moves(), "G0/4 z50 G0/3 z50 M0 M1 M1 M1 M1");
  EXPECT_EQ(position[2], 50);
  EXPECT_EQ(host.currentTool, 5);
  CRunEventData event;
  ASSERT_TRUE(slave.PopEventData(event));
  EXPECT_EQ(event.Cells[CRunEventData::eEventType].Value, 43);
  EXPECT_STREQ(event.Name.GetText(), "Tool 5");

  host.referenceSet = false;
  taken.clear();
  EXPECT_EQ(slave.ToolChange(6, position), 9106);
  EXPECT_EQ(Moves(), "");
}

TEST_F(SlaveSequencesTest, ToolChangeRisesFromWhereTheBoardStandsNow) {
  // The last poll saw the tool above the part; the cut that followed ended at depth before the next poll.
  host.reference[0] = 0;
  host.reference[1] = 0;
  host.reference[2] = 0;
  StandAt(40, 10, 5);
  block->XAbs = CSlave::MMToCounts(40);
  block->YAbs = CSlave::MMToCounts(30);
  block->ZAbs = CSlave::MMToCounts(-1);
  block->XAbsNew = block->YAbsNew = block->ZAbsNew = 1;
  double position[3] = {0, 0, 0};
  EXPECT_EQ(slave.ToolChange(2, position), 0);
  EXPECT_EQ(Moves(), "G0/4 z0 G0/3 z0 M0 M1 M1 M1 M1") << "up out of the cut first, then across";
}

}  // namespace
