// The "NO TOOL TABLE" warning before a run, answered at the keyboard: F8 runs with the table as it is,
// and every other key goes back, as the warning says.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "board/SysStat.h"
#include "platform/Keyboard.h"
#include "tests/shell/ControlSessionTest.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/GCodeProgramFile.h"
#include "tests/support/GuiThreadLook.h"
#include "widgets/ErrorMessage.h"

namespace no_tool_table_warning {

using namespace qen::test::control;
using namespace qen::test::controlkeys;

constexpr int RunRow = qen::test::controlrows::Run, RunStartRow = qen::test::controlrows::RunStart;
constexpr int NoToolTable = 9134;

class NoToolTableWarningTest : public qen::test::ControlSessionTest {
 protected:
  void SetUp() override {
    StartControl(Mill);
    qen::test::UseGCodeProgram("C:\\QEN", "PART", "G90 G21\nG0 X10 Y5 Z2\nG1 X20 Y10 F3000\nM30\n");
    CMainWindow& main = GetMainWindow();
    main.Frame.Show();
    SetForegroundWindow(main.Frame.GetHwnd());
    ASSERT_TRUE(qen::test::PumpUntil([] { return qen::test::HasFocus(GetMainWindow().Frame.GetHwnd()); }));
  }

  // The box as a person reads it: its caption and its text.
  static std::string BoxShown() {
    const HWND box = CErrorMessage::GetShownBox();
    if (box == nullptr) return "";
    char caption[200] = {};
    GetWindowText(box, caption, sizeof caption);
    TWin* window = TWin::ObjectFromHwnd(box);
    return std::string(caption) + " " + (window && window->GetTextA() ? window->GetTextA() : "");
  }
};

// A key as typed at the PC keyboard: Alt held for the panel's own keys.
struct Typed {
  const char* name;
  BYTE key;
  bool alt;
  int row;  // where the answer leads
};

TEST_F(NoToolTableWarningTest, EveryKeyButF8GoesBackAndF8Runs) {
  const std::vector<Typed> answers = {
      {"F1", VK_F1, false, RunRow},     {"GO (Alt+G)", 'G', true, RunRow}, {"BACK (Alt+B)", 'B', true, RunRow},
      {"a digit", '5', false, RunRow},  {"F8", VK_F8, false, RunStartRow},
  };
  Press(F5);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunRow; })) << State();
  for (const Typed& answer : answers) {
    SCOPED_TRACE(answer.name);
    ASSERT_EQ(MainScreenTable.GetCurrent(), RunRow);
    GetSysStat().SetToolTableLoaded(false);
    qen::test::GuiThreadLook look;
    std::string shown;
    std::atomic<bool> closed{false};
    std::thread person([&] {
      if (!look.WaitFor([] { return CErrorMessage::GetShownBox() != nullptr; })) return;
      look.Read([&] { shown = BoxShown(); });
      if (answer.alt) qen::test::PressKey(VK_MENU);
      qen::test::TypeKey(answer.key);
      if (answer.alt) qen::test::ReleaseKey(VK_MENU);
      closed = look.WaitFor([] { return CErrorMessage::GetShownBox() == nullptr; }, 5000);
      // A box the key left standing is closed the one way it knows, so the test goes on.
      if (!closed) qen::test::TypeKey(VK_ESCAPE);
    });
    qen::test::TypeKey(VK_F1);
    const int row = answer.row;
    const bool there = HandleKeysUntil(
        [&] { return closed && MainScreenTable.GetCurrent() == row && CErrorMessage::GetShownBox() == nullptr; }, 20);
    person.join();
    EXPECT_NE(shown.find(std::to_string(NoToolTable)), std::string::npos) << "no warning: " << shown;
    EXPECT_NE(shown.find("SETUP"), std::string::npos) << "the warning says not how to load the table: " << shown;
    EXPECT_TRUE(closed) << "the key left the warning standing";
    EXPECT_TRUE(there) << State();
  }
  ASSERT_TRUE(HandleKeysUntil([] { return IsPreprocessingDone(); })) << State();
  EXPECT_TRUE(keyHost.messages.empty()) << keyHost.messages.front();
}

}  // namespace no_tool_table_warning
