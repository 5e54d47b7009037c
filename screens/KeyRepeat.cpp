/*
 * Moves once at once, then repeats while each wait reports the key held and each move succeeds, at
 * most 10001 moves.
 */
#include "screens/KeyRepeat.h"

namespace {
constexpr int kStillHeld = 258;
constexpr int kFirstRepeatWait = 1000;
constexpr int kRepeatWait = 50;
constexpr int kMaxRepeats = 10000;
}  // namespace

void RepeatWhileHeld(const std::function<bool()>& move, int (*waitForRelease)(int milliseconds)) {
  if (!move()) return;
  int wait = kFirstRepeatWait;
  for (int n = 0; n < kMaxRepeats && waitForRelease(wait) == kStillHeld && move(); ++n) wait = kRepeatWait;
}
