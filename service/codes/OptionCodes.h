#pragma once
// The one-shot option codes: entering the screen switches one option of the board or of the
// configuration at once, and leaving it confirms the new state in a box. The box is shown only for a
// code typed by number: a code picked from a group menu shows its state in the menu's list instead.

#include "framework/Screen.h"

// What one option code does on entry and which box confirms it on leaving.
struct OptionCode {
  int code;
  // Changes the option; it checks itself whether the option exists on this machine.
  void (*perform)();
  // The text id of the confirming box, read after the board has taken the command; 0 for none.
  int (*message)();
  // True for a code whose box stands even when the code was picked from its menu.
  bool confirmFromMenu = false;
};

// The code's entry, null for a code that is not an option code.
const OptionCode* FindOptionCode(int code);
// The number of the code behind the screen that flips the board's two-axis spindle option; it has no
// number of its own.
constexpr int kSpindleTwoAxisCode = -1;

// Entering the code: the change, when the code acts on this machine.
void PerformOptionCode(int code);
// The box that leaving the code shows, 0 when none; listVisible tells whether the group menu's code
// list still stands (the code was picked from it).
int OptionCodeConfirmation(int code, bool listVisible);

// The screen of one option code: InitProc changes, Enter passes on, Leave confirms.
class COptionCodeScreen : public Screen {
 public:
  explicit COptionCodeScreen(int code) : code(code) {}
  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
  void Leave() override;

 private:
  int code;
};
