/*
 * Shows the modeless Find and Replace dialogs and reports their buttons to the owner window. The
 * caller's FINDREPLACEA record is the only shared state: its address is kept in the dialog's
 * DWLP_USER slot, and the fields, flags and buffers are read and written through it. The caller
 * must therefore keep the record and its buffers alive until the message with FR_DIALOGTERM has
 * been handled. Both dialogs use one procedure and differ only in their templates.
 */
#include "platform/FindReplace.h"

#include "platform/Button.h"
#include "platform/Dialog.h"
#include "platform/DialogTemplate.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Window.h"
#include "platform/WindowClasses.h"
#include "platform/x11/DialogKeys.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr char kFindTemplate[] = "QenFindDialog";
constexpr char kReplaceTemplate[] = "QenReplaceDialog";

DialogItemTemplate Item(const char* className, const char* text, int id, DWORD style, short x, short y, short cx, short cy) {
  return DialogItemTemplate{className, text, id, WS_VISIBLE | style, 0, x, y, cx, cy};
}

DialogTemplate Frame(const char* caption, short cx, short cy) {
  DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  dialog.cx = cx;
  dialog.cy = cy;
  dialog.x = 40;
  dialog.y = 40;
  dialog.fontFace = "MS Sans Serif";
  dialog.pointSize = 8;
  dialog.caption = caption;
  return dialog;
}

void RegisterTemplates() {
  // The initializer of a local static runs once, so the templates are registered at the first
  // opening and later ones skip it.
  static const bool registered = [] {
    constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP;
    DialogTemplate find = Frame("Find", 236, 44);
    find.items = {Item("STATIC", "Fi&nd what:", stc1, SS_LEFT, 4, 8, 42, 8), Item("EDIT", "", edt1, kEdit, 47, 7, 128, 12),
                  Item(WC_BUTTON, "&Find Next", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 182, 5, 50, 14),
                  Item(WC_BUTTON, "Cancel", IDCANCEL, WS_TABSTOP, 182, 23, 50, 14)};
    RegisterDialogTemplate(nullptr, kFindTemplate, find);
    DialogTemplate replace = Frame("Replace", 230, 76);
    replace.items = {Item("STATIC", "Fi&nd what:", stc1, SS_LEFT, 4, 9, 48, 8), Item("EDIT", "", edt1, kEdit, 54, 7, 114, 12),
                     Item("STATIC", "Re&place with:", stc2, SS_LEFT, 4, 26, 48, 8), Item("EDIT", "", edt2, kEdit, 54, 24, 114, 12),
                     Item(WC_BUTTON, "&Find Next", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 174, 4, 50, 14),
                     Item(WC_BUTTON, "&Replace", psh1, WS_TABSTOP, 174, 21, 50, 14),
                     Item(WC_BUTTON, "Replace &All", psh2, WS_TABSTOP, 174, 38, 50, 14),
                     Item(WC_BUTTON, "Cancel", IDCANCEL, WS_TABSTOP, 174, 55, 50, 14)};
    RegisterDialogTemplate(nullptr, kReplaceTemplate, replace);
    return true;
  }();
  (void)registered;
}

// Null before WM_INITDIALOG has stored the record and again once the dialog is closing.
FINDREPLACEA* RecordOf(HWND dialog) { return reinterpret_cast<FINDREPLACEA*>(GetWindowLongPtr(dialog, DWLP_USER)); }

void CopyField(HWND dialog, int id, LPSTR buffer, WORD size) {
  // The find dialog has no edt2, so the check for the control leaves the caller's replacement
  // buffer untouched there.
  if (buffer && size > 0 && GetDlgItem(dialog, id)) GetDlgItemText(dialog, id, buffer, size);
}

