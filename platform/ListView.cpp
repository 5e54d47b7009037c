/*
 * Runs the list-view control: a window procedure looks up the ListState of its window and answers
 * item messages, keys, clicks and painting from it. Apart from the leftmost column no position is
 * stored; drawing, hit testing, scrolling and arrow keys each measure the labels anew through
 * LayoutOf, so they agree on where an item lies. Focus and selection change through SetState,
 * which keeps them exclusive where needed, and then ApplyState, which tells the parent. The class
 * must be registered before a window of it can be created.
 */
#include "platform/CommonControls.h"

#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Paint.h"
#include "platform/Window.h"
#include "platform/x11/CommonControlState.h"
#include "platform/x11/ControlClasses.h"

#include <string>
#include <utility>
#include <vector>

using namespace qen::x11;

namespace {

// Two clicks on the same item within this time make a double click.
constexpr DWORD kDoubleClickTime = 500;
// Differs from the -1 that ItemAt gives for empty space, so no click can match it.
constexpr int kNoClick = -2;

struct ListItem {
  std::string text;
  int image = 0;
  LPARAM param = 0;
  // Holds only LVIS_FOCUSED and LVIS_SELECTED bits, since SetState masks off the others.
  UINT state = 0;
};

struct ListState {
  std::vector<ListItem> items;
  // Layout and painting use only smallImages; the normal and state lists are held to be handed
  // back when replaced, or destroyed with the window.
  HIMAGELIST normalImages = nullptr;
  HIMAGELIST smallImages = nullptr;
  HIMAGELIST stateImages = nullptr;
  HFONT font = nullptr;
  // The column shown at the left edge.
  int firstColumn = 0;
  // The item under the last single click (-1 for empty space), kNoClick when a double click ended it.
  int lastClickItem = kNoClick;
  DWORD lastClickTime = 0;
};

// The map is built on first use and shared by all list views; Destroy removes a window's entry.
ControlStates<ListState>& Lists() {
  static ControlStates<ListState> lists;
  return lists;
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE)); }

int Count(const ListState& list) { return static_cast<int>(list.items.size()); }

bool Valid(const ListState& list, int index) { return index >= 0 && index < Count(list); }

// Items run down a column and on into the next; each column is as wide as its longest label.
struct Layout {
  int rowHeight = 1;
  int rows = 1;
  int imageWidth = 0;
  // One entry per column, image and spacing included; an item's column is its index divided by
  // rows.
  std::vector<int> columnWidths;
  // One entry per item, the bare text without image or spacing.
  std::vector<int> textWidths;
};

// Measures with the font selected in dc, so the caller must select the list's font first or the
// columns will not fit the labels drawn.
Layout LayoutOf(HWND window, const ListState& list, HDC dc) {
  Layout layout;
  layout.rowHeight = RowHeight(dc, list.smallImages);
  RECT client{};
  GetClientRect(window, &client);
  // At least one row, even in a window lower than a row, because item indexes are divided by this
  // number.
  layout.rows = std::max(1, static_cast<int>(client.bottom - client.top) / layout.rowHeight);
  layout.imageWidth = ImageWidth(list.smallImages);
  // Rounds up so that a part-filled column counts: 10 items in 4 rows give (10 + 3) / 4 = 3
  // columns, and an empty list gives 0.
  const int columns = (Count(list) + layout.rows - 1) / layout.rows;
  layout.columnWidths.assign(static_cast<std::size_t>(columns), 0);
  for (const ListItem& item : list.items) layout.textWidths.push_back(TextWidth(dc, item.text));
  for (int index = 0; index < Count(list); ++index) {
    int& width = layout.columnWidths[static_cast<std::size_t>(index / layout.rows)];
    // Of the 12 pixels Paint uses 8 beside an image: 2 before it, 2 after it and 4 added to the
    // label. The other 4 separate the columns.
    width = std::max(width, layout.imageWidth + layout.textWidths[static_cast<std::size_t>(index)] + 12);
  }
  return layout;
}

// For callers that are not painting and so have no device context of their own.
Layout LayoutOf(HWND window, const ListState& list) {
  const MeasuringDc dc(window, list.font);
  return LayoutOf(window, list, dc.get());
}

int ClientWidth(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return client.right - client.left;
}

