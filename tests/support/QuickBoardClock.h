#pragma once
// The board's clock running a given number of times faster than the wall: every sleep is that much
// shorter and the count runs that much faster. A whole control on the built-in board then runs a
// program in a fraction of its time, with every timing of the board's threads kept in proportion.

#include "board/BoardClock.h"

#include <chrono>
#include <thread>

class QuickBoardClock final : public BoardClock {
 public:
  explicit QuickBoardClock(unsigned times) : times_(times) {}

  void Sleep(DWORD milliseconds) override {
    if (milliseconds == 0) {
      std::this_thread::yield();
      return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(milliseconds * 1000ULL / times_));
  }

  DWORD GetTickCount() override {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() * times_);
  }

 private:
  const unsigned times_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
