/*
 * Feeds keys in at the keyboard end and checks the messages that come out at the windows.
 * PressKey, ReleaseKey and TypeKey inject the keys, PumpPending and PumpUntil run the message
 * loop, and RecordKeys, as window procedure, appends the key messages to the global received for
 * the tests to examine. Keys sent without pumping stay unread, which several tests use to have
 * input waiting before the first key is handled. received outlives a test, so SetUp clears it and
 * loops over cases clear it again.
 */
#include "tests/support/GuiTest.h"

#include "platform/Display.h"
#include "platform/WinKernel.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using qen::test::GuiTest;

std::vector<MSG> received;

// The time and position of an entry stay zero, as a window procedure is not passed them; tests can
// compare only window, message, wParam and lParam.
LRESULT RecordKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message >= WM_KEYFIRST && message <= WM_KEYLAST)) received.push_back(MSG{window, message, wParam, lParam, 0, {}});
  return DefWindowProc(window, message, wParam, lParam);
}

// A field that hands the focus on when Tab is pressed, as a dialog's field does.
HWND tabTarget = nullptr;
LRESULT PassFocusOnTab(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The focus moves while the Tab is being handled, so a key read after it goes to the new window.
  // The Tab itself is still recorded under this window. A null tabTarget leaves the focus alone.
  if (message == WM_KEYDOWN && wParam == VK_TAB && tabTarget) SetFocus(tabTarget);
  return RecordKeys(window, message, wParam, lParam);
}

class KeyboardTest : public GuiTest {
 protected:
  // Messages from creation and the focus change are pumped away first and received is cleared
  // last, so that a test starts with only its own keys.
  void SetUp() override {
    const std::string name = qen::test::RegisterTestClass("KeyboardTestWindow", RecordKeys);
    window_ = CreateWindowEx(0, name.c_str(), "Keys", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(window_, nullptr);
    qen::test::PumpPending();
    SetFocus(window_);
    qen::test::PumpPending();
    received.clear();
  }
  void TearDown() override {
    DestroyWindow(window_);
    qen::test::PumpPending();
  }
  // key is a virtual-key code for key messages but a character for WM_CHAR: after Shift and 1,
  // both Has(WM_KEYDOWN, '1') and Has(WM_CHAR, '!') hold.
  static bool Has(UINT message, WPARAM key) {
    return std::any_of(received.begin(), received.end(),
                       [&](const MSG& msg) { return msg.message == message && msg.wParam == key; });
  }
  HWND window_ = nullptr;
};

TEST_F(KeyboardTest, AltWithALetterArrivesAsSystemKeys) {
  qen::test::PressKey(VK_MENU);
  qen::test::TypeKey('A');
  qen::test::ReleaseKey(VK_MENU);
  // Either form of the Alt release ends the wait, so a wrong one shows up in the comparison below
  // instead of as a time-out.
  ASSERT_TRUE(qen::test::PumpUntil([] { return Has(WM_KEYUP, VK_MENU) || Has(WM_SYSKEYUP, VK_MENU); }));
  struct Expected {
    UINT message;
    WPARAM key;
    bool contextBit;
    bool previousBit;
    bool upBit;
  };
  // The Alt release comes as a plain WM_KEYUP with bit 29 clear, since a letter was pressed in
  // between. For 'A' going up, bits 29, 30 and 31 are all set: masked with 0xE000FFFF, its lParam
  // is 0xE0000001.
  const Expected expected[] = {
      {WM_SYSKEYDOWN, VK_MENU, true, false, false},
      {WM_SYSKEYDOWN, 'A', true, false, false},
      {WM_SYSKEYUP, 'A', true, true, true},
      {WM_KEYUP, VK_MENU, false, true, true},
  };
  std::vector<MSG> keys;
  for (const MSG& msg : received) {
    if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR) keys.push_back(msg);
  }
  ASSERT_EQ(keys.size(), std::size(expected));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto data = static_cast<std::uint32_t>(keys[i].lParam);
    EXPECT_EQ(keys[i].message, expected[i].message) << "message " << i;
    EXPECT_EQ(keys[i].wParam, expected[i].key) << "message " << i;
    EXPECT_EQ(keys[i].hwnd, window_) << "message " << i;
    EXPECT_EQ(data & 0xFFFF, 1u) << "repeat count of message " << i;
    EXPECT_EQ((data >> 29) & 1, expected[i].contextBit ? 1u : 0u) << "bit 29 of message " << i;
    EXPECT_EQ((data >> 30) & 1, expected[i].previousBit ? 1u : 0u) << "bit 30 of message " << i;
    EXPECT_EQ((data >> 31) & 1, expected[i].upBit ? 1u : 0u) << "bit 31 of message " << i;
  }
}

