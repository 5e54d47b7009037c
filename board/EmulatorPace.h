#pragma once
// The built-in board's pace: one tick for every kTickMilliseconds of the clock since the pace began,
// however many threads ask for its ticks and however often, so that emulated motion keeps the clock's
// time as a machine's does. A tick moves an axis 0.0002 of its feed per minute: 12 ms of motion.

#include "platform/WinTypes.h"

class EmulatorPace {
 public:
  static constexpr DWORD kTickMilliseconds = 12;
  // A longer gap (the process stopped, a debugger held it) is not made up at once: the axes would
  // jump. Its first second is.
  static constexpr DWORD kMostCaughtUpMilliseconds = 1000;

  // The next call starts the count afresh.
  void Restart() { started_ = false; }
  // The ticks owed at the clock's time now; the first call after a restart owes none.
  unsigned TicksDue(DWORD now);

 private:
  bool started_ = false;
  DWORD paced_ = 0;  // the clock time up to which ticks were given
};
