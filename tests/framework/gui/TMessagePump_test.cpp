/*
 * Drives TMessagePump with posted messages and with keys typed into a window, and checks which
 * messages each call returns, dispatches, skips or leaves queued. Most tests post to the thread's
 * own queue, with no window as target, and then call the shared MessagePump. ReadKey is the strict
 * reader that drops repeats and translates Alt keys, while GetKey hands out key-downs and key-ups
 * as they are. A quit message makes the waiting calls return 0. Since the reads block, a test has
 * to make sure that something readable is queued before it calls one.
 */
#include "framework/TMessagePump.h"

#include "framework/TWin.h"
#include "platform/Time.h"
#include "tests/support/MessagePumpTest.h"

#include <string>
#include <vector>

namespace {

using qen::test::MessagePumpTest;
using qen::test::PaintCounter;

// The low 16 bits of a key message's lParam hold the repeat count, so a small count can serve as
// the whole value.
LPARAM Repeat(int count) { return static_cast<LPARAM>(count); }

// Waits until a key-down is queued, so that a read cannot block a test that failed to deliver one.
bool KeyDownArrives(int milliseconds = 5000) {
  const DWORD start = GetTickCount();
  MSG msg{};
  while (GetTickCount() - start < static_cast<DWORD>(milliseconds)) {
    // Looks for the two key-down messages separately, because the numbers of WM_KEYUP and WM_CHAR
    // lie between them and one range would take those in as well. Nothing is removed, so the key
    // is still there for the read.
    if (PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) ||
        PeekMessage(&msg, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE))
      return true;
    WaitMessageTimeout(20);
  }
  return false;
}

}  // namespace

TEST_F(MessagePumpTest, KeyReadFiltersRepeatsAndMapsAltKeys) {
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int expected;  // 0: skipped by the key read
  };
  // An Alt key becomes 256 plus its virtual key, with codes 97 to 122 first lowered by 32 like
  // small letters: 119 gives 256 + 87 = 343. Code 123 lies just past that range and stays 256 +
  // 123 = 379. Page Up and Page Down get 376 and 377 instead of the 289 and 290 the sum would
  // give. A repeat count of 2 or more drops the key.
  const Case cases[] = {
      {WM_KEYDOWN, 'Q', 0, 'Q'},
      {WM_KEYDOWN, 113, Repeat(1), 113},
      {WM_KEYDOWN, 'R', Repeat(2), 0},
      {WM_KEYUP, 'S', Repeat(1) | (1LL << 31), 0},
      {WM_SYSKEYDOWN, 'A', Repeat(1), 321},
      {WM_SYSKEYDOWN, 97, Repeat(1), 321},    // Alt + numeric keypad 1
      {WM_SYSKEYDOWN, 119, Repeat(1), 343},   // Alt+F8, like Alt+W
      {WM_SYSKEYDOWN, 122, Repeat(1), 346},   // Alt+F11
      {WM_SYSKEYDOWN, 123, Repeat(1), 379},   // Alt+F12 is not folded
      {WM_SYSKEYDOWN, VK_PRIOR, Repeat(1), 376},  // Alt+Page Up: feed override up
      {WM_SYSKEYDOWN, VK_NEXT, Repeat(1), 377},   // Alt+Page Down: feed override down
      {WM_SYSKEYDOWN, 'M', Repeat(3), 0},
      {WM_SYSKEYUP, 'A', Repeat(1), 0},
  };
  for (const Case& c : cases) {
    PostMessage(nullptr, c.message, c.wParam, c.lParam);
    // The 999 is a marker queued behind the case. If the case is skipped, the read returns the
    // marker instead of blocking.
    PostMessage(nullptr, WM_KEYDOWN, 999, 0);
    const int first = MessagePump.ReadKey();
    if (c.expected == 0) {
      EXPECT_EQ(first, 999) << "message " << c.message << " key " << c.wParam << " is not a key read";
    } else {
      EXPECT_EQ(first, c.expected) << "message " << c.message << " key " << c.wParam;
      // Takes the marker off the queue, which would otherwise be read as the result of the next
      // case.
      EXPECT_EQ(MessagePump.ReadKey(), 999);
    }
  }
}

