/*
 * Drives a list-view control in list mode, and the image lists it draws from, through Win32 calls,
 * window messages and screenshots. A list under test is a child of the fixture's window, whose
 * procedure logs notifications in the global heard and then runs the global reaction; a window
 * procedure has no access to the test object, so both sides meet in these globals. Tests that
 * count notifications clear heard once the list is set up, act on the list, then compare its state
 * with the log. Pixel tests depend on the fixture's sizes: 16-pixel images, 18-pixel rows and
 * three rows to a column.
 */
#include "platform/CommonControls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/Screenshot.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using qen::test::GuiTest;

// Passed as the list's control id at creation, so it must come back as wParam and idFrom in the
// notifications.
constexpr int kListId = 1005;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Expected label background of a selected item while the list has the focus; kGrey is the one for
// an unfocused list with LVS_SHOWSELALWAYS.
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kGrey = RGB(192, 192, 192);

// What the parent heard, in order.
struct Heard {
  UINT code;
  WPARAM id;
  // Stays -1 for notifications from which no item is read, and is also -1 for a double click on
  // empty space.
  int item;
  UINT newState;
  UINT oldState;
};
// Grows in the order in which notifications arrive. It outlives a single test, so SetUp empties
// it.
std::vector<Heard> heard;
// What the parent does when it hears a notification, besides writing it down.
std::function<void(const NMHDR&)> reaction;

// Logs a notification before running the reaction, so the entry is kept even if the reaction
// destroys the list that sent it.
LRESULT ParentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    Heard entry{header->code, wParam, -1, 0, 0};
    // Other notifications may carry a bare NMHDR, so the item fields are read for these two codes
    // alone. A list view's double click sends NMITEMACTIVATE, which begins with the same fields as
    // NMLISTVIEW.
    if (header->code == LVN_ITEMCHANGED || header->code == NM_DBLCLK) {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
      entry.item = change->iItem;
      entry.newState = change->uNewState;
      entry.oldState = change->uOldState;
    }
    // A notification whose two ids disagree is left out of the log, so a wrong id shows up as a
    // missing entry in the tests.
    if (header->idFrom == wParam) heard.push_back(entry);
    if (reaction) reaction(*header);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// Returns copies in arrival order, so the result stays unchanged when heard is cleared or grows
// afterwards.
std::vector<Heard> HeardOf(UINT code) {
  std::vector<Heard> found;
  for (const Heard& entry : heard) {
    if (entry.code == code) found.push_back(entry);
  }
  return found;
}

// A 16 x 16 red square whose top-left 4 x 4 corner the mask leaves out.
HIMAGELIST MakeImages() {
  HIMAGELIST images = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 1, 1);
  // 32-bit bitmap pixels are laid out as 0x00RRGGBB, so this is red, although the COLORREF for red
  // is 0x000000FF.
  std::vector<DWORD> picture(256, 0x00FF0000);
  std::vector<DWORD> mask(256, 0);
  for (int y = 0; y < 4; ++y) {
    // White in the mask means transparent and black means drawn. Sixteen pixels turn white, which
    // leaves 256 - 16 = 240 red ones, the number the scrolling test counts.
    for (int x = 0; x < 4; ++x) mask[static_cast<std::size_t>(y * 16 + x)] = 0x00FFFFFF;
  }
  HBITMAP image = CreateBitmap(16, 16, 1, 32, picture.data());
  HBITMAP maskImage = CreateBitmap(16, 16, 1, 32, mask.data());
  // The image list takes its own copy of the pixels, so both bitmaps can be deleted straight away.
  ImageList_Add(images, image, maskImage);
  DeleteObject(image);
  DeleteObject(maskImage);
  return images;
}

