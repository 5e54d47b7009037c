#pragma once
// A code screen that waits for the operator's keys: Enter keeps it current, and F8 leaves it unless
// the screen handles its keys itself.

#include "framework/Screen.h"

class CKeyedCodeScreen : public Screen {
 public:
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  int OnTrigger(int key) override { return key == kLeaveKey ? ScreenResult::PassOn : ScreenResult::Handled; }

 protected:
  static constexpr int kLeaveKey = 119;  // F8
};
