#include "platform/WindowClasses.h"

#include "platform/Display.h"
#include "platform/Font.h"
#include "platform/Gdi.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Paint.h"
#include "platform/Window.h"
#include "platform/x11/ControlClasses.h"
#include "platform/x11/XDisplay.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::string TextOf(HWND window) {
  std::vector<char> text(static_cast<std::size_t>(GetWindowTextLength(window)) + 1);
  GetWindowText(window, text.data(), static_cast<int>(text.size()));
  return text.data();
}

HFONT FontOf(HWND window) { return reinterpret_cast<HFONT>(SendMessage(window, WM_GETFONT, 0, 0)); }

LRESULT StaticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) {
    const LRESULT result = DefWindowProc(window, message, wParam, lParam);
    InvalidateRect(window, nullptr, TRUE);
    return result;
  }
  if (message != WM_PAINT) return DefWindowProc(window, message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT area{};
  GetClientRect(window, &area);
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  const auto style = static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE));
  if (HFONT font = FontOf(window)) SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  UINT format = (style & SS_CENTERIMAGE) ? DT_SINGLELINE | DT_VCENTER : DT_WORDBREAK;
  if ((style & 3) == SS_CENTER) format |= DT_CENTER;
  if ((style & 3) == SS_RIGHT) format |= DT_RIGHT;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  const std::string text = TextOf(window);
  DrawText(dc, text.c_str(), -1, &area, format);
  EndPaint(window, &paint);
  return 0;
}

struct EditState {
  std::size_t caret = 0;
  std::size_t limit = 30000;
};

std::mutex& EditLock() {
  static std::mutex lock;
  return lock;
}

std::map<HWND, EditState>& Edits() {
  static std::map<HWND, EditState> edits;
  return edits;
}

EditState EditStateOf(HWND window) {
  std::lock_guard guard(EditLock());
  return Edits()[window];
}

void StoreEditState(HWND window, const EditState& state) {
  std::lock_guard guard(EditLock());
  Edits()[window] = state;
}

// Stores a new text, keeps the caret inside it, redraws and tells the parent.
void ChangeEditText(HWND window, const std::string& text, std::size_t caret) {
  DefWindowProc(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  EditState state = EditStateOf(window);
  state.caret = std::min(caret, text.size());
  StoreEditState(window, state);
  InvalidateRect(window, nullptr, TRUE);
  if (HWND parent = GetParent(window)) {
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetWindowLongPtr(window, GWLP_ID)), EN_CHANGE),
                reinterpret_cast<LPARAM>(window));
  }
}

void PaintEdit(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT area{};
  GetClientRect(window, &area);
  FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
  const auto style = static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE));
  if (HFONT font = FontOf(window)) SelectObject(dc, font);
  std::string shown = TextOf(window);
  if (style & ES_PASSWORD) shown.assign(shown.size(), '*');
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  RECT text = area;
  text.left += 2;
  DrawText(dc, shown.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (GetFocus() == window) {
    SIZE before{};
    const EditState state = EditStateOf(window);
    GetTextExtentPoint32(dc, shown.c_str(), static_cast<int>(std::min(state.caret, shown.size())), &before);
    TEXTMETRICA metrics{};
    GetTextMetrics(dc, &metrics);
    const int top = (area.bottom - metrics.tmHeight) / 2;
    MoveToEx(dc, text.left + before.cx, top, nullptr);
    LineTo(dc, text.left + before.cx, top + metrics.tmHeight);
  }
  EndPaint(window, &paint);
}

LRESULT EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto style = static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE));
  switch (message) {
    case WM_PAINT:
      PaintEdit(window);
      return 0;
    case WM_SETTEXT: {
      const std::string text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      ChangeEditText(window, text, text.size());
      return TRUE;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(window);
      return 0;
    case EM_LIMITTEXT: {
      EditState state = EditStateOf(window);
      state.limit = wParam ? static_cast<std::size_t>(wParam) : 30000;
      StoreEditState(window, state);
      return 0;
    }
    case EM_GETSEL: {
      const auto caret = static_cast<DWORD>(EditStateOf(window).caret);
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = caret;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = caret;
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(caret), static_cast<WORD>(caret)));
    }
    case EM_SETSEL: {
      EditState state = EditStateOf(window);
      const std::size_t length = TextOf(window).size();
      state.caret = lParam < 0 ? length : std::min(static_cast<std::size_t>(lParam), length);
      StoreEditState(window, state);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    case WM_KEYDOWN: {
      EditState state = EditStateOf(window);
      std::string text = TextOf(window);
      state.caret = std::min(state.caret, text.size());
      switch (wParam) {
        case VK_LEFT: state.caret = state.caret ? state.caret - 1 : 0; break;
        case VK_RIGHT: state.caret = std::min(state.caret + 1, text.size()); break;
        case VK_HOME: state.caret = 0; break;
        case VK_END: state.caret = text.size(); break;
        case VK_DELETE:
          if (!(style & ES_READONLY) && state.caret < text.size()) {
            text.erase(state.caret, 1);
            ChangeEditText(window, text, state.caret);
          }
          return 0;
        default: return 0;
      }
      StoreEditState(window, state);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    case WM_CHAR: {
      if (style & ES_READONLY) return 0;
      EditState state = EditStateOf(window);
      std::string text = TextOf(window);
      state.caret = std::min(state.caret, text.size());
      auto character = static_cast<char>(wParam);
      if (wParam == '\b') {
        if (state.caret > 0) {
          text.erase(state.caret - 1, 1);
          ChangeEditText(window, text, state.caret - 1);
        }
        return 0;
      }
      if (wParam < 0x20 || wParam > 0xFF) return 0;
      if ((style & ES_NUMBER) && !std::isdigit(static_cast<unsigned char>(character))) {
        MessageBeep(0);
        return 0;
      }
      if (style & ES_UPPERCASE) character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
      if (text.size() >= state.limit) {
        MessageBeep(0);
        return 0;
      }
      text.insert(state.caret, 1, character);
      ChangeEditText(window, text, state.caret + 1);
      return 0;
    }
    case WM_NCDESTROY: {
      std::lock_guard guard(EditLock());
      Edits().erase(window);
      return 0;
    }
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

namespace qen::x11 {

void RegisterSystemClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSA description{};
    description.style = CS_GLOBALCLASS;
    description.lpfnWndProc = StaticProcedure;
    description.lpszClassName = "STATIC";
    RegisterClass(&description);
    description.lpfnWndProc = EditProcedure;
    description.lpszClassName = "EDIT";
    RegisterClass(&description);
    RegisterListViewClass();
    RegisterTreeViewClass();
    RegisterComboBoxClass();
  });
}

}  // namespace qen::x11
