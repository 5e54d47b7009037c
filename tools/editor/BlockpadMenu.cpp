/*
 * Draws and runs a menu bar from two plain windows: a child bar along the owner's top, and a popup
 * made for each opening and destroyed by Close. Both window procedures find their BlockpadMenu in
 * the window's user data; open_ and highlighted_ are the state that painting, mouse and keys
 * share. Drawing, sizing and hit testing use the same EntryTop and TitleLeft sums, so a click
 * lands on what is drawn there. Keys act only when the message loop offers them to TakeKey, and a
 * choice ends in Choose, which posts WM_COMMAND to the owner.
 */
#include "tools/editor/BlockpadMenu.h"

#include "platform/Font.h"
#include "platform/Gdi.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Paint.h"
#include "platform/Window.h"
#include "tools/editor/Blockpad.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

constexpr char kBarClass[] = "BlockpadMenuBar";
constexpr char kPopupClass[] = "BlockpadMenuPopup";
constexpr int kTitleGap = 16;
constexpr int kSeparatorHeight = 8;
constexpr int kLabelLeft = 20;
constexpr int kShortcutGap = 24;
constexpr COLORREF kHighlight = RGB(0, 0, 128);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);

HFONT MenuFont() { return static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

// Null until WM_NCCREATE has stored the pointer, so the painters and procedures check it before
// use.
BlockpadMenu* MenuOf(HWND window) { return reinterpret_cast<BlockpadMenu*>(GetWindowLongPtr(window, GWLP_USERDATA)); }

// The text without its '&' marks, for measuring: DrawText underlines the letter after '&' and does
// not draw the mark, while GetTextExtentPoint32 would count it. "E&xit" gives "Exit", "&&" gives
// "&", and a lone '&' at the end stays.
std::string Shown(const std::string& text) {
  std::string shown;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '&' && at + 1 < text.size()) ++at;
    shown += text[at];
  }
  return shown;
}

// The upper-case letter after the first '&', or '\0' without one. Upper case because the
// virtual-key code of a letter key is its capital's ASCII code, which TakeKey compares with
// wParam.
char Mnemonic(const std::string& text) {
  const std::size_t at = text.find('&');
  return at == std::string::npos || at + 1 >= text.size() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(text[at + 1])));
}

struct Metrics {
  int lineHeight = 16;
  int TextWidth(HDC dc, const std::string& text) const {
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
  }
};

// A DC of the window with the menu font, for measuring.
class MenuDc {
 public:
  explicit MenuDc(HWND window) : window_(window), dc_(GetDC(window)) {
    SelectObject(dc_, MenuFont());
    TEXTMETRICA text{};
    GetTextMetrics(dc_, &text);
    // At least 1, so that rows keep a height even if the metrics could not be read and stay zero.
    metrics.lineHeight = std::max<int>(1, text.tmHeight);
  }
  ~MenuDc() { ReleaseDC(window_, dc_); }
  // A copy would release the same DC a second time.
  MenuDc(const MenuDc&) = delete;
  MenuDc& operator=(const MenuDc&) = delete;
  HDC get() const { return dc_; }
  Metrics metrics;

 private:
  HWND window_;
  HDC dc_;
};

int RowHeight(const Metrics& metrics) { return metrics.lineHeight + 4; }

// The sum of the heights above the entry, after a 2-pixel margin. An entry equal to the count is
// allowed and gives the bottom of the last row: with a line height of 16 a row is 20, so a menu of
// two commands has tops 2 and 22 and ends at 42.
int EntryTop(const BlockpadMenu::Menu& menu, int entry, const Metrics& metrics) {
  int top = 2;
  for (int at = 0; at < entry; ++at) top += menu.entries[static_cast<std::size_t>(at)].command ? RowHeight(metrics) : kSeparatorHeight;
  return top;
}

