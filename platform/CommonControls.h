/*
 * Declares the messages, styles, flags and structures through which a program talks to list and
 * tree controls, plus the image list calls. The inline helpers hold no state: each packs its
 * arguments into wParam and lParam, sends one message and casts the answer back to the expected
 * type. Data travels by address in an item structure whose mask says which fields count, and
 * changes come back to the parent as notification structures that begin with NMHDR.
 */
#pragma once
// The list and tree controls and the image lists they draw from. Both controls report to their
// parent with WM_NOTIFY, wParam the control's id and lParam an NMHDR-headed structure.

#include "platform/Message.h"
#include "platform/WindowTypes.h"

constexpr UINT WM_NOTIFY = 0x004E;

// A WM_NOTIFY handler reads lParam as this structure first, and only after checking hwndFrom or
// idFrom and code casts it to the larger type that belongs to that code.
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
using LPNMHDR = NMHDR*;

// Notification codes count down from zero in unsigned arithmetic, which wraps by definition:
// NM_DBLCLK is 0xFFFFFFFD, the bit pattern of -3. Compare them as UINT, as NMHDR::code is
// declared.
constexpr UINT NM_FIRST = 0U;
constexpr UINT NM_DBLCLK = NM_FIRST - 3U;
constexpr UINT NM_SETFOCUS = NM_FIRST - 7U;
constexpr UINT NM_KILLFOCUS = NM_FIRST - 8U;

struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
constexpr DWORD ICC_LISTVIEW_CLASSES = 0x00000001;
constexpr DWORD ICC_TREEVIEW_CLASSES = 0x00000002;

// The layer registers its controls with the other system classes; these only say so.
void InitCommonControls();
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls);

// Image lists.
struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

constexpr UINT ILC_MASK = 0x00000001;
constexpr UINT ILC_COLOR32 = 0x00000020;

constexpr UINT ILD_NORMAL = 0x00000000;

// Images of cx by cy pixels; null when a size is not positive.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
// Adds the image (a row of cx-wide images when the bitmap is wider); mask pixels that are not black
// leave the target as it is. The index of the first image added, -1 on a bad list or bitmap.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);

// List view; items are laid out in the list style.
constexpr char WC_LISTVIEWA[] = "SysListView32";
// A pointer rather than an array, so sizeof gives the size of a pointer here and not the length of
// the name.
constexpr const char* WC_LISTVIEW = WC_LISTVIEWA;

constexpr DWORD LVS_LIST = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_SORTASCENDING = 0x0010;
constexpr DWORD LVS_SORTDESCENDING = 0x0020;
constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
constexpr DWORD LVS_NOSCROLL = 0x2000;

// These go in wParam of LVM_SETIMAGELIST and choose which of the control's image lists is
// replaced.
constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;
constexpr int LVSIL_STATE = 2;

// Bits for LVITEMA::mask; a field without its bit is ignored on setting and not asked for on
// getting.
constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;

constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;

// Zero, so it adds no condition to a search; the other LVNI bits limit it to items in that state.
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;

constexpr UINT LVFI_PARAM = 0x0001;
constexpr UINT LVFI_STRING = 0x0002;

constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_GETITEMA = LVM_FIRST + 5;
constexpr UINT LVM_SETITEMA = LVM_FIRST + 6;
constexpr UINT LVM_INSERTITEMA = LVM_FIRST + 7;
constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
constexpr UINT LVM_FINDITEMA = LVM_FIRST + 13;
constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
constexpr UINT LVM_GETITEMTEXTA = LVM_FIRST + 45;
// The plain names stand for the A forms, so text is char based throughout.
constexpr UINT LVM_GETITEM = LVM_GETITEMA;
constexpr UINT LVM_SETITEM = LVM_SETITEMA;
constexpr UINT LVM_INSERTITEM = LVM_INSERTITEMA;
constexpr UINT LVM_FINDITEM = LVM_FINDITEMA;
constexpr UINT LVM_GETITEMTEXT = LVM_GETITEMTEXTA;

// Wraps like NM_FIRST: LVN_ITEMCHANGED comes out as 0xFFFFFF9B, the bit pattern of -101.
constexpr UINT LVN_FIRST = 0U - 100U;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1U;

