#include "service/dserver/PaceClock.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

PaceClock::Milliseconds SteadyPaceClock::Now() {
  return std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

int SteadyPaceClock::AwaitWritable(SOCKET socket, Milliseconds deadline) {
  // The millisecond more makes sure the deadline has passed when the wait times out.
  const long long wait = std::max<long long>((deadline - Now()).count(), 0) + 1;
  pollfd writable{socket, POLLOUT, 0};
  const int ready = poll(&writable, 1, static_cast<int>(std::min<long long>(wait, 1 << 30)));
  if (ready < 0) return errno == EINTR ? 0 : -1;
  return ready > 0 ? 1 : 0;
}
