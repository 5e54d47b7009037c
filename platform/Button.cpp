/*
 * Implements the window procedure and the painting of the "BUTTON" class. Mouse, Space and
 * BM_CLICK input end in Click, which flips a check box's tick and then tells the parent. Changes
 * of text, focus, enabled state or tick only invalidate the window, and Paint redraws it later
 * from its current state. The tick is the one state kept here, in the window's extra bytes, which
 * RegisterButtonClass has to reserve before a button is created.
 */
#include "platform/Button.h"

#include "platform/Dialog.h"
#include "platform/Font.h"
#include "platform/Gdi.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Paint.h"
#include "platform/Window.h"
#include "platform/WindowClasses.h"
#include "platform/x11/ControlClasses.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

DWORD Kind(HWND button) { return static_cast<DWORD>(GetWindowLongPtr(button, GWL_STYLE)) & BS_TYPEMASK; }

// A check box keeps its tick in the class's extra bytes (the user data belongs to the dialogs' key
// handling).
constexpr int kCheckOffset = 0;

bool Checked(HWND button) { return GetWindowLongPtr(button, kCheckOffset) == static_cast<LONG_PTR>(BST_CHECKED); }
void SetChecked(HWND button, bool checked) {
  SetWindowLongPtr(button, kCheckOffset, checked ? BST_CHECKED : BST_UNCHECKED);
  InvalidateRect(button, nullptr, TRUE);
}

// The tick changes before the parent hears of it, so a handler that sends BM_GETCHECK reads the
// new value. Sending comes last: the handler may destroy the button, and nothing here touches it
// afterwards.
void Click(HWND button) {
  if (Kind(button) == BS_AUTOCHECKBOX) {
    SetChecked(button, !Checked(button));
  }
  if (HWND parent = GetParent(button)) {
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetWindowLongPtr(button, GWLP_ID)), BN_CLICKED),
                reinterpret_cast<LPARAM>(button));
  }
}

// The box at the left, ticked with a cross, and the label after it.
void PaintCheckBox(HWND button, HDC dc, RECT area) {
  // At most 13 pixels square and centred: an area 20 high puts the top at (20 - 13) / 2 = 3. A
  // lower area shrinks the box to its height.
  const int side = std::min<int>(13, area.bottom - area.top);
  RECT box{area.left, area.top + (area.bottom - area.top - side) / 2, area.left + side, 0};
  box.bottom = box.top + side;
  FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
  if (Checked(button)) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
    // Measured from the corner of a 13-pixel box, the strokes run from (3,3) to (10,10) and from
    // (9,3) to (2,10). LineTo leaves out its end point, so both cover columns 3 to 9.
    MoveToEx(dc, box.left + 3, box.top + 3, nullptr);
    LineTo(dc, box.right - 3, box.bottom - 3);
    MoveToEx(dc, box.right - 4, box.top + 3, nullptr);
    LineTo(dc, box.left + 2, box.bottom - 3);
    SelectObject(dc, old);
  }
  area.left = box.right + 4;
  if (auto font = reinterpret_cast<HFONT>(SendMessage(button, WM_GETFONT, 0, 0))) SelectObject(dc, font);
  // One more for the terminator, which also keeps the buffer from being empty when there is no
  // label.
  std::vector<char> label(static_cast<std::size_t>(GetWindowTextLength(button)) + 1);
  GetWindowText(button, label.data(), static_cast<int>(label.size()));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(button) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DrawText(dc, label.data(), -1, &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (GetFocus() == button) FrameRect(dc, &area, GetSysColorBrush(COLOR_BTNSHADOW));
}

void Paint(HWND button) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(button, &paint);
  RECT area{};
  GetClientRect(button, &area);
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  if (Kind(button) == BS_AUTOCHECKBOX) {
    PaintCheckBox(button, dc, area);
    EndPaint(button, &paint);
    return;
  }
  if (Kind(button) == BS_DEFPUSHBUTTON) {
    // The outline takes the outermost pixel, and the area shrinks by one so that the raised edge
    // does not cover it.
    FrameRect(dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&area, -1, -1);
  }
  DrawEdge(dc, &area, EDGE_RAISED, BF_RECT | BF_ADJUST);
  if (auto font = reinterpret_cast<HFONT>(SendMessage(button, WM_GETFONT, 0, 0))) SelectObject(dc, font);
  std::vector<char> label(static_cast<std::size_t>(GetWindowTextLength(button)) + 1);
  GetWindowText(button, label.data(), static_cast<int>(label.size()));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(button) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DrawText(dc, label.data(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (GetFocus() == button) {
    InflateRect(&area, -2, -2);
    FrameRect(dc, &area, GetSysColorBrush(COLOR_BTNSHADOW));
  }
  EndPaint(button, &paint);
}

LRESULT Procedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: Paint(button); return 0;
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProc(button, message, wParam, lParam);
      InvalidateRect(button, nullptr, TRUE);
      return result;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: InvalidateRect(button, nullptr, TRUE); return 0;
    case WM_LBUTTONDOWN: SetFocus(button); return 0;
    case WM_LBUTTONUP:
      if (IsWindowEnabled(button)) Click(button);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && IsWindowEnabled(button)) Click(button);
      return 0;
    case BM_CLICK: Click(button); return 0;
    case BM_GETCHECK: return Checked(button) ? BST_CHECKED : BST_UNCHECKED;
    // Any value but BST_CHECKED clears the tick, and the parent is not told, unlike after a click.
    case BM_SETCHECK: SetChecked(button, wParam == BST_CHECKED); return 0;
    default: return DefWindowProc(button, message, wParam, lParam);
  }
}

}  // namespace

namespace qen::x11 {

void RegisterButtonClass() {
  WNDCLASSA description{};
  description.style = CS_GLOBALCLASS;
  description.lpfnWndProc = Procedure;
  // Room for the tick at kCheckOffset, which Checked and SetChecked read and write.
  description.cbWndExtra = sizeof(LONG_PTR);
  description.lpszClassName = WC_BUTTON;
  RegisterClass(&description);
}

}  // namespace qen::x11
