// The DRO screens that move the machine by themselves: power feed, return to zero and the lathe's
// cuts; and the stonewall values. Emulator ticks measure the machine's time.

#include "tests/screens/dro/gui/DroTest.h"
#include "tests/support/BoxKeys.h"

#include <cmath>

namespace {

using qen::test::DroTest;
using qen::test::KeyTyper;

constexpr int PowerFeedRow = 22, ReturnRow = 26, StonewallRow = 24;

// Moves here run on emulator ticks: Run advances by a given number of them, and RunToEnd gives the
// ticks a move took, with a negative result failing the test.
class DroMovesTest : public DroTest {
 protected:
  // Types a distance for the axis and ends it with INC SET, as the power feed wants.
  static void Distance(int axisKey, const std::string& typed) {
    Press(axisKey);
    Type(typed);
    Press(IncSet);
  }

  // Turns the limit check on as well as setting the values, and it stays on after the call, so the
  // tests that use it switch it off again at the end of the case. Z has a single, lower limit.
  static void SetLimits(double x1, double x2, double y1, double y2, double z) {
    SysStat& status = GetSysStat();
    status.SetReference(SysStat::LimitX1, x1);
    status.SetReference(SysStat::LimitX2, x2);
    status.SetReference(SysStat::LimitY1, y1);
    status.SetReference(SysStat::LimitY2, y2);
    status.SetReference(SysStat::LimitZ, z);
    status.SetLatheLimitsOn(true);
  }

