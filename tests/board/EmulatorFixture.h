#pragma once
// A started emulator on a block of its own, with a host side that posts mailbox commands directly.

#include "board/SlaveEmulator.h"

#include <gtest/gtest.h>

#include <vector>

class EmulatorFixture : public ::testing::Test {
 public:
  struct Command {
    char group;
    int number;
    double x = 0, y = 0, z = 0;
    double xc = 0, yc = 0, zc = 0;
    unsigned feed = 0;
    unsigned mask = 7;
    BYTE hesitation = 1;
    unsigned servoIndex = 0;
    unsigned spindle = 0;  // the speed a move carries
  };

 protected:
  void SetUp() override {
    ASSERT_TRUE(emulator.Start(memory.data()));
    Tick();  // the handshake
  }

  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) emulator.Step();
  }

  void Post(const Command& c) {
    block->CommandGroup = BYTE(c.group);
    block->CommandNumber = BYTE(c.number);
    block->XEnd = LONG(c.x * 6400);
    block->YEnd = LONG(c.y * 6400);
    block->ZEnd = LONG(c.z * 6400);
    block->XCenter = LONG(c.xc * 6400);
    block->YCenter = LONG(c.yc * 6400);
    block->ZCenter = LONG(c.zc * 6400);
    block->FeedRate = WORD(c.feed);
    block->AxisMask = WORD(c.mask);
    block->NoHesitation = c.hesitation;
    block->ServoIndexLow = WORD(c.servoIndex);
    block->SpindleSpeed = WORD(c.spindle);
    block->Proceed = 1;
  }

  // Ticks until the emulator has nothing current and nothing queued; false after the bound.
  bool RunUntilIdle(int bound = 100000) {
    for (int i = 0; i < bound; ++i) {
      Tick();
      if (block->Thru == 1 && block->CommandPresent == 0 && block->Proceed == 0) return true;
    }
    return false;
  }

  double X() const { return block->XAbs / 6400.0; }
  double Y() const { return block->YAbs / 6400.0; }
  double Z() const { return block->ZAbs / 6400.0; }

  std::vector<BYTE> memory = std::vector<BYTE>(kEmulatedBlockSize);
  SlaveSharedBlock* block = reinterpret_cast<SlaveSharedBlock*>(memory.data());
  SlaveEmulator emulator;
};
