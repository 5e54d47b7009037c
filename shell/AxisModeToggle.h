#pragma once
// Switches a 3-axis machine between its 3-axis and 2-axis machine modes; the test menu calls Action.

#include "framework/Screen.h"

class AxisModeToggle : public Screen {
 public:
  int Action(int value, int key) override;
};

extern AxisModeToggle AxisModeToggleScreen;

// The pseudo key a toggle posts: the start screen lays out its softkeys again for the new mode.
constexpr int kScreenSwitched = 132;

// The machine mode after a toggle from the given one, and the Use2AxisMode it leaves (unchanged for
// the lathe modes).
struct AxisModeStep {
  int newMode;
  bool twoAxisCall;
  bool setsUse2AxisMode;
  int use2AxisMode;
};
AxisModeStep NextAxisMode(int machineMode);
