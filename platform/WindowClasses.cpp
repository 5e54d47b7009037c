/*
 * Runs two basic controls, a painted label and a one-line text field, and registers them with the
 * other control classes. The field's text lives with the default window procedure, while its
 * selection and length limit live in a locked table keyed by window handle. Typing, deleting and
 * the clipboard messages meet in ReplaceSelection, which hands the new text to ChangeEditText;
 * that stores text, then state, and then tells the parent. Painting reads both back, with the
 * selection clamped to the text's current length.
 */
#include "platform/WindowClasses.h"

#include "platform/Clipboard.h"
#include "platform/Dialog.h"
#include "platform/Display.h"
#include "platform/Font.h"
#include "platform/Gdi.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Paint.h"
#include "platform/Window.h"
#include "platform/x11/ClipboardText.h"
#include "platform/x11/ControlClasses.h"
#include "platform/x11/XDisplay.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The extra byte holds the terminator. The vector starts zeroed, so an empty window text gives an
// empty string.
std::string TextOf(HWND window) {
  std::vector<char> text(static_cast<std::size_t>(GetWindowTextLength(window)) + 1);
  GetWindowText(window, text.data(), static_cast<int>(text.size()));
  return text.data();
}

// Null when the window has no font; the painting code then keeps the font the DC came with.
HFONT FontOf(HWND window) { return reinterpret_cast<HFONT>(SendMessage(window, WM_GETFONT, 0, 0)); }

// The sunken edge the styles ask for, drawn inside the client area, which shrinks by it.
void DrawSunkenEdge(HDC dc, HWND window, RECT& area, bool sunkenStyle) {
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtr(window, GWL_EXSTYLE));
  if (exStyle & WS_EX_CLIENTEDGE) DrawEdge(dc, &area, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  // With both styles this thin edge lands inside the client edge, because BF_ADJUST has already
  // shrunk area.
  if ((exStyle & WS_EX_STATICEDGE) || sunkenStyle) DrawEdge(dc, &area, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
}

LRESULT StaticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) {
    // The default procedure must store the text first, since the repaint reads it back from the
    // window.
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
  DrawSunkenEdge(dc, window, area, style & SS_SUNKEN);
  if (HFONT font = FontOf(window)) SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  // Vertical centring goes with a single line; without SS_CENTERIMAGE the text wraps at words
  // instead.
  UINT format = (style & SS_CENTERIMAGE) ? DT_SINGLELINE | DT_VCENTER : DT_WORDBREAK;
  // The low two bits hold one alignment value, not separate flags: style 0x0201 gives 1, so
  // centred on a single line. Zero leaves the text at the left.
  if ((style & 3) == SS_CENTER) format |= DT_CENTER;
  if ((style & 3) == SS_RIGHT) format |= DT_RIGHT;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  const std::string text = TextOf(window);
  DrawText(dc, text.c_str(), -1, &area, format);
  EndPaint(window, &paint);
  return 0;
}

// The selection runs from the anchor to the caret, in either order; empty when they meet.
struct EditState {
  // Both ends are byte offsets between characters, from 0 up to the text's length.
  std::size_t anchor = 0;
  std::size_t caret = 0;
  // Bounds what ReplaceSelection may insert; WM_SETTEXT does not look at it, so the text can be
  // longer than this.
  std::size_t limit = 30000;
  // With anchor 5 and caret 2, Start is 2 and End is 5, so the selection covers three characters.
  std::size_t Start() const { return std::min(anchor, caret); }
  std::size_t End() const { return std::max(anchor, caret); }
};

// Guards the table only. The lock is not recursive, so it must not be held across a call that can
// send messages back to a field.
std::mutex& EditLock() {
  static std::mutex lock;
  return lock;
}

// An entry comes into being with default values at the first lookup and goes at WM_NCDESTROY.
std::map<HWND, EditState>& Edits() {
  static std::map<HWND, EditState> edits;
  return edits;
}

// The state with both ends inside the text as it is now.
EditState EditStateOf(HWND window, std::size_t length) {
  std::lock_guard guard(EditLock());
  EditState state = Edits()[window];
  // Clamps the copy, not the stored entry. Callers pass these offsets to substr and replace, which
  // throw when the start lies beyond the text.
  state.anchor = std::min(state.anchor, length);
  state.caret = std::min(state.caret, length);
  return state;
}

void StoreEditState(HWND window, const EditState& state) {
  {
    // The inner scope releases the lock before the window is invalidated.
    std::lock_guard guard(EditLock());
    Edits()[window] = state;
  }
  InvalidateRect(window, nullptr, TRUE);
}

// Stores a new text with the caret (and no selection) at caret, redraws and tells the parent.
void ChangeEditText(HWND window, const std::string& text, std::size_t caret) {
  // Goes straight to the default procedure: sending WM_SETTEXT to the window would come back here
  // through EditProcedure without end.
  DefWindowProc(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  EditState state = EditStateOf(window, text.size());
  state.anchor = state.caret = std::min(caret, text.size());
  StoreEditState(window, state);
  if (HWND parent = GetParent(window)) {
    // The state is stored by now, so a parent that asks for text or selection while handling this
    // gets the new values. The id is the low word and the code the high one: id 1001 gives
    // 0x030003E9. WM_SETTEXT also ends up here, so a parent setting the text from its handler is
    // notified again.
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetWindowLongPtr(window, GWLP_ID)), EN_CHANGE),
                reinterpret_cast<LPARAM>(window));
  }
}