// Owns the parent window and the font. A list made by a test is destroyed by that test or goes
// down with the parent in TearDown.
class ListViewTest : public GuiTest {
 protected:
  void SetUp() override {
    const std::string name = qen::test::RegisterTestClass("ListParent", ParentProcedure);
    parent_ = CreateWindowEx(0, name.c_str(), "Lists", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr, nullptr,
                             nullptr);
    // A negative height asks for a character height of 12 pixels instead of a cell height. The
    // text thus stays lower than the 16-pixel images, and the images decide the row height.
    font_ = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    // Cleared after the window exists, which drops whatever an earlier test or the creation left
    // in the log.
    heard.clear();
    reaction = nullptr;
  }
  void TearDown() override {
    // Reset before the window goes, because destroying the lists may still send notifications and
    // a leftover reaction could refer to locals of a finished test.
    reaction = nullptr;
    DestroyWindow(parent_);
    qen::test::PumpPending();
    // WM_SETFONT does not hand over the font, so it is deleted here, after the lists that draw
    // with it are gone.
    DeleteObject(font_);
  }
  // Rows are 18 pixels high (16-pixel images, a smaller font): a list 59 pixels high has 3 rows.
  HWND MakeList(DWORD style, int width = 300, int height = 59) {
    // For a child window the menu parameter carries the control id. With 59 pixels of height, 3
    // rows take 54 and the remaining 5 are too few for a fourth.
    HWND list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_LIST | style, 10, 10, width, height,
                               parent_, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kListId)), nullptr, nullptr);
    SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    // Each call makes a fresh image list. The control destroys it along with itself unless the
    // style has LVS_SHAREIMAGELISTS.
    ListView_SetImageList(list, MakeImages(), LVSIL_SMALL);
    return list;
  }
  // Returns the index at which the item landed, which in a sorted list can differ from the one
  // asked for.
  static int Insert(HWND list, const std::string& text, int at = 0, LPARAM param = 0) {
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = at;
    // The structure's text pointer is not const because reads use it as an output buffer; an
    // insertion only reads from it.
    item.pszText = const_cast<LPSTR>(text.c_str());
    item.iImage = 0;
    item.lParam = param;
    return ListView_InsertItem(list, &item);
  }
  // Reads the labels from top to bottom, cutting each at 63 characters plus the terminator.
  static std::vector<std::string> Texts(HWND list) {
    std::vector<std::string> texts;
    for (int index = 0; index < ListView_GetItemCount(list); ++index) {
      char text[64] = {};
      ListView_GetItemText(list, index, 0, text, sizeof text);
      texts.emplace_back(text);
    }
    return texts;
  }
  // Starting from -1 makes item 0 the first candidate, and -1 comes back when no item has the
  // state.
  static int Focused(HWND list) { return ListView_GetNextItem(list, -1, LVNI_FOCUSED); }
  static int Selected(HWND list) { return ListView_GetNextItem(list, -1, LVNI_SELECTED); }

  HWND parent_ = nullptr;
  HFONT font_ = nullptr;
};

// A sorted list ignores the asked position, while an unsorted one honours it up to its end. In the
// last case "two" asked at 5 lands at 1, "zero" pushes both items down, and "half" at 1 gives
// zero, half, one, two.
TEST_F(ListViewTest, InsertionsLandInTheListsOrder) {
  struct Case {
    const char* name;
    DWORD style;
    std::vector<std::pair<std::string, int>> inserts;  // text, asked position
    std::vector<std::string> expected;
  };
  // "b.QEN" and "B.qen" compare equal, so the one inserted later follows. "_x" comes before "A"
  // although its character code, 95, is above that of "A", 65; it is below that of "a", 97.
  const std::vector<Case> cases = {
      {"ascending without regard to case",
       LVS_SORTASCENDING,
       {{"b.QEN", 0}, {"..", 0}, {"Zeta", 0}, {"alpha", 9}, {"_x", 0}, {"A", 0}, {"B.qen", 0}},
       {"..", "_x", "A", "alpha", "b.QEN", "B.qen", "Zeta"}},
      {"descending", LVS_SORTDESCENDING, {{"b", 0}, {"C", 0}, {"a", 0}}, {"C", "b", "a"}},
      {"unsorted at the asked place, past the end appends",
       0,
       {{"one", 0}, {"two", 5}, {"zero", 0}, {"half", 1}},
       {"zero", "half", "one", "two"}},
  };
  for (const Case& test : cases) {
    HWND list = MakeList(test.style);
    for (const auto& [text, at] : test.inserts) {
      // The returned index is checked at once, since the next insertion may shift the item.
      const int index = Insert(list, text, at);
      char back[64] = {};
      ListView_GetItemText(list, index, 0, back, sizeof back);
      EXPECT_EQ(back, text) << test.name << ": the returned index names the new item";
    }
    EXPECT_EQ(Texts(list), test.expected) << test.name;
    DestroyWindow(list);
  }
}

