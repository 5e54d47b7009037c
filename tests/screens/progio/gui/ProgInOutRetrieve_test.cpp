// The lathe's retrieve row: the open dialog names a file that is handed on, or is cancelled.

#include "screens/progio/ProgInOutRetrieve.h"

#include "framework/TString.h"
#include "platform/Keyboard.h"
#include "platform/Window.h"
#include "tests/support/WidgetTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using qen::test::WidgetTest;

// Drives the open dialog from a second thread, because Enter holds the test's own thread until the
// dialog closes. The helper polls every 10 ms for up to 10 seconds and returns null if no dialog
// came, in which case no keys are typed. Each thread is joined before the result is checked
// further.
class ProgInOutRetrieveTest : public WidgetTest {
 protected:
  static HWND WaitForOpenDialog() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      HWND dialog = FindWindow(nullptr, "Open");
      // Being found is not enough: typed keys go to the foreground window, so the dialog must be
      // in front first.
      if (dialog && GetForegroundWindow() == dialog) return dialog;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return nullptr;
  }
};

TEST_F(ProgInOutRetrieveTest, TheChosenFileGoesOnAndCancelGoesBack) {
  GetMainWindow();
  ProgInOut_Retrv.InitProc();
  EXPECT_EQ(Labels(), LabelsOf({61, 61, 61, 61, 61, 61, 61, 61})) << "no soft keys";
  TString first;
  TString second;
  std::thread person([] {
    if (WaitForOpenDialog() == nullptr) return;
    // P and 7 enter p7 and Return accepts it; with .nc added, the path ends in the six characters
    // compared below.
    for (BYTE key : {BYTE{'P'}, BYTE{'7'}, BYTE{VK_RETURN}}) qen::test::TypeKey(key);
  });
  EXPECT_EQ(ProgInOut_Retrv.Enter(&first, &second), ScreenResult::PassOn);
  person.join();
  const std::string chosen = second.GetText() ? second.GetText() : "";
  ASSERT_GE(chosen.size(), 6u) << chosen;
  EXPECT_EQ(chosen.substr(chosen.size() - 6), "\\p7.nc") << "typed in the current folder, with the default extension";

  std::thread cancel([] {
    if (WaitForOpenDialog() != nullptr) qen::test::TypeKey(VK_ESCAPE);
  });
  TString untouched;
  untouched.Assign("before");
  EXPECT_EQ(ProgInOut_Retrv.Enter(&first, &untouched), ScreenResult::Refused);
  cancel.join();
  EXPECT_STREQ(untouched.GetText(), "before");
}

}  // namespace
