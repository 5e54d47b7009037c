/*
 * Draws and runs a tree view control: a window procedure answers tree messages, mouse clicks and
 * the up and down keys from a state kept per window. That state holds the items in a map from
 * number to node, with parent and child links as numbers too, and the displayed rows are worked
 * out from it afresh when needed. Painting, clicks and scrolling share that row list and the same
 * row height, so a click hits what was drawn. The caret changes in one function, which scrolls to
 * the item and then notifies the parent window, whose handler may call back into the control.
 */
#include "platform/CommonControls.h"

#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Paint.h"
#include "platform/Window.h"
#include "platform/x11/CommonControlState.h"
#include "platform/x11/ControlClasses.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace qen::x11;

namespace {

// Horizontal step of one level, and the side of an expand button.
constexpr int kIndent = 19;
// Odd, so that the button has a middle pixel with 4 pixels on either side of it.
constexpr int kButtonSide = 9;

using ItemId = std::uintptr_t;
// The invisible parent of the root items.
constexpr ItemId kRoot = 0;

// An item, or the invisible root. Links are ids and not pointers, so they are looked up in the map
// before use.
struct TreeNode {
  std::string text;
  int image = 0;
  // Drawn in place of image while the item holds the caret.
  int selectedImage = 0;
  // The program's own value: stored, handed back and sent with caret notifications, but not
  // interpreted here.
  LPARAM param = 0;
  // May be set while there are no children yet; the first child then shows as soon as it is
  // inserted, if the item's own parents are expanded.
  bool expanded = false;
  ItemId parent = kRoot;
  // In display order; InsertItem decides the place.
  std::vector<ItemId> children;
};

struct TreeState {
  // The root's entry is there from the start and is not erased, so nodes.at(kRoot) needs no check,
  // and the number of items is one less than the map's size.
  std::map<ItemId, TreeNode> nodes{{kRoot, TreeNode{}}};
  // kRoot means that nothing is selected. Any other value must be an item in the map, since
  // IsAncestor looks it up with at(), which throws for a missing key.
  ItemId caret = kRoot;
  // The visible row shown at the top.
  int topRow = 0;
  HIMAGELIST images = nullptr;
  HIMAGELIST stateImages = nullptr;
  HFONT font = nullptr;
};

ControlStates<TreeState>& Trees() {
  static ControlStates<TreeState> trees;
  return trees;
}

// Item handles are numbers never given twice in the process, so a deleted item's handle is refused.
ItemId NewId() {
  // Starts at 1 because 0 is kRoot; atomic because controls on different threads draw from the
  // same counter.
  static std::atomic<ItemId> next{1};
  return next++;
}

// A handle is the id itself in a pointer's type, not an address: it must be looked up with Find
// and not dereferenced. kRoot becomes the null handle.
HTREEITEM HandleOf(ItemId id) { return reinterpret_cast<HTREEITEM>(id); }

// Read from the window at each use, so a changed style counts from the next use on.
DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE)); }

// Turns a handle from outside into a node; null for the null handle and for items already deleted.
// The pointer stays good while other items come and go, because map entries do not move, but not
// once this item is erased.
TreeNode* Find(TreeState& tree, HTREEITEM handle) {
  const auto id = reinterpret_cast<ItemId>(handle);
  if (id == kRoot) return nullptr;
  const auto found = tree.nodes.find(id);
  return found == tree.nodes.end() ? nullptr : &found->second;
}

// The item's parent, its parent's parent and so on up to a root item.
std::vector<ItemId> AncestorsOf(const TreeState& tree, ItemId id) {
  // Nearest ancestor first, an order that DrawLines counts on. The size limit ends the walk even
  // if the links formed a ring.
  std::vector<ItemId> ancestors;
  for (ItemId at = tree.nodes.at(id).parent; at != kRoot && ancestors.size() < tree.nodes.size();
       at = tree.nodes.at(at).parent) {
    ancestors.push_back(at);
  }
  return ancestors;
}

int DepthOf(const TreeState& tree, ItemId id) { return static_cast<int>(AncestorsOf(tree, id).size()); }

