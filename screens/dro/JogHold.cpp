#include "screens/dro/JogHold.h"

#include "framework/KeyCodes.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Time.h"
#include "platform/WinUser.h"

namespace {

constexpr unsigned kPollMs = 10;
constexpr LPARAM kRepeatBit = 1L << 30;

// A system key as the message pump codes it: Alt with a letter or function key from 256 up.
int SystemKeyCode(WPARAM code) {
  if (code >= 97 && code <= 122) code -= 32;
  return static_cast<int>(code) + 256;
}

bool IsModeKey(int key) { return key == KEY_EXIT || key == KEY_ESC || key == KEY_MODE; }

}  // namespace

JogHoldSource SystemJogHoldSource() {
  return {[] { return HasKeyboardFocus(); }, [] { return static_cast<unsigned>(GetTickCount()); },
          [](int& delay, int& interval) { return GetKeyRepeatTiming(delay, interval); }};
}

JogHoldEnd WaitWhileJogKeyHeld(int key, const JogHoldSource& source) {
  int delay = 0, interval = 0;
  const bool repeats = source.repeatTiming(delay, interval);
  unsigned lastSign = source.now();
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
          if (static_cast<int>(msg.wParam) == key && (msg.lParam & kRepeatBit) != 0) {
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
    if (!source.hasFocus()) return JogHoldEnd::FocusLost;
    if (source.now() - lastSign > allowed) return JogHoldEnd::NoRepeat;
    WaitMessageTimeout(kPollMs);
  }
}
