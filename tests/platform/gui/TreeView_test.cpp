/*
 * Fills a tree view with a small set of drives and folders and checks how its items are linked,
 * selected, expanded, deleted, scrolled and drawn. The parent window's procedure records caret and
 * focus notifications in global lists, so a test can compare what the tree reports with what it
 * was told. Lists are cleared after the preparing steps, which may notify as well. Handles are
 * turned into names for most comparisons, so a failure prints readable text. Items show a red
 * image and the caret's item a green one, which lets tests find the caret by counting pixels.
 */
#include "platform/CommonControls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/Screenshot.h"

#include <map>
#include <string>
#include <vector>

namespace {

using qen::test::GuiTest;

constexpr int kTreeId = 1011;
constexpr COLORREF kTreeRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kTreeNavy = RGB(0, 0, 128);

// Values copied out of TVN_SELCHANGED, as the structure behind lParam is only good during the
// notification. A null item stands for no caret.
struct CaretChange {
  WPARAM id;
  UINT action;
  HTREEITEM oldItem;
  HTREEITEM newItem;
  LPARAM newParam;
};
std::vector<CaretChange> caretChanges;
std::vector<UINT> focusChanges;

LRESULT TreeParentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_NOTIFY) return DefWindowProc(window, message, wParam, lParam);
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->code == TVN_SELCHANGED) {
    // The wider cast comes after the code check, since other notifications may carry just the
    // NMHDR that both structures begin with.
    const auto* change = reinterpret_cast<const NMTREEVIEWA*>(lParam);
    caretChanges.push_back(
        {wParam, change->action, change->itemOld.hItem, change->itemNew.hItem, change->itemNew.lParam});
  }
  if (header->code == NM_SETFOCUS || header->code == NM_KILLFOCUS) focusChanges.push_back(header->code);
  return 0;
}

// Two 16 x 16 images: 0 red, 1 green.
HIMAGELIST MakeTreeImages() {
  HIMAGELIST images = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 2, 1);
  // One strip of 32 x 16 pixels, stored row by row, that ImageList_Add cuts into two images of 16.
  // Bitmap pixels are 0x00RRGGBB while COLORREF is 0x00BBGGRR, so 0x00FF0000 here matches RGB(255,
  // 0, 0) in the checks.
  std::vector<DWORD> pictures(32 * 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) pictures[static_cast<std::size_t>(y * 32 + x)] = x < 16 ? 0x00FF0000 : 0x0000FF00;
  }
  HBITMAP strip = CreateBitmap(32, 16, 1, 32, pictures.data());
  ImageList_Add(images, strip, nullptr);
  // The image list has copied the pixels by now, so the strip is no longer needed.
  DeleteObject(strip);
  return images;
}

