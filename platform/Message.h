#pragma once
// Per-thread message queues. A window's messages go to the queue of the thread that created it;
// messages for windows of other processes travel as X client messages.

#include "platform/WindowTypes.h"

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;

// Every top-level window of every process on the display, hidden ones included.
inline HWND const HWND_BROADCAST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(0xFFFF));
// As a GetMessage/PeekMessage filter: thread messages only.
inline HWND const HWND_MESSAGE_ONLY_FILTER = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;
// Which messages a look takes; none of them: every kind. Input is what came from the keyboard and not
// yet read; posted messages are those the program posted (its pseudo-keys among them).
constexpr UINT PM_QS_INPUT = 0x0407u << 16;
constexpr UINT PM_QS_POSTMESSAGE = 0x0098u << 16;
constexpr UINT PM_QS_PAINT = 0x0020u << 16;

// Waits for the next message of the calling thread; 0 for WM_QUIT, -1 on a bad filter window.
BOOL GetMessage(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
BOOL PeekMessage(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Waits until the calling thread has a message (posted, sent or a pending paint).
BOOL WaitMessage();
// The same, for at most the given milliseconds; true when a message is there.
BOOL WaitMessageTimeout(DWORD milliseconds);

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// Same thread: a direct call. Another thread of this process: queued there and waited for.
// A window of another process: posted, and 0 returned at once.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DispatchMessage(const MSG* msg);
// Posts WM_CHAR / WM_SYSCHAR for a key-down that gives a character.
BOOL TranslateMessage(const MSG* msg);
void PostQuitMessage(int exitCode);
// The same number in every process of the display for one name (names compare without case).
UINT RegisterWindowMessage(LPCSTR name);

DWORD GetMessageTime();
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