// The inserted rows sort to ".." at 0, "FOLDER" at 1 and "part.qen" at 2; the indexes below rely
// on that order.
TEST_F(ListViewTest, ItemsAreReadFoundAndDeletedByIndexAndRefuseBadOnes) {
  HWND list = MakeList(LVS_SORTASCENDING | LVS_SINGLESEL);
  Insert(list, "FOLDER", 0, 3);
  Insert(list, "part.qen", 0, 1);
  Insert(list, "..", 0, 5);

  LVITEMA item{};
  char text[4] = {};
  item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
  item.iItem = 2;
  item.pszText = text;
  // The size includes the terminator, so four bytes hold three characters of "part.qen".
  item.cchTextMax = sizeof text;
  ASSERT_TRUE(ListView_GetItem(list, &item));
  EXPECT_STREQ(text, "par") << "the text is cut to the buffer";
  // The parameter 1 was given with "part.qen", so it must have moved with its text through the
  // sorting.
  EXPECT_EQ(item.lParam, 1);

  LVFINDINFOA find{};
  find.flags = LVFI_STRING;
  find.psz = "folder";
  EXPECT_EQ(ListView_FindItem(list, -1, &find), 1) << "exact match without regard to case";
  find.psz = "FOLD";
  EXPECT_EQ(ListView_FindItem(list, -1, &find), -1) << "no partial match";
  // ".." is item 0, the very item the search starts after, and without LVFI_WRAP the search does
  // not come round to it again.
  find.psz = "..";
  EXPECT_EQ(ListView_FindItem(list, 0, &find), -1) << "the search starts after the start item";

  struct Bad {
    const char* name;
    LRESULT result;
    LRESULT expected;
  };
  // With three items, 3 is the first index past the end. The structure still points at text, which
  // the missing-item read further down writes to.
  item.iItem = 3;
  // The calls run while the table is built, from top to bottom, and their results are compared
  // afterwards.
  const std::vector<Bad> bad = {
      {"get past the end", ListView_GetItem(list, &item), FALSE},
      {"get with no item", SendMessage(list, LVM_GETITEMA, 0, 0), FALSE},
      {"insert with no item", SendMessage(list, LVM_INSERTITEMA, 0, 0), -1},
      {"delete a negative index", ListView_DeleteItem(list, -2), FALSE},
      {"state of a missing item", static_cast<LRESULT>(ListView_GetItemState(list, 7, LVIS_SELECTED)), 0},
      {"text of a missing item", SendMessage(list, LVM_GETITEMTEXTA, 9, reinterpret_cast<LPARAM>(&item)), 0},
      {"next after the last", ListView_GetNextItem(list, 2, LVNI_ALL), -1},
      {"ensure a missing item visible", ListView_EnsureVisible(list, 5, FALSE), FALSE},
  };
  for (const Bad& test : bad) EXPECT_EQ(test.result, test.expected) << test.name;
  // The buffer held "par" before the table was built, so an empty string shows that a read of a
  // missing item cleared it.
  EXPECT_EQ(text[0], '\0') << "a missing item's text reads empty";

  ASSERT_TRUE(ListView_DeleteItem(list, 0));
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"FOLDER", "part.qen"}));
  ASSERT_TRUE(ListView_DeleteAllItems(list));
  EXPECT_EQ(ListView_GetItemCount(list), 0);
  EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_ALL), -1);
}

