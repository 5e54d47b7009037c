// The wait of a held jog key, with the focus, the time and the server's repeat timing of the test.

#include "platform/Message.h"
#include "platform/WinUser.h"
#include "screens/dro/JogHold.h"
#include "tests/support/GuiTest.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr int JogKey = 'X';
constexpr LPARAM Repeat = 1L << 30;

struct Posted {
  UINT message;
  WPARAM key;
  LPARAM data;
};

class JogHoldTest : public qen::test::GuiTest {
 protected:
  void SetUp() override { qen::test::PumpPending(); }

  // A source whose clock moves on by step at every look; the focus is lost after focusLooks looks.
  JogHoldSource Source(unsigned step, int focusLooks, bool repeats) {
    return {[this, focusLooks] { return ++looks <= focusLooks; },
            [this, step] { return now += step; },
            [repeats](int& delay, int& interval) {
              delay = 500;
              interval = 30;
              return repeats;
            }};
  }

  static void Post(const std::vector<Posted>& messages) {
    for (const Posted& m : messages) PostThreadMessage(GetCurrentThreadId(), m.message, m.key, m.data);
  }

  // The key-downs left in the queue afterwards.
  static std::vector<WPARAM> QueuedKeys() {
    std::vector<WPARAM> keys;
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
      if (msg.message == WM_KEYDOWN) keys.push_back(msg.wParam);
    return keys;
  }

  int looks = 0;
  unsigned now = 0;
};

TEST_F(JogHoldTest, EndsOnEveryWayTheReleaseCanBeLost) {
  struct Case {
    const char* name;
    std::vector<Posted> posted;
    unsigned step;
    int focusLooks;
    bool repeats;
    JogHoldEnd end;
    std::vector<WPARAM> left;  // keys posted back for the screen graph
  };
  const Case cases[] = {
      {"the key goes up", {{WM_KEYUP, JogKey, 0}}, 1, 1000, true, JogHoldEnd::Released, {}},
      {"repeats keep it going until it goes up",
       {{WM_KEYDOWN, JogKey, Repeat}, {WM_KEYDOWN, JogKey, Repeat}, {WM_KEYUP, JogKey, 0}},
       1, 1000, true, JogHoldEnd::Released, {}},
      {"Esc ends it and goes back to the graph", {{WM_KEYDOWN, 27, 0}}, 1, 1000, true, JogHoldEnd::OtherKey, {27}},
      {"MODE ends it and goes back to the graph", {{WM_SYSKEYDOWN, 'M', 0}}, 1, 1000, true, JogHoldEnd::OtherKey,
       {333}},
      {"STOP ends it", {{WM_SYSKEYDOWN, 'S', 0}}, 1, 1000, true, JogHoldEnd::OtherKey, {}},
      {"a second press of the key is no repeat", {{WM_KEYDOWN, JogKey, 0}}, 1, 1000, true, JogHoldEnd::OtherKey, {}},
      {"the keyboard leaves the control", {}, 1, 3, true, JogHoldEnd::FocusLost, {}},
      {"no repeat within the delay", {}, 50, 1000, true, JogHoldEnd::NoRepeat, {}},
      {"a server without repeats nudges only", {}, 50, 1000, false, JogHoldEnd::NoRepeat, {}},
      {"the board's news neither ends it nor is lost",
       {{WM_KEYDOWN, 130, 0}, {WM_KEYDOWN, JogKey, Repeat}, {WM_KEYDOWN, 325, 0}, {WM_KEYDOWN, 337, 0},
        {WM_KEYUP, JogKey, 0}},
       1, 1000, true, JogHoldEnd::Released, {130, 325, 337}},
  };
  for (const Case& c : cases) {
    looks = 0;
    now = 0;
    Post(c.posted);
    EXPECT_EQ(WaitWhileJogKeyHeld(JogKey, JogKeyFrom::Keyboard, Source(c.step, c.focusLooks, c.repeats)), c.end) << c.name;
    EXPECT_EQ(QueuedKeys(), c.left) << c.name;
  }
}

TEST_F(JogHoldTest, ARepeatAllowsOnlyTheIntervalUntilTheNext) {
  // After the first repeat the next must come within the interval and the slack, not the first delay.
  Post({{WM_KEYDOWN, JogKey, Repeat}});
  const unsigned step = 10;
  EXPECT_EQ(WaitWhileJogKeyHeld(JogKey, JogKeyFrom::Keyboard, Source(step, 100000, true)), JogHoldEnd::NoRepeat);
  EXPECT_LT(now, 500u + kJogRepeatSlackMs);
}

TEST_F(JogHoldTest, APanelKeyIsHeldUntilItsKeyUpWhereverTheFocusIs) {
  // The panel's link sends no repeats and goes by no focus: a keyboard's key would have ended at the
  // first look, with the focus gone and the repeat delay long past.
  const DWORD gui = GetCurrentThreadId();
  std::atomic<bool> released{false};
  std::thread panel([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    PostThreadMessage(gui, WM_KEYDOWN, 130, 0);
    released = true;
    PostThreadMessage(gui, WM_KEYUP, JogKey, 0);
  });
  const JogHoldEnd end = WaitWhileJogKeyHeld(JogKey, JogKeyFrom::Panel, Source(100000, 0, true));
  panel.join();
  EXPECT_EQ(end, JogHoldEnd::Released);
  EXPECT_TRUE(released);
  EXPECT_EQ(QueuedKeys(), std::vector<WPARAM>{130});
}

// Right after the key went down: a tap ends as a held key's wait ends; the first repeat of the keyboard's
// key, or a key without repeats still down after the tap's time, is a hold.
TEST_F(JogHoldTest, ATapEndsBeforeTheKeyCountsAsHeld) {
  struct Case {
    const char* name;
    std::vector<Posted> posted;
    JogKeyFrom from;
    unsigned step;
    bool repeats;
    JogHoldEnd end;
  };
  const Case cases[] = {
      {"let go at once", {{WM_KEYUP, JogKey, 0}}, JogKeyFrom::Keyboard, 1, true, JogHoldEnd::Released},
      {"the first repeat", {{WM_KEYDOWN, JogKey, Repeat}, {WM_KEYUP, JogKey, 0}}, JogKeyFrom::Keyboard, 1, true,
       JogHoldEnd::Held},
      {"Esc first", {{WM_KEYDOWN, 27, 0}}, JogKeyFrom::Keyboard, 1, true, JogHoldEnd::OtherKey},
      {"no repeat within the delay", {}, JogKeyFrom::Keyboard, 50, true, JogHoldEnd::NoRepeat},
      {"a server without repeats, still down", {}, JogKeyFrom::Keyboard, 50, false, JogHoldEnd::Held},
      {"a panel key let go at once", {{WM_KEYUP, JogKey, 0}}, JogKeyFrom::Panel, 1, true, JogHoldEnd::Released},
      {"a panel key still down", {}, JogKeyFrom::Panel, 50, true, JogHoldEnd::Held},
  };
  for (const Case& c : cases) {
    looks = 0;
    now = 0;
    Post(c.posted);
    EXPECT_EQ(WaitForJogTapOrHold(JogKey, c.from, Source(c.step, 1000, c.repeats)), c.end) << c.name;
    QueuedKeys();
  }
}

}  // namespace