// Scrolls by whole columns until the item's column lies inside the client area.
void ScrollTo(HWND window, ListState& list, int index) {
  if (!Valid(list, index) || (StyleOf(window) & LVS_NOSCROLL)) return;
  const Layout layout = LayoutOf(window, list);
  const int column = index / layout.rows;
  if (column < list.firstColumn) list.firstColumn = column;
  const int width = ClientWidth(window);
  // Drops columns on the left until those from the first shown to the wanted one fit. With widths
  // 100, 80 and 90 in a client width of 200, column 2 needs 270, so the first column moves from 0
  // to 1 and 170 fits. The loop ends at the wanted column itself, so one wider than the window is
  // shown from its left edge.
  while (list.firstColumn < column) {
    int right = 0;
    for (int shown = list.firstColumn; shown <= column; ++shown)
      right += layout.columnWidths[static_cast<std::size_t>(shown)];
    if (right <= width) break;
    ++list.firstColumn;
  }
  InvalidateRect(window, nullptr, TRUE);
}

// After a deletion the left edge may lie past the last column.
void KeepScrollInside(HWND window, ListState& list) {
  const auto columns = static_cast<int>(LayoutOf(window, list).columnWidths.size());
  // The inner max keeps an emptied list at column 0 instead of -1.
  list.firstColumn = std::min(list.firstColumn, std::max(0, columns - 1));
}

int ItemAt(HWND window, const ListState& list, int x, int y) {
  const Layout layout = LayoutOf(window, list);
  const int row = y / layout.rowHeight;
  // Negative y needs its own test: division rounds toward zero, so y = -3 with rows 16 high gives
  // row 0.
  if (x < 0 || y < 0 || row >= layout.rows) return -1;
  int left = 0;
  for (int column = list.firstColumn; column < static_cast<int>(layout.columnWidths.size()); ++column) {
    const int right = left + layout.columnWidths[static_cast<std::size_t>(column)];
    if (x < right) {
      // With 4 rows, row 2 of column 1 is item 6. The last column may be part-filled, so the index
      // can still lie past the end.
      const int index = column * layout.rows + row;
      return Valid(list, index) ? index : -1;
    }
    left = right;
  }
  return -1;
}

// Sets the masked state bits of one item and tells the parent when they changed.
void ApplyState(HWND window, ListState& list, int index, UINT value, UINT mask) {
  if (!Valid(list, index)) return;
  ListItem& item = list.items[static_cast<std::size_t>(index)];
  const UINT old = item.state;
  // Bits outside the mask survive: old state 3 with value 0 and mask 1 becomes 2.
  item.state = (old & ~mask) | (value & mask);
  // Setting a state the item already has causes neither a repaint nor a notification.
  if (item.state == old) return;
  InvalidateRect(window, nullptr, TRUE);
  NMLISTVIEW change{};
  change.iItem = index;
  change.uNewState = item.state;
  change.uOldState = old;
  change.uChanged = LVIF_STATE;
  change.lParam = item.param;
  // Comes last, when nothing more is read from item: a parent that inserts or deletes items while
  // handling it would leave that reference dangling.
  NotifyParent(window, change.hdr, LVN_ITEMCHANGED);
}

// One item has the focus, and a single-selection list one selected item: taking either from an
// item takes it from all others first.
void SetState(HWND window, ListState& list, int index, UINT value, UINT mask) {
  mask &= LVIS_FOCUSED | LVIS_SELECTED;
  if (index == -1) {
    // Index -1 means every item; the focus bit is left out because only one item may have it.
    for (int each = 0; each < Count(list); ++each) ApplyState(window, list, each, value, mask & ~LVIS_FOCUSED);
    return;
  }
  if (!Valid(list, index)) return;
  // Only bits being set are exclusive; clearing a bit leaves the other items alone.
  UINT exclusive = value & mask & LVIS_FOCUSED;
  if (StyleOf(window) & LVS_SINGLESEL) exclusive |= value & mask & LVIS_SELECTED;
  if (exclusive) {
    for (int each = 0; each < Count(list); ++each) {
      // The parent hears of the loss before the gain: moving focus and selection from item 2 to
      // item 5 in a single-selection list reports item 2 first, once for both bits, then item 5.
      if (each != index) ApplyState(window, list, each, 0, exclusive);
    }
  }
  // The index is checked again inside, which matters if a handler of the notifications above
  // removed items.
  ApplyState(window, list, index, value, mask);
}