class TreeViewTest : public GuiTest {
 protected:
  void SetUp() override {
    const std::string name = qen::test::RegisterTestClass("TreeParent", TreeParentProcedure);
    parent_ = CreateWindowEx(0, name.c_str(), "Trees", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                             nullptr);
    font_ = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    images_ = MakeTreeImages();
    tree_ = CreateWindowEx(0, WC_TREEVIEW, "",
                           WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT |
                               TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS,
                           10, 10, 200, 200, parent_, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kTreeId)),
                           nullptr, nullptr);
    SendMessage(tree_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    TreeView_SetImageList(tree_, images_, TVSIL_NORMAL);
    caretChanges.clear();
    focusChanges.clear();
  }
  void TearDown() override {
    // The tree goes with its parent. It owns neither the font nor the image list, so both are
    // freed here, once nothing draws with them.
    DestroyWindow(parent_);
    qen::test::PumpPending();
    DeleteObject(font_);
    ImageList_Destroy(images_);
  }
  HTREEITEM Add(HTREEITEM parent, const char* text, HTREEITEM after = TVI_LAST, LPARAM param = 0) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<LPSTR>(text);
    // Image 0 is the normal picture and image 1 the one for the caret's item.
    insert.item.iImage = 0;
    insert.item.iSelectedImage = 1;
    insert.item.lParam = param;
    HTREEITEM item = TreeView_InsertItem(tree_, &insert);
    // Overwrites an older entry if a handle value comes back after a deletion. Entries of deleted
    // items stay, so their handles can still be named.
    names_[item] = text;
    return item;
  }
  std::string Name(HTREEITEM item) const {
    if (!item) return "none";
    const auto found = names_.find(item);
    return found == names_.end() ? "?" : found->second;
  }
  // C: (QEN (A, B), Z), D:
  void BuildDrives() {
    c_ = Add(TVI_ROOT, "C:", TVI_LAST, 1);
    d_ = Add(TVI_ROOT, "D:", TVI_LAST, 1);
    // Z goes in first and qen must be sorted before it, which needs a comparison that ignores
    // case: by character code the capital Z would come first. B and A are also added in reverse,
    // and TVI_FIRST puts A in front. The parameter is the item's level, from 1 to 3.
    z_ = Add(c_, "Z", TVI_SORT, 2);
    qen_ = Add(c_, "qen", TVI_SORT, 2);
    b_ = Add(qen_, "B", TVI_LAST, 3);
    a_ = Add(qen_, "A", TVI_FIRST, 3);
  }
  bool Expanded(HTREEITEM item) const {
    TVITEMA state{};
    state.mask = TVIF_HANDLE | TVIF_STATE;
    state.hItem = item;
    state.stateMask = TVIS_EXPANDED;
    // A handle the tree refuses counts as not expanded.
    return TreeView_GetItem(tree_, &state) && (state.state & TVIS_EXPANDED);
  }

  HWND parent_ = nullptr;
  HWND tree_ = nullptr;
  HFONT font_ = nullptr;
  HIMAGELIST images_ = nullptr;
  std::map<HTREEITEM, std::string> names_;
  HTREEITEM c_ = nullptr, d_ = nullptr, z_ = nullptr, qen_ = nullptr, a_ = nullptr, b_ = nullptr;
};

TEST_F(TreeViewTest, ItemsAreWalkedByTheirRelations) {
  BuildDrives();
  EXPECT_EQ(TreeView_GetCount(tree_), 6u);
  // C: is opened and qen stays closed, so C:, qen, Z and D: are visible while A and B are hidden.
  // The cases for visible items rest on this.
  TreeView_Expand(tree_, c_, TVE_EXPAND);
  struct Case {
    const char* name;
    HTREEITEM from;
    UINT code;
    HTREEITEM expected;
  };
  const std::vector<Case> cases = {
      {"root", nullptr, TVGN_ROOT, c_},
      {"next root", c_, TVGN_NEXT, d_},
      {"no root after the last", d_, TVGN_NEXT, nullptr},
      {"previous", d_, TVGN_PREVIOUS, c_},
      {"sorted insertion goes before a later name", c_, TVGN_CHILD, qen_},
      {"first-place insertion", qen_, TVGN_CHILD, a_},
      {"parent", b_, TVGN_PARENT, qen_},
      {"a root has no parent", c_, TVGN_PARENT, nullptr},
      {"next visible enters an expanded item", c_, TVGN_NEXTVISIBLE, qen_},
      {"next visible passes a collapsed item's children", qen_, TVGN_NEXTVISIBLE, z_},
      {"next visible climbs out", z_, TVGN_NEXTVISIBLE, d_},
      {"previous visible", d_, TVGN_PREVIOUSVISIBLE, z_},
      {"nothing after the last visible", d_, TVGN_NEXTVISIBLE, nullptr},
      {"a hidden item has no next visible", a_, TVGN_NEXTVISIBLE, nullptr},
      {"no caret yet", nullptr, TVGN_CARET, nullptr},
      {"an unknown handle", TVI_ROOT, TVGN_NEXT, nullptr},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(Name(TreeView_GetNextItem(tree_, test.from, test.code)), Name(test.expected)) << test.name;
  }
  TVITEMA item{};
  char text[8] = {};
  item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  item.hItem = qen_;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  ASSERT_TRUE(TreeView_GetItem(tree_, &item));
  EXPECT_STREQ(text, "qen");
  EXPECT_EQ(item.lParam, 2);
  EXPECT_EQ(item.iSelectedImage, 1);
  // A flag that there are children and not their number: qen has two.
  EXPECT_EQ(item.cChildren, 1);
}

