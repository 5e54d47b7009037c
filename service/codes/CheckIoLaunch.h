#pragma once
// Hands the machine over to the I/O check program: on the operator's yes it starts the program from
// the installation folder and ends the control, so that one program at a time drives the board.

#include "framework/Screen.h"

// 1 when the program started (the control is then told to end), 0 after the box that says it is missing.
int LaunchCheckIO();

class CControlInputOutputScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
  int OnTrigger(int key) override;
  void Leave() override;
};

extern CControlInputOutputScreen ControlInputOutputBehaviour;
