#pragma once
// The multi-line text control "RichEdit" (plain text only): typing, a selection, the clipboard, one
// step of undo, scrolling both ways with its own scroll bars, searching and streaming its text out.
// Lines end in CR LF inside; offsets count every character, a line end as two. The parent hears of
// every change with WM_COMMAND EN_UPDATE (and EN_CHANGE when its event mask asks), of an insert cut
// by the limit with EN_MAXTEXT.

#include "platform/FindReplace.h"
#include "platform/WindowClasses.h"
#include "platform/WindowTypes.h"

inline constexpr char RICHEDIT_CLASS10A[] = "RichEdit";

constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_WANTRETURN = 0x1000;

constexpr UINT WM_UNDO = 0x0304;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;

constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_RIGHT = 7;

constexpr UINT EM_LINESCROLL = 0x00B6;
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;
constexpr UINT EM_LINELENGTH = 0x00C1;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;
constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_CANPASTE = WM_USER + 50;
constexpr UINT EM_EXGETSEL = WM_USER + 52;
constexpr UINT EM_EXLIMITTEXT = WM_USER + 53;
constexpr UINT EM_EXLINEFROMCHAR = WM_USER + 54;
constexpr UINT EM_EXSETSEL = WM_USER + 55;
constexpr UINT EM_FINDTEXT = WM_USER + 56;
constexpr UINT EM_GETSELTEXT = WM_USER + 62;
constexpr UINT EM_SETEVENTMASK = WM_USER + 69;
constexpr UINT EM_STREAMOUT = WM_USER + 74;
constexpr UINT EM_FINDTEXTEX = WM_USER + 79;

constexpr WORD EN_UPDATE = 0x0400;
constexpr WORD EN_ERRSPACE = 0x0500;
constexpr WORD EN_MAXTEXT = 0x0501;

constexpr DWORD ENM_NONE = 0x00000000;
constexpr DWORD ENM_CHANGE = 0x00000001;
constexpr DWORD ENM_UPDATE = 0x00000002;

// A range of character offsets; cpMax -1 is the end of the text. 0 to -1 selects everything, a cpMin
// of -1 only drops the selection.
struct CHARRANGE {
  LONG cpMin;
  LONG cpMax;
};

// The search runs forward through chrg (FR_ options of FindReplace.h); without FR_MATCHCASE the letters a to z match either case.
struct FINDTEXTA {
  CHARRANGE chrg;
  LPCSTR lpstrText;
};
struct FINDTEXTEXA {
  CHARRANGE chrg;
  LPCSTR lpstrText;
  CHARRANGE chrgText;  // the match, -1 to -1 when none
};

// The callback gets the next piece of the text; a non-zero answer stops the stream with that error.
using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done);
struct EDITSTREAM {
  DWORD_PTR dwCookie;
  DWORD dwError;
  EDITSTREAMCALLBACK pfnCallback;
};
constexpr WPARAM SF_TEXT = 0x0001;