// An item is not its own ancestor, which is why DeleteItem also compares the caret with the item
// itself.
bool IsAncestor(const TreeState& tree, ItemId ancestor, ItemId id) {
  const std::vector<ItemId> ancestors = AncestorsOf(tree, id);
  return std::find(ancestors.begin(), ancestors.end(), ancestor) != ancestors.end();
}

// The items whose parents are all expanded, in display order.
std::vector<ItemId> VisibleItems(const TreeState& tree) {
  std::vector<ItemId> visible;
  // A stack taken from its end, so children are pushed in reverse to come off in order. With roots
  // A and B, and A expanded over C and D, it holds B A, then B D C, and the result is A C D B.
  std::vector<ItemId> pending(tree.nodes.at(kRoot).children.rbegin(), tree.nodes.at(kRoot).children.rend());
  // The map also counts the invisible root, so a sound tree stays under this limit; it only stops
  // a ring of links.
  while (!pending.empty() && visible.size() < tree.nodes.size()) {
    const ItemId id = pending.back();
    pending.pop_back();
    visible.push_back(id);
    const TreeNode& node = tree.nodes.at(id);
    if (node.expanded) pending.insert(pending.end(), node.children.rbegin(), node.children.rend());
  }
  return visible;
}

// -1 stands for an item that is not displayed, and for kRoot.
int RowOf(const std::vector<ItemId>& visible, ItemId id) {
  const auto found = std::find(visible.begin(), visible.end(), id);
  return found == visible.end() ? -1 : static_cast<int>(found - visible.begin());
}

// Measures through the same RowHeight that Paint uses, so scrolling and clicks agree with the
// drawn rows.
int RowHeightOf(HWND window, const TreeState& tree) {
  const MeasuringDc dc(window, tree.font);
  return RowHeight(dc.get(), tree.images);
}

// Whole rows that fit, but at least 1: with 0, MakeVisible would set the top to row + 1 and push
// the item out of sight.
int VisibleRows(HWND window, const TreeState& tree) {
  RECT client{};
  GetClientRect(window, &client);
  return std::max(1, static_cast<int>(client.bottom - client.top) / RowHeightOf(window, tree));
}

// Expands the item's parents and scrolls so that its row is inside the client area.
void MakeVisible(HWND window, TreeState& tree, ItemId id) {
  // The parents must be open before the row is looked up, or RowOf would give -1. With 5 rows in
  // view from row 0, an item in row 7 makes row 7 - 5 + 1 = 3 the top.
  for (const ItemId ancestor : AncestorsOf(tree, id)) tree.nodes.at(ancestor).expanded = true;
  const int row = RowOf(VisibleItems(tree), id);
  const int rows = VisibleRows(window, tree);
  if (row < tree.topRow) tree.topRow = row;
  if (row >= tree.topRow + rows) tree.topRow = row - rows + 1;
  InvalidateRect(window, nullptr, TRUE);
}

// Builds the item data for a notification, without the text. For kRoot or an erased item the state
// and param stay zero.
TVITEMA Describe(const TreeState& tree, ItemId id) {
  TVITEMA item{};
  item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
  item.hItem = HandleOf(id);
  const auto found = tree.nodes.find(id);
  if (id == kRoot || found == tree.nodes.end()) return item;
  item.state = (found->second.expanded ? TVIS_EXPANDED : 0) | (tree.caret == id ? TVIS_SELECTED : 0);
  item.stateMask = TVIS_EXPANDED | TVIS_SELECTED;
  item.lParam = found->second.param;
  return item;
}

// Moves the caret and tells the parent; the old item may already be gone.
void MoveCaret(HWND window, TreeState& tree, ItemId id, UINT action, const TVITEMA& oldItem) {
  // Stored before the parent is told, so a handler that asks for the caret gets the new one. kRoot
  // clears the caret, and itemNew then has a null handle.
  tree.caret = id;
  if (id != kRoot) MakeVisible(window, tree, id);
  InvalidateRect(window, nullptr, TRUE);
  NMTREEVIEWA change{};
  change.action = action;
  change.itemOld = oldItem;
  change.itemNew = Describe(tree, id);
  NotifyParent(window, change.hdr, TVN_SELCHANGEDA);
}