// Puts text in place of the selection. A single line takes text only up to its first line break,
// and no more than the limit leaves room for; nothing that fits: a beep.
void ReplaceSelection(HWND window, std::string insert) {
  const auto style = static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE));
  std::string text = TextOf(window);
  const EditState state = EditStateOf(window, text.size());
  // Without a line break the search gives npos and the whole string stays; "ab\ncd" becomes "ab".
  insert = insert.substr(0, insert.find_first_of("\r\n"));
  if (style & ES_UPPERCASE) {
    // The cast to unsigned char matters, as toupper is undefined for negative values other than
    // EOF.
    for (char& c : insert) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  const std::size_t kept = text.size() - (state.End() - state.Start());
  // With limit 10, eight characters and three selected, five are kept and five may come in. The
  // comparison stops the unsigned subtraction from wrapping when the kept text already exceeds the
  // limit.
  const std::size_t room = state.limit > kept ? state.limit - kept : 0;
  if (insert.size() > room) {
    insert.resize(room);
    if (insert.empty()) {
      // Leaves before the replacement, so the selected text survives.
      MessageBeep(0);
      return;
    }
  }
  // Nothing to insert and nothing to remove means no EN_CHANGE. An empty insert with a selection
  // goes on and deletes it.
  if (insert.empty() && state.Start() == state.End()) return;
  text.replace(state.Start(), state.End() - state.Start(), insert);
  ChangeEditText(window, text, state.Start() + insert.size());
}

std::string SelectedText(HWND window) {
  const std::string text = TextOf(window);
  const EditState state = EditStateOf(window, text.size());
  return text.substr(state.Start(), state.End() - state.Start());
}

// A password is never handed out; an empty selection leaves the clipboard as it was.
bool CopySelection(HWND window) {
  const std::string selected = SelectedText(window);
  if (selected.empty() || (GetWindowLongPtr(window, GWL_STYLE) & ES_PASSWORD)) return false;
  return qen::x11::PutClipboardText(window, selected);
}

void PaintEdit(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT area{};
  GetClientRect(window, &area);
  FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
  DrawSunkenEdge(dc, window, area, false);
  const auto style = static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE));
  if (HFONT font = FontOf(window)) SelectObject(dc, font);
  std::string shown = TextOf(window);
  // One asterisk for each character keeps the length, so the selection offsets still fit and
  // widths are measured on what is drawn.
  if (style & ES_PASSWORD) shown.assign(shown.size(), '*');
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  RECT text = area;
  text.left += 2;
  constexpr UINT kFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  DrawText(dc, shown.c_str(), -1, &text, kFormat);
  // As on the system, the selection and the caret show only while the field has the focus.
  if (GetFocus() == window) {
    const EditState state = EditStateOf(window, shown.size());
    TEXTMETRICA metrics{};
    GetTextMetrics(dc, &metrics);
    // Matches the vertical centring of the text: an area from 2 to 22 with a height of 14 gives 5.
    const LONG top = area.top + (area.bottom - area.top - metrics.tmHeight) / 2;
    // Turns a character offset into an x position by measuring the text before it.
    const auto offsetOf = [&](std::size_t characters) {
      SIZE before{};
      GetTextExtentPoint32(dc, shown.c_str(), static_cast<int>(characters), &before);
      return text.left + before.cx;
    };
    if (state.Start() < state.End()) {
      constexpr COLORREF kHighlight = RGB(0, 0, 128);
      RECT selected{offsetOf(state.Start()), top, offsetOf(state.End()), top + metrics.tmHeight};
      HBRUSH brush = CreateSolidBrush(kHighlight);
      FillRect(dc, &selected, brush);
      DeleteObject(brush);
      // The highlight covered the dark text, so that part is drawn again in white. The full height
      // gives it the same vertical centring as the first pass, and the wider right edge leaves it
      // room.
      selected.top = text.top;
      selected.bottom = text.bottom;
      selected.right = text.right;
      SetTextColor(dc, RGB(255, 255, 255));
      const std::string part = shown.substr(state.Start(), state.End() - state.Start());
      DrawText(dc, part.c_str(), -1, &selected, kFormat);
    }
    const LONG caret = offsetOf(state.caret);
    MoveToEx(dc, caret, top, nullptr);
    LineTo(dc, caret, top + metrics.tmHeight);
  }
  EndPaint(window, &paint);
}

