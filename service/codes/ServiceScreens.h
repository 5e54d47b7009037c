#pragma once
// Gives the service-code screens of the screen graph their behaviour. The control calls it once at
// start-up, before the first screen graph is built; the tests call it before they drive the graph.
//
// A code screen is added in three steps: its behaviour is a Screen object of the service library; a
// family of codes fills its screens in a function of its own, declared below, with
// FillServiceScreen(ServiceCodeNNN, behaviour) for each; InstallServiceCodeScreens calls that function.
// Which typed number opens which screen, and on which machines, is ServiceCodeTable.cpp's table.

#include "shell/OperatorScreens.h"

void InstallServiceCodeScreens();

inline void FillServiceScreen(ServiceScreenSlot& slot, Screen& behaviour) { slot.Fill(&behaviour); }

// The families of codes, each in its own files.
void FillServiceAreaScreens();      // menu, code entry, exit, group menus, reserved codes
void FillCheckIoLaunchScreen();     // the hand-over to the I/O check program
void FillCalibrationCodeScreens();  // calibration, options, information, settings, spindle speed, travel check
void FillBoardTestCodeScreens();    // feed-forward, board tests, front-panel keyboard test
void FillLogAndFloppyCodeScreens(); // the error log viewer, the floppy copies and the update from the floppy
