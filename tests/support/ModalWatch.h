#pragma once
// Bounds a modal loop the GUI thread runs while a helper thread plays the person: when the loop has
// not ended within the time (its key lost, its window never found), a quit is posted to the GUI
// thread, on which every modal loop of the layer ends, and the test fails naming what it waited for.

#include "platform/WinUser.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace qen::test {

class ModalWatch {
 public:
  // Long enough for a loaded machine to show a box and take a key; short enough that a lost key fails
  // the test at once, not at the runner's timeout.
  static constexpr int kBoundMilliseconds = 20000;

  // Made on the GUI thread just before the loop; waitedFor says what the loop waits for.
  explicit ModalWatch(std::string waitedFor, int milliseconds = kBoundMilliseconds);
  // On the GUI thread, the loop ended: stops the watch, takes away the quit it left and fails the test
  // if it had to end the loop.
  ~ModalWatch();
  ModalWatch(const ModalWatch&) = delete;
  ModalWatch& operator=(const ModalWatch&) = delete;

  // Whether the loop had to be ended.
  bool Ended() const;

 private:
  const std::string waitedFor_;
  const int milliseconds_;
  mutable std::mutex lock_;
  std::condition_variable stop_;
  bool stopped_ = false;
  bool ended_ = false;
  std::thread watcher_;
};

}  // namespace qen::test