TEST_F(MessagePumpTest, GetKeyReturnsDownsAndUpsUnchanged) {
  PostMessage(nullptr, WM_USER + 1, 0, 0);
  // A repeat count of 2 is no obstacle here, although ReadKey would skip the same message. The
  // user message before it and the system key after it are passed over.
  PostMessage(nullptr, WM_KEYDOWN, 'R', Repeat(2));
  PostMessage(nullptr, WM_SYSKEYDOWN, 'A', Repeat(1));
  PostMessage(nullptr, WM_KEYUP, 'S', Repeat(1));
  MSG msg{};
  EXPECT_EQ(MessagePump.GetKey(msg), 'R');
  EXPECT_EQ(msg.message, WM_KEYDOWN);
  EXPECT_EQ(MessagePump.GetKey(msg), 'S');
  EXPECT_EQ(msg.message, WM_KEYUP);

  // The key-up is queued first, so the wait must step over it to reach the key-down. The pair
  // further down is the same check in the other direction.
  PostMessage(nullptr, WM_KEYUP, 'U', Repeat(1));
  PostMessage(nullptr, WM_KEYDOWN, 'D', Repeat(1));
  EXPECT_EQ(MessagePump.WaitKeyDown(), 'D');
  PostMessage(nullptr, WM_KEYDOWN, 'D', Repeat(1));
  PostMessage(nullptr, WM_KEYUP, 'U', Repeat(1));
  EXPECT_EQ(MessagePump.WaitKeyUp(), 'U');
}

TEST_F(MessagePumpTest, QuitEndsEveryWaitWithZero) {
  PostQuitMessage(0);
  EXPECT_EQ(MessagePump.ReadKey(), 0);
  // Posted anew for each wait, so no check depends on what the wait before did with its quit.
  PostQuitMessage(0);
  MSG msg{};
  EXPECT_EQ(MessagePump.GetKey(msg), 0);
  PostQuitMessage(0);
  EXPECT_EQ(MessagePump.WaitKeyDown(), 0);
}

TEST_F(MessagePumpTest, PeekKeyLeavesKeysAndDispatchesOthers) {
  MSG msg{};
  EXPECT_EQ(MessagePump.PeekKey(msg), 0) << "empty queue";
  PaintCounter window;
  window.SetStyle(WS_POPUP);
  ASSERT_TRUE(window.ShowAt(20, 20, 80, 40));
  // Gets the first paint of the new window out of the way, so the count taken next changes only
  // through the invalidation below.
  MessagePump.DrainMessages();
  const int before = window.paints;
  InvalidateRect(window.GetHwnd(), nullptr, TRUE);
  EXPECT_EQ(MessagePump.PeekKey(msg), 0);
  EXPECT_EQ(window.paints, before + 1) << "the paint was dispatched";
  PostMessage(nullptr, WM_KEYDOWN, 'K', 0);
  EXPECT_EQ(MessagePump.PeekKey(msg), 1);
  EXPECT_EQ(MessagePump.PeekKey(msg), 1) << "the key stays queued";
  EXPECT_EQ(MessagePump.ReadKey(), 'K');
}

TEST_F(MessagePumpTest, AKeyQueuedAfterALookStaysForTheKeyRead) {
  PaintCounter window;
  MSG msg{};
  ASSERT_TRUE(LookAtARepaint(window, msg));
  const int before = window.paints;
  // The key now sits in the queue while msg still describes the paint. PumpPeeked must act on the
  // message that was looked at and not simply take the next one.
  PostMessage(nullptr, WM_KEYDOWN, 'K', 0);  // typed just after the look
  EXPECT_EQ(MessagePump.PumpPeeked(msg), 1);
  EXPECT_EQ(msg.message, WM_PAINT);
  EXPECT_EQ(window.paints, before + 1);
  EXPECT_EQ(MessagePump.PeekKey(msg), 1) << "the key is still queued";
  EXPECT_EQ(MessagePump.ReadKey(), 'K');

  PostQuitMessage(0);
  // No WM_USER is queued at this point, only the quit, so there is nothing to dispatch and the
  // result is 0.
  msg.message = WM_USER;
  EXPECT_EQ(MessagePump.PumpPeeked(msg), 0) << "a quit that came in meanwhile";
  EXPECT_EQ(MessagePump.ReadKey(), 0) << "the quit stays for the loop that owns it";
}

