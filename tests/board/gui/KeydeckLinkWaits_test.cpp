// The link's waits for the front-panel driver run while the control starts, and empty the GUI thread's
// queue: what is dropped there and what must outlive them.

#include "board/KeydeckLink.h"
#include "framework/KeyCodes.h"
#include "platform/Message.h"
#include "platform/Sync.h"
#include "platform/Window.h"
#include "tests/support/GuiTest.h"

#include <vector>

namespace {

class KeydeckLinkWaitsTest : public qen::test::GuiTest {};

// A close queued before the waits (another program's WM_CLOSE, the window menu's Close, the exit key, a
// quit) must still reach the key loop, in its order; keys typed ahead and other messages are dropped.
TEST_F(KeydeckLinkWaitsTest, ACloseQueuedWhileTheControlLooksForTheDriverIsKept) {
  const std::string name = qen::test::RegisterTestClass("KeydeckLinkWaitsWindow", DefWindowProc);
  const HWND window =
      CreateWindowEx(0, name.c_str(), "waiting control", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  struct Queued {
    UINT message;
    WPARAM wParam;
    bool kept;
  };
  constexpr WPARAM kMinimise = 0xF020;
  const Queued queued[] = {{WM_KEYDOWN, 'A', false},        {WM_CLOSE, 0, true},
                           {WM_USER + 7, 0, false},         {WM_SYSCOMMAND, kMinimise, false},
                           {WM_SYSCOMMAND, SC_CLOSE, true}, {WM_KEYDOWN, KEY_EXIT, true},
                           {WM_KEYDOWN, 'B', false}};
  for (const Queued& q : queued) PostMessage(window, q.message, q.wParam, 0);
  PostQuitMessage(3);
  {
    CKeydeckLink link(window);
    link.Connect("NONE");
    EXPECT_FALSE(link.DriverAnswered());
    link.TestHardware();

    std::vector<MSG> left;
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) left.push_back(msg);
    std::vector<Queued> expected;
    for (const Queued& q : queued)
      if (q.kept) expected.push_back(q);
    ASSERT_EQ(left.size(), expected.size() + 1) << "what the waits left queued";
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(left[i].message, expected[i].message) << i;
      EXPECT_EQ(left[i].wParam, expected[i].wParam) << i;
      EXPECT_EQ(left[i].hwnd, window) << i;
    }
    EXPECT_EQ(left.back().message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(left.back().wParam, 3u);
  }
  DestroyWindow(window);
  MSG msg{};
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// A running driver holds the named event; without it nobody can answer the search, so the link starts
// the driver at once and does not look for an answer, even one that happens to be queued.
TEST_F(KeydeckLinkWaitsTest, TheLinkLooksForAnAnswerOnlyWhileADriverHoldsItsEvent) {
  const std::string name = qen::test::RegisterTestClass("KeydeckLinkSearchWindow", DefWindowProc);
  const HWND window =
      CreateWindowEx(0, name.c_str(), "searching control", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  const HWND driverWindow = reinterpret_cast<HWND>(0x5A5A);
  struct Case {
    bool driverHoldsEvent;
    bool answerQueued;
    bool answered;
  };
  const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const Case& c : cases) {
    HANDLE driverEvent = c.driverHoldsEvent ? CreateEvent(nullptr, TRUE, FALSE, "ModeKeyStateEvent") : nullptr;
    if (c.answerQueued)
      PostMessage(window, RegisterWindowMessage("QENKEYDECK"), reinterpret_cast<WPARAM>(driverWindow), 0);
    PostMessage(window, WM_KEYDOWN, 'A', 0);
    {
      CKeydeckLink link(window);
      link.Connect("NONE");
      EXPECT_EQ(link.DriverAnswered(), c.answered) << c.driverHoldsEvent << c.answerQueued;
      MSG msg{};
      EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) << "a key typed ahead is dropped";
      link.TestHardware();
    }
    if (driverEvent) CloseHandle(driverEvent);
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  DestroyWindow(window);
}

}  // namespace
