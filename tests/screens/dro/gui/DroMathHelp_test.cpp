// Math Help from the DRO screens: HELP opens it in place of the main window, and BACK hands the
// operator back to the DRO screen he left, with what he had typed there still waiting.

#include "events/ProgramDoc.h"
#include "screens/mathhelp/MathHelpController.h"
#include "screens/mathhelp/MathHelpWindow.h"
#include "tests/screens/dro/gui/DroTest.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/GuiThreadLook.h"

#include <chrono>
#include <thread>

namespace {

using namespace qen::test::control;

using qen::test::DroTest;

constexpr int Help = 328, Back = 322;
constexpr int MathHelpMenuRow = 1;

class DroMathHelpTest : public DroTest {
 protected:
  // HELP on the current screen; once the Math Help menu stands, BACK. True when Math Help showed its
  // menu in its own window while the main window was out of sight.
  static bool HelpAndBack() {
    ScreenTable& help = GetMathHelpController().Table();
    help.SetCurrent(0);
    CMainWindow& main = GetMainWindow();
    const int x = main.Frame.GetX(), y = main.Frame.GetY();
    bool menuSeen = false, mainAside = false;
    const DWORD gui = GetCurrentThreadId();
    // Math Help and the main window are looked at on the GUI thread, in Math Help's own loop.
    qen::test::GuiThreadLook look;
    std::thread operatorHand([&] {
      // Math Help drains what is queued before its menu stands, so BACK goes once the menu is there.
      menuSeen = look.WaitFor([&] {
        if (help.GetCurrent() != MathHelpMenuRow) return false;
        mainAside = !IsWindowVisible(main.Frame.GetHwnd());
        return true;
      });
      PostThreadMessage(gui, WM_KEYDOWN, Back, 0);
    });
    Press(Help);
    operatorHand.join();
    qen::test::PumpPending();
    EXPECT_EQ(main.Frame.GetX(), x) << "the main window is back where it stood";
    EXPECT_EQ(main.Frame.GetY(), y);
    EXPECT_FALSE(IsWindowVisible(GetMathHelpWindow().Frame.GetHwnd()));
    EXPECT_TRUE(menuSeen) << "Math Help showed its menu";
    EXPECT_TRUE(mainAside) << "the main window was out of sight meanwhile";
    return menuSeen && mainAside;
  }
};

TEST_F(DroMathHelpTest, HelpOpensMathHelpAndBackReturnsToTheDroWithTheEntryWaiting) {
  struct Case {
    const char* name;
    int model;
    int axisKey;
    int boardAxis;
    double board;  // where the preset puts the board's axis
  };
  const Case cases[] = {
      {"mill", Mill, 'X', 0, 12.5},
      {"lathe, X typed as a diameter", Lathe, 'X', 0, 6.25},
  };
  for (const Case& c : cases) {
    OpenDro(c.model);
    Press(c.axisKey);
    Type("12.5");
    EXPECT_TRUE(HelpAndBack()) << c.name;
    EXPECT_EQ(MainScreenTable.GetCurrent(), DroRow) << c.name;
    EXPECT_EQ(Dro.PendingAxis() != 0 || DroLathe.PendingAxis() != 0, true) << c.name << ": the preset still waits";
    EXPECT_EQ(Value(), "12.5") << c.name << ": the typed value is untouched";
    Press(AbsSet);
    Settle();
    const Point p = Board();
    const double at[3] = {p.x, p.y, p.z};
    EXPECT_NEAR(at[c.boardAxis], c.board, 1e-3) << c.name;
    Press(Esc);
  }
}

TEST_F(DroMathHelpTest, HelpFromTheSingleOperationsLeavesTheirProgramAlone) {
  OpenDro(Mill);
  Press(F3);
  ASSERT_EQ(MainScreenTable.GetCurrent(), DoOneRow);
  const int events = CurrentProgramDoc().events.Count();
  EXPECT_TRUE(HelpAndBack());
  EXPECT_EQ(MainScreenTable.GetCurrent(), DoOneRow);
  EXPECT_EQ(CurrentProgramDoc().events.Count(), events);
  Press(Esc);
}

}  // namespace
