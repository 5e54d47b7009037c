#pragma once
// The pace of one reply. A client keeps its place as long as it keeps taking its reply, however slow
// its link: it is let go only when, within a whole window, it takes less than the window's share of
// the lowest rate, or nothing at all. What it took is what its side has received: the bytes still in
// our own send buffer are not taken. A client that takes nothing is gone within two windows, since
// the bytes its own receive buffer holds count in the first one only.

#include "platform/Sockets.h"

#include <chrono>
#include <cstddef>

struct PaceRule {
  DWORD windowMilliseconds = 0;
  std::size_t lowestBytesPerSecond = 0;
  // How many times faster than real time the pace's clock runs; 1 for the control, more in tests.
  int clockSpeed = 1;
};

class ReplyPace {
 public:
  enum class Sent { eAll, eFailed, eTooSlow };

  explicit ReplyPace(const PaceRule& rule);

  // Sends every byte unless the send fails or the client falls below the pace. The first call starts
  // the first window.
  Sent Send(SOCKET socket, const char* data, std::size_t length);
  // Whether a send of this reply found the client too slow.
  bool TooSlow() const { return tooSlow; }
  // What the client had received when it was last measured.
  std::size_t BytesTaken() const { return delivered; }
  // The time since the first send, in the pace's own seconds.
  double Seconds() const;
  // What the client took in the last window measured, a second on average.
  std::size_t LastWindowBytesPerSecond() const { return taken * 1000 / windowMilliseconds; }
  DWORD WindowMilliseconds() const { return windowMilliseconds; }

 private:
  using Clock = std::chrono::steady_clock;

  int speed;
  DWORD windowMilliseconds;
  std::chrono::milliseconds window;
  std::size_t windowBytes;
  std::size_t sent = 0;
  std::size_t delivered = 0;
  std::size_t taken = 0;
  Clock::time_point started{};
  Clock::time_point windowEnd{};
  bool running = false;
  bool tooSlow = false;
};