// A separator's index is returned like any other; it cannot be chosen because IsEnabled refuses
// command 0. In the margins the result is -1, which clears the highlight.
int EntryAt(const BlockpadMenu::Menu& menu, int y, const Metrics& metrics) {
  for (int entry = 0; entry < static_cast<int>(menu.entries.size()); ++entry) {
    const int top = EntryTop(menu, entry, metrics);
    const int height = menu.entries[static_cast<std::size_t>(entry)].command ? RowHeight(metrics) : kSeparatorHeight;
    if (y >= top && y < top + height) return entry;
  }
  return -1;
}

std::pair<std::string, std::string> LabelAndShortcut(const std::string& text) {
  const std::size_t tab = text.find('\t');
  if (tab == std::string::npos) return {text, ""};
  return {text.substr(0, tab), text.substr(tab + 1)};
}

void PaintBar(HWND bar) {
  BlockpadMenu* menu = MenuOf(bar);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(bar, &paint);
  RECT area{};
  GetClientRect(bar, &area);
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const auto& menus = BlockpadMenu::Menus();
  // The paint runs between BeginPaint and EndPaint even without a menu object, since an
  // unvalidated window would be sent WM_PAINT again and again.
  for (int at = 0; menu && at < static_cast<int>(menus.size()); ++at) {
    RECT title{menu->TitleLeft(at), area.top, menu->TitleLeft(at + 1), area.bottom};
    if (menu->OpenMenu() == at) DrawEdge(dc, &title, BDR_SUNKENOUTER, BF_RECT);
    DrawText(dc, menus[static_cast<std::size_t>(at)].title.c_str(), -1, &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  EndPaint(bar, &paint);
}

void PaintPopup(HWND popup) {
  BlockpadMenu* menu = MenuOf(popup);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(popup, &paint);
  RECT area{};
  GetClientRect(popup, &area);
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  if (menu && menu->OpenMenu() >= 0) {
    SelectObject(dc, MenuFont());
    TEXTMETRICA text{};
    GetTextMetrics(dc, &text);
    Metrics metrics;
    // Must agree with the height MenuDc measures, or the rows drawn would not be the rows EntryAt
    // finds.
    metrics.lineHeight = std::max<int>(1, text.tmHeight);
    SetBkMode(dc, TRANSPARENT);
    const BlockpadMenu::Menu& open = BlockpadMenu::Menus()[static_cast<std::size_t>(menu->OpenMenu())];
    for (int entry = 0; entry < static_cast<int>(open.entries.size()); ++entry) {
      const BlockpadMenu::Entry& item = open.entries[static_cast<std::size_t>(entry)];
      const int top = EntryTop(open, entry, metrics);
      if (!item.command) {
        RECT line{area.left + 2, top + kSeparatorHeight / 2 - 1, area.right - 2, top + kSeparatorHeight / 2 + 1};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        continue;
      }
      RECT row{area.left + 2, top, area.right - 2, top + RowHeight(metrics)};
      // Asked afresh at each paint; Step and Choose ask again for themselves, so no enabled state
      // is kept that could go stale.
      const bool enabled = menu->IsEnabled(item.command);
      const bool highlighted = entry == menu->Highlighted();
      if (highlighted) {
        HBRUSH brush = CreateSolidBrush(kHighlight);
        FillRect(dc, &row, brush);
        // The brush is made anew for each paint and would leak a GDI handle if it were not deleted
        // here.
        DeleteObject(brush);
      }
      SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT) : highlighted ? kHighlightText : GetSysColor(COLOR_BTNTEXT));
      const auto [label, shortcut] = LabelAndShortcut(item.text);
      RECT labelBox = row;
      labelBox.left += kLabelLeft;
      DrawText(dc, label.c_str(), -1, &labelBox, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      RECT shortcutBox = row;
      shortcutBox.right -= 8;
      DrawText(dc, shortcut.c_str(), -1, &shortcutBox, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
  }
  // Drawn last, or the background fill would cover it; the rows stay 2 pixels inside it.
  DrawEdge(dc, &area, EDGE_RAISED, BF_RECT);
  EndPaint(popup, &paint);
}

// Both windows of the menu keep the menu object they were made for.
void KeepMenu(HWND window, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // The create parameter is the "this" that Show and Open pass as the last argument of
    // CreateWindowEx.
    SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams));
  }
}