// Selecting the item that already has the caret scrolls to it but sends no notification.
void Select(HWND window, TreeState& tree, ItemId id, UINT action) {
  if (id == tree.caret) {
    if (id != kRoot) MakeVisible(window, tree, id);
    return;
  }
  MoveCaret(window, tree, id, action, Describe(tree, tree.caret));
}

// Takes just the fields named in the mask, so SetItem can change one and keep the others. State is
// left to StoreState, which needs the node to be in the map already.
void StoreFields(TreeNode& node, const TVITEMA& from) {
  if (from.mask & TVIF_TEXT) node.text = TextFrom(from.pszText);
  if (from.mask & TVIF_IMAGE) node.image = from.iImage;
  if (from.mask & TVIF_SELECTEDIMAGE) node.selectedImage = from.iSelectedImage;
  if (from.mask & TVIF_PARAM) node.param = from.lParam;
}

// After items went out of sight the top row may lie past the last visible one.
void KeepTopInside(TreeState& tree) {
  // With the top at row 10 and 4 rows left, the top becomes 3; with no rows it becomes 0 and not
  // -1.
  tree.topRow = std::min(tree.topRow, std::max(0, static_cast<int>(VisibleItems(tree).size()) - 1));
}

// Collapsing an item that holds the caret below it moves the caret onto it.
void Expand(HWND window, TreeState& tree, ItemId id, bool expanded) {
  tree.nodes.at(id).expanded = expanded;
  KeepTopInside(tree);
  InvalidateRect(window, nullptr, TRUE);
  // MakeVisible opens the ancestors of the item but not the item itself, so the branch just
  // collapsed stays closed.
  if (!expanded && tree.caret != kRoot && IsAncestor(tree, id, tree.caret)) Select(window, tree, id, TVC_UNKNOWN);
}

// Acts on the expanded bit alone, and only when both mask and stateMask name it.
void StoreState(HWND window, TreeState& tree, ItemId id, const TVITEMA& from) {
  if ((from.mask & TVIF_STATE) && (from.stateMask & TVIS_EXPANDED))
    Expand(window, tree, id, from.state & TVIS_EXPANDED);
}

// Returns the new handle, or 0 for a missing structure or a parent that no longer exists. A null
// parent and TVI_ROOT both mean the invisible root.
LRESULT InsertItem(HWND window, TreeState& tree, const TVINSERTSTRUCTA* insert) {
  if (!insert) return 0;
  ItemId parent = kRoot;
  if (insert->hParent && insert->hParent != TVI_ROOT) {
    if (!Find(tree, insert->hParent)) return 0;
    parent = reinterpret_cast<ItemId>(insert->hParent);
  }
  const ItemId id = NewId();
  TreeNode node;
  node.parent = parent;
  StoreFields(node, insert->item);
  std::vector<ItemId>& siblings = tree.nodes.at(parent).children;
  auto place = siblings.end();
  if (insert->hInsertAfter == TVI_FIRST) {
    place = siblings.begin();
  } else if (insert->hInsertAfter == TVI_SORT) {
    // The new item goes before the first sibling that compares greater, so equal texts keep their
    // order of arrival. This counts on the siblings being sorted already.
    place = std::find_if(siblings.begin(), siblings.end(),
                         [&](ItemId sibling) { return CompareNoCase(tree.nodes.at(sibling).text, node.text) > 0; });
  } else if (insert->hInsertAfter != TVI_LAST) {
    // An insertHandle that is no sibling leaves the place at the end.
    const auto after = std::find(siblings.begin(), siblings.end(), reinterpret_cast<ItemId>(insert->hInsertAfter));
    if (after != siblings.end()) place = after + 1;
  }
  siblings.insert(place, id);
  // Must come before StoreState, which looks the item up by id, and after the sorting above, which
  // still reads the node's text.
  tree.nodes.emplace(id, std::move(node));
  StoreState(window, tree, id, insert->item);
  InvalidateRect(window, nullptr, TRUE);
  return reinterpret_cast<LRESULT>(HandleOf(id));
}

