/*
 * Drives a drop-down-list combo box with messages, keys and clicks, and checks what it answers,
 * notifies and paints. The parent window's procedure appends the box's notification codes to a
 * file-level list, which the tests count or compare in order. The fixture builds boxes under that
 * parent, and tests that look at notifications from one action clear the list once the box is
 * ready for it. Typed keys are followed by a pump of the message queue before results are read,
 * while clicks are sent straight to the list window.
 */
#include "platform/ComboBox.h"
#include "tests/support/GuiTest.h"
#include "tests/support/Screenshot.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using qen::test::GuiTest;

constexpr int kComboId = 1004;

// Kept at file level because the window procedure is a plain function with no access to the
// fixture. Codes stay in order of arrival, so a test can check their sequence as well as their
// number.
std::vector<WORD> notifications;
// When set, the parent destroys the box from inside its own CBN_SELCHANGE. SetUp turns it off
// again, so it can't leak into the next test.
bool destroyOnSelChange = false;

LRESULT RecordCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The low word of wParam is the control's id and the high word its notification code. A non-zero
  // lParam is the control's handle, which tells a control's command from one sent by a menu or
  // accelerator.
  if (message == WM_COMMAND && LOWORD(wParam) == kComboId && lParam) {
    notifications.push_back(HIWORD(wParam));
    // The code is recorded before the box is destroyed. The box is still in the middle of sending
    // this message, so control returns to its code after its window has gone.
    if (destroyOnSelChange && HIWORD(wParam) == CBN_SELCHANGE) DestroyWindow(reinterpret_cast<HWND>(lParam));
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class ComboBoxTest : public GuiTest {
 protected:
  void SetUp() override {
    const std::string name = qen::test::RegisterTestClass("ComboParent", RecordCommands);
    parent_ = CreateWindowEx(0, name.c_str(), "Combo", WS_POPUP | WS_VISIBLE, 0, 0, 300, 240, nullptr, nullptr, nullptr, nullptr);
    font_ = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    notifications.clear();
    destroyOnSelChange = false;
  }
  // Destroying the parent takes along the boxes a test left behind. The font goes last, because
  // WM_SETFONT lends it to the controls without handing over ownership.
  void TearDown() override {
    DestroyWindow(parent_);
    qen::test::PumpPending();
    DeleteObject(font_);
  }
  // The 120 passed as height covers the box and its dropped list together, not the closed box
  // alone. For a child window the menu argument carries the control id, which RecordCommands
  // compares. Items are added with CB_ADDSTRING, so they keep the given order unless the style
  // holds CBS_SORT.
  HWND Make(DWORD style = WS_VSCROLL, const std::vector<const char*>& items = {}) {
    HWND combo = CreateWindowEx(0, WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | style, 10, 10,
                                150, 120, parent_, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kComboId)), nullptr, nullptr);
    SendMessage(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    for (const char* item : items) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    qen::test::PumpPending();
    return combo;
  }
  static std::vector<std::string> Items(HWND combo) {
    std::vector<std::string> items;
    const auto count = SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT index = 0; index < count; ++index) {
      // CB_GETLBTEXTLEN leaves out the terminating null. CB_GETLBTEXT writes it too, and it lands
      // on the string's own terminator just past its last character.
      std::string text(static_cast<std::size_t>(SendMessage(combo, CB_GETLBTEXTLEN, index, 0)), '\0');
      SendMessage(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
      items.push_back(text);
    }
    return items;
  }
  static std::size_t Count(WORD code) { return static_cast<std::size_t>(std::count(notifications.begin(), notifications.end(), code)); }
  // Searches top-level windows by class name alone, so it can't tell whose list it found. The
  // tests therefore have one list open at a time. Null means that no list is open.
  static HWND DroppedList() { return FindWindow("ComboLBox", nullptr); }
  HWND parent_ = nullptr;
  HFONT font_ = nullptr;
};

