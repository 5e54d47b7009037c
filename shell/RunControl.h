#pragma once
// The main routine of the control: start-up in its fixed order, the key loop, and the shut-down.

#include "platform/WinTypes.h"

// The named event "ModeKeyStateEvent", copied from the front-panel link once it is connected.
extern HANDLE ModeKeyStateEventHandle;

int RunControl();

// Ends the control and asks the computer to shut down (refused by the platform unless allowed).
void ShutdownWindows();

// The machine mode for a model: 1 mill 3-axis, 2 mill 2-axis, 3 and 4 lathe.
int ChooseMachineMode(int axisCount, bool isMill, int use2AxisMode);
