/*
 * Turns elapsed clock time into whole ticks owed.
 */
#include "board/EmulatorPace.h"

unsigned EmulatorPace::TicksDue(DWORD now) {
  if (!started_) {
    started_ = true;
    paced_ = now;
    return 0;
  }
  const DWORD elapsed = now - paced_;
  if (elapsed > kMostCaughtUpMilliseconds) {
    paced_ = now;
    return kMostCaughtUpMilliseconds / kTickMilliseconds;
  }
  const DWORD due = elapsed / kTickMilliseconds;
  // With 30 ms elapsed, 2 ticks book 24 ms; the other 6 count next time.
  paced_ += due * kTickMilliseconds;
  return due;
}