// The caret keys; with Shift the anchor stays and the selection grows or shrinks.
void MoveCaret(HWND window, WPARAM key) {
  const std::size_t length = static_cast<std::size_t>(GetWindowTextLength(window));
  EditState state = EditStateOf(window, length);
  const bool extend = GetKeyState(VK_SHIFT) & 0x8000;
  const bool selection = state.Start() != state.End();
  switch (key) {
    case VK_LEFT:
      // Without Shift an existing selection collapses to its near end instead of moving a step:
      // from 2 to 5, Left gives 2 and Right gives 5.
      state.caret = !extend && selection ? state.Start() : (state.caret ? state.caret - 1 : 0);
      break;
    case VK_RIGHT:
      state.caret = !extend && selection ? state.End() : std::min(state.caret + 1, length);
      break;
    case VK_HOME: state.caret = 0; break;
    case VK_END: state.caret = length; break;
    // Other keys leave the state alone and cause no redraw.
    default: return;
  }
  if (!extend) state.anchor = state.caret;
  StoreEditState(window, state);
}

// Delete and Backspace remove the selection when there is one, else one character.
void DeleteCharacter(HWND window, bool before) {
  const std::size_t length = static_cast<std::size_t>(GetWindowTextLength(window));
  EditState state = EditStateOf(window, length);
  if (state.Start() == state.End()) {
    if (before ? state.caret == 0 : state.caret >= length) return;
    // Selects the one character and stores that, because ReplaceSelection reads the selection from
    // the table. In "abc" with the caret at 2, Backspace selects "b" and Delete selects "c".
    state.anchor = before ? state.caret - 1 : state.caret + 1;
    StoreEditState(window, state);
  }
  ReplaceSelection(window, "");
}

LRESULT EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto style = static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE));
  const bool readOnly = style & ES_READONLY;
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
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case EM_LIMITTEXT: {
      EditState state = EditStateOf(window, static_cast<std::size_t>(GetWindowTextLength(window)));
      // Zero brings back the default. Text already longer is not cut.
      state.limit = wParam ? static_cast<std::size_t>(wParam) : 30000;
      StoreEditState(window, state);
      return 0;
    }
    case EM_GETSEL: {
      const EditState state = EditStateOf(window, static_cast<std::size_t>(GetWindowTextLength(window)));
      const auto start = static_cast<DWORD>(state.Start());
      const auto end = static_cast<DWORD>(state.End());
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
      // The pointers receive full values, but the answer has only 16 bits for each end: 2 to 5
      // gives 0x00050002, and an end past 0xFFFF gives -1.
      return end > 0xFFFF ? -1 : static_cast<LRESULT>(MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end)));
    }
    case EM_SETSEL: {
      // A start of -1 only drops the selection; a negative end means the end of the text.
      const std::size_t length = static_cast<std::size_t>(GetWindowTextLength(window));
      EditState state = EditStateOf(window, length);
      const auto start = static_cast<int>(wParam);
      const auto end = static_cast<int>(lParam);
      if (start == -1) {
        state.anchor = state.caret;
      } else {
        // Start may lie after end, which puts the caret at the front; 0 and -1 select everything
        // with the caret at the end.
        state.anchor = start < 0 ? length : std::min(static_cast<std::size_t>(start), length);
        state.caret = end < 0 ? length : std::min(static_cast<std::size_t>(end), length);
      }
      StoreEditState(window, state);
      return 0;
    }
    case EM_REPLACESEL:
      if (lParam) ReplaceSelection(window, reinterpret_cast<LPCSTR>(lParam));
      return 0;
    case WM_COPY:
      CopySelection(window);
      return 0;
    case WM_CUT:
      // Removes the text only once the clipboard has taken it, so a failed copy or a password
      // field loses nothing.
      if (!readOnly && CopySelection(window)) ReplaceSelection(window, "");
      return 0;
    case WM_CLEAR:
      if (!readOnly) ReplaceSelection(window, "");
      return 0;
    case WM_PASTE:
      if (!readOnly) {
        const std::string pasted = qen::x11::ClipboardText(window);
        if (!pasted.empty()) ReplaceSelection(window, pasted);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_DELETE) {
        if (!readOnly) DeleteCharacter(window, false);
      } else {
        MoveCaret(window, wParam);
      }
      return 0;
    case WM_CHAR: {
      if (readOnly) return 0;
      // Backspace arrives as a character, whereas Delete arrives only as a key.
      if (wParam == '\b') {
        DeleteCharacter(window, true);
        return 0;
      }
      // Drops control codes such as Tab and Enter, and keeps the value within the range isdigit
      // accepts below.
      if (wParam < 0x20 || wParam > 0xFF) return 0;
      if ((style & ES_NUMBER) && !std::isdigit(static_cast<int>(wParam))) {
        MessageBeep(0);
        return 0;
      }
      ReplaceSelection(window, std::string(1, static_cast<char>(wParam)));
      return 0;
    }
    case WM_NCDESTROY: {
      std::lock_guard guard(EditLock());
      // This is the last message a window gets. Erasing earlier would let a later lookup create
      // the entry again, and a stale one would pass to a new window with the same handle.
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
  // Later calls do nothing, and a thread arriving during the first call waits until the classes
  // are registered.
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
    RegisterRichEditClass();
    RegisterButtonClass();
  });
}

}  // namespace qen::x11
