// The drains of the control's start-up on the real main window: keys typed ahead are forgotten, a close
// asked for meanwhile reaches the key loop as the exit key.

#include "shell/StartupDrain.h"

#include "framework/KeyCodes.h"
#include "tests/support/BoxKeys.h"
#include "tests/support/WidgetTest.h"

#include <utility>
#include <vector>

namespace {

using qen::test::NextQueuedKey;

class StartupDrainTest : public qen::test::WidgetTest {
 protected:
  void SetUp() override { NextQueuedKey(); }
};

TEST_F(StartupDrainTest, KeysTypedAheadAreForgottenAndACloseStaysAsOneExitKey) {
  const HWND frame = GetMainWindow().Frame.GetHwnd();
  struct Case {
    const char* what;
    std::vector<std::pair<UINT, WPARAM>> queued;
    int left;
  };
  const Case cases[] = {
      {"keys only", {{WM_KEYDOWN, 'A'}, {WM_KEYDOWN, 'B'}}, 0},
      {"another program's close", {{WM_KEYDOWN, 'A'}, {WM_CLOSE, 0}, {WM_KEYDOWN, 'B'}}, KEY_EXIT},
      {"the window menu's close", {{WM_SYSCOMMAND, SC_CLOSE}, {WM_KEYDOWN, 'B'}}, KEY_EXIT},
      {"the exit key, twice", {{WM_KEYDOWN, KEY_EXIT}, {WM_KEYDOWN, 'A'}, {WM_KEYDOWN, KEY_EXIT}}, KEY_EXIT},
  };
  for (const Case& c : cases) {
    for (const auto& [message, wParam] : c.queued) PostMessage(frame, message, wParam, 0);
    DrainAllButTheExitKey();
    // The start-up drains twice more before the key loop runs.
    DrainAllButTheExitKey();
    EXPECT_TRUE(IsWindow(frame)) << c.what;
    EXPECT_EQ(NextQueuedKey(), c.left) << c.what;
    EXPECT_EQ(NextQueuedKey(), 0) << c.what << ": more than one key left";
  }
}

}  // namespace