TEST_F(TreeViewTest, EveryCaretChangeIsToldAndOpensTheWayToTheItem) {
  BuildDrives();
  EXPECT_FALSE(Expanded(c_));
  // B lies two levels down in closed branches, so selecting it has to open both C: and qen.
  ASSERT_TRUE(TreeView_SelectItem(tree_, b_));
  EXPECT_TRUE(Expanded(c_));
  EXPECT_TRUE(Expanded(qen_));
  EXPECT_EQ(Name(TreeView_GetSelection(tree_)), "B");
  // Succeeds without a notification, since B is already the caret. The step to D: makes the second
  // and last entry.
  ASSERT_TRUE(TreeView_SelectItem(tree_, b_));
  ASSERT_TRUE(TreeView_SelectItem(tree_, d_));
  ASSERT_EQ(caretChanges.size(), 2u) << "selecting the caret again tells nothing";
  EXPECT_EQ(caretChanges[0].id, static_cast<WPARAM>(kTreeId));
  EXPECT_EQ(Name(caretChanges[0].oldItem), "none");
  EXPECT_EQ(Name(caretChanges[0].newItem), "B");
  EXPECT_EQ(caretChanges[0].newParam, 3);
  EXPECT_EQ(Name(caretChanges[1].oldItem), "B");
  EXPECT_EQ(Name(caretChanges[1].newItem), "D:");
  EXPECT_TRUE(Expanded(qen_)) << "items keep their expanded state";

  ASSERT_TRUE(TreeView_SelectItem(tree_, a_));
  // Drops the change to A, so the single entry counted below is the one caused by collapsing.
  caretChanges.clear();
  TreeView_Expand(tree_, c_, TVE_COLLAPSE);
  EXPECT_EQ(Name(TreeView_GetSelection(tree_)), "C:") << "a collapsed caret comes up to the collapsed item";
  ASSERT_EQ(caretChanges.size(), 1u);

  EXPECT_FALSE(TreeView_SelectItem(tree_, TVI_ROOT)) << "not an item";
  // Null is a valid request that takes the caret away, unlike TVI_ROOT, which is refused.
  EXPECT_TRUE(TreeView_SelectItem(tree_, nullptr));
  EXPECT_EQ(TreeView_GetSelection(tree_), nullptr);
}

TEST_F(TreeViewTest, UpAndDownWalkTheVisibleItems) {
  struct Case {
    const char* name;
    std::vector<WPARAM> keys;
    std::string expected;
  };
  // Visible: C: (expanded), qen (collapsed), Z, D:.
  const std::vector<Case> cases = {
      {"down with no caret takes the first", {VK_DOWN}, "C:"},
      {"down walks past collapsed children", {VK_DOWN, VK_DOWN, VK_DOWN}, "Z"},
      {"down stops at the last", {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}, "D:"},
      {"up goes back", {VK_DOWN, VK_DOWN, VK_DOWN, VK_UP}, "qen"},
      {"up stops at the first", {VK_DOWN, VK_UP, VK_UP}, "C:"},
  };
  for (const Case& test : cases) {
    // Rebuilding leaves no caret, the starting point for each case. The list is cleared after
    // that, because deleting the previous case's caret is notified too.
    TreeView_DeleteAllItems(tree_);
    BuildDrives();
    TreeView_Expand(tree_, c_, TVE_EXPAND);
    caretChanges.clear();
    // Sent straight to the tree, so the key is handled before the call returns, without focus or
    // pumping. Three Downs visit C:, qen and Z, and an Up then leads back to qen.
    for (WPARAM key : test.keys) SendMessage(tree_, WM_KEYDOWN, key, 1);
    EXPECT_EQ(Name(TreeView_GetSelection(tree_)), test.expected) << test.name;
    // Stops here when nothing was recorded, as back() needs an entry.
    ASSERT_FALSE(caretChanges.empty()) << test.name;
    EXPECT_EQ(caretChanges.back().action, TVC_BYKEYBOARD) << test.name;
  }
}

