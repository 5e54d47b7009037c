#include "service/dserver/ReplyPace.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

ReplyPace::ReplyPace(DWORD windowMilliseconds, std::size_t lowestBytesPerSecond, DWORD sendMilliseconds)
    : window(windowMilliseconds),
      stall(sendMilliseconds),
      windowBytes(lowestBytesPerSecond * windowMilliseconds / 1000) {}

ReplyPace::Sent ReplyPace::Send(SOCKET socket, const char* data, std::size_t length) {
  if (tooSlow) return Sent::eTooSlow;
  if (!started) {
    started = true;
    windowEnd = Clock::now() + window;
  }
  Clock::time_point lastProgress = Clock::now();
  while (length > 0) {
    const Clock::time_point now = Clock::now();
    // Bytes still to go at the window's end: the client had the whole window to take its share.
    if (windowBytes > 0 && now >= windowEnd) {
      if (taken < windowBytes) {
        tooSlow = true;
        return Sent::eTooSlow;
      }
      taken = 0;
      windowEnd = now + window;
    }
    if (now - lastProgress >= stall) return Sent::eFailed;
    const Clock::time_point until = windowBytes > 0 ? std::min(windowEnd, lastProgress + stall) : lastProgress + stall;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1;
    pollfd writable{socket, POLLOUT, 0};
    const int ready = poll(&writable, 1, static_cast<int>(wait));
    if (ready < 0 && errno != EINTR) return Sent::eFailed;
    if (ready <= 0) continue;
    const ssize_t sent = send(socket, data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return Sent::eFailed;
    }
    if (sent == 0) return Sent::eFailed;
    data += sent;
    length -= static_cast<std::size_t>(sent);
    taken += static_cast<std::size_t>(sent);
    lastProgress = Clock::now();
  }
  return Sent::eAll;
}
