/*
 * Implements the combo box as two window classes: the box and the pop-up list it drops. Both work
 * on one ComboState per box, found in a map by the box's handle, which the list keeps in its user
 * data. The state is made at WM_NCCREATE and leaves the map at WM_NCDESTROY; messages outside that
 * span get the default handling. Clicks and keys go through Select, DropList and CloseList, which
 * also notify the parent. The parent may call back or destroy the box meanwhile, so the order of
 * steps around Notify matters.
 */
#include "platform/ComboBox.h"

#include "platform/Cursor.h"
#include "platform/Dialog.h"
#include "platform/Display.h"
#include "platform/Font.h"
#include "platform/Gdi.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Paint.h"
#include "platform/Window.h"
#include "platform/WindowClasses.h"
#include "platform/x11/ControlClasses.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kListClass[] = "ComboLBox";
constexpr std::size_t kMaxItems = 32767;
constexpr COLORREF kHighlight = RGB(0, 0, 128);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);

struct Item {
  std::string text;
  LPARAM data = 0;
};

// Held by shared_ptr: each window procedure keeps its own reference for the length of a message,
// so the state outlives a parent that destroys the box from a notification.
struct ComboState {
  std::vector<Item> items;
  int selected = -1;
  int top = 0;            // first line of the dropped list
  int lines = 1;          // lines the dropped list shows
  int droppedHeight = 0;  // the height asked for at creation: box and list together
  HWND list = nullptr;    // the dropped list while it is shown
};

// Guards the map only; the states are used without it, and it is not held while a message is sent.
std::mutex& ComboLock() {
  static std::mutex lock;
  return lock;
}

std::map<HWND, std::shared_ptr<ComboState>>& Combos() {
  static std::map<HWND, std::shared_ptr<ComboState>> combos;
  return combos;
}

std::shared_ptr<ComboState> ComboOf(HWND combo) {
  std::lock_guard guard(ComboLock());
  auto found = Combos().find(combo);
  return found == Combos().end() ? nullptr : found->second;
}

HFONT FontOf(HWND combo) {
  auto font = reinterpret_cast<HFONT>(SendMessage(combo, WM_GETFONT, 0, 0));
  return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// Measured in the box's own font on a screen DC, which gets its old font back before its release.
// At least 1, since DropList and the list's hit test divide by it. A font 13 high gives lines of
// 15 and, through BoxHeight, a box of 21.
int ItemHeight(HWND combo) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(screen, FontOf(combo));
  TEXTMETRICA metrics{};
  GetTextMetrics(screen, &metrics);
  SelectObject(screen, previous);
  ReleaseDC(nullptr, screen);
  return std::max<int>(1, metrics.tmHeight + 2);
}

int BoxHeight(HWND combo) { return ItemHeight(combo) + 6; }

bool SameText(const std::string& first, const std::string& second) {
  return first.size() == second.size() &&
         std::equal(first.begin(), first.end(), second.begin(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
         });
}

bool SortsBefore(const std::string& first, const std::string& second) {
  return std::lexicographical_compare(first.begin(), first.end(), second.begin(), second.end(), [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) < std::toupper(static_cast<unsigned char>(b));
  });
}

// An index argument as Windows reads it: -1 arrives as the all-ones WPARAM.
LONG_PTR IndexOf(WPARAM wParam) { return static_cast<LONG_PTR>(wParam); }

bool IsItem(const ComboState& state, LONG_PTR index) {
  return index >= 0 && index < static_cast<LONG_PTR>(state.items.size());
}

// SendMessage returns only after the parent's handler has run, and by then that handler may have
// changed the items, closed the list or destroyed the box.
void Notify(HWND combo, WORD code) {
  if (HWND parent = GetParent(combo)) {
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetWindowLongPtr(combo, GWLP_ID)), code),
                reinterpret_cast<LPARAM>(combo));
  }
}

void Redraw(HWND combo, const ComboState& state) {
  InvalidateRect(combo, nullptr, TRUE);
  if (state.list) InvalidateRect(state.list, nullptr, TRUE);
}

