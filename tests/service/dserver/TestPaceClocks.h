#pragma once
// Clocks for the diagnostic server's reply pace in tests: one that runs faster than real time, for a
// client that keeps its pace by the real clock, and one the test moves on by hand, so the test decides
// what a client has taken by each second of the server's time and no pace depends on the machine's load.

#include "service/dserver/PaceClock.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>

namespace qen::test {

// Steady time, this many times faster.
class FastPaceClock : public PaceClock {
 public:
  explicit FastPaceClock(int speed) : speed_(speed) {}
  Milliseconds Now() override {
    return std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now() - start_) * speed_;
  }
  int AwaitWritable(SOCKET socket, Milliseconds deadline) override {
    const long long wait = std::max<long long>((deadline - Now()).count(), 0) / speed_ + 1;
    pollfd writable{socket, POLLOUT, 0};
    const int ready = poll(&writable, 1, static_cast<int>(wait));
    if (ready < 0) return errno == EINTR ? 0 : -1;
    return ready > 0 ? 1 : 0;
  }

 private:
  int speed_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Time stands until the test moves it on. A reply waits on it as on the steady clock: for its socket to
// take more bytes or for the clock to reach its deadline. Advance returns once every reply has seen the
// new time: each whose window ended has judged it, and waits again or has ended.
class ManualPaceClock : public PaceClock {
 public:
  ManualPaceClock() = default;
  ~ManualPaceClock() override {
    for (auto& [socket, reply] : replies_) close(reply.wake);
  }
  ManualPaceClock(const ManualPaceClock&) = delete;
  ManualPaceClock& operator=(const ManualPaceClock&) = delete;

  Milliseconds Now() override {
    const std::lock_guard hold(lock_);
    return now_;
  }

  int AwaitWritable(SOCKET socket, Milliseconds deadline) override {
    std::unique_lock hold(lock_);
    Reply& reply = replies_[socket];
    if (reply.wake < 0) reply.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    const int wake = reply.wake;
    // A reply nothing moves on for a whole minute of real time gives up, so a failing test cannot hang.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
      if (now_ >= deadline) return Leave(reply, 0);
      reply.waiting = true;
      reply.deadline = deadline;
      changed_.notify_all();
      hold.unlock();
      pollfd ends[2] = {{socket, POLLOUT, 0}, {wake, POLLIN, 0}};
      const int ready = poll(ends, 2, 1000);
      hold.lock();
      if (ready < 0 && errno != EINTR) return Leave(reply, -1);
      if (ready > 0 && ends[1].revents) {
        std::uint64_t moves = 0;
        (void)read(wake, &moves, sizeof moves);
      }
      if (ready > 0 && ends[0].revents) return Leave(reply, 1);
      if (std::chrono::steady_clock::now() > giveUp) {
        errno = ETIMEDOUT;
        return Leave(reply, -1);
      }
    }
  }

  void ReplyEnded(SOCKET socket) override {
    const std::lock_guard hold(lock_);
    const auto found = replies_.find(socket);
    if (found == replies_.end()) return;
    close(found->second.wake);
    replies_.erase(found);
    changed_.notify_all();
  }

  // False when a reply had not seen the new time within the bound.
  bool Advance(Milliseconds by, std::chrono::seconds bound = std::chrono::seconds(30)) {
    std::unique_lock hold(lock_);
    now_ += by;
    const std::uint64_t one = 1;
    for (auto& [socket, reply] : replies_) (void)write(reply.wake, &one, sizeof one);
    return changed_.wait_for(hold, bound, [this] {
      return std::all_of(replies_.begin(), replies_.end(),
                         [this](const auto& entry) { return entry.second.waiting && entry.second.deadline > now_; });
    });
  }

  // False when fewer replies than that waited on the clock within the bound.
  bool AwaitWaitingReplies(std::size_t count, std::chrono::seconds bound = std::chrono::seconds(30)) {
    std::unique_lock hold(lock_);
    return changed_.wait_for(hold, bound, [&] {
      return static_cast<std::size_t>(std::count_if(replies_.begin(), replies_.end(),
                                                    [](const auto& entry) { return entry.second.waiting; })) >= count;
    });
  }

 private:
  struct Reply {
    int wake = -1;
    bool waiting = false;
    Milliseconds deadline{};
  };

  int Leave(Reply& reply, int result) {
    reply.waiting = false;
    changed_.notify_all();
    return result;
  }

  std::mutex lock_;
  std::condition_variable changed_;
  Milliseconds now_{0};
  std::map<SOCKET, Reply> replies_;
};

}  // namespace qen::test
