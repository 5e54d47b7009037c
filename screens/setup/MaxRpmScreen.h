#pragma once
// The lathe's maximum spindle speed, which the board enforces: typed with the spindle stopped, or
// taken from the running spindle.

#include <cstdint>

#include "framework/Screen.h"

class Setup_MaxRPMScreen final : public Screen {
 public:
  static constexpr int kTopSpeed = 9999;
  static constexpr int kSpeedStep = 50;

  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
  void Leave() override;
  int OnTrigger(int key) override;

  // The maximum stored when the screen is left.
  std::uint16_t MaxRpm = 0;
  // The maximum shown on entry.
  std::uint16_t ShownMaxRpm = kTopSpeed;
  // The input line shows the running spindle's speed.
  unsigned char ShowingSpeed = 0;

 private:
  int WhileRunning(int key, int speed);
  int WhileStopped(int key);
};

extern Setup_MaxRPMScreen Setup_MaxRPM;
