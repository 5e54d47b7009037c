#pragma once
// The one time source of the board module: every sleep and every stopwatch of the board object and its
// threads goes through it, so that the mailbox and handshake time-outs can be driven by a test clock.

#include "platform/WinTypes.h"

class BoardClock {
 public:
  virtual ~BoardClock() = default;
  // 0 yields the processor.
  virtual void Sleep(DWORD milliseconds) = 0;
  // Milliseconds since an arbitrary start.
  virtual DWORD GetTickCount() = 0;
  // The milliseconds the built-in board's motion keeps time by: the same count, unless a test runs the
  // emulated motion faster than the board's other times.
  virtual DWORD GetMotionTickCount() { return GetTickCount(); }
  // Waits up to the time for the event to be set; true when it was. Unless a clock says otherwise, its
  // own sleep, after which the event is looked at.
  virtual bool WaitForEvent(HANDLE event, DWORD milliseconds);
};

// The platform's clock.
BoardClock& SystemBoardClock();
