// Math Help driven by keys through its own screen table and window: the menus, a geometry calculator
// from its first field to its solutions, the four-function calculator, the number entry, and the
// modal loop that hides the main window while it runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "events/EventFactory.h"
#include "events/Event.h"
#include "events/EventInterfaces.h"
#include "framework/TString.h"
#include "geometry/GeoPosition.h"
#include "platform/WinUser.h"
#include "screens/mathhelp/MathHelpCalculators.h"
#include "screens/mathhelp/MathHelpController.h"
#include "screens/mathhelp/MathHelpMenus.h"
#include "screens/mathhelp/MathHelpWindow.h"
#include "shell/KeyLoop.h"
#include "tests/support/CellText.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/GuiThreadLook.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WidgetTest.h"

namespace {

using namespace qen::test::control;

using qen::test::Narrow;
using qen::test::PumpPending;
using qen::test::WidgetTest;

constexpr int MenuRow = 1, GroupARow = 177, GroupFRow = 182, FourFunctionRow = 183, TypeNumRow = 184, TwoLinesRow = 185, CircleThroughTwoPointsRow = 195, CurrentCalculatorRow = 203;

class MathHelpScreenTest : public WidgetTest {
 protected:
  void SetUp() override {
    MachineMode = 1;
    GetSysStat().SetMetric();
    Open();
  }

  void TearDown() override {
    Table().LeaveCurrent();
    GetMathHelpWindow().Hide();
    WidgetTest::TearDown();
  }

  static ScreenTable& Table() { return GetMathHelpController().Table(); }
  static CMathHelpWindow& Window() { return GetMathHelpWindow(); }

  // Math Help as it opens: the group F row of the machine mode, and the menu entered from row 0.
  static void Open() {
    GetMathHelpController().BuildGroupFRow();
    Window().MoveAndShow(0, 0);
    Table().SetCurrent(0);
    Press(ScreenResult::PassOn);
    ASSERT_EQ(Table().GetCurrent(), MenuRow);
  }

  // The key to the table, then every key the screens post in answer, as the key loop does.
  static void Press(int key) {
    Table().Dispatch(key, GetScreenTexts());
    for (int i = 0; i < 100; ++i) {
      MSG msg{};
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) break;
      if (msg.message == WM_KEYDOWN) {
        Table().Dispatch(static_cast<int>(msg.wParam), GetScreenTexts());
      } else if (msg.message != WM_KEYUP) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
  }

  static void Type(const std::string& text) {
    for (char c : text) Press(c == '.' ? 190 : c == '-' ? 189 : c);
    Press(Enter);
  }

  static std::string Cell(CSpreadSheet& sheet, int row, int column) {
    TString text;
    sheet.GetCellText(row, column, text);
    return text.GetText() ? text.GetText() : "";
  }

  static std::string SoftkeyLabel(int index) { return Narrow(Window().Softkeys.GetLabelText(index)); }
  static std::string Value() { return Narrow(Window().InputLine.GetValueField().GetTextW()); }
  static std::string Prompt() { return Narrow(Window().InputLine.GetPromptWidget().GetTextW()); }

  // Whether the cell's text, in the cell's font, fits the cell's width.
  static bool Fits(CSpreadSheet& sheet, int row, int column) {
    return qen::test::CellTextFits(sheet.GetCell(row, column));
  }

