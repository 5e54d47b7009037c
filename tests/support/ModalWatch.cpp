/*
 * A second thread sleeps on stop_ until the deadline, and whichever side moves first decides the
 * outcome: the destructor sets stopped_ and the thread leaves quietly, or the time runs out and
 * the thread sets ended_ and posts WM_QUIT to the constructing thread.
 */
#include "tests/support/ModalWatch.h"

#include "platform/Message.h"
#include "platform/WinUser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>

namespace qen::test {

ModalWatch::ModalWatch(std::string waitedFor, int milliseconds)
    : waitedFor_(std::move(waitedFor)), milliseconds_(milliseconds) {
  const DWORD gui = GetCurrentThreadId();
  watcher_ = std::thread([this, gui] {
    std::unique_lock hold(lock_);
    if (stop_.wait_for(hold, std::chrono::milliseconds(milliseconds_), [this] { return stopped_; })) return;
    ended_ = true;
    PostThreadMessage(gui, WM_QUIT, 0, 0);
  });
}

ModalWatch::~ModalWatch() {
  {
    std::lock_guard hold(lock_);
    stopped_ = true;
  }
  stop_.notify_all();
  // After the join nothing writes ended_ any more, so the next line reads it without the lock.
  watcher_.join();
  if (!ended_) return;
  // The loop that ended on the quit posts it again for the loop around it; this test has none.
  MSG msg{};
  for (int taken = 0; taken < 100 && PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE); ++taken) {
  }
  ADD_FAILURE() << "Still waiting for " << waitedFor_ << " after " << milliseconds_ / 1000
                << " s: the loop was ended.";
}

bool ModalWatch::Ended() const {
  std::lock_guard hold(lock_);
  return ended_;
}

}  // namespace qen::test
