#pragma once
// Keys as Windows codes them: virtual-key codes in wParam, repeat count, scan code and flags in lParam
// (bit 30 on auto-repeated key-downs, bit 31 on key-ups); key messages go to the focus window.

#include "platform/WindowTypes.h"

constexpr BYTE VK_LBUTTON = 0x01;
constexpr BYTE VK_RBUTTON = 0x02;
constexpr BYTE VK_BACK = 0x08;
constexpr BYTE VK_TAB = 0x09;
constexpr BYTE VK_RETURN = 0x0D;
constexpr BYTE VK_SHIFT = 0x10;
constexpr BYTE VK_CONTROL = 0x11;
constexpr BYTE VK_MENU = 0x12;
constexpr BYTE VK_PAUSE = 0x13;
constexpr BYTE VK_CAPITAL = 0x14;
constexpr BYTE VK_ESCAPE = 0x1B;
constexpr BYTE VK_SPACE = 0x20;
constexpr BYTE VK_PRIOR = 0x21;
constexpr BYTE VK_NEXT = 0x22;
constexpr BYTE VK_END = 0x23;
constexpr BYTE VK_HOME = 0x24;
constexpr BYTE VK_LEFT = 0x25;
constexpr BYTE VK_UP = 0x26;
constexpr BYTE VK_RIGHT = 0x27;
constexpr BYTE VK_DOWN = 0x28;
constexpr BYTE VK_INSERT = 0x2D;
constexpr BYTE VK_DELETE = 0x2E;
constexpr BYTE VK_NUMPAD0 = 0x60;
constexpr BYTE VK_NUMPAD9 = 0x69;
constexpr BYTE VK_MULTIPLY = 0x6A;
constexpr BYTE VK_ADD = 0x6B;
constexpr BYTE VK_SEPARATOR = 0x6C;
constexpr BYTE VK_SUBTRACT = 0x6D;
constexpr BYTE VK_DECIMAL = 0x6E;
constexpr BYTE VK_DIVIDE = 0x6F;
constexpr BYTE VK_F1 = 0x70;
constexpr BYTE VK_F2 = 0x71;
constexpr BYTE VK_F3 = 0x72;
constexpr BYTE VK_F4 = 0x73;
constexpr BYTE VK_F5 = 0x74;
constexpr BYTE VK_F6 = 0x75;
constexpr BYTE VK_F7 = 0x76;
constexpr BYTE VK_F8 = 0x77;
constexpr BYTE VK_F9 = 0x78;
constexpr BYTE VK_F10 = 0x79;
constexpr BYTE VK_F11 = 0x7A;
constexpr BYTE VK_F12 = 0x7B;
constexpr BYTE VK_NUMLOCK = 0x90;
constexpr BYTE VK_SCROLL = 0x91;
constexpr BYTE VK_OEM_1 = 0xBA;
constexpr BYTE VK_OEM_PLUS = 0xBB;
constexpr BYTE VK_OEM_COMMA = 0xBC;
constexpr BYTE VK_OEM_MINUS = 0xBD;
constexpr BYTE VK_OEM_PERIOD = 0xBE;
constexpr BYTE VK_OEM_2 = 0xBF;
constexpr BYTE VK_OEM_3 = 0xC0;
constexpr BYTE VK_OEM_4 = 0xDB;
constexpr BYTE VK_OEM_5 = 0xDC;
constexpr BYTE VK_OEM_6 = 0xDD;
constexpr BYTE VK_OEM_7 = 0xDE;

constexpr DWORD KEYEVENTF_EXTENDEDKEY = 0x0001;
constexpr DWORD KEYEVENTF_KEYUP = 0x0002;

// State as of the key messages taken off the queues so far (bit 0x8000 down, bit 1 toggled): while a key
// message is handled, Shift and Ctrl read as they were when that key was pressed.
SHORT GetKeyState(int virtualKey);
// The keyboard as it is now: bit 0x8000 down; bit 1 when the key was pressed (in a window of this
// process) since the last call for it.
SHORT GetAsyncKeyState(int virtualKey);
// Types a key into whatever window has the X input focus, as a real key press would.
void keybd_event(BYTE virtualKey, BYTE scanCode, DWORD flags, DWORD_PTR extraInfo);

// Focus is a window of this process; a hidden window may hold it (it then gets the keys that the
// X server delivers to this process's visible windows).
HWND SetFocus(HWND window);
HWND GetFocus();
BOOL SetForegroundWindow(HWND window);
// The top-level window that has the X input focus, of any process.
HWND GetForegroundWindow();
HWND GetActiveWindow();

// Whether keys typed now reach a window of this process: the keyboard focus (or, with the focus on the
// root or following the pointer, the pointer) is on one of its windows and that window is shown. A key held
// down is only known to be held while this stays true.
bool HasKeyboardFocus();
// The server's auto-repeat of a held key: the delay before the first repeat and the interval between
// repeats, in milliseconds; false when the server does not repeat keys.
bool GetKeyRepeatTiming(int& delayMs, int& intervalMs);