TEST_F(TreeViewTest, DeletingTakesBranchesAndPassesTheCaretOn) {
  BuildDrives();
  TreeView_SelectItem(tree_, a_);
  caretChanges.clear();
  // Takes A and B along, so 6 - 3 = 3 items remain. The caret was on A, inside the branch, and
  // moves once to the sibling after qen, not step by step through the deleted items.
  ASSERT_TRUE(TreeView_DeleteItem(tree_, qen_));
  EXPECT_EQ(TreeView_GetCount(tree_), 3u) << "the branch goes with its item";
  EXPECT_EQ(Name(TreeView_GetSelection(tree_)), "Z") << "the caret passes to the next sibling";
  ASSERT_EQ(caretChanges.size(), 1u);
  EXPECT_EQ(Name(caretChanges[0].newItem), "Z");

  TVITEMA gone{};
  gone.mask = TVIF_HANDLE | TVIF_PARAM;
  gone.hItem = a_;
  EXPECT_FALSE(TreeView_GetItem(tree_, &gone)) << "a deleted item's handle is refused";
  // The handles of the branch's items are spent, whether they were deleted directly or with their
  // parent.
  EXPECT_FALSE(TreeView_DeleteItem(tree_, qen_));
  EXPECT_FALSE(TreeView_Expand(tree_, b_, TVE_EXPAND));
  EXPECT_EQ(TreeView_InsertItem(tree_, nullptr), nullptr);

  ASSERT_TRUE(TreeView_DeleteItem(tree_, z_));
  EXPECT_EQ(Name(TreeView_GetSelection(tree_)), "C:") << "without siblings the caret goes to the parent";

  caretChanges.clear();
  ASSERT_TRUE(TreeView_DeleteAllItems(tree_));
  EXPECT_EQ(TreeView_GetCount(tree_), 0u);
  EXPECT_EQ(TreeView_GetRoot(tree_), nullptr);
  EXPECT_EQ(TreeView_GetSelection(tree_), nullptr);
  // Three items would... the caret's loss is told once, with a null new item, however many items
  // go.
  ASSERT_EQ(caretChanges.size(), 1u);
  EXPECT_EQ(caretChanges[0].newItem, nullptr);
}

TEST_F(TreeViewTest, TheCaretItemShowsItsSelectedImageOnTheHighlight) {
  BuildDrives();
  // Selecting qen opens C: but not qen itself, so four rows are drawn and A and B add no pixels.
  TreeView_SelectItem(tree_, qen_);
  SetFocus(tree_);
  qen::test::PumpPending();
  EXPECT_EQ(focusChanges, std::vector<UINT>{NM_SETFOCUS});
  const qen::test::Screenshot shot = qen::test::CaptureWindow(tree_);
  const RECT all{0, 0, shot.Width(), shot.Height()};
  // Rows: C:, qen, Z, D:, each 18 high; qen one level in.
  const RECT caretRow{0, 18, shot.Width(), 36};
  // One full image is 16 x 16 = 256 pixels. The caret's item gives 256 green ones and the three
  // others 768 red, so a clipped or doubled image would change the sums.
  EXPECT_EQ(shot.Count(all, kGreen), 16 * 16) << "one selected image";
  EXPECT_EQ(shot.Count(caretRow, kGreen), 16 * 16) << "on the caret's row";
  EXPECT_EQ(shot.Count(all, kTreeRed), 3 * 16 * 16) << "the other three items show their image";
  EXPECT_GT(shot.Count(caretRow, kTreeNavy), 20) << "the caret's label is highlighted";
  // Both images are measured by their left edges, in the rows of C: and qen, which are one level
  // apart.
  const RECT rootImage = shot.Bounds(RECT{0, 0, shot.Width(), 18}, kTreeRed);
  const RECT childImage = shot.Bounds(caretRow, kGreen);
  EXPECT_EQ(childImage.left - rootImage.left, 19) << "one level is one indent further in";
  shot.SavePng(qen::test::OutputPath("TreeView.png"));
}

