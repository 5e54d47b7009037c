#pragma once
// Tab, Enter and Esc for the layer's own dialogs: Tab moves to the next control, Enter and Esc typed
// into a field press the default button (IDOK) or Cancel; on a button Enter presses that button. The dialog's controls are subclassed for it.

#include "platform/Button.h"
#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Window.h"
#include "platform/WindowClasses.h"

#include <cctype>
#include <initializer_list>
#include <string>

namespace qen::x11 {

inline bool IsButton(HWND control) {
  char name[16] = {};
  GetClassName(control, name, sizeof name);
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper == WC_BUTTON;
}

inline LRESULT DialogChildKeys(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtr(child, GWLP_USERDATA));
  // Tab moves on from the control that has the key, whatever the dialog window last noted.
  if (message == WM_GETDLGCODE) return CallWindowProc(original, child, message, wParam, lParam) | DLGC_WANTTAB;
  if (message == WM_KEYDOWN && wParam == VK_TAB) {
    if (HWND next = GetNextDlgTabItem(GetParent(child), child, (GetKeyState(VK_SHIFT) & 0x8000) != 0)) {
      SetFocus(next);
      if (!IsButton(next)) SendMessage(next, EM_SETSEL, 0, -1);
    }
    return 0;
  }
  if (message == WM_CHAR && wParam == '\t') return 0;
  if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    const int id = wParam == VK_ESCAPE ? IDCANCEL : IsButton(child) ? GetDlgCtrlID(child) : IDOK;
    PostMessage(GetParent(child), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
    return 0;
  }
  if (message == WM_CHAR && (wParam == '\r' || wParam == 27)) return 0;
  return CallWindowProc(original, child, message, wParam, lParam);
}

// The controls keep their own procedure in their user data, which none of them uses.
inline void CatchDialogKeys(HWND dialog, std::initializer_list<int> ids) {
  for (int id : ids) {
    HWND child = GetDlgItem(dialog, id);
    if (!child) continue;
    SetWindowLongPtr(child, GWLP_USERDATA, GetWindowLongPtr(child, GWLP_WNDPROC));
    SetWindowLongPtr(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DialogChildKeys));
  }
}

}  // namespace qen::x11