TEST_F(ComboBoxTest, ListOperationsAnswerAsTheSystemDoesAtTheEdges) {
  // The meaning of -1 depends on the message: CB_INSERTSTRING appends, CB_FINDSTRINGEXACT searches
  // from the first item, and CB_DELETESTRING fails.
  constexpr WPARAM kNone = static_cast<WPARAM>(-1);
  // One message and the result it must return. Adding and inserting return the new item's index,
  // deleting returns the number of items left.
  struct Op {
    UINT message;
    WPARAM wParam;
    const char* text;  // lParam when set
    LPARAM value;      // lParam otherwise
    LRESULT expected;
  };
  // The items and the selection are compared once, after the last operation; CB_ERR as selection
  // means that none is selected.
  struct Case {
    const char* name;
    DWORD style;
    std::vector<Op> ops;
    std::vector<std::string> items;
    LRESULT selection;
  };
  // In the sorted case "b" lands at 0, "A" before it at 0, "c" at 2, and "a" after its equal "A"
  // at 1. In the selection case "b" is selected at 1, moves to 2 when "z" is inserted at 0, and
  // returns to 1 when "z" is deleted; deleting "c" behind it changes nothing. The exact find for
  // "alpha" after item 0 gives 2, and after item 2 it wraps round to 0. A start of 7, beyond the
  // list, still finds "BETA" at 1.
  const std::vector<Case> cases = {
      {"add appends", 0, {{CB_ADDSTRING, 0, "b", 0, 0}, {CB_ADDSTRING, 0, "a", 0, 1}}, {"b", "a"}, CB_ERR},
      {"sorted add ignores case and goes after equals",
       CBS_SORT,
       {{CB_ADDSTRING, 0, "b", 0, 0}, {CB_ADDSTRING, 0, "A", 0, 0}, {CB_ADDSTRING, 0, "c", 0, 2}, {CB_ADDSTRING, 0, "a", 0, 1}},
       {"A", "a", "b", "c"},
       CB_ERR},
      {"insert at an index, at the end, not past it, and unsorted",
       CBS_SORT,
       {{CB_INSERTSTRING, 0, "x", 0, 0}, {CB_INSERTSTRING, kNone, "z", 0, 1}, {CB_INSERTSTRING, 1, "a", 0, 1},
        {CB_INSERTSTRING, 4, "w", 0, CB_ERR}},
       {"x", "a", "z"},
       CB_ERR},
      {"delete returns what is left; bad indexes fail",
       0,
       {{CB_ADDSTRING, 0, "a", 0, 0}, {CB_ADDSTRING, 0, "b", 0, 1}, {CB_ADDSTRING, 0, "c", 0, 2}, {CB_DELETESTRING, 1, nullptr, 0, 2},
        {CB_DELETESTRING, 2, nullptr, 0, CB_ERR}, {CB_DELETESTRING, kNone, nullptr, 0, CB_ERR}},
       {"a", "c"},
       CB_ERR},
      {"selecting outside the list clears the selection",
       0,
       {{CB_ADDSTRING, 0, "a", 0, 0}, {CB_ADDSTRING, 0, "b", 0, 1}, {CB_SETCURSEL, 1, nullptr, 0, 1}, {CB_GETCURSEL, 0, nullptr, 0, 1},
        {CB_SETCURSEL, 2, nullptr, 0, CB_ERR}},
       {"a", "b"},
       CB_ERR},
      {"the selection follows inserts and deletes",
       0,
       {{CB_ADDSTRING, 0, "a", 0, 0}, {CB_ADDSTRING, 0, "b", 0, 1}, {CB_ADDSTRING, 0, "c", 0, 2}, {CB_SETCURSEL, 1, nullptr, 0, 1},
        {CB_INSERTSTRING, 0, "z", 0, 0}, {CB_GETCURSEL, 0, nullptr, 0, 2}, {CB_DELETESTRING, 0, nullptr, 0, 3},
        {CB_GETCURSEL, 0, nullptr, 0, 1}, {CB_DELETESTRING, 2, nullptr, 0, 2}},
       {"a", "b"},
       1},
      {"deleting the selected item leaves none selected",
       0,
       {{CB_ADDSTRING, 0, "a", 0, 0}, {CB_SETCURSEL, 0, nullptr, 0, 0}, {CB_DELETESTRING, 0, nullptr, 0, 0}},
       {},
       CB_ERR},
      {"exact find ignores case, starts after the given item and wraps",
       0,
       {{CB_ADDSTRING, 0, "Alpha", 0, 0}, {CB_ADDSTRING, 0, "beta", 0, 1}, {CB_ADDSTRING, 0, "ALPHA", 0, 2},
        {CB_FINDSTRINGEXACT, kNone, "alpha", 0, 0}, {CB_FINDSTRINGEXACT, 0, "alpha", 0, 2}, {CB_FINDSTRINGEXACT, 2, "alpha", 0, 0},
        {CB_FINDSTRINGEXACT, kNone, "alp", 0, CB_ERR}, {CB_FINDSTRINGEXACT, 7, "BETA", 0, 1},
        {CB_FINDSTRINGEXACT, kNone, nullptr, 0, CB_ERR}},
       {"Alpha", "beta", "ALPHA"},
       CB_ERR},
      {"text and data of missing items fail",
       0,
       {{CB_GETLBTEXTLEN, 0, nullptr, 0, CB_ERR}, {CB_SETITEMDATA, 0, nullptr, 77, CB_ERR}, {CB_ADDSTRING, 0, "abc", 0, 0},
        {CB_SETITEMDATA, 0, nullptr, 77, TRUE}, {CB_GETITEMDATA, 0, nullptr, 0, 77}, {CB_GETITEMDATA, 1, nullptr, 0, CB_ERR},
        {CB_GETLBTEXTLEN, 0, nullptr, 0, 3}, {CB_GETLBTEXT, 1, nullptr, 0, CB_ERR}, {CB_FINDSTRINGEXACT, kNone, "ABC", 0, 0}},
       {"abc"},
       CB_ERR},
      {"reset empties the list and the selection",
       0,
       {{CB_ADDSTRING, 0, "a", 0, 0}, {CB_SETCURSEL, 0, nullptr, 0, 0}, {CB_RESETCONTENT, 0, nullptr, 0, CB_OKAY},
        {CB_GETCOUNT, 0, nullptr, 0, 0}},
       {},
       CB_ERR},
  };
  for (const Case& c : cases) {
    HWND combo = Make(c.style);
    for (std::size_t step = 0; step < c.ops.size(); ++step) {
      const Op& op = c.ops[step];
      // An operation with neither text nor value passes a null lParam, which is how the exact find
      // is given a null string.
      const LPARAM lParam = op.text ? reinterpret_cast<LPARAM>(op.text) : op.value;
      EXPECT_EQ(SendMessage(combo, op.message, op.wParam, lParam), op.expected) << c.name << ", step " << step;
    }
    EXPECT_EQ(Items(combo), c.items) << c.name;
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), c.selection) << c.name;
    // The record isn't cleared between cases, so a notification from an earlier case would show up
    // here as well.
    EXPECT_EQ(Count(CBN_SELCHANGE), 0u) << c.name << ": only the user's choices notify";
    DestroyWindow(combo);
  }
}