  static void SavePicture(const std::string& name) {
    PumpPending();
    RECT frame{Window().Frame.GetX(), Window().Frame.GetY(), Window().Frame.GetX() + Window().Frame.GetWidth(),
               Window().Frame.GetY() + Window().Frame.GetHeight()};
    qen::test::Screenshot shot(frame);
    EXPECT_TRUE(shot.SavePng(qen::test::OutputPath(name)));
  }
};

TEST_F(MathHelpScreenTest, TheMenuLeadsToEveryGroupAndBack) {
  for (int i = 0; i < 8; ++i) EXPECT_EQ(SoftkeyLabel(i), Text(160 + i)) << i;
  for (int row = 1; row <= 7; ++row) {
    EXPECT_EQ(Cell(Window().FieldSheet, row, 1), Text(167 + row)) << row;
    EXPECT_TRUE(Fits(Window().FieldSheet, row, 1)) << Text(167 + row);
  }
  SavePicture("mathhelp-menu.png");
  const struct {
    int key;
    int row;
    int firstLabel;
  } groups[] = {{F1, 177, 226}, {F1 + 1, 178, 249}, {F1 + 2, 179, 251}, {F4, 180, 252}, {F5, 181, 256},
                {F6, 182, 261}};
  for (const auto& group : groups) {
    Press(group.key);
    ASSERT_EQ(Table().GetCurrent(), group.row);
    EXPECT_EQ(SoftkeyLabel(0), Text(group.firstLabel)) << group.row;
    EXPECT_EQ(SoftkeyLabel(7), Text(11)) << group.row;
    for (int row = 0; row < Window().FieldSheet.GetRowCount(); ++row)
      EXPECT_TRUE(Fits(Window().FieldSheet, row, 1)) << group.row << " row " << row;
    Press(Esc);
    ASSERT_EQ(Table().GetCurrent(), MenuRow);
  }
}

TEST_F(MathHelpScreenTest, GroupFOffersRatioAndSurfaceSpeedOnlyInTheFirstLatheMode) {
  Press(F6);
  ASSERT_EQ(Table().GetCurrent(), GroupFRow);
  EXPECT_EQ(SoftkeyLabel(4), Text(61));
  Press(F5);
  EXPECT_EQ(Table().GetCurrent(), GroupFRow) << "no calculator behind F5 on a mill";
  Press(F8);
  Table().LeaveCurrent();

  MachineMode = 3;
  Open();
  Press(F6);
  EXPECT_EQ(SoftkeyLabel(4), Text(615));
  EXPECT_EQ(SoftkeyLabel(5), Text(616));
  EXPECT_EQ(Cell(Window().FieldSheet, 12, 0), Text(621));
  Press(F6);
  EXPECT_EQ(Table().GetCurrent(), 205);
  MachineMode = 1;
}

TEST_F(MathHelpScreenTest, TwoLinesAreEnteredFieldByFieldAndTheirMeetingPointIsShown) {
  Press(F1);
  Press(F1);
  ASSERT_EQ(Table().GetCurrent(), TwoLinesRow);
  CSpreadSheet& sheet = Window().FieldSheet;
  EXPECT_EQ(Cell(Window().TitleSheet, 0, 0), Text(229));
  EXPECT_EQ(Prompt(), Text(326) + ":");
  EXPECT_EQ(SoftkeyLabel(2), Text(131));
  for (const char* value : {"-2.85", "-1.6", "2.85", "1.6", "-2.85", "1.6", "2.85", "-1.6"}) Type(value);

  EXPECT_EQ(Help_GroupA_Type10.GetState(), 1);
  EXPECT_EQ(Cell(sheet, 0, 1), "-2.8500");
  const int status = Help_GroupA_Type10.GetInputCount() + 1;
  EXPECT_EQ(Cell(sheet, status, 0), Text(1046) + " 1 " + Text(1045) + " 1");
  EXPECT_TRUE(Fits(sheet, status, 0));
  EXPECT_EQ(Cell(sheet, status + 1, 0), Text(436));
  EXPECT_EQ(Cell(sheet, status + 1, 1), "0.0000");
  EXPECT_EQ(Cell(sheet, status + 2, 1), "0.0000");
  EXPECT_EQ(sheet.GetCell(status + 1, 1)->GetTextColor(), RGB(255, 0, 0));
  // Opened from the main screens, no point can be handed to an event: the three keys are grey.
  EXPECT_EQ(SoftkeyLabel(2), Text(546));
  EXPECT_FALSE(Window().Softkeys.GetDrawState(2) == CSoftkeyButton::eNormal);
  SavePicture("mathhelp-two-lines.png");

  // F7 goes back to the first field with the values kept; parallel lines then have no solution.
  Press(F7);
  EXPECT_EQ(Help_GroupA_Type10.GetState(), 0);
  for (const char* value : {"0", "0", "1", "0", "0", "1", "1", "1"}) Type(value);
  EXPECT_EQ(Cell(sheet, status, 0), Text(614));
  EXPECT_EQ(Cell(sheet, status + 1, 1), "");
}

TEST_F(MathHelpScreenTest, ACentreOnTheAxisIsShownWithoutTheSignOfAZero) {
  // The circle of radius 13 through (-5, 12) and (5, 12): its centres (0, 0) and (0, 24), whose X
  // comes out of the computation as a tiny negative number.
  Press(F5);
  Press(F1);
  ASSERT_EQ(Table().GetCurrent(), CircleThroughTwoPointsRow);
  for (const char* value : {"-5", "12", "5", "12", "13"}) Type(value);
  ASSERT_EQ(Help_GroupE_Type20.GetState(), 1);
  CSpreadSheet& sheet = Window().FieldSheet;
  EXPECT_EQ(Cell(sheet, 0, 1), "-5.0000");
  const int status = Help_GroupE_Type20.GetInputCount() + 1;
  EXPECT_EQ(Cell(sheet, status, 0), Text(1046) + " 1 " + Text(1045) + " 2");
  std::vector<std::string> shown;
  for (int solution = 0; solution < 2; ++solution) {
    shown.push_back(Cell(sheet, status + 1, 1) + " " + Cell(sheet, status + 2, 1));
    Press(F6);
  }
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"0.0000 0.0000", "0.0000 24.0000"}));
}