// Works through a list of pending ids instead of recursion, so a deep branch costs no call stack.
// Child ids are copied out before their node is erased. The caller removes the top id from its
// parent's children.
void EraseBranch(TreeState& tree, ItemId top) {
  std::vector<ItemId> pending{top};
  while (!pending.empty()) {
    const ItemId id = pending.back();
    pending.pop_back();
    const auto found = tree.nodes.find(id);
    if (found == tree.nodes.end()) continue;
    pending.insert(pending.end(), found->second.children.begin(), found->second.children.end());
    tree.nodes.erase(found);
  }
}

// A deleted caret passes to the next sibling, else the previous one, else the parent.
BOOL DeleteItem(HWND window, TreeState& tree, HTREEITEM handle) {
  // Described now, because the item may be erased by the time the parent is told.
  const TVITEMA oldCaret = Describe(tree, tree.caret);
  const ItemId caretBefore = tree.caret;
  ItemId successor = kRoot;
  if (!handle || handle == TVI_ROOT) {
    for (const ItemId id : std::vector<ItemId>(tree.nodes.at(kRoot).children)) EraseBranch(tree, id);
    tree.nodes.at(kRoot).children.clear();
  } else {
    const TreeNode* node = Find(tree, handle);
    if (!node) return FALSE;
    const auto id = reinterpret_cast<ItemId>(handle);
    const bool holdsCaret = tree.caret == id || (tree.caret != kRoot && IsAncestor(tree, id, tree.caret));
    std::vector<ItemId>& siblings = tree.nodes.at(node->parent).children;
    const auto at = std::find(siblings.begin(), siblings.end(), id);
    if (holdsCaret) {
      // Of siblings A, B and C, deleting B passes the caret to C, and deleting C passes it to B.
      // For a root item without siblings the parent is kRoot, so the caret is cleared.
      successor = at + 1 != siblings.end() ? *(at + 1) : at != siblings.begin() ? *(at - 1) : node->parent;
    } else {
      successor = tree.caret;
    }
    siblings.erase(at);
    // This destroys what node points to, so successor had to be worked out before. The siblings
    // list belongs to the parent and survives.
    EraseBranch(tree, id);
  }
  KeepTopInside(tree);
  InvalidateRect(window, nullptr, TRUE);
  // A caret outside the deleted branch equals its successor, and nothing is sent.
  if (successor != caretBefore) MoveCaret(window, tree, successor, TVC_UNKNOWN, oldCaret);
  return TRUE;
}

// Returns a handle, or 0 when there is no such item. The first switch holds the codes that ignore
// the handle; those after it need a live item, apart from asking for the child of nothing, which
// gives the first root item.
LRESULT NextItem(TreeState& tree, HTREEITEM handle, UINT code) {
  const auto id = reinterpret_cast<ItemId>(handle);
  const std::vector<ItemId>& roots = tree.nodes.at(kRoot).children;
  switch (code) {
    case TVGN_ROOT: return roots.empty() ? 0 : reinterpret_cast<LRESULT>(HandleOf(roots.front()));
    case TVGN_CARET: return reinterpret_cast<LRESULT>(HandleOf(tree.caret));
    case TVGN_FIRSTVISIBLE: {
      const std::vector<ItemId> visible = VisibleItems(tree);
      return tree.topRow < static_cast<int>(visible.size())
                 ? reinterpret_cast<LRESULT>(HandleOf(visible[static_cast<std::size_t>(tree.topRow)]))
                 : 0;
    }
    default: break;
  }
  if (code == TVGN_CHILD && !handle) return roots.empty() ? 0 : reinterpret_cast<LRESULT>(HandleOf(roots.front()));
  const TreeNode* node = Find(tree, handle);
  if (!node) return 0;
  ItemId result = kRoot;
  switch (code) {
    case TVGN_PARENT: result = node->parent; break;
    case TVGN_CHILD: result = node->children.empty() ? kRoot : node->children.front(); break;
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
      const std::vector<ItemId>& siblings = tree.nodes.at(node->parent).children;
      const auto at = std::find(siblings.begin(), siblings.end(), id);
      if (code == TVGN_NEXT && at + 1 != siblings.end()) result = *(at + 1);
      if (code == TVGN_PREVIOUS && at != siblings.begin()) result = *(at - 1);
      break;
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      const std::vector<ItemId> visible = VisibleItems(tree);
      const int row = RowOf(visible, id);
      const int target = code == TVGN_NEXTVISIBLE ? row + 1 : row - 1;
      // An item that is not displayed has row -1, and its next row would be 0, so row is tested as
      // well as target.
      if (row >= 0 && target >= 0 && target < static_cast<int>(visible.size()))
        result = visible[static_cast<std::size_t>(target)];
      break;
    }
    default: break;
  }
  return reinterpret_cast<LRESULT>(HandleOf(result));
}

