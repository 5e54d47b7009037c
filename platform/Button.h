#pragma once
// The system push button "BUTTON": a raised box with its label centred. A click, or Space while it
// has the focus, tells the parent with WM_COMMAND MAKEWPARAM(id, BN_CLICKED) and the button in lParam.
// A default button (BS_DEFPUSHBUTTON) has a dark outline.

#include "platform/WindowTypes.h"

inline constexpr char WC_BUTTON[] = "BUTTON";

constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr WORD BN_CLICKED = 0;
constexpr UINT BM_CLICK = 0x00F5;
