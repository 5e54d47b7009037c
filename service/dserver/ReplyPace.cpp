#include "service/dserver/ReplyPace.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>

namespace {

// The bytes of ours the client's side has received: those sent less those still in our send queue.
std::size_t Delivered(SOCKET socket, std::size_t sent) {
  int queued = 0;
  if (ioctl(socket, SIOCOUTQ, &queued) != 0 || queued < 0) return sent;
  return sent - std::min(sent, static_cast<std::size_t>(queued));
}

}  // namespace

ReplyPace::ReplyPace(const PaceRule& rule)
    : speed(std::max(rule.clockSpeed, 1)),
      windowMilliseconds(std::max<DWORD>(rule.windowMilliseconds, 1)),
      window(std::max<long long>(rule.windowMilliseconds / speed, 1)),
      windowBytes(rule.lowestBytesPerSecond * rule.windowMilliseconds / 1000) {}

double ReplyPace::Seconds() const {
  if (!running) return 0;
  return std::chrono::duration<double>(Clock::now() - started).count() * speed;
}

ReplyPace::Sent ReplyPace::Send(SOCKET socket, const char* data, std::size_t length) {
  if (tooSlow) return Sent::eTooSlow;
  if (!running) {
    running = true;
    started = Clock::now();
    windowEnd = started + window;
  }
  while (length > 0) {
    const Clock::time_point now = Clock::now();
    // The client had the whole window to take its share; a window without a byte taken is too slow
    // at any rate.
    if (now >= windowEnd) {
      const std::size_t before = delivered;
      delivered = Delivered(socket, sent);
      taken = delivered - before;
      if (taken < std::max<std::size_t>(windowBytes, 1)) {
        tooSlow = true;
        return Sent::eTooSlow;
      }
      windowEnd = now + window;
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(windowEnd - now).count() + 1;
    pollfd writable{socket, POLLOUT, 0};
    const int ready = poll(&writable, 1, static_cast<int>(wait));
    if (ready < 0 && errno != EINTR) return Sent::eFailed;
    if (ready <= 0) continue;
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