TEST_F(ComboBoxTest, UpAndDownChangeTheSelectionAndNotify) {
  struct Case {
    const char* name;
    std::vector<BYTE> keys;
    LRESULT selection;
    std::size_t changes;
  };
  // With three items, four downs select 0, 1, 2 and then stay, which makes three changes. In the
  // last case the keys give 0, 1, 0 and two presses without effect, again three. A press that
  // moves nothing must not notify.
  const std::vector<Case> cases = {
      {"down from nothing takes the first", {VK_DOWN}, 0, 1},
      {"down stops at the last", {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}, 2, 3},
      {"up goes back and stops at the first", {VK_DOWN, VK_DOWN, VK_UP, VK_UP, VK_UP}, 0, 3},
  };
  for (const Case& c : cases) {
    HWND combo = Make(0, {"ZUL .QEN", "G-code .GCD", "DXF .DXF"});
    SetFocus(combo);
    qen::test::PumpPending();
    // Cleared after the focus has settled, so that the counts cover the typed keys alone.
    notifications.clear();
    for (BYTE key : c.keys) qen::test::TypeKey(key);
    qen::test::PumpPending();
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), c.selection) << c.name;
    EXPECT_EQ(Count(CBN_SELCHANGE), c.changes) << c.name;
    char shown[32] = {};
    GetWindowText(combo, shown, sizeof shown);
    // The painted caption is checked through the window text, which must be the selected item's.
    // Using the selection as an index is possible because every case ends with an item selected.
    EXPECT_EQ(Items(combo)[static_cast<std::size_t>(c.selection)], shown) << c.name;
    DestroyWindow(combo);
  }
}