// Moves top by the least that brings the selection into view. With 5 lines and top 0, selecting
// item 7 sets top to 7 - 5 + 1 = 3; selecting item 2 then sets it to 2.
void KeepSelectionShown(ComboState& state) {
  if (state.selected < 0) return;
  if (state.selected < state.top) state.top = state.selected;
  if (state.selected >= state.top + state.lines) state.top = state.selected - state.lines + 1;
}

// The index is stored as given, so callers check it first; -1 clears the selection. The parent is
// told last and so sees the new selection.
void Select(HWND combo, ComboState& state, int index, bool notify) {
  state.selected = index;
  KeepSelectionShown(state);
  Redraw(combo, state);
  if (notify) Notify(combo, CBN_SELCHANGE);
}

void CloseList(HWND combo, ComboState& state, bool notify) {
  // The handle is cleared before the window goes, so a nested call while it is being destroyed
  // finds no list and returns, and CBN_CLOSEUP is not sent twice.
  const HWND list = std::exchange(state.list, nullptr);
  if (!list) return;
  if (GetCapture() == list) ReleaseCapture();
  DestroyWindow(list);
  InvalidateRect(combo, nullptr, TRUE);
  if (notify) Notify(combo, CBN_CLOSEUP);
}

void DropList(HWND combo, const std::shared_ptr<ComboState>& state) {
  if (state->list) return;
  // The parent may fill the list on this notification.
  Notify(combo, CBN_DROPDOWN);
  // The handler may have destroyed the box or opened the list itself. Items it added are counted
  // below.
  if (state->list || !IsWindow(combo)) return;
  const int itemHeight = ItemHeight(combo);
  // The list gets what the creation height leaves after the box and 2 pixels of border. With 120
  // asked for, a box of 21 and lines of 15, that is 97 / 15 = 6 lines. The minimum of 1 keeps the
  // clamp's bounds in order when little or no height is left.
  const int room = std::max(1, (state->droppedHeight - BoxHeight(combo) - 2) / itemHeight);
  state->lines = std::clamp(static_cast<int>(state->items.size()), 1, room);
  KeepSelectionShown(*state);
  RECT box{};
  GetWindowRect(combo, &box);
  state->list = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kListClass, "", WS_POPUP | WS_BORDER, box.left, box.bottom,
                               box.right - box.left, state->lines * itemHeight + 2, combo, nullptr, nullptr, nullptr);
  if (!state->list) return;
  // Until this is set the list's procedure finds no state, so messages sent during creation take
  // the default handling.
  SetWindowLongPtr(state->list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(combo));
  // Shown without activation, so the focus stays on the box; losing it would close the list again
  // through WM_KILLFOCUS.
  ShowWindow(state->list, SW_SHOWNA);
  SetCapture(state->list);
  InvalidateRect(combo, nullptr, TRUE);
}

// Keeps the box one line high; the rest of the height asked for is the dropped list's.
void FitBox(HWND combo) {
  RECT box{};
  GetWindowRect(combo, &box);
  // GetWindowRect gives screen coordinates, while MoveWindow takes a child's position in its
  // parent's client area.
  POINT corner{box.left, box.top};
  if (HWND parent = GetParent(combo); parent && (GetWindowLongPtr(combo, GWL_STYLE) & WS_CHILD)) ScreenToClient(parent, &corner);
  MoveWindow(combo, corner.x, corner.y, box.right - box.left, BoxHeight(combo), TRUE);
}

