#pragma once
// Code 127: the board's backlash of each axis and the choice of an axis; the travel check that
// follows moves that axis back and forth by a small travel shown in the TRAVEL panel, while the
// operator starts and stops the servos and steps the feed override.

#include "service/codes/KeyedCodeScreen.h"
#include "service/codes/TravelJog.h"

#include <memory>
#include <string>

class CPromptPanel;

class CBacklashDisplayScreen : public CKeyedCodeScreen {
 public:
  explicit CBacklashDisplayScreen(CTravelJog& jog) : jog(jog) {}
  void InitProc() override;
  void Leave() override;
  int OnTrigger(int key) override;

  int axisNumber = 14;  // 14, 15, 16 with X, Y, Z

 private:
  CTravelJog& jog;
};

class CTravelCheckScreen : public CKeyedCodeScreen {
 public:
  explicit CTravelCheckScreen(CTravelJog& jog);
  ~CTravelCheckScreen();
  void InitProc() override;
  void Leave() override;
  int OnTrigger(int key) override;

  double Distance() const { return jog.distance; }
  bool IsPanelVisible() const { return panelVisible != 0; }
  CPromptPanel* Panel() const { return panel.get(); }
  // How a held F1 or F2 is watched: 258 while held, 0 once up (tests hold a key without a keyboard).
  int (*keyReleaseWait)(int milliseconds) = nullptr;

 private:
  void ShowTravel();
  void StartEntry();
  void Step(int sign);
  CTravelJog& jog;
  unsigned char entering = 0;
  unsigned char panelVisible = 0;
  std::unique_ptr<CPromptPanel> panel;
};

// The travel panel's two lines: the distance in millimetres ("%0.3f") and in inches ("%0.4f").
std::string TravelMillimetres(double mm);
std::string TravelInches(double mm);
// The distance after one F1 (sign 1) or F2 (sign -1): steps of 0.001 mm in millimetre display and
// 0.0001 inch otherwise, at most 13 mm and at least one step.
double SteppedTravel(double mm, int sign, bool metric);
