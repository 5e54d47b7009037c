#pragma once
// The control's key loop: every key of the GUI thread's queue goes to the machine keys and then to the
// screen table; a message a worker thread left pending is shown after the key.

#include "framework/ScreenTable.h"

// The kind of box of an error closed by Esc or a soft key.
constexpr int kCriticalBox = 2;

// Runs until the exit key.
void MainKeyLoop();
// One pass for one key; false when the key ended the loop. An exception inside stops the axes and
// shows message 9162.
bool RunKeyLoopPass(ScreenTable& table, int key);
