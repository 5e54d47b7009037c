#pragma once
// The reminder list of the board's direct set-up commands: a pop-up that shows which number typed on
// the code entry sends which command. It sends nothing itself.

#include "framework/Screen.h"
#include "framework/TString.h"
#include "framework/TWin.h"

#include <memory>

void FillDirectCommandList(TString& text);

// Never placed in a row: the service menu opens it and hands it its keys while it is open.
class CDirectCommandModeScreen final : public Screen {
 public:
  void InitProc() override;
  int OnTrigger(int key) override;
  void Leave() override;

  TWin* GetWindow() const { return window.get(); }

 private:
  std::unique_ptr<TWin> window;
};

extern CDirectCommandModeScreen DirectCommandMode;

// The top-left corner of the main window on the screen, where the service pop-ups are placed from.
POINT MainWindowOrigin();

// A service pop-up shown over the main window below its top strip: grey, captioned, 638 x 350, with
// its text in "Arial" 10/200.
std::unique_ptr<TWin> CreateServicePopup(const char* caption, int textFormat);
