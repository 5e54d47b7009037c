#pragma once
// The board's clock running a given number of times faster than the wall: every sleep and wait is that
// much shorter and the count runs that much faster. A whole control on the built-in board then runs a
// program in a fraction of its time, with every timing of the board's threads kept in proportion. The
// built-in board's motion may run faster still: it keeps time by its own count, and its steps are owed
// by that count, not by the poll threads' sleeps.

#include "board/BoardClock.h"
#include "platform/Sync.h"

#include <algorithm>
#include <chrono>
#include <thread>

class QuickBoardClock final : public BoardClock {
 public:
  explicit QuickBoardClock(unsigned times) : QuickBoardClock(times, times) {}
  QuickBoardClock(unsigned times, unsigned motionTimes) : times_(times), motionTimes_(motionTimes) {}

  void Sleep(DWORD milliseconds) override {
    if (milliseconds == 0) {
      std::this_thread::yield();
      return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(milliseconds * 1000ULL / times_));
  }

  DWORD GetTickCount() override { return static_cast<DWORD>(WallMicroseconds() * times_ / 1000); }
  DWORD GetMotionTickCount() override { return static_cast<DWORD>(WallMicroseconds() * motionTimes_ / 1000); }

  bool WaitForEvent(HANDLE event, DWORD milliseconds) override {
    return WaitForSingleObject(event, std::max<DWORD>(1, milliseconds / times_)) == WAIT_OBJECT_0;
  }

 private:
  unsigned long long WallMicroseconds() const {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
  }

  const unsigned times_;
  const unsigned motionTimes_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