// Hands the request to the owner with the texts as they stand; a closing dialog goes after it.
void Request(HWND dialog, DWORD request) {
  FINDREPLACEA* record = RecordOf(dialog);
  // A second request to close, arriving while the window is being destroyed, ends here.
  if (!record) return;
  CopyField(dialog, edt1, record->lpstrFindWhat, record->wFindWhatLen);
  CopyField(dialog, edt2, record->lpstrReplaceWith, record->wReplaceWithLen);
  // Clears the previous request and keeps the caller's other flags: FR_DOWN with FR_FINDNEXT
  // becomes FR_DOWN with FR_REPLACE when Replace is pressed.
  record->Flags = (record->Flags & ~(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM)) | request;
  static const UINT message = RegisterWindowMessage(FINDMSGSTRING);
  // SendMessage returns only after the owner has handled the request, so the owner sees the texts
  // and flags before another request can change them.
  SendMessage(record->hwndOwner, message, 0, reinterpret_cast<LPARAM>(record));
  if (request == FR_DIALOGTERM) {
    // The owner may release the record once it has seen FR_DIALOGTERM. Emptying the slot before
    // DestroyWindow keeps messages sent during destruction from reaching it.
    SetWindowLongPtr(dialog, DWLP_USER, 0);
    DestroyWindow(dialog);
  }
}

INT_PTR DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* record = reinterpret_cast<FINDREPLACEA*>(lParam);
      // Stored first, because each later request finds its record through this slot.
      SetWindowLongPtr(dialog, DWLP_USER, lParam);
      SetDlgItemText(dialog, edt1, record->lpstrFindWhat);
      // One character is reserved for the NUL: a buffer of 80 allows 79. The lower bound of 1
      // keeps a length of 0 from wrapping round.
      SendDlgItemMessage(dialog, edt1, EM_LIMITTEXT, std::max<WORD>(record->wFindWhatLen, 1) - 1u, 0);
      if (record->lpstrReplaceWith) {
        SetDlgItemText(dialog, edt2, record->lpstrReplaceWith);
        SendDlgItemMessage(dialog, edt2, EM_LIMITTEXT, std::max<WORD>(record->wReplaceWithLen, 1) - 1u, 0);
      }
      qen::x11::CatchDialogKeys(dialog, {edt1, edt2, IDOK, psh1, psh2, IDCANCEL});
      SetFocus(GetDlgItem(dialog, edt1));
      SendDlgItemMessage(dialog, edt1, EM_SETSEL, 0, -1);
      // FALSE tells the dialog manager that the focus has already been set and must stay there.
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: Request(dialog, FR_FINDNEXT); return TRUE;
        case psh1: Request(dialog, FR_REPLACE); return TRUE;
        case psh2: Request(dialog, FR_REPLACEALL); return TRUE;
        case IDCANCEL: Request(dialog, FR_DIALOGTERM); return TRUE;
        default: return FALSE;
      }
    // Closing by the title bar takes the same way as Cancel, so the owner learns of it too.
    case WM_CLOSE: Request(dialog, FR_DIALOGTERM); return TRUE;
    default: return FALSE;
  }
}

// Returns while the dialog is still open; the owner's message loop drives it from then on.
HWND Open(FINDREPLACEA* record, const char* templateName) {
  RegisterTemplates();
  HWND dialog = CreateDialogParam(record->hInstance, templateName, record->hwndOwner, DialogProcedure,
                                  reinterpret_cast<LPARAM>(record));
  if (!dialog) return nullptr;
  ShowWindow(dialog, SW_SHOW);
  // Showing brings the dialog window itself to the front: the keys belong in the find field.
  SetFocus(GetDlgItem(dialog, edt1));
  // Selects the whole text, so that typing replaces the previous search.
  SendDlgItemMessage(dialog, edt1, EM_SETSEL, 0, -1);
  return dialog;
}

}  // namespace

// The owner is required because the requests are sent to it, and the find buffer because they
// write the text into it.
HWND FindText(FINDREPLACEA* record) {
  if (!record || !record->hwndOwner || !record->lpstrFindWhat || record->wFindWhatLen == 0) return nullptr;
  return Open(record, kFindTemplate);
}

// Both buffers must be present with room, since the replacement text is written back as well.
HWND ReplaceText(FINDREPLACEA* record) {
  if (!record || !record->hwndOwner || !record->lpstrFindWhat || record->wFindWhatLen == 0 ||
      !record->lpstrReplaceWith || record->wReplaceWithLen == 0) {
    return nullptr;
  }
  return Open(record, kReplaceTemplate);
}