// One structure serves inserting, reading and writing. When text is read, pszText must point to
// the caller's buffer and cchTextMax give its size; stateMask names the bits of state that are
// meant.
struct LVITEMA {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
};
using LVITEM = LVITEMA;
using LPLVITEMA = LVITEMA*;
using LPLVITEM = LVITEMA*;

// The flags decide which field is compared: LVFI_STRING uses psz and LVFI_PARAM uses lParam.
struct LVFINDINFOA {
  UINT flags;
  LPCSTR psz;
  LPARAM lParam;
  POINT pt;
  UINT vkDirection;
};
using LVFINDINFO = LVFINDINFOA;

// The header must stay first, since the handler reaches this structure by casting an NMHDR
// pointer. For LVN_ITEMCHANGED, an item has just been selected when uNewState holds LVIS_SELECTED
// and uOldState does not.
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;

inline HIMAGELIST ListView_SetImageList(HWND list, HIMAGELIST images, int which) {
  return reinterpret_cast<HIMAGELIST>(
      SendMessage(list, LVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(images)));
}
inline int ListView_GetItemCount(HWND list) { return static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0)); }
// The wanted position travels in item->iItem, so wParam is zero. SendMessage returns only after
// the message is handled, so the structure may live on the caller's stack.
inline int ListView_InsertItem(HWND list, const LVITEMA* item) {
  return static_cast<int>(SendMessage(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(item)));
}
// The caller fills in iItem and mask beforehand, as the index is not a separate argument.
inline BOOL ListView_GetItem(HWND list, LVITEMA* item) {
  return static_cast<BOOL>(SendMessage(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(item)));
}
inline BOOL ListView_SetItem(HWND list, const LVITEMA* item) {
  return static_cast<BOOL>(SendMessage(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(item)));
}
inline BOOL ListView_DeleteItem(HWND list, int index) {
  return static_cast<BOOL>(SendMessage(list, LVM_DELETEITEM, static_cast<WPARAM>(index), 0));
}
inline BOOL ListView_DeleteAllItems(HWND list) {
  return static_cast<BOOL>(SendMessage(list, LVM_DELETEALLITEMS, 0, 0));
}
// The row goes in wParam, so item.iItem stays zero. The text lands in the caller's buffer, whose
// full size is passed as size. Nothing is returned, so set the buffer to a known value first if a
// failure must be noticed.
inline void ListView_GetItemText(HWND list, int index, int subItem, LPSTR text, int size) {
  LVITEMA item{};
  item.iSubItem = subItem;
  item.pszText = text;
  item.cchTextMax = size;
  SendMessage(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}
// Only bits set in mask change. LVIS_SELECTED in both arguments selects the item; state 0 with
// mask LVIS_SELECTED deselects it and leaves the focus bit alone.
inline void ListView_SetItemState(HWND list, int index, UINT state, UINT mask) {
  LVITEMA item{};
  item.state = state;
  item.stateMask = mask;
  SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}
// Here the mask is passed directly in lParam, not through an LVITEMA as when setting the state.
inline UINT ListView_GetItemState(HWND list, int index, UINT mask) {
  return static_cast<UINT>(SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(index), static_cast<LPARAM>(mask)));
}
// The search begins after start, so -1 includes the first item. To walk the selection, start with
// -1 and LVNI_SELECTED, then pass each result back as start until -1 returns. The flags occupy the
// low word of lParam, so only their lower 16 bits arrive.
inline int ListView_GetNextItem(HWND list, int start, UINT flags) {
  return static_cast<int>(
      SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(start), MAKELPARAM(static_cast<int>(flags), 0)));
}
inline BOOL ListView_EnsureVisible(HWND list, int index, BOOL partialOk) {
  return static_cast<BOOL>(SendMessage(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), MAKELPARAM(partialOk, 0)));
}
// As with ListView_GetNextItem, start itself is not examined, and -1 searches from the first item.
inline int ListView_FindItem(HWND list, int start, const LVFINDINFOA* find) {
  return static_cast<int>(SendMessage(list, LVM_FINDITEMA, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(find)));
}