TEST_F(KeyboardTest, KeysArriveAsWindowsCodes) {
  struct Case {
    BYTE key;
    WPARAM code;
    WPARAM character;  // 0: none
  };
  // Letter keys report the capital's code, 65 for 'A', while the character is 'a' because Shift is
  // not held. Return, Escape and Backspace yield characters too; function and arrow keys do not.
  const Case cases[] = {
      {VK_F8, 119, 0},      {VK_F1, 112, 0},       {VK_F12, 123, 0},  {'A', 65, 'a'},         {'Z', 90, 'z'},
      {'5', 53, '5'},       {VK_RETURN, 13, '\r'}, {VK_ESCAPE, 27, 27}, {VK_BACK, 8, '\b'},   {VK_UP, 38, 0},
      {VK_DELETE, 46, 0},   {VK_OEM_PERIOD, 190, '.'}, {VK_OEM_MINUS, 189, '-'}, {VK_PAUSE, 19, 0},
  };
  for (const Case& c : cases) {
    received.clear();
    qen::test::TypeKey(c.key);
    // The key-up is the last message of a tap, after the WM_CHAR made from the key-down, so the
    // checks below see the complete set.
    EXPECT_TRUE(qen::test::PumpUntil([&] { return Has(WM_KEYUP, c.code); })) << "key " << int(c.key);
    EXPECT_TRUE(Has(WM_KEYDOWN, c.code)) << "key " << int(c.key);
    if (c.character) {
      EXPECT_TRUE(Has(WM_CHAR, c.character)) << "key " << int(c.key);
    } else {
      EXPECT_FALSE(std::any_of(received.begin(), received.end(), [](const MSG& msg) { return msg.message == WM_CHAR; }))
          << "key " << int(c.key);
    }
  }
}

TEST_F(KeyboardTest, HeldKeyRepeatsAsKeyDownsWithBit30) {
  qen::test::PressKey('B');
  auto downs = [] {
    return std::count_if(received.begin(), received.end(), [](const MSG& msg) { return msg.message == WM_KEYDOWN; });
  };
  // Three key-downs are the first press and two repeats. The outcome is asserted only after
  // ReleaseKey, so that a failure does not leave B held for the next test.
  const bool repeated = qen::test::PumpUntil([&] { return downs() >= 3; });
  qen::test::ReleaseKey('B');
  ASSERT_TRUE(repeated);
  ASSERT_TRUE(qen::test::PumpUntil([] { return Has(WM_KEYUP, 'B'); }));
  bool first = true;
  for (const MSG& msg : received) {
    const auto data = static_cast<std::uint32_t>(msg.lParam);
    if (msg.message == WM_KEYDOWN) {
      EXPECT_EQ(msg.wParam, static_cast<WPARAM>('B'));
      EXPECT_EQ(data & 0xFFFF, 1u);
      // Bit 30 says that the key was already down: clear on the first press, set on the repeats.
      // Each repeat is a message of its own with a count of 1.
      EXPECT_EQ((data >> 30) & 1, first ? 0u : 1u);
      EXPECT_EQ((data >> 31) & 1, 0u);
      first = false;
    } else if (msg.message == WM_KEYUP) {
      EXPECT_EQ(data & 0xC0000000u, 0xC0000000u);
    }
  }
}

// A server without detectable key repeat sends a held key's repeats as a release and a press at one time:
// they read as repeated key-downs, and a release followed by a later press of the key is a tap of its own.
TEST_F(KeyboardTest, RepeatPairsOfAServerWithoutDetectableRepeatReadAsRepeats) {
  struct Case {
    const char* name;
    std::vector<ServerKeyEvent> events;
    std::string messages;  // each: "down", "repeat" or "up" and the letter
  };
  // A release is half of a repeat only if the same key goes down at the same time: A up and down
  // at 1500 is "repeat A". The release at 1800 has no press after it, 2080 and 2160 differ, and at
  // 3100 the press is of B, so those are real releases.
  const Case cases[] = {
      {"a held key",
       {{true, 'A', 1000}, {false, 'A', 1500}, {true, 'A', 1500}, {false, 'A', 1533}, {true, 'A', 1533},
        {false, 'A', 1800}},
       "down A, repeat A, repeat A, up A"},
      {"a key tapped twice", {{true, 'A', 2000}, {false, 'A', 2080}, {true, 'A', 2160}, {false, 'A', 2240}},
       "down A, up A, down A, up A"},
      {"a key let go as another goes down", {{true, 'A', 3000}, {false, 'A', 3100}, {true, 'B', 3100}, {false, 'B', 3200}},
       "down A, up A, down B, up B"},
  };
  for (const Case& c : cases) {
    received.clear();
    // Hands the events straight in with made-up times, so the result does not depend on how the
    // running server repeats keys.
    ReadKeysOfAServerWithoutDetectableRepeat(c.events.data(), static_cast<int>(c.events.size()));
    // The layer queues each message as it handles the event.
    qen::test::PumpPending();
    std::string messages;
    for (const MSG& msg : received) {
      const auto data = static_cast<std::uint32_t>(msg.lParam);
      const char* kind = msg.message == WM_KEYUP ? "up" : (data >> 30) & 1 ? "repeat" : "down";
      if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) continue;
      messages += (messages.empty() ? "" : ", ") + std::string(kind) + " " + static_cast<char>(msg.wParam);
    }
    EXPECT_EQ(messages, c.messages) << c.name;
  }
}

