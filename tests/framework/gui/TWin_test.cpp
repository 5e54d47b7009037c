/*
 * Drives TWin objects through showing, parenting, commands, moving, clicking, closing and
 * inspecting, and compares the object's getters with what the window system reports for its
 * handle. The windows are locals of each test body, so they are gone before the fixture's TearDown
 * pumps the messages left over. Messages sent with SendMessage are checked straight after the
 * call, while first painting and a system move are pumped for before their results are read.
 */
#include "framework/TWin.h"

#include "framework/TMessagePump.h"
#include "framework/TPropertyInspector.h"
#include "tests/support/GuiTest.h"

#include <string>

namespace {

using qen::test::GuiTest;
using qen::test::PumpPending;

// Takes client coordinates. The COLORREF is laid out 0x00BBGGRR, and a point that cannot be read
// gives CLR_INVALID (0xFFFFFFFF), which is not white (0xFFFFFF).
COLORREF PixelAt(HWND window, int px, int py) {
  HDC dc = GetDC(window);
  const COLORREF color = GetPixel(dc, px, py);
  ReleaseDC(window, dc);
  return color;
}

struct CommandWatcher : TWin {
  // The 7 differs from the 1 the frame answers when no control is named, so the sender can tell
  // that this handler's result came back.
  LRESULT OnCommand(WPARAM wParam, LPARAM) override {
    lastCommand = static_cast<int>(wParam);
    return 7;
  }
  int lastCommand = 0;
};

class TWinTest : public GuiTest {
 protected:
  void TearDown() override { PumpPending(); }
};

}  // namespace

TEST_F(TWinTest, FreshWindowIsAWhiteOverlappedWindowOfTheBasicClass) {
  TWin window;
  EXPECT_EQ(window.GetHwnd(), nullptr);
  ASSERT_EQ(window.Show(), 1);
  HWND handle = window.GetHwnd();
  ASSERT_NE(handle, nullptr);
  PumpPending();
  char className[64] = {};
  GetClassName(handle, className, sizeof className);
  EXPECT_STREQ(className, "Basic TWin");
  // Not empty at first, so the check below fails if GetWindowText writes nothing.
  char title[64] = "x";
  GetWindowText(handle, title, sizeof title);
  EXPECT_STREQ(title, "");
  // Showing sets WS_VISIBLE, so it is masked out; WS_OVERLAPPEDWINDOW (0x00CF0000) and
  // WS_CLIPCHILDREN (0x02000000) remain.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(handle, GWL_STYLE)) & ~WS_VISIBLE, 0x02CF0000u);
  EXPECT_EQ(window.GetWidth(), 400);
  EXPECT_EQ(window.GetHeight(), 250);
  EXPECT_EQ(PixelAt(handle, 50, 50), 0xFFFFFFu);
  EXPECT_EQ(TWin::ObjectFromHwnd(handle), &window);
}

TEST_F(TWinTest, ParentStyleReplacesEveryEarlierStyle) {
  TWin parent;
  parent.SetStyle(WS_POPUP);
  ASSERT_TRUE(parent.ShowAt(0, 0, 300, 200));
  TWin child;
  child.AddStyle(WS_BORDER | WS_VSCROLL);
  child.SetParentWin(&parent);
  // WS_CHILD (0x40000000), WS_VISIBLE (0x10000000) and WS_CLIPCHILDREN (0x02000000); the border
  // and scroll bar bits are gone.
  EXPECT_EQ(child.GetStyle(), 0x52000000u);
  // A null parent is ignored and the earlier one stays.
  child.SetParentWin(nullptr);
  EXPECT_EQ(child.GetParentHwnd(), parent.GetHwnd());
  ASSERT_TRUE(child.ShowAt(10, 10, 50, 30));
  EXPECT_EQ(GetParent(child.GetHwnd()), parent.GetHwnd());
  child.SetExStyle(WS_EX_TOPMOST);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(child.GetHwnd(), GWL_EXSTYLE)), WS_EX_TOPMOST);
}

TEST_F(TWinTest, ResourceTextWithoutTextLeavesThePreviousText) {
  TWin window;
  window.SetTextA("before", 1);
  EXPECT_EQ(window.SetTextFromRes(987654, 2), 0);
  EXPECT_STREQ(window.GetTextA(), "before");
  EXPECT_EQ(window.GetBackgroundMode(), 1);
}

TEST_F(TWinTest, CommandsGoToTheControlThatSentThem) {
  TWin frame;
  frame.SetStyle(WS_POPUP);
  ASSERT_TRUE(frame.ShowAt(0, 0, 200, 100));
  CommandWatcher control;
  control.SetParentWin(&frame);
  ASSERT_TRUE(control.Create());
  EXPECT_EQ(SendMessage(frame.GetHwnd(), WM_COMMAND, 5, 0), 1) << "a menu command reaches no handler";
  EXPECT_EQ(control.lastCommand, 0);
  // lParam carries the sending control's handle, from which the frame finds the object to call;
  // the menu command above had 0 there.
  EXPECT_EQ(SendMessage(frame.GetHwnd(), WM_COMMAND, 6, reinterpret_cast<LPARAM>(control.GetHwnd())), 7);
  EXPECT_EQ(control.lastCommand, 6);
}

