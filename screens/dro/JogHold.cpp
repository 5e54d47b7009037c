#include "screens/dro/JogHold.h"

#include "framework/KeyCodes.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Time.h"
#include "platform/WinUser.h"

#include <vector>

namespace {

constexpr unsigned kPollMs = 10;
constexpr LPARAM kRepeatBit = 1L << 30;

// A system key as the message pump codes it: Alt with a letter or function key from 256 up.
int SystemKeyCode(WPARAM code) {
  if (code >= 97 && code <= 122) code -= 32;
  return static_cast<int>(code) + 256;
}

bool IsModeKey(int key) { return key == KEY_EXIT || key == KEY_ESC || key == KEY_MODE; }

// What the board-status and position threads post while the axis moves: news for the screen after the
// jog, no key of the operator's.
bool IsThreadReport(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || msg.lParam != 0) return false;
  const int code = static_cast<int>(msg.wParam);
  switch (code) {
    case KEY_STATUS_VALUE:
    case KEY_DRO_REQUEST:
    case KEY_STATUS_SHOWN_CHANGED:
    case KEY_STATUS_RECORD_CHANGED:
    case KEY_STATUS_BIT:
    case KEY_SWITCH_MIDDLE:
    case KEY_SWITCH_FIRST:
    case ZUL_SERVO_STOPPED:
    case KEY_SWITCH_LAST: return true;
    default: return code >= KEY_REPEATED_SWITCH && code < KEY_REPEATED_SWITCH + 8;
  }
}

}  // namespace

JogHoldSource SystemJogHoldSource() {
  return {[] { return HasKeyboardFocus(); }, [] { return static_cast<unsigned>(GetTickCount()); },
          [](int& delay, int& interval) { return GetKeyRepeatTiming(delay, interval); }};
}

namespace {

enum class JogPhase { Tap, Hold };

JogHoldEnd WaitForJogEnd(int key, JogKeyFrom from, JogPhase phase, const JogHoldSource& source,
                         std::vector<WPARAM>& reports) {
  int delay = 0, interval = 0;
  const bool repeats = source.repeatTiming(delay, interval);
  const unsigned down = source.now();
  // Only the keyboard's repeats tell a held key at once; any other key is held once a tap is over.
  const bool heldByTime = from == JogKeyFrom::Panel || !repeats;
  unsigned lastSign = down;
  unsigned allowed = repeats ? static_cast<unsigned>(delay) + kJogRepeatSlackMs : kJogWithoutRepeatMs;
  for (;;) {
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      switch (msg.message) {
        case WM_QUIT:
          PostQuitMessage(static_cast<int>(msg.wParam));
          return JogHoldEnd::Quit;
        case WM_KEYUP:
        case WM_SYSKEYUP:
          return JogHoldEnd::Released;
        case WM_KEYDOWN:
          if (IsThreadReport(msg)) {
            reports.push_back(msg.wParam);
            break;
          }
          if (static_cast<int>(msg.wParam) == key && (msg.lParam & kRepeatBit) != 0) {
            if (phase == JogPhase::Tap) return JogHoldEnd::Held;
            lastSign = source.now();
            if (repeats) allowed = static_cast<unsigned>(interval) + kJogRepeatSlackMs;
            break;
          }
          if (IsModeKey(static_cast<int>(msg.wParam)))
            PostThreadMessage(GetCurrentThreadId(), WM_KEYDOWN, msg.wParam, 0);
          return JogHoldEnd::OtherKey;
        case WM_SYSKEYDOWN:
          if (IsModeKey(SystemKeyCode(msg.wParam)))
            PostThreadMessage(GetCurrentThreadId(), WM_KEYDOWN, static_cast<WPARAM>(SystemKeyCode(msg.wParam)), 0);
          return JogHoldEnd::OtherKey;
        default:
          TranslateMessage(&msg);
          DispatchMessage(&msg);
          break;
      }
    }
    if (phase == JogPhase::Tap && heldByTime && source.now() - down > kJogTapMs) return JogHoldEnd::Held;
    if (from == JogKeyFrom::Keyboard) {
      if (!source.hasFocus()) return JogHoldEnd::FocusLost;
      if (source.now() - lastSign > allowed) return JogHoldEnd::NoRepeat;
    }
    WaitMessageTimeout(kPollMs);
  }
}

JogHoldEnd WaitInPhase(int key, JogKeyFrom from, JogPhase phase, const JogHoldSource& source) {
  std::vector<WPARAM> reports;
  const JogHoldEnd end = WaitForJogEnd(key, from, phase, source, reports);
  // Kept for the screen in the order they came, behind whatever the end of the jog posted back.
  for (const WPARAM report : reports) PostThreadMessage(GetCurrentThreadId(), WM_KEYDOWN, report, 0);
  return end;
}

}  // namespace

JogHoldEnd WaitWhileJogKeyHeld(int key, JogKeyFrom from, const JogHoldSource& source) {
  return WaitInPhase(key, from, JogPhase::Hold, source);
}

JogHoldEnd WaitForJogTapOrHold(int key, JogKeyFrom from, const JogHoldSource& source) {
  return WaitInPhase(key, from, JogPhase::Tap, source);
}