// The search starts after start, so -1 begins at the first item. All wanted bits must be set; with
// none wanted, the next item matches whatever its state.
int NextItem(const ListState& list, int start, UINT flags) {
  const UINT wanted = flags & (LVNI_FOCUSED | LVNI_SELECTED);
  for (int index = std::max(0, start + 1); index < Count(list); ++index) {
    if ((list.items[static_cast<std::size_t>(index)].state & wanted) == wanted) return index;
  }
  return -1;
}

void SelectAndFocus(HWND window, ListState& list, int index) {
  SetState(window, list, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ScrollTo(window, list, index);
}

// Insertion place of a sorted list: after the items that do not sort after the new text.
int SortedPlace(const ListState& list, const std::string& text, bool descending) {
  // Stops at the first item that must follow the text: "B" put into a, b, c in ascending order
  // gets place 2, as b compares equal and is passed. This relies on the items being in order
  // already.
  int place = 0;
  for (const ListItem& item : list.items) {
    const int order = CompareNoCase(item.text, text);
    if (descending ? order < 0 : order > 0) break;
    ++place;
  }
  return place;
}

// Copies only the fields named in the mask. State is left to the callers, which send it through
// SetState so that the parent is told.
void StoreFields(ListItem& item, const LVITEMA& from) {
  if (from.mask & LVIF_TEXT) item.text = TextFrom(from.pszText);
  if (from.mask & LVIF_IMAGE) item.image = from.iImage;
  if (from.mask & LVIF_PARAM) item.param = from.lParam;
}

LRESULT InsertItem(HWND window, ListState& list, const LVITEMA* from) {
  if (!from || from->iSubItem != 0 || from->iItem < 0) return -1;
  ListItem item;
  StoreFields(item, *from);
  const DWORD style = StyleOf(window);
  // An index past the end appends the item.
  int place = std::min(from->iItem, Count(list));
  // A sort style overrides the index asked for, so the caller learns the real place only from the
  // return value.
  if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING))
    place = SortedPlace(list, item.text, style & LVS_SORTDESCENDING);
  list.items.insert(list.items.begin() + place, item);
  InvalidateRect(window, nullptr, TRUE);
  // The item must be in the list by now, because SetState finds it by index.
  if (from->mask & LVIF_STATE) SetState(window, list, place, from->state, from->stateMask);
  return place;
}

BOOL GetItem(const ListState& list, LVITEMA* to) {
  if (!to || !Valid(list, to->iItem)) return FALSE;
  const ListItem& item = list.items[static_cast<std::size_t>(to->iItem)];
  // Only column 0 has text; any other subitem reads as an empty string.
  if (to->mask & LVIF_TEXT) CopyText(to->iSubItem == 0 ? item.text : std::string(), to->pszText, to->cchTextMax);
  if (to->mask & LVIF_IMAGE) to->iImage = item.image;
  if (to->mask & LVIF_PARAM) to->lParam = item.param;
  if (to->mask & LVIF_STATE) to->state = item.state & to->stateMask;
  return TRUE;
}

BOOL SetItem(HWND window, ListState& list, const LVITEMA* from) {
  if (!from || !Valid(list, from->iItem) || from->iSubItem != 0) return FALSE;
  // New text does not move the item, even in a list with a sort style.
  StoreFields(list.items[static_cast<std::size_t>(from->iItem)], *from);
  InvalidateRect(window, nullptr, TRUE);
  if (from->mask & LVIF_STATE) SetState(window, list, from->iItem, from->state, from->stateMask);
  return TRUE;
}

LRESULT FindItem(const ListState& list, int start, const LVFINDINFOA* find) {
  if (!find) return -1;
  for (int index = std::max(0, start + 1); index < Count(list); ++index) {
    const ListItem& item = list.items[static_cast<std::size_t>(index)];
    if ((find->flags & LVFI_PARAM) && item.param != find->lParam) continue;
    if ((find->flags & LVFI_STRING) && (!find->psz || CompareNoCase(item.text, find->psz) != 0)) continue;
    // With both flags an item must pass both tests above; with neither flag nothing is ever found.
    if (find->flags & (LVFI_PARAM | LVFI_STRING)) return index;
  }
  return -1;
}