TEST_F(TWinTest, MovesByTheSystemAreReadBack) {
  TWin window;
  window.SetStyle(WS_POPUP);
  ASSERT_TRUE(window.ShowAt(10, 20, 120, 80));
  MoveWindow(window.GetHwnd(), 60, 70, 150, 90, TRUE);
  // The new position may reach the object only through pumped messages, so the size is read after
  // this wait.
  ASSERT_TRUE(qen::test::PumpUntil([&] { return window.GetX() == 60 && window.GetY() == 70; }));
  EXPECT_EQ(window.GetWidth(), 150);
  EXPECT_EQ(window.GetHeight(), 90);
}

TEST_F(TWinTest, LeftClickShowsThePressedLookUntilRelease) {
  TWin button;
  button.SetStyle(WS_POPUP);
  button.SetBackgroundColor(0xC0C0C0);
  ASSERT_TRUE(button.ShowAt(0, 0, 100, 40));
  PumpPending();
  SendMessage(button.GetHwnd(), WM_LBUTTONDOWN, 0, MAKELPARAM(10, 10));
  // No pump runs between the click and this read, so the pressed look, a blue of 0x82, must be
  // painted before SendMessage returns.
  EXPECT_EQ(PixelAt(button.GetHwnd(), 50, 20), 0x820000u);
  EXPECT_EQ(button.GetBackgroundColor(), 0xC0C0C0u) << "the fields keep the normal look";
  EXPECT_EQ(button.GetEdge(), 0);
  SendMessage(button.GetHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(PixelAt(button.GetHwnd(), 50, 20), 0xC0C0C0u);
}

TEST_F(TWinTest, ClosingTheWindowLeavesTheObjectWithoutIt) {
  auto window = std::make_unique<TWin>();
  window->SetStyle(WS_POPUP);
  ASSERT_TRUE(window->Show());
  HWND handle = window->GetHwnd();
  SendMessage(handle, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(window->GetHwnd(), nullptr);
  EXPECT_EQ(TWin::ObjectFromHwnd(handle), nullptr);
  ASSERT_TRUE(window->Show()) << "a closed window can be made again";
  // Kept apart because the object cannot be asked for its handle after the reset.
  handle = window->GetHwnd();
  window.reset();
  EXPECT_FALSE(IsWindow(handle)) << "the object takes its window with it";
}

TEST_F(TWinTest, RightButtonReleaseOpensTheInspectorWithTheWindowsProperties) {
  TWin button;
  button.SetStyle(WS_POPUP);
  button.SetCaption("Btn");
  button.SetFont("Arial", 16, 700, 0);
  button.SetBackgroundColor(0xC0C0C0);
  button.SetTextA("F1 text", 1);
  ASSERT_TRUE(button.ShowAt(30, 40, 120, 50));
  MSG release{};
  release.hwnd = button.GetHwnd();
  release.message = WM_RBUTTONUP;
  // A screen point inside the window, which spans 30 to 150 across and 40 to 90 down.
  release.pt = {80, 60};
  MessagePump.InspectOnRightClick(release);
  TPropertyInspector* inspector = button.GetInspector();
  ASSERT_NE(inspector, nullptr);
  EXPECT_EQ(inspector->GetRowCount(), 12);
  EXPECT_EQ(inspector->GetHeight(), 240);
  EXPECT_STREQ(inspector->GetCaption(), "Btn");
  struct Case {
    int row;
    const char* name;
    const char* value;
  };
  // The font height 16 set above reads back as -16, the Windows form for a character height, and
  // colours are hexadecimal without a prefix.
  const Case cases[] = {
      {0, "Caption", "Btn"},     {1, "Class", "Basic TWin"},   {2, "Font", "Arial"},
      {3, "Font Size", "-16"},   {4, "Font Weight", "700"},    {5, "BackgroundColor", "C0C0C0"},
      {6, "ForegroundColor", "0"}, {7, "Height", "50"},        {8, "Width", "120"},
      {9, "Top", "40"},          {10, "Left", "30"},           {11, "Text", "F1 text"},
  };
  for (const Case& c : cases) {
    TProperty& row = inspector->GetRows()[c.row];
    EXPECT_STREQ(row.name.GetA(), c.name) << "row " << c.row;
    EXPECT_STREQ(row.value.GetA(), c.value) << "row " << c.row;
  }
  MessagePump.InspectOnRightClick(release);
  // The button is asked again because the pointer taken earlier may belong to the replaced
  // inspector.
  EXPECT_NE(button.GetInspector(), nullptr);
  EXPECT_EQ(button.GetInspector()->GetOwner(), &button) << "a second release replaces the inspector";

  TProperty rows[50];
  EXPECT_EQ(button.GetProperties(rows, 50), 0) << "room for fewer than 51 rows fills nothing";
}