void DrawLine(HDC dc, const std::string& text, RECT area, bool highlighted, bool enabled) {
  if (highlighted) {
    HBRUSH brush = CreateSolidBrush(kHighlight);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, highlighted ? kHighlightText : GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  area.left += 2;
  DrawText(dc, text.c_str(), -1, &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void PaintBox(HWND combo, const ComboState& state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(combo, &paint);
  RECT area{};
  GetClientRect(combo, &area);
  FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
  DrawEdge(dc, &area, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  RECT button = area;
  button.left = std::max(area.left, area.right - GetSystemMetrics(SM_CXVSCROLL));
  FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
  RECT face = button;
  DrawEdge(dc, &face, state.list ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
  const int middleX = (face.left + face.right) / 2;
  const int middleY = (face.top + face.bottom) / 2;
  const POINT arrow[] = {{middleX - 3, middleY - 1}, {middleX + 3, middleY - 1}, {middleX, middleY + 2}};
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  Polygon(dc, arrow, 3);
  RECT text = area;
  text.right = button.left;
  InflateRect(&text, -1, -1);
  SelectObject(dc, FontOf(combo));
  const std::string shown = IsItem(state, state.selected) ? state.items[static_cast<std::size_t>(state.selected)].text : "";
  // The highlight marks the focus only while the list is closed; the open list highlights the
  // selected line itself.
  DrawLine(dc, shown, text, GetFocus() == combo && !state.list, IsWindowEnabled(combo));
  EndPaint(combo, &paint);
}

// A combo box with WS_VSCROLL gives its dropped list a scroll bar when not every line fits.
bool ScrollBarOf(HWND combo, HWND list, const ComboState& state, RECT& bar) {
  if (!(GetWindowLongPtr(combo, GWL_STYLE) & WS_VSCROLL) || static_cast<int>(state.items.size()) <= state.lines) return false;
  GetClientRect(list, &bar);
  bar.left = std::max(bar.left, bar.right - GetSystemMetrics(SM_CXVSCROLL));
  return true;
}

// Position and length are shares of the bar's height. For a bar of 100 with 20 items, 5 lines and
// top 10, the thumb runs from 50 to 75. It is at least 8 long unless the bar's end cuts it, and
// count is at least 1 to avoid dividing by zero.
RECT ThumbOf(const ComboState& state, const RECT& bar) {
  const int height = bar.bottom - bar.top;
  const int count = std::max(1, static_cast<int>(state.items.size()));
  const int top = bar.top + height * state.top / count;
  return RECT{bar.left, top, bar.right, std::min<LONG>(bar.bottom, top + std::max(8, height * state.lines / count))};
}

void PaintScrollBar(HDC dc, const ComboState& state, const RECT& bar) {
  FillRect(dc, &bar, GetSysColorBrush(COLOR_3DLIGHT));
  RECT thumb = ThumbOf(state, bar);
  FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
}

LRESULT ListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto combo = reinterpret_cast<HWND>(GetWindowLongPtr(list, GWLP_USERDATA));
  const std::shared_ptr<ComboState> state = ComboOf(combo);
  if (!state) return DefWindowProc(list, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(list, &paint);
      RECT area{};
      GetClientRect(list, &area);
      FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
      SelectObject(dc, FontOf(combo));
      const int itemHeight = ItemHeight(combo);
      RECT bar{};
      const bool scrolls = ScrollBarOf(combo, list, *state, bar);
      if (scrolls) PaintScrollBar(dc, *state, bar);
      for (int line = 0; line < state->lines; ++line) {
        const int index = state->top + line;
        // Items may have been deleted since the list opened, while lines stays as it was.
        if (!IsItem(*state, index)) break;
        const RECT row{area.left, line * itemHeight, scrolls ? bar.left : area.right, (line + 1) * itemHeight};
        DrawLine(dc, state->items[static_cast<std::size_t>(index)].text, row, index == state->selected, true);
      }
      EndPaint(list, &paint);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      // With the capture, a click anywhere else in the program arrives here too and just closes.
      RECT area{};
      GetClientRect(list, &area);
      const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (RECT bar{}; ScrollBarOf(combo, list, *state, bar) && PtInRect(&bar, at)) {
        // A click beside the thumb turns a page; the list stays open.
        const RECT thumb = ThumbOf(*state, bar);
        // Both ends are clamped: with 20 items and 5 lines, a page down from top 12 stops at 15,
        // the last top that fills the list. The difference stays positive because ScrollBarOf is
        // true only when items outnumber lines.
        if (at.y < thumb.top) state->top = std::max(0, state->top - state->lines);
        if (at.y >= thumb.bottom) state->top = std::min(state->top + state->lines, static_cast<int>(state->items.size()) - state->lines);
        InvalidateRect(list, nullptr, TRUE);
        return 0;
      }
      if (PtInRect(&area, at)) {
        const int index = state->top + at.y / ItemHeight(combo);
        if (IsItem(*state, index) && index != state->selected) Select(combo, *state, index, true);
      }
      // The parent may have destroyed the box while handling CBN_SELCHANGE; state is still valid
      // here because of the reference taken above.
      if (IsWindow(combo)) CloseList(combo, *state, true);
      return 0;
    }
    default:
      return DefWindowProc(list, message, wParam, lParam);
  }
}

// An index of -1 appends, and a null text becomes an empty one. With sorted set the index is
// worked out here, behind items that compare equal, which relies on the list being in SortsBefore
// order already. Returns the place of the new item.
LRESULT AddItem(HWND combo, ComboState& state, LONG_PTR index, LPARAM text, bool sorted) {
  if (state.items.size() >= kMaxItems) return CB_ERRSPACE;
  Item item{text ? reinterpret_cast<LPCSTR>(text) : "", 0};
  if (index == -1) index = static_cast<LONG_PTR>(state.items.size());
  if (sorted) {
    const auto at = std::upper_bound(state.items.begin(), state.items.end(), item,
                                     [](const Item& a, const Item& b) { return SortsBefore(a.text, b.text); });
    index = at - state.items.begin();
  }
  if (index < 0 || index > static_cast<LONG_PTR>(state.items.size())) return CB_ERR;
  state.items.insert(state.items.begin() + index, std::move(item));
  // Keeps the selection on the same text: with item 3 selected, an insertion at 2 or 3 makes it 4.
  // Without a selection, -1 is below any index that gets here.
  if (state.selected >= index) ++state.selected;
  Redraw(combo, state);
  return index;
}

LRESULT ComboProcedure(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto state = std::make_shared<ComboState>();
    // Taken now because FitBox later shrinks the window to the box alone, and the height asked for
    // would be lost.
    state->droppedHeight = reinterpret_cast<const CREATESTRUCTA*>(lParam)->cy;
    std::lock_guard guard(ComboLock());
    Combos()[combo] = state;
    return TRUE;
  }
  const std::shared_ptr<ComboState> state = ComboOf(combo);
  if (!state) return DefWindowProc(combo, message, wParam, lParam);
  const LONG_PTR index = IndexOf(wParam);
  switch (message) {
    case WM_CREATE:
    case WM_SETFONT: {
      // The default handling stores a new font first; FitBox then measures with it through
      // WM_GETFONT.
      const LRESULT result = DefWindowProc(combo, message, wParam, lParam);
      FitBox(combo);
      return result;
    }
    case WM_PAINT:
      PaintBox(combo, *state);
      return 0;
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPSTR>(lParam);
      // A size of 0 would wrap round in wParam - 1. The size includes the terminator: 4 copies Hel
      // from Hello and returns 3.
      if (!buffer || wParam == 0) return 0;
      const std::string text = IsItem(*state, state->selected) ? state->items[static_cast<std::size_t>(state->selected)].text : "";
      const std::size_t length = std::min(text.size(), static_cast<std::size_t>(wParam - 1));
      std::memcpy(buffer, text.data(), length);
      buffer[length] = 0;
      return static_cast<LRESULT>(length);
    }
    case WM_GETTEXTLENGTH:
      return IsItem(*state, state->selected) ? static_cast<LRESULT>(state->items[static_cast<std::size_t>(state->selected)].text.size()) : 0;
    case WM_GETDLGCODE:
      // While the list is open the box asks for all keys, so that Enter and Escape close the list
      // instead of working the dialog's default and cancel buttons.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (state->list ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
      InvalidateRect(combo, nullptr, TRUE);
      Notify(combo, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      CloseList(combo, *state, true);
      InvalidateRect(combo, nullptr, TRUE);
      Notify(combo, CBN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      InvalidateRect(combo, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(combo);
      if (state->list) {
        CloseList(combo, *state, true);
      } else {
        DropList(combo, state);
      }
      return 0;
    case WM_KEYDOWN: {
      const int count = static_cast<int>(state->items.size());
      if ((wParam == VK_DOWN || wParam == VK_UP) && count > 0) {
        int next = 0;
        // Without a selection either arrow picks the first item. The clamp stops at the ends
        // without wrapping, and no notification goes out when nothing changes.
        if (state->selected >= 0) next = std::clamp(state->selected + (wParam == VK_DOWN ? 1 : -1), 0, count - 1);
        if (next != state->selected) Select(combo, *state, next, true);
      }
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) CloseList(combo, *state, true);
      return 0;
    }
    case WM_DESTROY:
      CloseList(combo, *state, false);
      return 0;
    case WM_NCDESTROY: {
      std::lock_guard guard(ComboLock());
      Combos().erase(combo);
      return 0;
    }
    case CB_ADDSTRING:
      return AddItem(combo, *state, -1, lParam, GetWindowLongPtr(combo, GWL_STYLE) & CBS_SORT);
    case CB_INSERTSTRING:
      return AddItem(combo, *state, index, lParam, false);
    case CB_DELETESTRING:
      if (!IsItem(*state, index)) return CB_ERR;
      state->items.erase(state->items.begin() + index);
      // Deleting the selected item leaves none selected, without telling the parent. Deleting one
      // before it shifts the index: selection 4 becomes 3 when item 2 goes.
      if (state->selected == index) state->selected = -1;
      if (state->selected > index) --state->selected;
      // Pulls the view back so that it does not end in blank lines: with 5 lines and top 5, going
      // from 10 items to 9 makes top 4.
      state->top = std::min(state->top, std::max(0, static_cast<int>(state->items.size()) - state->lines));
      Redraw(combo, *state);
      return static_cast<LRESULT>(state->items.size());
    case CB_RESETCONTENT:
      state->items.clear();
      state->selected = -1;
      state->top = 0;
      Redraw(combo, *state);
      return CB_OKAY;
    case CB_GETCOUNT:
      return static_cast<LRESULT>(state->items.size());
    case CB_GETCURSEL:
      return state->selected;
    case CB_SETCURSEL:
      // An index outside the list clears the selection, as -1 does.
      Select(combo, *state, IsItem(*state, index) ? static_cast<int>(index) : -1, false);
      return IsItem(*state, index) ? index : CB_ERR;
    case CB_GETLBTEXT: {
      auto* buffer = reinterpret_cast<LPSTR>(lParam);
      if (!IsItem(*state, index) || !buffer) return CB_ERR;
      const std::string& text = state->items[static_cast<std::size_t>(index)].text;
      // Copies the terminator too and is given no buffer size, so the caller must provide
      // CB_GETLBTEXTLEN plus 1 bytes.
      std::memcpy(buffer, text.c_str(), text.size() + 1);
      return static_cast<LRESULT>(text.size());
    }
    case CB_GETLBTEXTLEN:
      return IsItem(*state, index) ? static_cast<LRESULT>(state->items[static_cast<std::size_t>(index)].text.size()) : CB_ERR;
    case CB_FINDSTRINGEXACT: {
      if (!lParam || state->items.empty()) return CB_ERR;
      const std::string wanted = reinterpret_cast<LPCSTR>(lParam);
      const auto count = static_cast<LONG_PTR>(state->items.size());
      // The search starts after the given item and wraps round to it.
      const LONG_PTR start = IsItem(*state, index) ? index + 1 : 0;
      // With 5 items and index 3 the order is 4, 0, 1, 2, 3, so the given item is tried last.
      for (LONG_PTR step = 0; step < count; ++step) {
        const LONG_PTR at = (start + step) % count;
        if (SameText(state->items[static_cast<std::size_t>(at)].text, wanted)) return at;
      }
      return CB_ERR;
    }
    case CB_SHOWDROPDOWN:
      if (wParam) {
        DropList(combo, state);
      } else {
        CloseList(combo, *state, true);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return state->list ? TRUE : FALSE;
    case CB_SETITEMDATA:
      if (!IsItem(*state, index)) return CB_ERR;
      state->items[static_cast<std::size_t>(index)].data = lParam;
      return TRUE;
    case CB_GETITEMDATA:
      return IsItem(*state, index) ? state->items[static_cast<std::size_t>(index)].data : CB_ERR;
    default:
      return DefWindowProc(combo, message, wParam, lParam);
  }
}

}  // namespace

namespace qen::x11 {

// DropList can only create its window once the list's class exists, so both classes are registered
// here. The description is reused, and only the fields that differ are set again.
void RegisterComboBoxClass() {
  WNDCLASSA description{};
  description.style = CS_GLOBALCLASS;
  description.lpfnWndProc = ComboProcedure;
  description.lpszClassName = WC_COMBOBOX;
  RegisterClass(&description);
  description.style = CS_SAVEBITS;
  description.lpfnWndProc = ListProcedure;
  description.lpszClassName = kListClass;
  RegisterClass(&description);
}

}  // namespace qen::x11