TEST_F(MessagePumpTest, DrainForgetsQueuedKeysAndLeavesQuit) {
  EXPECT_EQ(MessagePump.DrainMessages(), 0) << "an empty queue returns at once";
  for (int key : {'A', 'B', 'C'}) PostMessage(nullptr, WM_KEYDOWN, key, 0);
  EXPECT_EQ(MessagePump.DrainMessages(), 0);
  MSG msg{};
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
  PostMessage(nullptr, WM_KEYDOWN, 'D', 0);
  // The key is queued ahead of the quit. A read that returns 0 and not 'D' therefore shows that
  // the key was dropped and the quit kept.
  PostQuitMessage(0);
  MessagePump.DrainMessages();
  EXPECT_EQ(MessagePump.ReadKey(), 0) << "the quit stays for the loop that owns it";
}

// A window invalidated again as soon as it is painted, as the read-out is while a run starts on a
// slow computer: the drain before a box's key loop chased its repaints without end.
TEST_F(MessagePumpTest, DrainPaintsAWindowInvalidatedOverAndOverOnce) {
  struct Repainted : PaintCounter {
    LRESULT Draw() override {
      const LRESULT drawn = PaintCounter::Draw();
      // Invalidating after the paint makes the next paint due at once. A drain that ran until the
      // queue was empty would not return.
      InvalidateRect(GetHwnd(), nullptr, FALSE);
      return drawn;
    }
  } window;
  window.SetStyle(WS_POPUP);
  ASSERT_TRUE(window.ShowAt(20, 20, 80, 40));
  PostMessage(nullptr, WM_KEYDOWN, 'A', 0);
  const int before = window.paints;
  MessagePump.DrainMessages();
  // One paint is allowed although another is already due again.
  EXPECT_EQ(window.paints, before + 1);
  MSG msg{};
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) << "the key queued before is drained";
  // A hidden window gets no further paint messages, which ends the cycle before the fixture goes
  // on.
  window.Hide();
}

TEST_F(MessagePumpTest, TraceShowsTheLastSixMessagesOldestFirst) {
  TWin trace;
  // A pump of its own, so that messages handled by the shared one cannot slip into the six lines.
  TMessagePump pump;
  pump.traceWindow = &trace;
  for (int i = 1; i <= 7; ++i) pump.TraceMessage(nullptr, WM_USER, static_cast<WPARAM>(i), 0, 0, 0, 0);
  const std::string shown = trace.GetTextA();
  for (int line = 0; line < 6; ++line) {
    char expected[96];
    std::snprintf(expected, sizeof expected, "%d. hWnd:0000  WM:0400  wParam:%04X  lParam:00000000\n", line,
                  line + 2);
    EXPECT_NE(shown.find(expected), std::string::npos) << expected << "in\n" << shown;
  }
  EXPECT_EQ(shown.find("wParam:0001"), std::string::npos);
  EXPECT_NE(shown.find(" Total: "), std::string::npos);
  EXPECT_NE(shown.find(" Kb ("), std::string::npos);
}

// The pump that reads keys typed at the keyboard into a framework window.
TEST_F(MessagePumpTest, ReadsKeysTypedIntoAWindow) {
  TWin window;
  window.SetCaption("Keys");
  ASSERT_TRUE(window.ShowAt(0, 0, 200, 100));
  SetForegroundWindow(window.GetHwnd());
  SetFocus(window.GetHwnd());
  MessagePump.DrainMessages();
  struct Case {
    BYTE key;
    bool alt;
    int expected;
  };
  // The same Alt codes as for the posted messages, this time made by the system from real key
  // strokes.
  const Case cases[] = {{'G', false, 'G'}, {'A', true, 321}, {119, true, 343}, {VK_NEXT, true, 377}};
  for (const Case& c : cases) {
    if (c.alt) qen::test::PressKey(VK_MENU);
    qen::test::TypeKey(c.key);
    if (c.alt) qen::test::ReleaseKey(VK_MENU);
    // Checked before the reads because ReadKey waits without a time limit. The releases left over
    // from a case do no harm, as ReadKey skips key-ups.
    ASSERT_TRUE(KeyDownArrives()) << "key " << int(c.key);
    // Alt on its own comes first, as a system key: 256 + its virtual key 18.
    if (c.alt) {
      EXPECT_EQ(MessagePump.ReadKey(), 274);
    }
    EXPECT_EQ(MessagePump.ReadKey(), c.expected) << "key " << int(c.key) << (c.alt ? " with Alt" : "");
  }
}
