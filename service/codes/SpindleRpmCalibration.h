#pragma once
// Code 337: the board runs the spindle through its calibration steps by itself; the control arms the
// board's calibration mode, re-arms it after every step, shows the procedure and, on mills, passes
// the speed the operator measured to the board. The loop runs on the GUI thread until an exit key.

#include "service/codes/KeyedCodeScreen.h"

#include <atomic>
#include <string>

class CSpindleRpmScreen : public CKeyedCodeScreen {
 public:
  void InitProc() override;
  void Leave() override;
  int OnTrigger(int key) override;

  // How many times the loop was started: on entry and at every next gear (tests wait for it).
  std::atomic<int> loopsStarted{0};

 private:
  void RunLoop();
};

// The procedure shown to the operator.
std::string SpindleRpmInstructions(bool lathe);
// The measured speed typed on a mill goes to the board's word at offset 110 when its low 16 bits
// are not 0; returns whether it was written.
bool WriteMeasuredRpm(int rpm);
