#pragma once
// A board command as the emulator takes it from the mailbox, and the emulator's small command queue.

#include "platform/WinTypes.h"

#include <array>

struct EmulatorCommand {
  BYTE group = 0;       // the ASCII letter of CommandGroup
  BYTE number = 0;      // CommandNumber
  BYTE hesitation = 0;  // NoHesitation: 0 exact stop, 1 continuous, 2 fixed-time move
  unsigned servoIndex = 0;
  unsigned feed = 0;
  double endX = 0, endY = 0, endZ = 0;  // millimetres
  double centerX = 0, centerY = 0, centerZ = 0;
  unsigned axisMask = 0;  // 0 to 15
  double bearingInt = 0, bearingFraction = 0;
  double inclinationInt = 0, inclinationFraction = 0;
  unsigned spindleSpeed = 0;  // the speed a move runs the spindle at, 0 for none given
};

// Four slots, one always left free, so it holds at most three commands as the board's queue does.
class EmulatorCommandQueue {
 public:
  bool IsFull() const { return Next(write_) == read_; }
  bool IsEmpty() const { return write_ == read_; }
  int GetCount() const { return count_; }
  void Push(const EmulatorCommand& command) {
    slots_[write_] = command;
    write_ = Next(write_);
    ++count_;
  }
  EmulatorCommand Pop() {
    const EmulatorCommand command = slots_[read_];
    read_ = Next(read_);
    --count_;
    return command;
  }
  void Clear() {
    write_ = read_;
    count_ = 0;
  }

 private:
  static int Next(int cursor) { return (cursor + 1) % kSlots; }
  static constexpr int kSlots = 4;
  std::array<EmulatorCommand, kSlots> slots_{};
  int write_ = 0;
  int read_ = 0;
  int count_ = 0;
};
