#pragma once
// Which screen each typed service code opens, and on which machines the code exists.

#include "framework/Screen.h"

// The screen of the code on this machine, or null when the code does not exist here.
Screen* ServiceCodeScreenFor(int code);
