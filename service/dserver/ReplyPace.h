#pragma once
// The pace of one reply. A client must keep taking its reply: within every window the reply runs, it
// takes at least the window's share of the lowest rate, or what was left of the reply. One that reads
// slower is let go, so a slow reader cannot hold a place for as long as a large file lasts.

#include "platform/Sockets.h"

#include <chrono>
#include <cstddef>

class ReplyPace {
 public:
  enum class Sent { eAll, eFailed, eTooSlow };

  // A lowest rate of 0 bytes per second lets every client take its time; a send that makes no progress
  // for sendMilliseconds fails whatever the rate.
  ReplyPace(DWORD windowMilliseconds, std::size_t lowestBytesPerSecond, DWORD sendMilliseconds);

  // Sends every byte unless the send fails or the client falls below the pace. The first call starts
  // the first window.
  Sent Send(SOCKET socket, const char* data, std::size_t length);
  // Whether a send of this reply found the client too slow.
  bool TooSlow() const { return tooSlow; }

 private:
  using Clock = std::chrono::steady_clock;

  std::chrono::milliseconds window;
  std::chrono::milliseconds stall;
  std::size_t windowBytes;
  std::size_t taken = 0;
  Clock::time_point windowEnd{};
  bool started = false;
  bool tooSlow = false;
};