TEST_F(TreeViewTest, TheCaretIsScrolledIntoViewBothWays) {
  // Thirty roots in a tree that shows eleven rows.
  std::vector<HTREEITEM> roots;
  for (int index = 0; index < 30; ++index) roots.push_back(Add(TVI_ROOT, "folder"));
  struct Case {
    std::size_t caret;
    std::size_t top;
  };
  // The order matters, as each case starts from the scroll position the last one left. Caret 29 at
  // the bottom of eleven rows puts 29 - 10 = 19 on top, and 0 scrolls back up. 15 then needs 15 -
  // 10 = 5 on top, and 10 is already in view between 5 and 15, so nothing moves.
  const std::vector<Case> cases = {{29, 19}, {0, 0}, {15, 5}, {10, 5}};
  for (const Case& test : cases) {
    TreeView_SelectItem(tree_, roots[test.caret]);
    qen::test::PumpPending();
    const qen::test::Screenshot shot = qen::test::CaptureWindow(tree_);
    // A whole green image means that the caret's row is drawn, with its picture not cut off.
    EXPECT_EQ(shot.Count(RECT{0, 0, shot.Width(), shot.Height()}, kGreen), 16 * 16) << "caret " << test.caret;
    // Handles are compared directly here, because the thirty items share one name.
    EXPECT_EQ(TreeView_GetNextItem(tree_, nullptr, TVGN_FIRSTVISIBLE), roots[test.top]) << "caret " << test.caret;
  }
}

TEST_F(TreeViewTest, AClickSelectsTheItemOrOpensItsButton) {
  struct Case {
    const char* name;
    POINT at;
    std::string caret;
    bool rootExpanded;
  };
  // Roots sit one indent in, behind their buttons (centred near x 11); rows are 18 high.
  const std::vector<Case> cases = {
      {"on a root's label", {50, 9}, "C:", false},
      {"on the second root", {50, 27}, "D:", false},
      {"on the button", {11, 9}, "none", true},
      {"below the items", {50, 150}, "none", false},
  };
  // The new items start collapsed, so the rows are C: at 0 to 18 and D: at 18 to 36. A y of 9 or
  // 27 is the middle of a row, and 150 lies below both.
  for (const Case& test : cases) {
    TreeView_DeleteAllItems(tree_);
    BuildDrives();
    caretChanges.clear();
    PostMessage(tree_, WM_LBUTTONDOWN, 0, MAKELPARAM(test.at.x, test.at.y));
    qen::test::PumpPending();
    EXPECT_EQ(Name(TreeView_GetSelection(tree_)), test.caret) << test.name;
    EXPECT_EQ(Expanded(c_), test.rootExpanded) << test.name;
    // Holds for the click on the button and the one on empty space too, though neither sets a
    // caret.
    EXPECT_EQ(GetFocus(), tree_) << test.name;
    if (test.caret != "none") {
      ASSERT_EQ(caretChanges.size(), 1u) << test.name;
      EXPECT_EQ(caretChanges[0].action, TVC_BYMOUSE) << test.name;
    }
  }
}

}  // namespace
