#pragma once
// The time a reply's pace is judged in, and the wait for a client to take more of it. The control
// judges on the steady clock; a test brings a clock of its own, so a client's minutes at a slow pace
// take none of the test's time.

#include "platform/Sockets.h"

#include <chrono>

class PaceClock {
 public:
  using Milliseconds = std::chrono::milliseconds;

  virtual ~PaceClock() = default;
  // The time since some start of the clock's own; it never goes back.
  virtual Milliseconds Now() = 0;
  // 1 once the socket takes more bytes (or has failed, which the send then reports), 0 once the clock
  // has reached the deadline, -1 when the wait itself fails (errno says why).
  virtual int AwaitWritable(SOCKET socket, Milliseconds deadline) = 0;
  // The reply on the socket is over: the clock waits no more for it.
  virtual void ReplyEnded(SOCKET socket) { (void)socket; }
};

// The control's clock: steady time, and poll until the deadline.
class SteadyPaceClock : public PaceClock {
 public:
  Milliseconds Now() override;
  int AwaitWritable(SOCKET socket, Milliseconds deadline) override;
};
