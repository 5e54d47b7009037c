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
};

// The platform's clock.
BoardClock& SystemBoardClock();