BOOL GetItem(TreeState& tree, TVITEMA* to) {
  if (!to) return FALSE;
  const TreeNode* node = Find(tree, to->hItem);
  if (!node) return FALSE;
  const auto id = reinterpret_cast<ItemId>(to->hItem);
  if (to->mask & TVIF_TEXT) CopyText(node->text, to->pszText, to->cchTextMax);
  if (to->mask & TVIF_IMAGE) to->iImage = node->image;
  if (to->mask & TVIF_SELECTEDIMAGE) to->iSelectedImage = node->selectedImage;
  if (to->mask & TVIF_PARAM) to->lParam = node->param;
  if (to->mask & TVIF_STATE) to->state = Describe(tree, id).state & to->stateMask;
  if (to->mask & TVIF_CHILDREN) to->cChildren = node->children.empty() ? 0 : 1;
  return TRUE;
}

BOOL SetItem(HWND window, TreeState& tree, const TVITEMA* from) {
  if (!from) return FALSE;
  TreeNode* node = Find(tree, from->hItem);
  if (!node) return FALSE;
  StoreFields(*node, *from);
  // A change of the expanded bit may move the caret and so notify the parent before this returns.
  StoreState(window, tree, reinterpret_cast<ItemId>(from->hItem), *from);
  InvalidateRect(window, nullptr, TRUE);
  return TRUE;
}

void MoveByKey(HWND window, TreeState& tree, WPARAM key) {
  if (key != VK_DOWN && key != VK_UP) return;
  const std::vector<ItemId> visible = VisibleItems(tree);
  if (visible.empty()) return;
  // Without a caret the row is -1, and either key selects the first row. At both ends the target
  // stays on the caret's row, so Select sends nothing.
  const int row = RowOf(visible, tree.caret);
  int target = 0;
  if (row >= 0)
    target = key == VK_DOWN ? std::min(row + 1, static_cast<int>(visible.size()) - 1) : std::max(row - 1, 0);
  Select(window, tree, visible[static_cast<std::size_t>(target)], TVC_BYKEYBOARD);
}

// The x of an item's image: a slot of one indent per level, and one more for lines at the root.
int ItemLeft(HWND window, int depth) {
  const bool rootSlot = StyleOf(window) & TVS_LINESATROOT;
  // With root lines a root item starts at 2 + 19 = 21 and its children at 40; without them, at 2
  // and 21.
  return 2 + (depth + (rootSlot ? 1 : 0)) * kIndent;
}

void Click(HWND window, TreeState& tree, int x, int y) {
  if (GetFocus() != window) SetFocus(window);
  const std::vector<ItemId> visible = VisibleItems(tree);
  const int row = tree.topRow + y / RowHeightOf(window, tree);
  // y is tested by itself because division rounds toward zero: with rows 16 high, y = -5 would
  // count as the top row.
  if (y < 0 || row >= static_cast<int>(visible.size())) return;
  const ItemId id = visible[static_cast<std::size_t>(row)];
  const int left = ItemLeft(window, DepthOf(tree, id));
  const TreeNode& node = tree.nodes.at(id);
  // The whole slot left of the image answers for the button, not just its 9 pixels: for an item at
  // 21 that is x from 2 to 20.
  if ((StyleOf(window) & TVS_HASBUTTONS) && !node.children.empty() && x >= left - kIndent && x < left) {
    Expand(window, tree, id, !node.expanded);
    return;
  }
  Select(window, tree, id, TVC_BYMOUSE);
}

