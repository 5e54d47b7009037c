#pragma once
// The setup menu's save of the lathe tool table, and the screen that reads it back.

#include "framework/Screen.h"

// The overlay on the lathe setup menu's F6: writes "TOOLTABLE.qen" and says so for a second; a save
// that fails leaves its reason in the pop-up.
class Setup_SaveToolsScreen final : public Screen {
 public:
  Setup_SaveToolsScreen();
  int Enter(TString* firstText, TString* secondText) override;
  int Action(int value, int key) override;

  // How long the message stays; a test hands in its own pause.
  void (*Pause)(int milliseconds);
};

class Setup_LoadToolsScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
  int OnTrigger(int key) override;
};

extern Setup_SaveToolsScreen Setup_SaveTools;
extern Setup_LoadToolsScreen Setup_LoadTools;