LRESULT BarProcedure(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  KeepMenu(bar, message, lParam);
  BlockpadMenu* menu = MenuOf(bar);
  switch (message) {
    case WM_PAINT: PaintBar(bar); return 0;
    case WM_LBUTTONDOWN:
      if (menu) {
        const int title = menu->TitleAt(static_cast<short>(LOWORD(static_cast<DWORD>(lParam))));
        // A click on the open title closes it, as does one beside the titles. TakeKey leaves
        // clicks on the bar alone for this: if it closed the menu first, the same click would open
        // it again.
        if (title < 0 || title == menu->OpenMenu()) menu->Close();
        else menu->Open(title);
      }
      return 0;
    default: return DefWindowProc(bar, message, wParam, lParam);
  }
}

LRESULT PopupProcedure(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  KeepMenu(popup, message, lParam);
  BlockpadMenu* menu = MenuOf(popup);
  switch (message) {
    case WM_PAINT: PaintPopup(popup); return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      if (menu && menu->OpenMenu() >= 0) {
        MenuDc dc(popup);
        const int entry = EntryAt(BlockpadMenu::Menus()[static_cast<std::size_t>(menu->OpenMenu())],
                                  static_cast<short>(HIWORD(static_cast<DWORD>(lParam))), dc.metrics);
        if (message == WM_MOUSEMOVE) menu->Highlight(entry);
        else menu->Choose(entry);
      }
      return 0;
    default: return DefWindowProc(popup, message, wParam, lParam);
  }
}

void RegisterClasses() {
  // The static's initialiser runs once per process, so further menus reuse the two classes.
  static const bool registered = [] {
    WNDCLASSA description{};
    description.lpfnWndProc = BarProcedure;
    description.lpszClassName = kBarClass;
    RegisterClass(&description);
    description.lpfnWndProc = PopupProcedure;
    description.lpszClassName = kPopupClass;
    RegisterClass(&description);
    return true;
  }();
  (void)registered;
}

}  // namespace

// The position in this table is the menu index used everywhere. In an entry '&' marks the
// mnemonic, and the text after the tab is only drawn at the right: the shortcut it names is not
// handled here.
const std::vector<BlockpadMenu::Menu>& BlockpadMenu::Menus() {
  static const std::vector<Menu> menus = {
      {"&File",
       {{IDM_NEW, "&New\tCtrl+N"}, {IDM_OPEN, "&Open...\tCtrl+O"}, {IDM_SAVE, "&Save\tCtrl+S"}, {IDM_SAVEAS, "Save &As..."}, {0, ""},
        {IDM_PRINT, "&Print\tCtrl+P"}, {0, ""}, {IDM_EXIT, "E&xit"}}},
      {"&Edit",
       {{IDM_UNDO, "&Undo\tCtrl+Z"}, {0, ""}, {IDM_CUT, "Cu&t\tCtrl+X"}, {IDM_COPY, "&Copy\tCtrl+C"}, {IDM_PASTE, "&Paste\tCtrl+V"},
        {IDM_DEL, "De&lete\tDel"}, {0, ""}, {IDM_SELALL, "&Select All"}}},
      {"&Search", {{IDM_FIND, "&Find...\tCtrl+F"}, {IDM_NEXT, "Find &Next\tF3"}, {IDM_REPLACE, "&Replace...\tCtrl+R"}}},
      {"F&ormat", {{IDM_FONT, "&Font..."}}},
      {"&Help", {{IDM_HELP, "&Help"}, {IDM_ABOUT, "&About Blockpad..."}}},
  };
  return menus;
}