TEST_F(MathHelpScreenTest, AValueAtTheFieldsBoundKeepsThePreviousValue) {
  Press(F8);
  ASSERT_EQ(Table().GetCurrent(), TypeNumRow);
  Type("26");
  ASSERT_EQ(Table().GetCurrent(), CurrentCalculatorRow);
  ASSERT_EQ(Help_Type, &Help_GroupF_Type26);
  Type("12");
  Type("60");
  EXPECT_EQ(Cell(Window().FieldSheet, 1, 1), "0") << "60 minutes is refused";
  EXPECT_EQ(Help_GroupF_Type26.GetCurrentField(), 2);
  Press(F4);
  Type("30");
  Type("36");
  EXPECT_EQ(Cell(Window().FieldSheet, 5, 1), "12.5100");
}

TEST_F(MathHelpScreenTest, ANumberWithoutACalculatorReturnsToTheMenu) {
  Press(F8);
  Type("29");
  EXPECT_EQ(Table().GetCurrent(), MenuRow);
  Press(F8);
  Type("16");
  EXPECT_EQ(Table().GetCurrent(), CurrentCalculatorRow);
  EXPECT_EQ(Table().GetRow(CurrentCalculatorRow).screen, &Help_GroupD_Type16);
  SavePicture("mathhelp-outer-tangents.png");
}

TEST_F(MathHelpScreenTest, TheFourFunctionCalculatorAddsDividesAndRefusesAZeroDivisor) {
  Press(F7);
  ASSERT_EQ(Table().GetCurrent(), FourFunctionRow);
  EXPECT_EQ(SoftkeyLabel(0), "+");
  const struct {
    const char* keys;
    const char* shown;
  } cases[] = {{"7+5=", "12.000000"}, {"8/0=", nullptr}, {"9r", "3.000000"}, {"-9r", nullptr}};
  for (const auto& c : cases) {
    Press(Esc);
    Press(F7);
    for (const char* k = c.keys; *k; ++k) {
      switch (*k) {
        case '+': Press(F1); break;
        case '/': Press(F4); break;
        case '=': Press(F5); break;
        case 'r': Press(F6); break;
        case '-': Press(189); break;
        default: Press(*k); break;
      }
    }
    EXPECT_EQ(Value(), c.shown ? c.shown : Text(9192)) << c.keys;
    EXPECT_EQ(Help_GroupG.GetPendingOperation(), 0) << c.keys;
  }
}

