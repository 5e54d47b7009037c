#pragma once
// The keys the I/O check screens answer.

#include "framework/KeyCodes.h"

constexpr int kKeyF1 = KEY_F1;
constexpr int kKeyF2 = KEY_F1 + 1;
constexpr int kKeyF3 = KEY_F1 + 2;
constexpr int kKeyF8 = KEY_F8;
constexpr int kKeyEsc = KEY_ESC;
constexpr int kKeyBack = KEY_BACK;
constexpr int kKeyMode = KEY_MODE;

// Esc, BACK and MODE leave every check screen for the start screen.
inline bool LeavesForStart(int key) { return key == kKeyEsc || key == kKeyBack || key == kKeyMode; }