// No window is made before Show. The function must not be empty, since IsEnabled calls it
// unchecked and an empty std::function throws.
BlockpadMenu::BlockpadMenu(HWND owner, std::function<bool(WORD)> enabled) : owner_(owner), enabled_(std::move(enabled)) {}

BlockpadMenu::~BlockpadMenu() {
  if (popup_) DestroyWindow(popup_);
  // The bar is a child window and is destroyed with its owner, so the handle may already be dead
  // here.
  if (bar_ && IsWindow(bar_)) DestroyWindow(bar_);
}

void BlockpadMenu::Show() {
  if (bar_) return;
  RegisterClasses();
  bar_ = CreateWindowEx(0, kBarClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, owner_, nullptr, nullptr, this);
}

int BlockpadMenu::Height() const {
  if (!bar_) return 0;
  MenuDc dc(bar_);
  return dc.metrics.lineHeight + 6;
}

void BlockpadMenu::Place(int width) {
  if (bar_) MoveWindow(bar_, 0, 0, width, Height(), TRUE);
}

// Adds up the widths of the titles before this one. The index one past the last is valid and gives
// the right edge of the last title; with a first title 30 wide, title 1 starts at 4 + 30 + 16 =
// 50.
int BlockpadMenu::TitleLeft(int menu) const {
  int left = 4;
  if (!bar_) return left;
  MenuDc dc(bar_);
  for (int at = 0; at < menu && at < static_cast<int>(Menus().size()); ++at) {
    left += dc.metrics.TextWidth(dc.get(), Shown(Menus()[static_cast<std::size_t>(at)].title)) + kTitleGap;
  }
  return left;
}

int BlockpadMenu::TitleAt(int x) const {
  for (int at = 0; at < static_cast<int>(Menus().size()); ++at) {
    if (x >= TitleLeft(at) && x < TitleLeft(at + 1)) return at;
  }
  return -1;
}

void BlockpadMenu::Open(int menu) {
  if (!bar_ || menu < 0 || menu >= static_cast<int>(Menus().size())) return;
  Close();
  // Set before the popup exists, because its painting reads the open menu from here.
  open_ = menu;
  highlighted_ = -1;
  const Menu& shown = Menus()[static_cast<std::size_t>(menu)];
  MenuDc dc(bar_);
  int width = 0;
  for (const Entry& entry : shown.entries) {
    const auto [label, shortcut] = LabelAndShortcut(entry.text);
    width = std::max(width, dc.metrics.TextWidth(dc.get(), Shown(label)) + dc.metrics.TextWidth(dc.get(), shortcut));
  }
  // The 12 is what PaintPopup takes besides the label indent: 2 pixels of inset on either side and
  // 8 to the right of the shortcut.
  width += kLabelLeft + kShortcutGap + 12;
  const int height = EntryTop(shown, static_cast<int>(shown.entries.size()), dc.metrics) + 2;
  POINT corner{TitleLeft(menu), Height()};
  // A popup window is placed in screen coordinates, while the title's corner is measured in the
  // bar.
  ClientToScreen(bar_, &corner);
  popup_ = CreateWindowEx(WS_EX_TOPMOST, kPopupClass, "", WS_POPUP, corner.x, corner.y, width, height, owner_, nullptr, nullptr, this);
  // Shown without being activated, so the keyboard focus stays where it was.
  ShowWindow(popup_, SW_SHOWNA);
  // From no highlight this lands on the first entry that can be chosen.
  Step(1);
  InvalidateRect(bar_, nullptr, TRUE);
}

void BlockpadMenu::Close() {
  if (popup_) DestroyWindow(popup_);
  popup_ = nullptr;
  open_ = -1;
  highlighted_ = -1;
  if (bar_) InvalidateRect(bar_, nullptr, TRUE);
}

