#pragma once
// The first screen, which brings the running system up, and the top menu from which every other
// screen is chosen.

#include "framework/Screen.h"

class CInitScreen : public Screen {
 public:
  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
  void Leave() override;
  int OnTrigger(int key) override;

  // Splash picture and worker threads; keys pressed meanwhile are forgotten, but for the exit key.
  int StartSystem();
};

class CSelectMode : public Screen {
 public:
  void InitProc() override;
  void Leave() override;
  int OnTrigger(int key) override;
};

extern CInitScreen InitScreen;
extern CSelectMode SelectMode;
