/*
 * Feeds RunKeyLoopPass one key at a time and judges it by the keys the screen kept and the calls
 * the host recorded. The fixture installs that host before the test body and removes it
 * afterwards. The steps build on one another: the row reached by the first dispatch stays current,
 * and the host's log is cleared where a new step needs it empty.
 */
#include "shell/KeyLoop.h"

#include "board/SysStat.h"
#include "tests/shell/RecordingMachineKeyHost.h"
#include "tests/support/GuiTest.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Counts what it is handed; throws on key 'T'.
class CountingScreen : public Screen {
 public:
  int OnTrigger(int key) override {
    if (key == 'T') throw std::runtime_error("screen fault");
    keys.push_back(key);
    return ScreenResult::Handled;
  }
  std::vector<int> keys;
};

// Dispatching posts pseudo-keys, so the loop runs with the display up.
class KeyLoopTest : public qen::test::GuiTest {
 protected:
  void SetUp() override { SetMachineKeyHost(&host); }
  void TearDown() override {
    SetMachineKeyHost(nullptr);
    // A global, so an exit asked for in one test would otherwise carry into the next.
    ExitRequested = 0;
  }
  RecordingMachineKeyHost host;
};

}  // namespace

TEST_F(KeyLoopTest, DispatchesShowsPendingMessagesAndSurvivesAFault) {
  CountingScreen screen;
  ScreenTable table;
  table.SetRow(1, ScreenRow(&screen, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ""));
  table.SetRow(0, ScreenRow(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, ""));
  // Key 135 must lead from row 0, which has no screen, to row 1, or the counting screen would
  // receive none of the keys below.
  table.Dispatch(135, GetScreenTexts());
  ASSERT_EQ(table.GetCurrent(), 1);

  EXPECT_TRUE(RunKeyLoopPass(table, 'A'));
  EXPECT_EQ(screen.keys, std::vector<int>{'A'});

  host.screensaver = true;
  EXPECT_TRUE(RunKeyLoopPass(table, 'B'));
  EXPECT_EQ(screen.keys, std::vector<int>{'A'}) << "the key that wakes a blank screen is dropped";
  host.screensaver = false;

  GetSysStat().PostPendingMessage(1, 9100);
  EXPECT_TRUE(RunKeyLoopPass(table, 'C'));
  EXPECT_TRUE(RunKeyLoopPass(table, 'D'));
  EXPECT_EQ(host.calls, std::vector<std::string>{"message 1 9100"}) << "shown once, after the next key";

  host.calls.clear();
  // The screen throws before it stores the key, yet the pass returns true, so the loop would carry
  // on.
  EXPECT_TRUE(RunKeyLoopPass(table, 'T'));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"servo abort", "message 2 9162"}));
  EXPECT_EQ(GetSysStat().GetLastKey(), 'T');

  host.calls.clear();
  host.screensaver = true;
  EXPECT_FALSE(RunKeyLoopPass(table, 19)) << "exit works while the screensaver is on";
}