// Keeps a one-pixel pen selected in a device context for the length of a scope.
class LinePen {
 public:
  explicit LinePen(HDC dc) : dc_(dc), pen_(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW))) {
    previous_ = SelectObject(dc_, pen_);
  }
  ~LinePen() {
    // A pen must not be deleted while it is selected, so the former one goes back first.
    if (previous_) SelectObject(dc_, previous_);
    DeleteObject(pen_);
  }
  // A copy would delete the same pen a second time.
  LinePen(const LinePen&) = delete;
  LinePen& operator=(const LinePen&) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ previous_ = nullptr;
};

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

bool HasNextSibling(const TreeState& tree, ItemId id) {
  const std::vector<ItemId>& siblings = tree.nodes.at(tree.nodes.at(id).parent).children;
  return !siblings.empty() && siblings.back() != id;
}

// The lines that join an item to its parent and siblings, the lines of its ancestors that pass by,
// and its expand button.
void DrawLines(HWND window, HDC dc, const TreeState& tree, ItemId id, int top, int rowHeight) {
  const DWORD style = StyleOf(window);
  const std::vector<ItemId> ancestors = AncestorsOf(tree, id);
  const auto depth = static_cast<int>(ancestors.size());
  const bool rootSlot = style & TVS_LINESATROOT;
  if (depth == 0 && !rootSlot) return;
  const int middle = top + rowHeight / 2;
  // The middle of the slot left of the image: for an item at 21 it is 21 - 9 - 1 = 11.
  const int centre = ItemLeft(window, depth) - kIndent / 2 - 1;
  const TreeNode& node = tree.nodes.at(id);
  if (style & TVS_HASLINES) {
    const LinePen pen(dc);
    const bool first = depth == 0 && tree.nodes.at(kRoot).children.front() == id;
    // The first root item has nothing above it to join, so its line starts at the middle; a last
    // sibling's line ends there.
    Line(dc, centre, first ? middle : top, centre, HasNextSibling(tree, id) ? top + rowHeight : middle);
    Line(dc, centre, middle, centre + kIndent / 2, middle);
    // Ancestors come nearest first, so the level falls by one at each step. An ancestor's line
    // passes this row only when a sibling of that ancestor follows further down. Without the root
    // slot level 0 has no column, and the loop stops after level 1.
    int level = depth - 1;
    for (const ItemId ancestor : ancestors) {
      if (level < (rootSlot ? 0 : 1)) break;
      const int x = ItemLeft(window, level--) - kIndent / 2 - 1;
      if (HasNextSibling(tree, ancestor)) Line(dc, x, top, x, top + rowHeight);
    }
  }
  if ((style & TVS_HASBUTTONS) && !node.children.empty()) {
    // Right and bottom are exclusive, so the box is 4 + 1 + 4 = 9 pixels wide. Filling it covers
    // the lines that run beneath.
    const RECT box{centre - kButtonSide / 2, middle - kButtonSide / 2, centre + kButtonSide / 2 + 1,
                   middle + kButtonSide / 2 + 1};
    FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    Line(dc, box.left + 2, middle, box.right - 2, middle);
    // The upright stroke turns the minus into a plus while the item is collapsed.
    if (!node.expanded) Line(dc, centre, box.top + 2, centre, box.bottom - 2);
  }
}

void Paint(HWND window, const TreeState& tree) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client{};
  GetClientRect(window, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  if (tree.font) SelectObject(dc, tree.font);
  const int rowHeight = RowHeight(dc, tree.images);
  const int imageWidth = ImageWidth(tree.images);
  const bool focused = GetFocus() == window;
  const bool showAlways = StyleOf(window) & TVS_SHOWSELALWAYS;
  const std::vector<ItemId> visible = VisibleItems(tree);
  // Stops at the first row that would start at or below the bottom edge, so a row that is cut off
  // there is still drawn.
  for (int row = tree.topRow, top = 0; row < static_cast<int>(visible.size()) && top < client.bottom;
       ++row, top += rowHeight) {
    const ItemId id = visible[static_cast<std::size_t>(row)];
    const TreeNode& node = tree.nodes.at(id);
    const bool selected = id == tree.caret;
    DrawLines(window, dc, tree, id, top, rowHeight);
    const int left = ItemLeft(window, DepthOf(tree, id));
    if (tree.images) DrawImage(dc, tree.images, selected ? node.selectedImage : node.image, left, top, rowHeight);
    const int textLeft = left + (imageWidth ? imageWidth + 3 : 0);
    const RECT label{textLeft, top, textLeft + TextWidth(dc, node.text) + 4, top + rowHeight};
    DrawItemLabel(dc, label, node.text, selected, focused, showAlways);
  }
  EndPaint(window, &paint);
}