void BlockpadMenu::Highlight(int entry) {
  // Mouse moves within one row arrive in numbers; without this each would repaint the popup.
  if (entry == highlighted_) return;
  highlighted_ = entry;
  if (popup_) InvalidateRect(popup_, nullptr, TRUE);
}

// Moves the highlight to the next entry that can be chosen, round the menu.
void BlockpadMenu::Step(int direction) {
  if (open_ < 0) return;
  const auto& entries = Menus()[static_cast<std::size_t>(open_)].entries;
  const int count = static_cast<int>(entries.size());
  int at = highlighted_;
  // Bounded by the count, so a menu with nothing enabled ends the search with the highlight
  // unchanged.
  for (int tries = 0; tries < count; ++tries) {
    // Going up from no highlight counts from 0 instead of -1, so that of 8 entries (0 - 1 + 8) % 8
    // = 7, the last, is tried first. Adding the count keeps the remainder from going negative.
    at = ((at < 0 && direction < 0 ? 0 : at) + direction + count) % count;
    if (IsEnabled(entries[static_cast<std::size_t>(at)].command)) {
      Highlight(at);
      return;
    }
  }
}

void BlockpadMenu::Choose(int entry) {
  if (open_ < 0 || entry < 0) return;
  const auto& entries = Menus()[static_cast<std::size_t>(open_)].entries;
  if (entry >= static_cast<int>(entries.size())) return;
  const WORD command = entries[static_cast<std::size_t>(entry)].command;
  if (!IsEnabled(command)) return;
  // Closed before the command is posted, so the popup is gone when the owner acts on it. A
  // disabled entry has returned above and leaves the menu open.
  Close();
  PostMessage(owner_, WM_COMMAND, command, 0);
}

bool BlockpadMenu::TakeKey(const MSG& msg) {
  if (!bar_) return false;
  const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  if (open_ < 0) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_F10) {
      Open(0);
      return true;
    }
    if (msg.message != WM_SYSKEYDOWN) return false;
    for (int at = 0; at < static_cast<int>(Menus().size()); ++at) {
      if (static_cast<WPARAM>(Mnemonic(Menus()[static_cast<std::size_t>(at)].title)) == msg.wParam) {
        Open(at);
        return true;
      }
    }
    return false;
  }
  // A click elsewhere closes the menu but is not taken, so it still reaches the window it was
  // meant for.
  if (msg.message == WM_LBUTTONDOWN && msg.hwnd != popup_ && msg.hwnd != bar_) {
    Close();
    return false;
  }
  // Swallowed while a menu is open, or the letter that picks an entry could also be typed into the
  // text.
  if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP || msg.message == WM_CHAR || msg.message == WM_SYSCHAR) return true;
  if (!keyDown) return false;
  const int count = static_cast<int>(Menus().size());
  switch (msg.wParam) {
    case VK_UP: Step(-1); return true;
    case VK_DOWN: Step(1); return true;
    // Wraps round: from menu 0 of 5, (0 + 5 - 1) % 5 = 4, the last.
    case VK_LEFT: Open((open_ + count - 1) % count); return true;
    case VK_RIGHT: Open((open_ + 1) % count); return true;
    case VK_RETURN: Choose(highlighted_); return true;
    case VK_ESCAPE:
    case VK_MENU:
    case VK_F10: Close(); return true;
    default: break;
  }
  const auto& entries = Menus()[static_cast<std::size_t>(open_)].entries;
  for (int entry = 0; entry < static_cast<int>(entries.size()); ++entry) {
    // The first entry with the letter wins. If it is disabled, Choose does nothing, yet the key
    // counts as taken.
    if (entries[static_cast<std::size_t>(entry)].command && static_cast<WPARAM>(Mnemonic(entries[static_cast<std::size_t>(entry)].text)) == msg.wParam) {
      Choose(entry);
      return true;
    }
  }
  return true;
}
