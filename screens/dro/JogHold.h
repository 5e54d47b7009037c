#pragma once
// The wait while a jog key is held. The axis moves only while the control knows the key is down, so
// every way the release can be lost ends the wait as the release would.

#include <functional>

enum class JogHoldEnd {
  Released,     // the key went up
  OtherKey,     // another key came (MODE, Esc and STOP among them); mode keys are posted back
  FocusLost,    // the keyboard left the control's windows, or they are no longer shown
  NoRepeat,     // the held key's repeats stopped coming: its release may have been lost
  Quit,         // the program is asked to end
  Held,         // the key is still down once a tap would have ended: a hold, not a tap
};

// What the wait asks of the world; the control's own by default, a test's in unit tests.
struct JogHoldSource {
  std::function<bool()> hasFocus;
  std::function<unsigned()> now;
  // The server's repeat delay and interval; false when it does not repeat held keys.
  std::function<bool(int&, int&)> repeatTiming;
};

JogHoldSource SystemJogHoldSource();

// Slack beyond the server's repeat delay or interval before a missing repeat counts as a lost release.
constexpr unsigned kJogRepeatSlackMs = 400;
// Without auto-repeat a held key cannot be told from a lost release: the jog is a short nudge.
constexpr unsigned kJogWithoutRepeatMs = 500;
// A key that repeats not, still down this long after it went down, is held rather than tapped.
constexpr unsigned kJogTapMs = 250;

// Where the held key comes from. The keyboard's is known to be held only while its repeats come and
// the control has the keyboard; the front panel's link sends one key-down and then the key-up, whichever
// window has the focus.
enum class JogKeyFrom { Keyboard, Panel };

// Pumps the thread's messages until the held key (a virtual-key code) ends its jog.
JogHoldEnd WaitWhileJogKeyHeld(int key, JogKeyFrom from = JogKeyFrom::Keyboard,
                               const JogHoldSource& source = SystemJogHoldSource());

// Right after the key went down: pumps until it is known to be a tap (any other end) or held (Held: the
// keyboard's first repeat of it came, or a key that does not repeat is still down after kJogTapMs).
JogHoldEnd WaitForJogTapOrHold(int key, JogKeyFrom from = JogKeyFrom::Keyboard,
                               const JogHoldSource& source = SystemJogHoldSource());
