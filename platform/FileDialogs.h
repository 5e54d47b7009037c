#pragma once
// The open and save dialogs: a modal window where the file's name (a Windows path) is typed, with
// the files of the current folder that the chosen filter shows listed to pick from.

#include "platform/WindowTypes.h"

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;

struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs of description and pattern, each ended by a zero, the list by another
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1-based
  LPSTR lpstrFile;     // in: the name offered; out: the full name chosen
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;  // out: the name without its folder, when given
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;  // added to a name typed without an extension
  LPARAM lCustData;
  void* lpfnHook;
  LPCSTR lpTemplateName;
};
using OPENFILENAME = OPENFILENAMEA;

// TRUE when a file was chosen; FALSE when the dialog was cancelled or the name does not fit the
// buffers. OFN_FILEMUSTEXIST refuses a missing file with a message, OFN_CREATEPROMPT asks before
// naming a new one, OFN_OVERWRITEPROMPT asks before naming an existing one.
BOOL GetOpenFileName(OPENFILENAMEA* request);
BOOL GetSaveFileName(OPENFILENAMEA* request);