// Arrow keys move by one row, or by one column's worth of rows across the columns.
void MoveByKey(HWND window, ListState& list, WPARAM key) {
  const bool moving =
      key == VK_DOWN || key == VK_UP || key == VK_HOME || key == VK_END || key == VK_RIGHT || key == VK_LEFT;
  if (!moving || list.items.empty()) return;
  const int focus = NextItem(list, -1, LVNI_FOCUSED);
  const int last = Count(list) - 1;
  const int rows = LayoutOf(window, list).rows;
  int target = 0;
  // Without a focused item, End goes to the last item and the other keys to the first.
  if (focus >= 0) {
    switch (key) {
      case VK_DOWN: target = std::min(focus + 1, last); break;
      case VK_UP: target = std::max(focus - 1, 0); break;
      case VK_HOME: target = 0; break;
      case VK_END: target = last; break;
      // Moves only if a further column exists, and stops at the last item if that column is
      // shorter. With 10 items in 4 rows, item 6 goes to 9 and item 8 stays.
      case VK_RIGHT: target = focus / rows < last / rows ? std::min(focus + rows, last) : focus; break;
      // Only VK_LEFT gets here, as other keys returned above. In the first column the focus stays
      // where it is.
      default: target = focus >= rows ? focus - rows : focus; break;
    }
  } else if (key == VK_END) {
    target = last;
  }
  SelectAndFocus(window, list, target);
}

void Click(HWND window, ListState& list, int x, int y) {
  if (GetFocus() != window) SetFocus(window);
  // Looked up after SetFocus, whose messages may run handlers that change the list.
  const int index = ItemAt(window, list, x, y);
  const DWORD now = GetMessageTime();
  // The unsigned difference survives a wrap of the clock: from 0xFFFFFF00 to 0x50 is 336 ms. Two
  // clicks on empty space also match, both being -1.
  const bool second = index == list.lastClickItem && now - list.lastClickTime <= kDoubleClickTime;
  // Forgetting the item after a double click makes a quick third click start a new pair.
  list.lastClickItem = second ? kNoClick : index;
  list.lastClickTime = now;
  if (index < 0) {
    // Empty space clears the selection but leaves the focused item as it is.
    SetState(window, list, -1, 0, LVIS_SELECTED);
  } else {
    SelectAndFocus(window, list, index);
  }
  // Sent after the selection has changed, so a parent that asks for the selected item finds the
  // one clicked.
  if (second) {
    NMLISTVIEW activate{};
    activate.iItem = index;
    activate.ptAction = POINT{x, y};
    NotifyParent(window, activate.hdr, NM_DBLCLK);
  }
}

void Paint(HWND window, const ListState& list) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client{};
  GetClientRect(window, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  // Must come before LayoutOf, which measures with the font selected in dc.
  if (list.font) SelectObject(dc, list.font);
  const Layout layout = LayoutOf(window, list, dc);
  const bool focused = GetFocus() == window;
  const bool showAlways = StyleOf(window) & LVS_SHOWSELALWAYS;
  int left = 0;
  for (int column = list.firstColumn; column < static_cast<int>(layout.columnWidths.size()) && left < client.right;
       ++column) {
    for (int row = 0; row < layout.rows; ++row) {
      const int index = column * layout.rows + row;
      // Items fill a column from the top, so the first missing index ends it.
      if (!Valid(list, index)) break;
      const ListItem& item = list.items[static_cast<std::size_t>(index)];
      const int top = row * layout.rowHeight;
      if (list.smallImages) DrawImage(dc, list.smallImages, item.image, left + 2, top, layout.rowHeight);
      // With images 16 wide the text starts 20 pixels into the column, without images 2.
      const int textLeft = left + 2 + (layout.imageWidth ? layout.imageWidth + 2 : 0);
      const RECT label{textLeft, top, textLeft + layout.textWidths[static_cast<std::size_t>(index)] + 4,
                       top + layout.rowHeight};
      DrawItemLabel(dc, label, item.text, item.state & LVIS_SELECTED, focused, showAlways);
    }
    left += layout.columnWidths[static_cast<std::size_t>(column)];
  }
  EndPaint(window, &paint);
}

