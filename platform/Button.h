#pragma once
// The system push button "BUTTON": a raised box with its label centred. A click, or Space while it
// has the focus, tells the parent with WM_COMMAND MAKEWPARAM(id, BN_CLICKED) and the button in lParam.
// A default button (BS_DEFPUSHBUTTON) has a dark outline. A check box (BS_AUTOCHECKBOX) shows a small
// box before its label that each click ticks or clears; BM_GETCHECK and BM_SETCHECK read and set it.

#include "platform/WindowTypes.h"

inline constexpr char WC_BUTTON[] = "BUTTON";

constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_TYPEMASK = 0x000F;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr WPARAM BST_UNCHECKED = 0;
constexpr WPARAM BST_CHECKED = 1;
constexpr WORD BN_CLICKED = 0;
constexpr UINT BM_CLICK = 0x00F5;