LRESULT TreeViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The shared pointer keeps the state alive until this message is done, even if a notified parent
  // destroys the window and a nested WM_NCDESTROY erases the entry.
  const std::shared_ptr<TreeState> state = Trees().Get(window);
  TreeState& tree = *state;
  if (LRESULT common = 0; HandleCommonMessage(window, message, wParam, lParam, tree.font, common)) return common;
  const auto item = reinterpret_cast<HTREEITEM>(lParam);
  switch (message) {
    case TVM_INSERTITEMA: return InsertItem(window, tree, reinterpret_cast<const TVINSERTSTRUCTA*>(lParam));
    case TVM_DELETEITEM: return DeleteItem(window, tree, item);
    case TVM_EXPAND: {
      TreeNode* node = Find(tree, item);
      // The toggle value is the collapse and expand bits together. Other flags are dropped, and a
      // request with neither bit is refused.
      const UINT action = static_cast<UINT>(wParam) & TVE_TOGGLE;
      if (!node || !action) return FALSE;
      Expand(window, tree, reinterpret_cast<ItemId>(item),
             action == TVE_TOGGLE ? !node->expanded : action == TVE_EXPAND);
      return TRUE;
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(tree.nodes.size() - 1);
    case TVM_SETIMAGELIST: {
      HIMAGELIST* slot = wParam == static_cast<WPARAM>(TVSIL_NORMAL)  ? &tree.images
                         : wParam == static_cast<WPARAM>(TVSIL_STATE) ? &tree.stateImages
                                                                      : nullptr;
      if (!slot) return 0;
      InvalidateRect(window, nullptr, TRUE);
      // The former list goes back to the caller; the control does not destroy it.
      return reinterpret_cast<LRESULT>(std::exchange(*slot, reinterpret_cast<HIMAGELIST>(lParam)));
    }
    case TVM_GETNEXTITEM: return NextItem(tree, item, static_cast<UINT>(wParam));
    case TVM_SELECTITEM:
      // A null item is accepted and clears the caret; the handle of a deleted item is refused.
      if (wParam != TVGN_CARET || (item && !Find(tree, item))) return FALSE;
      Select(window, tree, reinterpret_cast<ItemId>(item), TVC_UNKNOWN);
      return TRUE;
    case TVM_GETITEMA: return GetItem(tree, reinterpret_cast<TVITEMA*>(lParam));
    case TVM_SETITEMA: return SetItem(window, tree, reinterpret_cast<const TVITEMA*>(lParam));
    case TVM_ENSUREVISIBLE:
      if (!Find(tree, item)) return FALSE;
      MakeVisible(window, tree, reinterpret_cast<ItemId>(item));
      return TRUE;
    case WM_KEYDOWN: MoveByKey(window, tree, wParam); return 0;
    case WM_LBUTTONDOWN: Click(window, tree, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_PAINT: Paint(window, tree); return 0;
    case WM_NCDESTROY: Trees().Erase(window); return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

namespace qen::x11 {

// The class has no background brush, so default erasing does nothing and Paint fills the client
// area. RegisterClass refuses a name it already holds, so a second call changes nothing.
void RegisterTreeViewClass() {
  WNDCLASSA description{};
  description.style = CS_GLOBALCLASS | CS_DBLCLKS;
  description.lpfnWndProc = TreeViewProcedure;
  description.lpszClassName = WC_TREEVIEWA;
  RegisterClass(&description);
}

}  // namespace qen::x11