// Tree view.
constexpr char WC_TREEVIEWA[] = "SysTreeView32";
constexpr const char* WC_TREEVIEW = WC_TREEVIEWA;

// Left incomplete on purpose of typing: a handle can be passed and compared but not looked into,
// and the compiler refuses to mix it with an HIMAGELIST.
struct HTREEITEM__;
using HTREEITEM = HTREEITEM__*;

// Reserved handle values, not addresses, so they must never be dereferenced. They are inline const
// instead of constexpr because reinterpret_cast is not allowed in a constant expression. TVI_ROOT
// names a parent, the three after it a place among siblings.
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE));
inline HTREEITEM const TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFD));

constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;

constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_IMAGE = 0x0002;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
constexpr UINT TVIF_CHILDREN = 0x0040;

constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_EXPANDED = 0x0020;

constexpr UINT TVGN_ROOT = 0x0000;
constexpr UINT TVGN_NEXT = 0x0001;
constexpr UINT TVGN_PREVIOUS = 0x0002;
constexpr UINT TVGN_PARENT = 0x0003;
constexpr UINT TVGN_CHILD = 0x0004;
constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
// Used in both directions: with TVM_GETNEXTITEM it asks for the selected item, with TVM_SELECTITEM
// it sets it.
constexpr UINT TVGN_CARET = 0x0009;

constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
constexpr UINT TVE_TOGGLE = 0x0003;

constexpr int TVSIL_NORMAL = 0;
constexpr int TVSIL_STATE = 2;

// The action of a caret change.
constexpr UINT TVC_UNKNOWN = 0x0000;
// Arrives in NMTREEVIEWA::action, letting a handler tell a user's click or key from other changes.
constexpr UINT TVC_BYMOUSE = 0x0001;
constexpr UINT TVC_BYKEYBOARD = 0x0002;

// Starts 0x100 above LVM_FIRST, so the tree messages here share no number with the list messages,
// which end at 0x102D.
constexpr UINT TV_FIRST = 0x1100;
constexpr UINT TVM_INSERTITEMA = TV_FIRST + 0;
constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;
constexpr UINT TVM_EXPAND = TV_FIRST + 2;
constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
constexpr UINT TVM_SETIMAGELIST = TV_FIRST + 9;
constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;
constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;
constexpr UINT TVM_GETITEMA = TV_FIRST + 12;
constexpr UINT TVM_SETITEMA = TV_FIRST + 13;
constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;
constexpr UINT TVM_INSERTITEM = TVM_INSERTITEMA;
constexpr UINT TVM_GETITEM = TVM_GETITEMA;
constexpr UINT TVM_SETITEM = TVM_SETITEMA;

// Also wraps below zero: TVN_SELCHANGED is 0xFFFFFE6E, or -402, well apart from the list view
// codes.
constexpr UINT TVN_FIRST = 0U - 400U;
constexpr UINT TVN_SELCHANGEDA = TVN_FIRST - 2U;
constexpr UINT TVN_SELCHANGED = TVN_SELCHANGEDA;

// Works like LVITEMA, except that an item is named by its handle in hItem and not by an index.
struct TVITEMA {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};
using TVITEM = TVITEMA;
using LPTVITEMA = TVITEMA*;
using LPTVITEM = TVITEMA*;

// hParent is an existing item or TVI_ROOT for the top level; hInsertAfter is a sibling or one of
// TVI_FIRST, TVI_LAST and TVI_SORT.
struct TVINSERTSTRUCTA {
  HTREEITEM hParent;
  HTREEITEM hInsertAfter;
  TVITEMA item;
};
using TVINSERTSTRUCT = TVINSERTSTRUCTA;
using LPTVINSERTSTRUCTA = TVINSERTSTRUCTA*;
using LPTVINSERTSTRUCT = TVINSERTSTRUCTA*;

// On a selection change itemOld describes the item that lost the selection and itemNew the one
// that gained it. The header comes first for the same cast as in NMLISTVIEW.
struct NMTREEVIEWA {
  NMHDR hdr;
  UINT action;
  TVITEMA itemOld;
  TVITEMA itemNew;
  POINT ptDrag;
};
using NMTREEVIEW = NMTREEVIEWA;
using LPNMTREEVIEWA = NMTREEVIEWA*;
using LPNMTREEVIEW = NMTREEVIEWA*;