TEST_F(KeyboardTest, KeyStateFollowsTheKeyboard) {
  qen::test::PressKey(VK_SHIFT);
  // GetKeyState goes by the messages already taken from the queue, so the key-down must be read
  // before the state is checked. Bit 0x8000 means held.
  ASSERT_TRUE(qen::test::PumpUntil([] { return Has(WM_KEYDOWN, VK_SHIFT); }));
  EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
  EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
  qen::test::TypeKey('Q');
  ASSERT_TRUE(qen::test::PumpUntil([] { return Has(WM_KEYUP, 'Q'); }));
  EXPECT_TRUE(Has(WM_CHAR, 'Q'));
  qen::test::ReleaseKey(VK_SHIFT);
  ASSERT_TRUE(qen::test::PumpUntil([] { return Has(WM_KEYUP, VK_SHIFT); }));
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
}

TEST_F(KeyboardTest, KeysAreReadWithTheModifiersHeldWhenTheyWerePressed) {
  // Every key is in before the first is read, as when the control is busy while a person types fast.
  struct Step {
    BYTE key;
    bool press;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string typed;
    bool shiftHeldAtEnd;
  };
  // The typed text depends on the modifiers at the moment of each press: Ctrl with A gives
  // character 1, and in the last case only B is pressed without Shift, hence "AbC".
  const Case cases[] = {
      {"Shift let go before the digit is read", {{VK_SHIFT, true}, {'1', true}, {'1', false}, {VK_SHIFT, false}}, "!",
       false},
      {"Shift pressed after the digit, before it is read", {{'1', true}, {'1', false}, {VK_SHIFT, true}}, "1", true},
      {"Ctrl let go before the letter is read", {{VK_CONTROL, true}, {'A', true}, {'A', false}, {VK_CONTROL, false}},
       "\x01", false},
      {"a plain letter between two shifted ones",
       {{VK_SHIFT, true}, {'A', true}, {'A', false}, {VK_SHIFT, false}, {'B', true}, {'B', false}, {VK_SHIFT, true},
        {'C', true}, {'C', false}, {VK_SHIFT, false}},
       "AbC", false},
  };
  for (const Case& c : cases) {
    received.clear();
    for (const Step& step : c.steps) step.press ? qen::test::PressKey(step.key) : qen::test::ReleaseKey(step.key);
    // Shift may already be down at the keyboard, but no message about it has been read.
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0) << c.name << ": no key read yet";
    auto keyMessages = [] {
      return static_cast<std::size_t>(std::count_if(received.begin(), received.end(), [](const MSG& msg) {
        return msg.message != WM_CHAR && msg.message != WM_SYSCHAR;
      }));
    };
    // Each step makes one key message and characters are not counted, so the last case waits for
    // ten.
    ASSERT_TRUE(qen::test::PumpUntil([&] { return keyMessages() >= c.steps.size(); })) << c.name;
    std::string typed;
    for (const MSG& msg : received) {
      if (msg.message == WM_CHAR) typed += static_cast<char>(msg.wParam);
    }
    EXPECT_EQ(typed, c.typed) << c.name;
    EXPECT_EQ((GetKeyState(VK_SHIFT) & 0x8000) != 0, c.shiftHeldAtEnd) << c.name;
    // The next case must begin without Shift; pumping until the release is read also resets
    // GetKeyState for its first check.
    if (c.shiftHeldAtEnd) {
      qen::test::ReleaseKey(VK_SHIFT);
      ASSERT_TRUE(qen::test::PumpUntil([] { return Has(WM_KEYUP, VK_SHIFT); })) << c.name;
    }
  }
}

TEST_F(KeyboardTest, AsyncStateRemembersAPressSinceTheLastLook) {
  // Discards a press remembered from earlier, so that the 1 below can come only from this Escape.
  GetAsyncKeyState(VK_ESCAPE);
  qen::test::TypeKey(VK_ESCAPE);
  ASSERT_TRUE(qen::test::PumpUntil([] { return Has(WM_KEYUP, VK_ESCAPE); }));
  // Bit 0 reports a press since the previous call, 0x8000 a key held now. Reading resets bit 0, so
  // the second call gives 0.
  EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 1) << "up now, pressed since the last look";
  EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
}

