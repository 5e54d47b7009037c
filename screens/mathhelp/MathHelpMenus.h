#pragma once
// The Math Help screens that are not geometry calculators: the main menu, the group menus that lead
// to the calculators, the four-function calculator and the trigonometric calculator.

#include "framework/Screen.h"

class HelpScreen final : public Screen {
 public:
  void InitProc() override;
  void Leave() override;
  int OnTrigger(int) override { return ScreenResult::Handled; }
};

// One group menu: its rows (column 0 and column 1 text ids) and its softkeys.
class HelpGroupScreen : public Screen {
 public:
  explicit HelpGroupScreen(char group) : group(group) {}
  void InitProc() override;
  int OnTrigger(int) override { return ScreenResult::Handled; }
  virtual void FillMenu();

 private:
  const char group;
};

class HelpFourFunctionScreen final : public Screen {
 public:
  void InitProc() override;
  int OnTrigger(int key) override;

  double GetAccumulator() const { return accumulator; }
  int GetPendingOperation() const { return pending; }

 private:
  void Evaluate();

  double entry = 0;
  double accumulator = 0;
  int lastKey = 0;
  int pending = 0;
};

class HelpTrigScreen final : public Screen {
 public:
  void InitProc() override;
  int OnTrigger(int key) override;

  double GetResult() const { return result; }

 private:
  void Evaluate();

  double entry = 0;
  double result = 0;
  int operation = 0;
  int lastGood = 0;
};

extern HelpScreen Help;
extern HelpGroupScreen Help_GroupA;
extern HelpGroupScreen Help_GroupB;
extern HelpGroupScreen Help_GroupC;
extern HelpGroupScreen Help_GroupD;
extern HelpGroupScreen Help_GroupE;
extern HelpGroupScreen Help_GroupF;
extern HelpFourFunctionScreen Help_GroupG;
extern HelpTrigScreen Help_GroupG_Trig;
