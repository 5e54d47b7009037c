#pragma once
// Code 81: every key of the front panel is pressed once and its place in a picture of the panel fills
// in, while the panel's lamps blink with each press. The test ends when every key was seen, or at once
// on F2. The key loop runs on the GUI thread inside InitProc.

#include "framework/Screen.h"

#include <atomic>

class CKeyboardTestScreen : public Screen {
 public:
  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;

  // For the tests that press the panel's keys from another thread: whether the loop waits for keys,
  // and how many key messages (presses and releases) it has taken so far.
  std::atomic<bool> waitingForKeys{false};
  std::atomic<int> keyMessagesTaken{0};

 private:
  void RunKeyLoop();
};
