#pragma once
// The find and replace dialogs: modeless, each over a FINDREPLACEA record that the caller keeps alive
// while the dialog is open. Every request reaches the owner as the registered message FINDMSGSTRING
// with the record in lParam; its Flags say which: FR_FINDNEXT, FR_REPLACE, FR_REPLACEALL, or
// FR_DIALOGTERM when the dialog closes (it is destroyed right after). The texts typed are copied into
// the record's buffers before each request. Enter asks Find Next, Esc closes.

#include "platform/WindowTypes.h"

inline constexpr char FINDMSGSTRINGA[] = "commdlg_FindReplace";
inline constexpr const char* FINDMSGSTRING = FINDMSGSTRINGA;

constexpr DWORD FR_DOWN = 0x00000001;
constexpr DWORD FR_WHOLEWORD = 0x00000002;
constexpr DWORD FR_MATCHCASE = 0x00000004;
constexpr DWORD FR_FINDNEXT = 0x00000008;
constexpr DWORD FR_REPLACE = 0x00000010;
constexpr DWORD FR_REPLACEALL = 0x00000020;
constexpr DWORD FR_DIALOGTERM = 0x00000040;
constexpr DWORD FR_NOUPDOWN = 0x00000400;
constexpr DWORD FR_NOMATCHCASE = 0x00000800;
constexpr DWORD FR_NOWHOLEWORD = 0x00001000;
constexpr DWORD FR_HIDEUPDOWN = 0x00004000;
constexpr DWORD FR_HIDEMATCHCASE = 0x00008000;
constexpr DWORD FR_HIDEWHOLEWORD = 0x00010000;

// The dialogs' controls, for callers that label them.
constexpr int stc1 = 0x0443;  // "Find what" label
constexpr int stc2 = 0x0444;  // "Replace with" label
constexpr int edt1 = 0x0480;
constexpr int edt2 = 0x0481;
constexpr int psh1 = 0x0400;  // Replace
constexpr int psh2 = 0x0401;  // Replace All

struct FINDREPLACEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  DWORD Flags;
  LPSTR lpstrFindWhat;
  LPSTR lpstrReplaceWith;
  WORD wFindWhatLen;
  WORD wReplaceWithLen;
  LPARAM lCustData;
  void* lpfnHook;
  LPCSTR lpTemplateName;
};
using FINDREPLACE = FINDREPLACEA;
using LPFINDREPLACE = FINDREPLACEA*;

// The dialog, shown; null when the record lacks an owner or a find buffer (or, for Replace, a
// replace buffer). The search options the dialogs leave out (direction, case, whole word) stay as the
// caller set them in Flags.
HWND FindText(FINDREPLACEA* record);
HWND ReplaceText(FINDREPLACEA* record);