// Moving the selection must first take both states from the old item and then give them to the new
// one, with one notification for each item.
TEST_F(ListViewTest, ASingleSelectionListMovesItsOneSelectionAndTellsTheParent) {
  HWND list = MakeList(LVS_SINGLESEL);
  // Position 9 lies past the end each time, so the items are appended as a, b, c, d at 0 to 3.
  for (const char* text : {"a", "b", "c", "d"}) Insert(list, text, 9);
  ListView_SetItemState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  heard.clear();
  // Only item 3 is named; item 1 has to lose its selection through LVS_SINGLESEL and its focus
  // because one item holds it at a time.
  ListView_SetItemState(list, 3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(Selected(list), 3);
  EXPECT_EQ(ListView_GetNextItem(list, 3, LVNI_SELECTED), -1) << "one selected item only";
  EXPECT_EQ(Focused(list), 3);
  const std::vector<Heard> changes = HeardOf(LVN_ITEMCHANGED);
  // Selection and focus change together in a single notification per item; separate ones would
  // make four here.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].item, 1);
  EXPECT_EQ(changes[0].oldState, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(changes[0].newState, 0u);
  EXPECT_EQ(changes[1].item, 3);
  EXPECT_EQ(changes[1].newState, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(changes[1].id, static_cast<WPARAM>(kListId));

  heard.clear();
  ListView_SetItemState(list, 3, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_TRUE(HeardOf(LVN_ITEMCHANGED).empty()) << "no change, no notification";
  // Index -1 addresses all items, and the mask names only the selection, so the focus bit is left
  // alone.
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
  EXPECT_EQ(Selected(list), -1);
  EXPECT_EQ(Focused(list), 3) << "clearing the selection keeps the focus";
}

// Up and down step by one index, left and right by a column of three. From 1, right gives 1 + 3 =
// 4; from 7 it would give 10, past the last index 8, so the item stays.
TEST_F(ListViewTest, ArrowKeysMoveTheSelectionByRowsAndColumnsAndStopAtTheEnds) {
  struct Case {
    const char* name;
    int start;  // focused and selected before the keys; -1 for none
    std::vector<WPARAM> keys;
    int expected;
  };
  // Nine items in three columns of three rows.
  const std::vector<Case> cases = {
      {"down with nothing selected takes the first", -1, {VK_DOWN}, 0},
      {"up with nothing selected takes the first", -1, {VK_UP}, 0},
      {"down moves one", 0, {VK_DOWN, VK_DOWN}, 2},
      {"down runs into the next column", 2, {VK_DOWN}, 3},
      {"down stops at the last", 8, {VK_DOWN}, 8},
      {"up stops at the first", 0, {VK_UP}, 0},
      {"end and home", 4, {VK_END}, 8},
      {"home", 4, {VK_HOME}, 0},
      {"right moves one column", 1, {VK_RIGHT}, 4},
      {"right from the last column stays", 7, {VK_RIGHT}, 7},
      {"left moves one column", 5, {VK_LEFT}, 2},
      {"left from the first column stays", 1, {VK_LEFT}, 1},
  };
  for (const Case& test : cases) {
    HWND list = MakeList(LVS_SINGLESEL);
    for (int index = 0; index < 9; ++index) Insert(list, "item " + std::to_string(index), index);
    // A start of -1 skips this, leaving the list with neither a focused nor a selected item.
    if (test.start >= 0)
      ListView_SetItemState(list, test.start, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    heard.clear();
    // Sent straight to the list's procedure, so the list needs no keyboard focus here.
    for (WPARAM key : test.keys) SendMessage(list, WM_KEYDOWN, key, 1);
    EXPECT_EQ(Focused(list), test.expected) << test.name;
    EXPECT_EQ(Selected(list), test.expected) << test.name;
    const std::vector<Heard> changes = HeardOf(LVN_ITEMCHANGED);
    if (test.expected == test.start) {
      EXPECT_TRUE(changes.empty()) << test.name << ": a key that moves nothing tells nothing";
    } else {
      ASSERT_FALSE(changes.empty()) << test.name;
      // The item losing the selection is told first, so the last entry is the one that describes
      // the arrival.
      EXPECT_EQ(changes.back().item, test.expected) << test.name;
      EXPECT_EQ(changes.back().newState, LVIS_SELECTED | LVIS_FOCUSED) << test.name;
    }
    DestroyWindow(list);
  }
}

// Here the keys are typed without naming a window, so they reach the list only if it holds the
// focus.
TEST_F(ListViewTest, TypedKeysReachTheFocusedListAndFocusChangesAreTold) {
  HWND list = MakeList(LVS_SINGLESEL);
  for (const char* text : {"a", "b", "c"}) Insert(list, text, 9);
  SetFocus(list);
  qen::test::PumpPending();
  EXPECT_EQ(HeardOf(NM_SETFOCUS).size(), 1u);
  // Nothing is selected yet, so the first key takes item 0 and the second moves on to item 1.
  qen::test::TypeKey(VK_DOWN);
  qen::test::TypeKey(VK_DOWN);
  qen::test::PumpPending();
  EXPECT_EQ(Selected(list), 1);
  SetFocus(parent_);
  qen::test::PumpPending();
  EXPECT_EQ(HeardOf(NM_KILLFOCUS).size(), 1u);
}

// Only plain button presses are posted, no WM_LBUTTONDBLCLK, so a double click has to be
// recognised from two presses on the same item. The row follows from y: 25 / 18 gives item 1 and
// 43 / 18 gives item 2. A double click uses up both presses, so a third one starts afresh.
TEST_F(ListViewTest, ClicksSelectAndTwoOnOneItemMakeADoubleClick) {
  struct Case {
    const char* name;
    std::vector<POINT> clicks;
    int selected;
    std::vector<int> doubleClicked;  // the item of each double click, -1 for empty space
  };
  // Rows are 18 pixels high; the first column starts at the left edge and is far narrower than 200.
  const std::vector<Case> cases = {
      {"one click selects", {{8, 25}}, 1, {}},
      {"two clicks on one item", {{8, 25}, {12, 27}}, 1, {1}},
      {"two clicks on two items", {{8, 25}, {8, 43}}, 2, {}},
      {"a click on empty space clears the selection", {{8, 25}, {280, 25}}, -1, {}},
      {"two clicks on empty space", {{280, 25}, {280, 25}}, -1, {-1}},
      {"three clicks make one double click", {{8, 25}, {8, 25}, {8, 25}}, 1, {1}},
  };
  for (const Case& test : cases) {
    HWND list = MakeList(LVS_SINGLESEL);
    for (const char* text : {"a", "b", "c"}) Insert(list, text, 9);
    heard.clear();
    // The presses are queued together before the pump runs, so little time passes between them and
    // the double-click interval holds.
    for (const POINT& at : test.clicks) PostMessage(list, WM_LBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
    qen::test::PumpPending();
    EXPECT_EQ(Selected(list), test.selected) << test.name;
    // A press must also bring the keyboard focus to the list.
    EXPECT_EQ(GetFocus(), list) << test.name;
    std::vector<int> doubleClicked;
    for (const Heard& entry : HeardOf(NM_DBLCLK)) {
      doubleClicked.push_back(entry.item);
      EXPECT_EQ(entry.id, static_cast<WPARAM>(kListId)) << test.name;
    }
    EXPECT_EQ(doubleClicked, test.doubleClicked) << test.name;
    DestroyWindow(list);
  }
}

// Notifications are sent synchronously, so the parent's answer runs while the list is still
// handling the key or press. The list must then cope with having no items, or with being gone,
// when the call returns.
TEST_F(ListViewTest, AParentMayEmptyOrDestroyTheListWhileItIsBeingTold) {
  struct Case {
    const char* name;
    UINT when;
    bool destroy;
  };
  const std::vector<Case> cases = {
      {"emptied on a selection change", LVN_ITEMCHANGED, false},
      {"destroyed on a selection change", LVN_ITEMCHANGED, true},
      {"emptied on a double click", NM_DBLCLK, false},
      {"destroyed on a double click", NM_DBLCLK, true},
  };
  for (const Case& test : cases) {
    HWND list = MakeList(LVS_SINGLESEL);
    for (const char* text : {"a", "b", "c"}) Insert(list, text, 9);
    // Selected before the reaction is set, so that this change does not trigger it.
    ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    reaction = [&](const NMHDR& header) {
      if (header.code != test.when) return;
      reaction = nullptr;
      if (test.destroy) {
        DestroyWindow(header.hwndFrom);
      } else {
        ListView_DeleteAllItems(header.hwndFrom);
      }
    };
    // Moves the selection from item 0 to 1, which raises LVN_ITEMCHANGED and sets off the first
    // two cases.
    SendMessage(list, WM_KEYDOWN, VK_DOWN, 1);
    // y 40 / 18 gives item 2. The first press selects it and the second makes the double click
    // that the last two cases wait for.
    PostMessage(list, WM_LBUTTONDOWN, 0, MAKELPARAM(8, 40));
    PostMessage(list, WM_LBUTTONDOWN, 0, MAKELPARAM(8, 40));
    qen::test::PumpPending();
    EXPECT_EQ(IsWindow(list), !test.destroy) << test.name;
    if (!test.destroy) {
      EXPECT_EQ(ListView_GetItemCount(list), 0) << test.name;
      // An emptied list must not keep reporting a selected index left over from its former items.
      EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), -1) << test.name;
      DestroyWindow(list);
    }
  }
}

// A focused list marks the selected label navy, an unfocused one grey with LVS_SHOWSELALWAYS and
// not at all without it.
TEST_F(ListViewTest, TheSelectedLabelShowsHowTheListHoldsTheFocus) {
  struct Case {
    const char* name;
    DWORD style;
    bool focused;
    COLORREF label;
  };
  const std::vector<Case> cases = {
      {"focused", 0, true, kNavy},
      {"unfocused, selection always shown", LVS_SHOWSELALWAYS, false, kGrey},
      {"unfocused", 0, false, kWhite},
  };
  for (const Case& test : cases) {
    HWND list = MakeList(LVS_SINGLESEL | test.style);
    Insert(list, "WWWWWWWW", 0);
    Insert(list, "second", 1);
    ListView_SetItemState(list, 0, LVIS_SELECTED, LVIS_SELECTED);
    // The unfocused cases give the focus to the parent explicitly, so the list cannot still hold
    // it.
    SetFocus(test.focused ? list : parent_);
    qen::test::PumpPending();
    const qen::test::Screenshot shot = qen::test::CaptureWindow(list);
    // The image sits at x 2..17 and the label starts at 20, in the first row (0..17).
    EXPECT_TRUE(qen::test::Near(shot.Pixel(21, 2), test.label, 8)) << test.name << ": label background";
    EXPECT_TRUE(qen::test::Near(shot.Pixel(12, 10), kRed, 8)) << test.name << ": image drawn";
    // The image starts at x 2, y 1, so pixel (3, 2) is its own pixel (1, 1), inside the 4 x 4
    // corner that must show the list's background.
    EXPECT_TRUE(qen::test::Near(shot.Pixel(3, 1 + (18 - 16) / 2), kWhite, 8))
        << test.name << ": masked corner left alone";
    // Row 1 covers y 18 to 35, so y 20 lies at the same height within its row as the label pixel
    // tested above.
    EXPECT_TRUE(qen::test::Near(shot.Pixel(21, 20), kWhite, 8)) << test.name << ": the second item is not selected";
    DestroyWindow(list);
  }
}

TEST_F(ListViewTest, TheFocusedItemIsScrolledIntoView) {
  // At 120 pixels wide the list cannot show its ten columns at once, so reaching the last item
  // requires scrolling.
  HWND list = MakeList(LVS_SINGLESEL, 120);
  // Ten columns of three rows; the last column holds one item.
  for (int index = 0; index < 28; ++index) Insert(list, "entry " + std::to_string(index), index);
  SetFocus(list);
  // End goes to item 27. Since 28 = 9 * 3 + 1, it is alone in the tenth column.
  SendMessage(list, WM_KEYDOWN, VK_END, 1);
  qen::test::PumpPending();
  const qen::test::Screenshot shot = qen::test::CaptureWindow(list);
  const RECT all{0, 0, shot.Width(), shot.Height()};
  EXPECT_GT(shot.Count(all, kNavy), 20) << "the last item's highlighted label is on screen";
  // 240 red pixels are exactly one image without its masked corner. A second visible image, or a
  // highlight tinting this one, would change the count.
  EXPECT_EQ(shot.Count(all, kRed), 16 * 16 - 16) << "one column, the last, shows its one item";
  shot.SavePng(qen::test::OutputPath("ListView.png"));
}

// The rows depend on each other: they run in order on one image list, and later counts include
// what earlier rows added.
TEST_F(ListViewTest, ImageListsRefuseWhatTheyCannotHold) {
  HIMAGELIST images = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 1, 1);
  // Sized for the widest bitmap, 48 x 16; the two smaller ones read just the beginning of it.
  std::vector<DWORD> pixels(48 * 16, 0x000000FF);
  HBITMAP strip = CreateBitmap(48, 16, 1, 32, pixels.data());
  HBITMAP low = CreateBitmap(16, 8, 1, 32, pixels.data());
  HBITMAP narrowMask = CreateBitmap(16, 16, 1, 32, pixels.data());
  HDC dc = GetDC(parent_);
  struct Case {
    const char* name;
    LRESULT result;
    LRESULT expected;
  };
  // A strip 48 pixels wide holds 48 / 16 = 3 images. The first call returns index 0, the second
  // index 3, and the count is 6, so drawing index 6 is one past the last. Refused calls must leave
  // that count unchanged.
  const std::vector<Case> cases = {
      {"a strip adds one image per width", ImageList_Add(images, strip, nullptr), 0},
      {"the next strip follows", ImageList_Add(images, strip, nullptr), 3},
      {"count", ImageList_GetImageCount(images), 6},
      {"no bitmap", ImageList_Add(images, nullptr, nullptr), -1},
      {"a bitmap lower than the images", ImageList_Add(images, low, nullptr), -1},
      {"a mask narrower than the bitmap", ImageList_Add(images, strip, narrowMask), -1},
      {"no list", ImageList_Add(nullptr, strip, nullptr), -1},
      {"an empty size", reinterpret_cast<LRESULT>(ImageList_Create(0, 16, ILC_COLOR32, 1, 1)), 0},
      {"draw past the last image", ImageList_Draw(images, 6, dc, 0, 0, ILD_NORMAL), FALSE},
      {"count after the refusals", ImageList_GetImageCount(images), 6},
      {"destroy", ImageList_Destroy(images), TRUE},
      {"destroy again", ImageList_Destroy(images), FALSE},
      {"count of a destroyed list", ImageList_GetImageCount(images), 0},
  };
  for (const Case& test : cases) EXPECT_EQ(test.result, test.expected) << test.name;
  ReleaseDC(parent_, dc);
  // Adding copied the pixels, so the bitmaps still belong to the test.
  for (HBITMAP bitmap : {strip, low, narrowMask}) DeleteObject(bitmap);
}

TEST_F(ListViewTest, AListDestroysItsImageListsUnlessTheyAreShared) {
  for (const DWORD style : {DWORD{0}, LVS_SHAREIMAGELISTS}) {
    HWND list = MakeList(style);
    // Setting a null image list detaches the current one and returns it without destroying it,
    // which gives the test the handle. The next line puts it back so that the list's destruction
    // is what decides its fate.
    HIMAGELIST images = ListView_SetImageList(list, nullptr, LVSIL_SMALL);
    ListView_SetImageList(list, images, LVSIL_SMALL);
    ASSERT_EQ(ImageList_GetImageCount(images), 1);
    DestroyWindow(list);
    // Destroying succeeds only if the image list is still alive. In the shared case this call is
    // also what frees it.
    EXPECT_EQ(ImageList_Destroy(images), style == LVS_SHAREIMAGELISTS) << "style " << style;
  }
}

}  // namespace