LRESULT SetImageList(ListState& list, WPARAM which, LPARAM images) {
  HIMAGELIST* slot = which == LVSIL_NORMAL  ? &list.normalImages
                     : which == LVSIL_SMALL ? &list.smallImages
                     : which == LVSIL_STATE ? &list.stateImages
                                            : nullptr;
  // An unknown kind of list stores nothing and returns 0, as does the first list of a known kind.
  if (!slot) return 0;
  // The replaced list is returned and not destroyed here, so from now on it is the caller's to
  // release.
  return reinterpret_cast<LRESULT>(std::exchange(*slot, reinterpret_cast<HIMAGELIST>(images)));
}

// The list owns its image lists unless it was told that they are shared.
void Destroy(HWND window, const ListState& list) {
  if (!(StyleOf(window) & LVS_SHAREIMAGELISTS)) {
    for (HIMAGELIST images : {list.normalImages, list.smallImages, list.stateImages}) {
      if (images) ImageList_Destroy(images);
    }
  }
  Lists().Erase(window);
}

LRESULT ListViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Holding the pointer keeps the state alive for the whole message, even after Destroy has erased
  // the window's entry.
  const std::shared_ptr<ListState> state = Lists().Get(window);
  ListState& list = *state;
  if (LRESULT common = 0; HandleCommonMessage(window, message, wParam, lParam, list.font, common)) return common;
  // Goes through a signed type so that a wParam of all ones becomes -1, which means "from the
  // start" in searches and "every item" in LVM_SETITEMSTATE.
  const auto index = static_cast<int>(static_cast<LONG_PTR>(wParam));
  switch (message) {
    case LVM_SETIMAGELIST: {
      const LRESULT previous = SetImageList(list, wParam, lParam);
      InvalidateRect(window, nullptr, TRUE);
      return previous;
    }
    case LVM_GETITEMCOUNT: return Count(list);
    case LVM_GETITEMA: return GetItem(list, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMA: return SetItem(window, list, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_INSERTITEMA: return InsertItem(window, list, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_DELETEITEM:
      if (!Valid(list, index)) return FALSE;
      list.items.erase(list.items.begin() + index);
      // Must follow the erase, since it counts the columns that are left.
      KeepScrollInside(window, list);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case LVM_DELETEALLITEMS:
      list.items.clear();
      list.firstColumn = 0;
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case LVM_GETNEXTITEM: return NextItem(list, index, LOWORD(static_cast<DWORD>(lParam)));
    case LVM_FINDITEMA: return FindItem(list, index, reinterpret_cast<const LVFINDINFOA*>(lParam));
    case LVM_ENSUREVISIBLE:
      if (!Valid(list, index)) return FALSE;
      ScrollTo(window, list, index);
      return TRUE;
    case LVM_SETITEMSTATE: {
      const auto* from = reinterpret_cast<const LVITEMA*>(lParam);
      // -1 is let through because SetState takes it as every item.
      if (!from || (index != -1 && !Valid(list, index))) return FALSE;
      SetState(window, list, index, from->state, from->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE:
      return Valid(list, index) ? list.items[static_cast<std::size_t>(index)].state & static_cast<UINT>(lParam) : 0;
    case LVM_GETITEMTEXTA: {
      auto* to = reinterpret_cast<LVITEMA*>(lParam);
      if (!to) return 0;
      // A bad index or subitem is answered with an empty string.
      const bool valid = Valid(list, index) && to->iSubItem == 0;
      return CopyText(valid ? list.items[static_cast<std::size_t>(index)].text : std::string(), to->pszText,
                      to->cchTextMax);
    }
    case WM_KEYDOWN: MoveByKey(window, list, wParam); return 0;
    case WM_LBUTTONDOWN: Click(window, list, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_PAINT: Paint(window, list); return 0;
    case WM_NCDESTROY: Destroy(window, list); return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

// The layer registers its controls with the other system classes; nothing is left to do here.
void InitCommonControls() {}

// Only a null pointer fails; which classes the structure asks for is not looked at.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls) { return controls ? TRUE : FALSE; }

namespace qen::x11 {

void RegisterListViewClass() {
  WNDCLASSA description{};
  // CS_GLOBALCLASS lets every module of the process create windows of this class.
  description.style = CS_GLOBALCLASS | CS_DBLCLKS;
  description.lpfnWndProc = ListViewProcedure;
  description.lpszClassName = WC_LISTVIEWA;
  RegisterClass(&description);
}

}  // namespace qen::x11
