// Which of a program's top-level windows has the keys: a window that leaves with them hands them on to
// its owner, or to the window in front before it, never to whatever lies under the pointer.

#include "tests/support/GuiTest.h"

namespace {

LRESULT PlainWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

class ActivationTest : public qen::test::GuiTest {};

TEST_F(ActivationTest, AWindowLeavingWithTheKeysHandsThemOnWhereverThePointerLies) {
  const std::string windowClass = qen::test::RegisterTestClass("ActivatedWindow", PlainWindow);
  struct Case {
    const char* name;
    bool owned;
    bool destroyed;
  } const cases[] = {
      {"an owned pop-up hidden", true, false},
      {"an owned pop-up destroyed", true, true},
      {"a window of its own hidden", false, false},
      {"a window of its own destroyed", false, true},
  };
  for (const Case& c : cases) {
    HWND main = CreateWindowEx(0, windowClass.c_str(), "Main", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_TRUE(qen::test::PumpUntil([main] { return qen::test::HasFocus(main); })) << c.name;
    HWND box = CreateWindowEx(0, windowClass.c_str(), "Box", WS_POPUP | WS_VISIBLE, 50, 50, 100, 80,
                              c.owned ? main : nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(qen::test::PumpUntil([box] { return qen::test::HasFocus(box); })) << c.name << ": the box took no keys";
    // Beside every window of the program.
    SetCursorPos(630, 470);
    if (c.destroyed) {
      DestroyWindow(box);
    } else {
      ShowWindow(box, SW_HIDE);
    }
    qen::test::TypeKey('K');
    EXPECT_TRUE(qen::test::KeyReachesTheThread('K')) << c.name;
    EXPECT_TRUE(qen::test::HasFocus(main)) << c.name;
    if (!c.destroyed) DestroyWindow(box);
    DestroyWindow(main);
    qen::test::PumpPending();
  }
}

}  // namespace