  // The text of the error box shown while the action runs; the box is closed with Esc.
  static std::string BoxDuring(const std::function<void()>& action) {
    std::string text;
    {
      // The typer watches for the box while the action runs, and its callback writes into text.
      // The inner block destroys the typer before text is returned.
      KeyTyper typer([] { return CErrorMessage::GetShownBox() != nullptr; }, {{WM_KEYDOWN, Esc}}, [&text] {
        char buffer[512] = {};
        GetWindowText(CErrorMessage::GetShownBox(), buffer, sizeof buffer);
        text = buffer;
      });
      action();
    }
    return text;
  }
};

TEST_F(DroMovesTest, PowerFeedMovesTheDistanceAtTheRateInMachineTime) {
  struct Case {
    const char* name;
    int model;
    int rateSteps;
    std::string x, z;
    // An empty z means no Z distance is typed.
    double boardX, boardZ;  // where the board ends, its Z on its third axis (mill) or second (lathe)
    double rate;            // mm/min
  };
  // Typed distances are in mm while the rates step in inches: 10 in/min times 25.4 is 254 mm/min,
  // and 15 gives 381. On the lathe a typed X of 10 is a diameter, so the board travels only 5.
  const Case cases[] = {
      {"mill at the first rate, 10 in/min", Mill, 0, "10", "", 10, 0, 254.0},
      {"mill one rate up, 15 in/min", Mill, 1, "-6", "-3", -6, -3, 381.0},
      {"lathe X is a diameter", Lathe, 0, "10", "", 5, 0, 254.0},
  };
  for (const Case& c : cases) {
    OpenDro(c.model);
    Press(F2);
    ASSERT_EQ(MainScreenTable.GetCurrent(), PowerFeedRow) << c.name;
    // Each press is expected to raise the rate index by one from kStartRate.
    for (int i = 0; i < c.rateSteps; ++i) Press(120);
    const Dro_PowerFeedScreen& screen =
        c.model == Lathe ? static_cast<const Dro_PowerFeedScreen&>(Dro_PowerFeed_Lathe) : Dro_PowerFeed;
    EXPECT_EQ(screen.GetRateIndex(), Dro_PowerFeedScreen::kStartRate + c.rateSteps) << c.name;
    EXPECT_NEAR(GetSysStat().GetFeedRate(), c.rate, 1.0) << c.name;
    Distance('X', c.x);
    if (!c.z.empty()) Distance('Z', c.z);
    EXPECT_NE(Popup().find(c.x), std::string::npos) << c.name << ": " << Popup();
    Press(Go);
    const int ticks = RunToEnd();
    ASSERT_GE(ticks, 0) << c.name;
    const Point p = Board();
    EXPECT_NEAR(p.x, c.boardX, 1e-3) << c.name;
    EXPECT_NEAR(c.model == Lathe ? p.y : p.z, c.boardZ, 1e-3) << c.name;
    // The longest axis decides the time: its length at the rate, within a few ticks.
    const double length = std::hypot(c.boardX, c.boardZ);
    // The expected time follows the straight path over both axes: for -6 and -3 that is 6.708 mm,
    // which at 381 mm/min takes about 0.0176 minutes. The lathe's 5 mm at 254 take half as long as
    // the mill's 10.
    EXPECT_NEAR(ticks * kTickMinutes, length / c.rate, 5 * kTickMinutes) << c.name;
    Press(Esc);
  }
}

TEST_F(DroMovesTest, PowerFeedStopsOnStopAndGoesOnWithGo) {
  OpenDro(Mill);
  Press(F2);
  Distance('X', "10");
  Press(Go);
  Run(100);
  Press(Stop);
  Settle();
  const double stoppedAt = Board().x;
  // These bounds prove that STOP landed in mid-move; at either end of the travel the resume below
  // would show nothing.
  EXPECT_GT(stoppedAt, 0.5);
  EXPECT_LT(stoppedAt, 9.5);
  Run(2000);
  EXPECT_NEAR(Board().x, stoppedAt, 1e-9);
  // GO without new distances resumes the same move.
  Press(Go);
  ASSERT_GE(RunToEnd(), 0);
  // The end is 10 from the start, not 10 from where it stopped, so GO ran only the remainder.
  EXPECT_NEAR(Board().x, 10, 1e-3);
}

TEST_F(DroMovesTest, MovesBeyondTheSoftLimitsAreRefused) {
  struct Case {
    const char* name;
    int model;
    int screenKey;
    std::string axisKeys;
    std::string typed;
    std::string message;
  };
  // Each distance starts from 0 and ends outside one limit only: 30 is past 25, -60 past -50 and
  // -120 past -100.
  const Case cases[] = {
      {"mill power feed past X", Mill, F2, "X", "30", "9731"},
      {"mill power feed past Y", Mill, F2, "Y", "-60", "9732"},
      {"mill power feed below the Z limit", Mill, F2, "Z", "-120", "9733"},
  };
  for (const Case& c : cases) {
    OpenDro(c.model);
    SetLimits(-50, 25, -50, 50, -100);
    Press(c.screenKey);
    Distance(c.axisKeys[0], c.typed);
    const std::string box = BoxDuring([] { Press(Go); });
    EXPECT_NE(box.find(c.message), std::string::npos) << c.name << ": " << box;
    EXPECT_NE(box.find("OUT OF LIMITS"), std::string::npos) << c.name << ": " << box;
    // The tick count is ignored because no move should start; the run gives a wrongly started one
    // time to show in the position.
    RunToEnd(5000);
    const Point p = Board();
    EXPECT_NEAR(p.x, 0, 1e-9) << c.name;
    EXPECT_NEAR(p.y, 0, 1e-9) << c.name;
    EXPECT_NEAR(p.z, 0, 1e-9) << c.name;
    GetSysStat().SetLatheLimitsOn(false);
    Press(Esc);
  }
}

TEST_F(DroMovesTest, ReturnToZeroRapidsHomeAndStopsOnStop) {
  OpenDro(Mill);
  SysStat& status = GetSysStat();
  status.SetReference(SysStat::RefZ, 20);
  status.SetReferenceSet(true);
  MoveBoardTo(40, -30, -5);
  Press(F6);
  ASSERT_EQ(MainScreenTable.GetCurrent(), ReturnRow);
  Press(Go);
  Run(20);
  Press(Stop);
  Settle();
  const Point stopped = Board();
  Run(2000);
  const Point still = Board();
  EXPECT_NEAR(still.x, stopped.x, 1e-9);
  // X started at 40, so this shows STOP came before the axis reached home.
  EXPECT_GT(still.x, 0.5);
  Press(Go);
  ASSERT_GE(RunToEnd(), 0);
  const Point home = Board();
  EXPECT_NEAR(home.x, 0, 1e-3);
  EXPECT_NEAR(home.y, 0, 1e-3);
  // Unlike X and Y, Z does not go to 0: it returns to the reference height of 20 less the Z
  // offset.
  EXPECT_NEAR(home.z, 20 - GetSlave().GetZOffset(), 1e-3);
}

TEST_F(DroMovesTest, ReturnOnATwoAxisMillWithoutReferenceWarnsFirst) {
  OpenDro(TwoAxisMill);
  MoveBoardTo(10, 10, -4);
  Press(F6);
  Press(Go);
  // The first GO only brings up the message, and the axes must stand until the second. Z then
  // keeps its -4, as only X and Y return.
  EXPECT_EQ(Popup(), Text(916));
  Run(500);
  EXPECT_NEAR(Board().x, 10, 1e-9);
  Press(Go);
  ASSERT_GE(RunToEnd(), 0);
  const Point p = Board();
  EXPECT_NEAR(p.x, 0, 1e-3);
  EXPECT_NEAR(p.y, 0, 1e-3);
  EXPECT_NEAR(p.z, -4, 1e-3);
}

TEST_F(DroMovesTest, StonewallStoresTypedValues) {
  struct Case {
    const char* name;
    int model;
    int axisKey;
    std::string typed;
    int index;
    double stored;
  };
  const Case cases[] = {
      {"mill X", Mill, 'X', "25", 0, 25},
      {"mill Z negative", Mill, 'Z', "-12.5", 2, -12.5},
      {"lathe X is a diameter", Lathe, 'X', "100", 0, 50},
  };
  for (const Case& c : cases) {
    // Clearing the stonewall first keeps a value left by an earlier case from passing for the one
    // typed here.
    double zero[3] = {0, 0, 0};
    GetSysStat().SetStonewall(&zero[0], &zero[1], &zero[2]);
    OpenDro(c.model);
    Press(F4);
    ASSERT_EQ(MainScreenTable.GetCurrent(), StonewallRow) << c.name;
    Press(c.axisKey);
    Type(c.typed);
    Press(AbsSet);
    double stored[3];
    GetSysStat().GetStonewall(&stored[0], &stored[1], &stored[2]);
    double noseX = 0, noseZ = 0;
    GetSysStat().GetToolNoseOffset(&noseX, &noseZ, -1);
    const int kind = GetSysStat().GetToolKind(-1);
    // The lathe's X is stored with the tool nose offset added, except for tool kinds 5 and 12. A
    // typed diameter of 100 is thus expected as 50 plus noseX.
    const double nose = c.model == Lathe && c.index == 0 && kind != 5 && kind != 12 ? noseX : 0;
    EXPECT_NEAR(stored[c.index], c.stored + nose, 1e-9) << c.name;
    // The message shows the value as typed, so the lathe's diameter of 100 and not the stored 50.
    EXPECT_NE(Popup().find(c.typed), std::string::npos) << c.name << ": " << Popup();
    Press(Esc);
  }
}

TEST_F(DroMovesTest, LatheCutsEndOnTheirComputedPoints) {
  struct Case {
    const char* name;
    int key;
    std::string typed;
    double x, z;  // where the tool ends from x 10, z 0
  };
  // The sign picks the way X goes, while Z ends at -2 either way. The taper at 45 degrees moves
  // both axes equally: X gets from 10 to its limit at 40 after 30 mm, which leaves Z at -30.
  const Case cases[] = {
      {"radius +2", F2, "2", 12, -2},
      {"radius -2", F2, "-2", 8, -2},
      {"fillet -2", F3, "-2", 8, -2},
      {"fillet +2", F3, "2", 12, -2},
      {"taper 45 degrees stops at the limits", F1, "45", 40, -30},
  };
  for (const Case& c : cases) {
    OpenDro(Lathe);
    MoveBoardTo(10, 0, 0);
    const bool limited = c.key == F1;
    // The 200-inch taper line ends at the soft limits: X diameter 80 (radius 40), Z down to -500.
    if (limited) SetLimits(-200, 80, -500, 500, 0);
    Press(F3);
    // For the fillets this is F3 a second time, now read by the screen the first one opened.
    Press(c.key);
    Type(c.typed);
    Press(AbsSet);
    // The cast is unchecked, so the key above must have led to a lathe cut screen. The entry has
    // to be taken before GO.
    EXPECT_FALSE(static_cast<DroLatheCutScreen*>(MainScreenTable.GetRow(MainScreenTable.GetCurrent()).screen)
                     ->IsEntryPending())
        << c.name;
    Press(Go);
    ASSERT_GE(RunToEnd(), 0) << c.name;
    const Point p = Board();
    EXPECT_NEAR(p.x, c.x, 1e-2) << c.name;
    // On the lathe the board's second axis carries Z, so p.y is compared with the case's z.
    EXPECT_NEAR(p.y, c.z, 1e-2) << c.name;
    GetSysStat().SetLatheLimitsOn(false);
    Press(Esc);
  }
}

}  // namespace
