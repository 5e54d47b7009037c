#pragma once
// MessageBox: a small modal window of the layer's own, with a title bar, the text and its buttons.
// Enter chooses the first button, Esc the cancelling one; the owner is disabled meanwhile.
// Dialogs built from registered templates (platform/DialogTemplate.h), modeless or modal.

#include "platform/DialogTemplate.h"
#include "platform/Message.h"
#include "platform/WindowTypes.h"

constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The id of the button chosen; 0 when the box could not be shown or the thread got WM_QUIT
// (which stays queued for the caller's own loop).
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

using INT_PTR = std::intptr_t;
// Returns TRUE when it handled the message; FALSE leaves it to the default dialog handling.
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_NOFAILCREATE = 0x0010;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;

constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;

// Answers to WM_GETDLGCODE: which keys a control keeps from the dialog's own handling.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;

// A modeless dialog from the template registered under name (MAKEINTRESOURCE(id) or a text):
// WS_CHILD or WS_POPUP as the template says; the controls are created in template order, then the
// procedure gets WM_INITDIALOG (wParam the first tab-stop control, lParam initParam); a TRUE answer
// gives that control the focus. Null when the template or a control class is unknown, or when the
// procedure destroyed the dialog during WM_INITDIALOG.
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM initParam);
// The same, modal: the parent is disabled and a loop of its own runs until EndDialog; returns
// EndDialog's result, -1 when the dialog could not be created, 0 on WM_QUIT (left queued).
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM initParam);
// A modal dialog's loop ends with the result; a modeless dialog is destroyed with its controls
// (a hidden one would be leaked, since its owner builds a new one on its next visit).
BOOL EndDialog(HWND dialog, INT_PTR result);
// The default handling of a dialog window, for messages its procedure leaves.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
inline BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) { return SetDlgItemText(dialog, id, text); }
inline UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
  return GetDlgItemText(dialog, id, buffer, size);
}
inline LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendDlgItemMessage(dialog, id, message, wParam, lParam);
}

// The next (or previous) visible, enabled WS_TABSTOP control after control, wrapping around.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// A message for the dialog or one of its controls: Tab and Shift-Tab move the focus through the
// tab-stop controls (unless the focused control asks for Tab with WM_GETDLGCODE), anything else
// is translated and dispatched. TRUE when the message was the dialog's and so is handled.
BOOL IsDialogMessage(HWND dialog, LPMSG msg);
// Dialog units to pixels with the dialog's font: x * baseX / 4, y * baseY / 8, rounded.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
// The base units of the system font: width in the low word, height in the high word.
LONG GetDialogBaseUnits();
