// The control's messages while the G-code editor runs: what a look found is what is taken, so a key
// typed just after the look is not handled as the control's own message but stays for the editor.

#include "screens/editor/GCodeEditScreen.h"

#include "framework/TMessagePump.h"
#include "framework/TWin.h"
#include "tests/support/GuiTest.h"

namespace {

using qen::test::GuiTest;

constexpr WPARAM F8 = 119;

class GCodeEditMessagesTest : public GuiTest {
 protected:
  void SetUp() override { MessagePump.DrainMessages(); }
  void TearDown() override { MessagePump.DrainMessages(); }
};

// A window that counts its paints, to see which messages were dispatched.
struct PaintCounter : TWin {
  LRESULT Draw() override {
    ++paints;
    return TWin::Draw();
  }
  int paints = 0;
};

bool KeyQueued() {
  MSG msg{};
  return PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) != 0;
}

}  // namespace

TEST_F(GCodeEditMessagesTest, AKeyTypedAfterTheLookAtARepaintStaysForTheEditor) {
  PaintCounter window;
  window.SetStyle(WS_POPUP);
  ASSERT_TRUE(window.ShowAt(20, 20, 80, 40));
  MessagePump.DrainMessages();
  const int before = window.paints;
  InvalidateRect(window.GetHwnd(), nullptr, TRUE);
  MSG looked{};
  ASSERT_TRUE(PeekMessage(&looked, nullptr, 0, 0, PM_NOREMOVE));
  ASSERT_EQ(looked.message, WM_PAINT);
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