TEST_F(MathHelpScreenTest, MathHelpStandsInForTheMainWindowUntilBack) {
  Table().LeaveCurrent();
  CMainWindow& main = GetMainWindow();
  main.Frame.Show();
  const int x = main.Frame.GetX(), y = main.Frame.GetY();
  // The loop drains what is queued when it opens, so BACK is posted until Math Help has returned.
  std::atomic<bool> returned{false};
  const DWORD gui = GetCurrentThreadId();
  std::thread poster([&] {
    while (!returned) {
      PostThreadMessage(gui, WM_KEYDOWN, 322, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  GetMathHelpController().Run(false);
  returned = true;
  poster.join();
  PumpPending();
  MSG msg{};
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  EXPECT_EQ(main.Frame.GetX(), x);
  EXPECT_EQ(main.Frame.GetY(), y);
  EXPECT_TRUE(IsWindowVisible(main.Frame.GetHwnd())) << "the main window is back in sight";
  EXPECT_FALSE(IsWindowVisible(Window().Frame.GetHwnd()));
  EXPECT_EQ(Table().GetCurrent(), MenuRow);
  Open();
}

// Esc stands for MODE on a PC keyboard: on a calculator it leads back to the menu, and on the menu,
// with nothing further back, it leaves Math Help for the screen it was opened from.
TEST_F(MathHelpScreenTest, EscOnTheMenuLeavesMathHelp) {
  Table().LeaveCurrent();
  CMainWindow& main = GetMainWindow();
  main.Frame.Show();
  const int x = main.Frame.GetX(), y = main.Frame.GetY();
  std::atomic<bool> returned{false};
  std::atomic<bool> backNeeded{false};
  const DWORD gui = GetCurrentThreadId();
  std::thread poster([&] {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!returned) {
      // BACK only ends a Math Help that Esc did not leave, so that the test ends.
      const bool late = std::chrono::steady_clock::now() > giveUp;
      if (late) backNeeded = true;
      PostThreadMessage(gui, WM_KEYDOWN, late ? 322 : 27, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  GetMathHelpController().Run(false);
  returned = true;
  poster.join();
  PumpPending();
  MSG msg{};
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  EXPECT_FALSE(backNeeded) << "Esc did not leave Math Help";
  EXPECT_EQ(main.Frame.GetX(), x);
  EXPECT_EQ(main.Frame.GetY(), y);
  EXPECT_FALSE(IsWindowVisible(Window().Frame.GetHwnd()));
  Open();
}

// Opened from the editor on a contour start or an irregular profile, the meeting point of two lines
// handed over with START becomes the event's start, and only then is the program marked changed.
TEST_F(MathHelpScreenTest, StartHandsTheMeetingPointToAContourStartOrProfile) {
  struct Case {
    const char* name;
    int type;  // 8 irregular pocket (a contour start), 14 irregular profile
  };
  for (const Case c : {Case{"contour start", 8}, Case{"irregular profile", 14}}) {
    SCOPED_TRACE(c.name);
    Table().LeaveCurrent();
    // Math Help enters its menu from row 0 once it has drained what was queued before it.
    Table().SetCurrent(0);
    std::unique_ptr<CEvent, void (*)(CEvent*)> event(NewEventOfType(c.type), &CEvent::DeleteIfValid);
    ASSERT_NE(event, nullptr);
    HasStartPoint* start = event->As<HasStartPoint>();
    ASSERT_NE(start, nullptr);
    // The two lines meet at (2, 1); the start stood elsewhere.
    start->SetStartXY(-5, -5);
    std::vector<int> keys = {F1, F1};
    for (const char* value : {"0", "1", "4", "1", "2", "0", "2", "3"}) {
      for (const char* k = value; *k; ++k) keys.push_back(*k);
      keys.push_back(Enter);
    }
    keys.insert(keys.end(), {F3, Esc, Esc});
    // Typed once Math Help shows its menu; BACK only ends a Math Help the keys did not leave.
    qen::test::GuiThreadLook look;
    const DWORD gui = GetCurrentThreadId();
    std::atomic<bool> returned{false};
    std::thread typist([&] {
      look.WaitFor([] { return Table().GetCurrent() == MenuRow; });
      for (int key : keys) PostThreadMessage(gui, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
      for (int waited = 0; !returned && waited < 20000; waited += 10) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!returned) PostThreadMessage(gui, WM_KEYDOWN, 322, 0);
    });
    bool modified = false;
    GetMathHelpController().Run(true, event.get(), &modified);
    returned = true;
    typist.join();
    CGeoPosition point;
    ASSERT_TRUE(start->GetStartPoint(point));
    EXPECT_NEAR(point.x, 2.0, 1e-9);
    EXPECT_NEAR(point.y, 1.0, 1e-9);
    EXPECT_TRUE(modified) << "the point taken marks the program changed";
  }
  Open();
}

}  // namespace
