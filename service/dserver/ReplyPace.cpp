/*
 * Sends a reply without blocking in send, and gives up on a client that takes it too slowly. Send
 * waits for room until the current window ends; Judge then measures how far the client's right
 * edge has moved and settles the balance. The first Send takes the starting measurements, and one
 * object serves one reply on one socket.
 */
#include "service/dserver/ReplyPace.h"

#include <linux/sockios.h>
#include <linux/tcp.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

// A window of 0 is raised to 1 ms, so each window ends after it starts.
ReplyPace::ReplyPace(const PaceRule& rule, PaceClock& clock)
    : clock(clock),
      window(std::max<DWORD>(rule.windowMilliseconds, 1)),
      lowestBytesPerSecond(static_cast<long long>(rule.lowestBytesPerSecond)) {}

ReplyPace::~ReplyPace() {
  if (running) clock.ReplyEnded(socket);
}

ReplyPace::Reach ReplyPace::Measure() const {
  tcp_info info{};
  socklen_t length = sizeof info;
  // An older kernel fills in a shorter tcp_info, so the returned length must reach past
  // tcpi_snd_wnd before that field means anything.
  constexpr socklen_t kWithWindow = offsetof(tcp_info, tcpi_snd_wnd) + sizeof info.tcpi_snd_wnd;
  if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 && length >= kWithWindow) {
    return {static_cast<std::size_t>(info.tcpi_bytes_acked), info.tcpi_snd_wnd};
  }
  // A kernel that does not tell the window: what left our send queue, as though the client took each
  // byte as it arrived.
  int queued = 0;
  // If the queue cannot be read either, all that was sent counts as taken, in the client's favour.
  if (ioctl(socket, SIOCOUTQ, &queued) != 0 || queued < 0) return {sent, 0};
  return {sent - std::min(sent, static_cast<std::size_t>(queued)), 0};
}

long long ReplyPace::MostKept() const {
  const long long windowShare = lowestBytesPerSecond * window.count() / 1000;
  return std::max(windowShare, 2 * static_cast<long long>(largestWindow));
}

double ReplyPace::Seconds(Milliseconds since) const {
  return running ? static_cast<double>((judged - since).count()) / 1000 : 0;
}

std::size_t ReplyPace::BehindBytesPerSecond() const {
  const long long milliseconds = std::max<long long>((judged - behindSince).count(), 1);
  return static_cast<std::size_t>(static_cast<long long>(edge - behindEdge) * 1000 / milliseconds);
}

void ReplyPace::Start(SOCKET to) {
  running = true;
  socket = to;
  started = judged = behindSince = clock.Now();
  windowEnd = started + window;
  const Reach reach = Measure();
  acknowledged = reach.acknowledged;
  edge = behindEdge = reach.acknowledged + reach.window;
  largestWindow = reach.window;
  balance = MostKept();
}

void ReplyPace::Judge(Milliseconds now) {
  const Reach reach = Measure();
  acknowledged = reach.acknowledged;
  largestWindow = std::max(largestWindow, reach.window);
  // The edge never moves back: a shrinking receive window counts as nothing taken.
  const std::size_t reached = std::max(edge, reach.acknowledged + reach.window);
  // At 1000 bytes a second, 10-second windows and a small receive window, the balance starts at
  // 10000. Taking 4000 leaves 10000 + 4000 - 10000 = 4000; taking nothing next gives -6000, too
  // slow.
  balance += static_cast<long long>(reached - edge) - lowestBytesPerSecond * (now - judged).count() / 1000;
  edge = reached;
  judged = now;
  if (balance >= MostKept()) {
    balance = MostKept();
    behindSince = now;
    behindEdge = edge;
  }
  tooSlow = balance < 0;
}

ReplyPace::Sent ReplyPace::Send(SOCKET to, const char* data, std::size_t length) {
  // The verdict is final: later calls send nothing.
  if (tooSlow) return Sent::eTooSlow;
  if (!running) Start(to);
  while (length > 0) {
    const Milliseconds now = clock.Now();
    if (now >= windowEnd) {
      Judge(now);
      if (tooSlow) return Sent::eTooSlow;
      windowEnd = now + window;
    }
    const int ready = clock.AwaitWritable(socket, windowEnd);
    if (ready < 0) return Sent::eFailed;
    if (ready == 0) continue;
    // MSG_DONTWAIT keeps send from blocking past the window's end; MSG_NOSIGNAL turns a closed
    // connection into an error instead of a SIGPIPE.
    const ssize_t count = send(socket, data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (count < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return Sent::eFailed;
    }
    if (count == 0) return Sent::eFailed;
    data += count;
    length -= static_cast<std::size_t>(count);
    sent += static_cast<std::size_t>(count);
  }
  return Sent::eAll;
}
