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

#include <string>
#include <vector>

namespace {

void Click(HWND button) {
  if (HWND parent = GetParent(button)) {
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetWindowLongPtr(button, GWLP_ID)), BN_CLICKED),
                reinterpret_cast<LPARAM>(button));
  }
}

void Paint(HWND button) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(button, &paint);
  RECT area{};
  GetClientRect(button, &area);
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  if (GetWindowLongPtr(button, GWL_STYLE) & BS_DEFPUSHBUTTON) {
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
    default: return DefWindowProc(button, message, wParam, lParam);
  }
}

}  // namespace

namespace qen::x11 {

void RegisterButtonClass() {
  WNDCLASSA description{};
  description.style = CS_GLOBALCLASS;
  description.lpfnWndProc = Procedure;
  description.lpszClassName = WC_BUTTON;
  RegisterClass(&description);
}

}  // namespace qen::x11
