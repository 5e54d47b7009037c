// The control's messages while the G-code editor runs: what a look found is what is taken, so a key
// typed just after the look is not handled as the control's own message but stays for the editor.

#include "screens/editor/GCodeEditScreen.h"

#include "framework/TMessagePump.h"
#include "framework/TWin.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/MessagePumpTest.h"

namespace {

using namespace qen::test::control;

using qen::test::PaintCounter;

class GCodeEditMessagesTest : public qen::test::MessagePumpTest {};


bool KeyQueued() {
  MSG msg{};
  return PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) != 0;
}

}  // namespace

TEST_F(GCodeEditMessagesTest, AKeyTypedAfterTheLookAtARepaintStaysForTheEditor) {
  PaintCounter window;
  MSG looked{};
  ASSERT_TRUE(LookAtARepaint(window, looked));
  const int before = window.paints;
  PostMessage(nullptr, WM_KEYDOWN, F8, 1);  // typed just after the look
  EXPECT_TRUE(HandleMessageWhileEditing(looked));
  EXPECT_EQ(looked.message, WM_PAINT) << "the repaint was taken";
  EXPECT_EQ(window.paints, before + 1);
  ASSERT_TRUE(KeyQueued()) << "the key was taken as the control's own message";
  EXPECT_EQ(MessagePump.ReadKey(), static_cast<int>(F8));
}

TEST_F(GCodeEditMessagesTest, ALookedAtKeyIsTakenAndAQuitStaysQueued) {
  PostMessage(nullptr, WM_KEYDOWN, F8, 1);
  MSG looked{};
  ASSERT_TRUE(PeekMessage(&looked, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_TRUE(HandleMessageWhileEditing(looked));
  EXPECT_FALSE(KeyQueued()) << "with no editor to close, the key is dropped";

  PostQuitMessage(0);
  ASSERT_TRUE(PeekMessage(&looked, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_FALSE(HandleMessageWhileEditing(looked));
  MSG quit{};
  EXPECT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is left for the key loop";
}