TEST_F(KeyboardTest, PointerMovesWhereAsked) {
  const POINT places[] = {{100, 50}, {0, 0}, {639, 479}};
  for (const POINT& place : places) {
    SetCursorPos(place.x, place.y);
    POINT now{};
    ASSERT_TRUE(GetCursorPos(&now));
    EXPECT_EQ(now.x, place.x);
    EXPECT_EQ(now.y, place.y);
  }
}

TEST_F(KeyboardTest, KeysGoToTheFocusWindowEvenWhenHidden) {
  const std::string name = qen::test::RegisterTestClass("KeyboardTestWindow", RecordKeys);
  HWND hidden = CreateWindowEx(0, name.c_str(), "Hidden", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(SetFocus(hidden), window_);
  EXPECT_EQ(GetFocus(), hidden);
  qen::test::TypeKey(VK_F2);
  ASSERT_TRUE(qen::test::PumpUntil([] { return Has(WM_KEYUP, VK_F2 + 0); }));
  EXPECT_EQ(received.front().hwnd, hidden);
  DestroyWindow(hidden);
  // Destroying the window with the focus leaves no focus window; the focus does not go back to
  // window_.
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(KeyboardTest, KeysTypedAheadOfAFocusChangeFollowTheFocus) {
  const std::string passing = qen::test::RegisterTestClass("KeyboardTabWindow", PassFocusOnTab);
  const std::string plain = qen::test::RegisterTestClass("KeyboardTestWindow", RecordKeys);
  HWND first = CreateWindowEx(0, passing.c_str(), "First", WS_POPUP | WS_VISIBLE, 0, 100, 50, 50, nullptr, nullptr,
                              nullptr, nullptr);
  HWND second = CreateWindowEx(0, plain.c_str(), "Second", WS_POPUP | WS_VISIBLE, 60, 100, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
  tabTarget = second;
  SetFocus(first);
  qen::test::PumpPending();
  received.clear();
  // Both keys are in before the first is read, as when a person types Tab and a letter quickly: the
  // letter goes where the Tab sent the focus.
  qen::test::TypeKey(VK_TAB);
  qen::test::TypeKey('X');
  DisplaySync();
  ASSERT_TRUE(qen::test::PumpUntil([] { return Has(WM_KEYUP, 'X'); }));
  for (const MSG& msg : received) {
    // Only the key-down is tied to first, because the Tab's key-up is read after the focus has
    // moved.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB) {
      EXPECT_EQ(msg.hwnd, first) << "the Tab";
    }
    // 'X' is the code in the down and up messages and 'x' the character in WM_CHAR, so all three
    // must reach second.
    if (msg.wParam == 'X' || msg.wParam == 'x') {
      EXPECT_EQ(msg.hwnd, second) << "message " << msg.message;
    }
  }
  EXPECT_TRUE(Has(WM_CHAR, 'x'));
  // Reset because it is global: a later Tab would otherwise send the focus to a destroyed window.
  tabTarget = nullptr;
  DestroyWindow(second);
  DestroyWindow(first);
}

// A screen that goes while keys typed for it wait in the queue: the keys are the person's, not the
// window's, and still come, in their order, to the window that has the focus next.
TEST_F(KeyboardTest, KeysQueuedForAWindowThatGoesStayQueuedInOrder) {
  const std::string name = qen::test::RegisterTestClass("KeyboardTestWindow", RecordKeys);
  HWND field = CreateWindowEx(0, name.c_str(), "Field", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, window_, nullptr, nullptr,
                              nullptr);
  HWND screen = CreateWindowEx(0, name.c_str(), "Screen", WS_POPUP | WS_VISIBLE, 0, 100, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
  SetFocus(screen);
  qen::test::PumpPending();
  received.clear();
  for (BYTE key : {'1', '2', '3'}) qen::test::TypeKey(key);
  DisplaySync();
  // All three are in the queue before the screen goes, as when a person types ahead of a screen change.
  MSG msg{};
  // PM_NOREMOVE looks at the first key-down without taking it, so all three are still queued when
  // the screen is destroyed.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
  EXPECT_EQ(msg.hwnd, screen);
  DestroyWindow(screen);
  SetFocus(field);
  std::string read;
  const DWORD deadline = GetTickCount() + 5000;
  // Reads the queue directly instead of pumping: the filter takes key-downs only, in queue order,
  // and nothing is dispatched to RecordKeys. If a key were lost, the deadline would end the loop
  // and the comparison with "123" would fail.
  while (read.size() < 3 && GetTickCount() < deadline) {
    if (!PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
      Sleep(2);
      continue;
    }
    EXPECT_EQ(msg.hwnd, field) << "key " << static_cast<char>(msg.wParam);
    read += static_cast<char>(msg.wParam);
  }
  EXPECT_EQ(read, "123");
  DestroyWindow(field);
}

}  // namespace