TEST_F(ComboBoxTest, TheListDropsBelowTheBoxAndClosesOnEnterOrEscape) {
  // Enter and Escape must end alike here: the Down key has already moved the selection to the
  // first item, and Escape does not take it back.
  for (BYTE closing : {VK_RETURN, VK_ESCAPE}) {
    HWND combo = Make(0, {"one", "two", "three"});
    SetFocus(combo);
    qen::test::PumpPending();
    notifications.clear();
    EXPECT_TRUE(SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0));
    qen::test::PumpPending();
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0)) << int{closing};
    HWND list = DroppedList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    RECT box{};
    RECT dropped{};
    GetWindowRect(combo, &box);
    GetWindowRect(list, &dropped);
    EXPECT_EQ(dropped.top, box.bottom);
    EXPECT_EQ(dropped.left, box.left);
    // The 120 is the height Make asks for. It is measured from the top of the box, so the list
    // gets only what the box leaves of it.
    EXPECT_LE(dropped.bottom, box.top + 120) << "within the height asked for";
    qen::test::TypeKey(VK_DOWN);
    qen::test::PumpPending();
    const qen::test::Screenshot shot = qen::test::CaptureWindow(list);
    shot.SavePng(qen::test::OutputPath("ComboBoxDropped.png"));
    EXPECT_GT(shot.Bounds(RECT{0, 0, shot.Width(), shot.Height()}, RGB(0, 0, 128)).bottom, 0) << "the selected line is highlighted";
    // The list shows three lines, so the first one ends at about a third of the height. A
    // highlight on the second would reach about two thirds and fail.
    EXPECT_LT(shot.Bounds(RECT{0, 0, shot.Width(), shot.Height()}, RGB(0, 0, 128)).bottom, shot.Height() / 2) << "the first line";
    qen::test::TypeKey(closing);
    qen::test::PumpPending();
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0) << int{closing};
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0)) << int{closing};
    EXPECT_EQ(DroppedList(), nullptr) << int{closing};
    // Comparing the whole record also catches extra codes, such as a second CBN_SELCHANGE when the
    // list closes.
    const std::vector<WORD> expected = {CBN_DROPDOWN, CBN_SELCHANGE, CBN_CLOSEUP};
    EXPECT_EQ(notifications, expected) << int{closing};
    DestroyWindow(combo);
  }
}

TEST_F(ComboBoxTest, AClickOnALineSelectsItAndAClickElsewhereOnlyCloses) {
  struct Case {
    const char* name;
    int line;  // negative: above the list
    LRESULT selection;
    std::size_t changes;
  };
  const Case cases[] = {
      {"second line", 1, 1, 1},
      {"third line", 2, 2, 1},
      {"outside", -1, CB_ERR, 0},
  };
  for (const Case& c : cases) {
    HWND combo = Make(0, {"one", "two", "three"});
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = DroppedList();
    ASSERT_NE(list, nullptr) << c.name;
    RECT area{};
    GetClientRect(list, &area);
    // Dividing by three relies on the list's client area being just as tall as its three items.
    const int lineHeight = area.bottom / 3;
    notifications.clear();
    SendMessage(list, WM_LBUTTONDOWN, 0, MAKELPARAM(5, c.line * lineHeight + lineHeight / 2));
    qen::test::PumpPending();
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), c.selection) << c.name;
    EXPECT_EQ(Count(CBN_SELCHANGE), c.changes) << c.name;
    EXPECT_EQ(Count(CBN_CLOSEUP), 1u) << c.name;
    EXPECT_FALSE(IsWindow(list)) << c.name;
    DestroyWindow(combo);
  }
}

