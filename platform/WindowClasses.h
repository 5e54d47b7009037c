#pragma once
// The system window classes "STATIC" and "EDIT" (single line), there without registration.
// WS_EX_CLIENTEDGE and WS_EX_STATICEDGE (and SS_SUNKEN for a static) draw a sunken edge inside the
// control. The edit keeps a selection (anchor and caret) that typing, EM_REPLACESEL and the clipboard
// messages replace; Shift with the caret keys extends it.

#include "platform/WindowTypes.h"

constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_NOPREFIX = 0x0080;
constexpr DWORD SS_CENTERIMAGE = 0x0200;
constexpr DWORD SS_SUNKEN = 0x1000;

constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_NUMBER = 0x2000;

constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr WORD EN_CHANGE = 0x0300;

inline WPARAM MAKEWPARAM(WORD low, WORD high) { return MAKELONG(low, high); }