// The returned handle is the only name the new item has, so keep it to add children below it.
inline HTREEITEM TreeView_InsertItem(HWND tree, const TVINSERTSTRUCTA* insert) {
  return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(insert)));
}
inline BOOL TreeView_DeleteItem(HWND tree, HTREEITEM item) {
  return static_cast<BOOL>(SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)));
}
// TVI_ROOT stands for the whole tree, so one delete message covers every item.
inline BOOL TreeView_DeleteAllItems(HWND tree) { return TreeView_DeleteItem(tree, TVI_ROOT); }
inline BOOL TreeView_Expand(HWND tree, HTREEITEM item, UINT action) {
  return static_cast<BOOL>(SendMessage(tree, TVM_EXPAND, static_cast<WPARAM>(action), reinterpret_cast<LPARAM>(item)));
}
inline UINT TreeView_GetCount(HWND tree) { return static_cast<UINT>(SendMessage(tree, TVM_GETCOUNT, 0, 0)); }
inline HIMAGELIST TreeView_SetImageList(HWND tree, HIMAGELIST images, int which) {
  return reinterpret_cast<HIMAGELIST>(
      SendMessage(tree, TVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(images)));
}
// The other navigation helpers all come through here; they differ only in the relation code, sent
// in wParam, and the item they start from. A null result means there is no such item.
inline HTREEITEM TreeView_GetNextItem(HWND tree, HTREEITEM item, UINT code) {
  return reinterpret_cast<HTREEITEM>(
      SendMessage(tree, TVM_GETNEXTITEM, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(item)));
}
// Null is passed because the root, like the selection, does not depend on a starting item.
inline HTREEITEM TreeView_GetRoot(HWND tree) { return TreeView_GetNextItem(tree, nullptr, TVGN_ROOT); }
inline HTREEITEM TreeView_GetChild(HWND tree, HTREEITEM item) { return TreeView_GetNextItem(tree, item, TVGN_CHILD); }
inline HTREEITEM TreeView_GetNextSibling(HWND tree, HTREEITEM item) {
  return TreeView_GetNextItem(tree, item, TVGN_NEXT);
}
inline HTREEITEM TreeView_GetPrevSibling(HWND tree, HTREEITEM item) {
  return TreeView_GetNextItem(tree, item, TVGN_PREVIOUS);
}
inline HTREEITEM TreeView_GetParent(HWND tree, HTREEITEM item) { return TreeView_GetNextItem(tree, item, TVGN_PARENT); }
inline HTREEITEM TreeView_GetSelection(HWND tree) { return TreeView_GetNextItem(tree, nullptr, TVGN_CARET); }
// Follows the rows as displayed, so it can move between levels, whereas TreeView_GetNextSibling
// stays under one parent.
inline HTREEITEM TreeView_GetNextVisible(HWND tree, HTREEITEM item) {
  return TreeView_GetNextItem(tree, item, TVGN_NEXTVISIBLE);
}
inline HTREEITEM TreeView_GetPrevVisible(HWND tree, HTREEITEM item) {
  return TreeView_GetNextItem(tree, item, TVGN_PREVIOUSVISIBLE);
}
inline BOOL TreeView_Select(HWND tree, HTREEITEM item, UINT code) {
  return static_cast<BOOL>(
      SendMessage(tree, TVM_SELECTITEM, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(item)));
}
inline BOOL TreeView_SelectItem(HWND tree, HTREEITEM item) { return TreeView_Select(tree, item, TVGN_CARET); }
// Set hItem and mask before the call, and pszText with cchTextMax too when the text is wanted.
inline BOOL TreeView_GetItem(HWND tree, TVITEMA* item) {
  return static_cast<BOOL>(SendMessage(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(item)));
}
inline BOOL TreeView_SetItem(HWND tree, const TVITEMA* item) {
  return static_cast<BOOL>(SendMessage(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(item)));
}
inline BOOL TreeView_EnsureVisible(HWND tree, HTREEITEM item) {
  return static_cast<BOOL>(SendMessage(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)));
}
