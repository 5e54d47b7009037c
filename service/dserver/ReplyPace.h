#pragma once
// The pace of one reply. A client keeps its place as long as it keeps taking its reply at the lowest
// rate, however slow its link and however large its receive buffer; it is let go once it has fallen
// behind that rate by more than it may.
//
// What the client took is read from the receive window its side announces: the bytes it acknowledged
// and the room it offers after them end at the window's right edge, which moves on as the client takes
// bytes from its socket (bytes that only reached its buffer move it nowhere). TCP announces that room
// in steps, as large as a good part of the client's buffer, so the pace is judged on a balance at the
// end of each window: the window adds what the client took and takes off the lowest rate's share. What
// a client took beyond its share is kept for the windows after, up to a window's share or twice the
// largest receive window it announced, whichever is more, and a client whose balance goes below nothing
// is let go. A client that takes nothing is gone within two windows, or, when its receive window is
// larger than half a window's share, once the lowest rate would have taken twice that window.

#include "service/dserver/PaceClock.h"

#include <cstddef>

struct PaceRule {
  DWORD windowMilliseconds = 0;
  std::size_t lowestBytesPerSecond = 0;
};

class ReplyPace {
 public:
  enum class Sent { eAll, eFailed, eTooSlow };

  ReplyPace(const PaceRule& rule, PaceClock& clock);
  ~ReplyPace();
  ReplyPace(const ReplyPace&) = delete;
  ReplyPace& operator=(const ReplyPace&) = delete;

  // Sends every byte unless the send fails or the client falls too far behind. The first call starts
  // the first window.
  Sent Send(SOCKET socket, const char* data, std::size_t length);
  // Whether a send of this reply found the client too slow.
  bool TooSlow() const { return tooSlow; }
  // The bytes of the reply the client's side had acknowledged when last judged.
  std::size_t BytesTaken() const { return acknowledged; }
  // From the first send to the last judgement, in the clock's seconds.
  double Seconds() const { return Seconds(started); }
  // The time the client has been behind: since its balance was last full (or since the first send),
  // and what it took a second in that time.
  double BehindSeconds() const { return Seconds(behindSince); }
  std::size_t BehindBytesPerSecond() const;

 private:
  using Milliseconds = PaceClock::Milliseconds;
  // The client's side as it last told us.
  struct Reach {
    std::size_t acknowledged = 0;
    std::size_t window = 0;
  };

  Reach Measure() const;
  void Start(SOCKET to);
  void Judge(Milliseconds now);
  double Seconds(Milliseconds since) const;
  long long MostKept() const;

  PaceClock& clock;
  Milliseconds window;
  long long lowestBytesPerSecond;
  SOCKET socket = INVALID_SOCKET;
  bool running = false;
  bool tooSlow = false;
  std::size_t sent = 0;
  std::size_t acknowledged = 0;
  std::size_t edge = 0;
  std::size_t largestWindow = 0;
  long long balance = 0;
  Milliseconds started{};
  Milliseconds judged{};
  Milliseconds windowEnd{};
  Milliseconds behindSince{};
  std::size_t behindEdge = 0;
};