TEST_F(ComboBoxTest, AListLongerThanItsRoomScrollsByItsBar) {
  const std::vector<const char*> items = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"};
  // Opens the list, optionally clicks the lower end of the scroll bar, then clicks the top line.
  // The resulting selection is thus the index of the first line shown.
  auto clickFirstLineAfter = [&](HWND combo, bool turnPage) {
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = DroppedList();
    if (!list) return CB_ERR;
    RECT area{};
    GetClientRect(list, &area);
    if (turnPage) SendMessage(list, WM_LBUTTONDOWN, 0, MAKELPARAM(area.right - 3, area.bottom - 3));
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0)) << "a click on the bar keeps the list open";
    SendMessage(list, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 2));
    return SendMessage(combo, CB_GETCURSEL, 0, 0);
  };
  HWND combo = Make(WS_VSCROLL, items);
  EXPECT_EQ(clickFirstLineAfter(combo, false), 0);
  // The first call has left item 0 selected, so the list opens at its top again and the result
  // measures one click on the bar.
  const LRESULT afterPage = clickFirstLineAfter(combo, true);
  EXPECT_GT(afterPage, 0);
  EXPECT_LT(afterPage, 16);
  EXPECT_EQ(DroppedList(), nullptr);
  DestroyWindow(combo);

  // Without the style the right edge belongs to the lines: a click there chooses the last one shown.
  combo = Make(0, items);
  SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
  HWND list = DroppedList();
  ASSERT_NE(list, nullptr);
  RECT area{};
  GetClientRect(list, &area);
  SendMessage(list, WM_LBUTTONDOWN, 0, MAKELPARAM(area.right - 3, area.bottom - 3));
  // One click on the bar scrolls by as many lines as are shown. If seven fit, the click brings
  // item 7 to the top, while the last line of an unscrolled list is item 6.
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), afterPage - 1);
  EXPECT_FALSE(IsWindow(list));
}

TEST_F(ComboBoxTest, DestroyingTheBoxWhileDroppedOrFromItsNotificationIsSafe) {
  HWND combo = Make(0, {"one", "two"});
  SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
  HWND list = DroppedList();
  ASSERT_NE(list, nullptr);
  DestroyWindow(combo);
  qen::test::PumpPending();
  // The list is a top-level window and not a child of the box, so the box has to take it down
  // itself. It must also give up the mouse capture, or later clicks would go to a window that no
  // longer exists.
  EXPECT_FALSE(IsWindow(list));
  EXPECT_EQ(GetCapture(), nullptr);

  combo = Make(0, {"one", "two"});
  SetFocus(combo);
  qen::test::PumpPending();
  // From here the Down key makes the box notify its parent, and RecordCommands destroys the box
  // before that call returns.
  destroyOnSelChange = true;
  qen::test::TypeKey(VK_DOWN);
  qen::test::PumpPending();
  EXPECT_FALSE(IsWindow(combo));
}

TEST_F(ComboBoxTest, TheBoxIsOneLineHighAndShowsTheSelection) {
  HWND combo = Make(0, {"WWWWWW"});
  RECT box{};
  GetWindowRect(combo, &box);
  EXPECT_LT(box.bottom - box.top, 40) << "the dropped height is not the box's";
  // Inset from the borders and ending at x = 60, well short of the drop button in a box 150 wide,
  // so black pixels counted here belong to the text.
  const RECT text{4, 4, 60, box.bottom - box.top - 4};
  EXPECT_EQ(qen::test::CaptureWindow(combo).Count(text, RGB(0, 0, 0), 80), 0) << "nothing selected, nothing shown";
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  // The box is repainted through the message queue, so the queue is pumped before the picture is
  // taken.
  qen::test::PumpPending();
  const qen::test::Screenshot shot = qen::test::CaptureWindow(combo);
  shot.SavePng(qen::test::OutputPath("ComboBox.png"));
  EXPECT_GT(shot.Count(text, RGB(0, 0, 0), 80), 20);
  EXPECT_EQ(shot.Pixel(box.right - box.left - 8, 2), GetSysColor(COLOR_BTNFACE)) << "the drop button";
}

}  // namespace
