#pragma once
// The mouse pointer and mouse capture.

#include "platform/WindowTypes.h"

inline LPCSTR const IDC_ARROW = reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32512));
inline LPCSTR const IDC_WAIT = reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32514));

constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

BOOL SetCursorPos(int x, int y);
BOOL GetCursorPos(POINT* point);
// Below zero the pointer is hidden over this process's windows; returns the new display count.
int ShowCursor(BOOL show);
// The layer draws the X server's own pointer; these keep the calls working.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);

// Mouse button messages go to the capture window while one is set.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
