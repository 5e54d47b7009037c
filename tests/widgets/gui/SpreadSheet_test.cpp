/*
 * Drives the spreadsheet, the soft-key bar and the prompt panel, and checks sizes, text formats,
 * fonts, scrolling and posted keys. The sheets and the bar are built on the fixture's 640 x 480
 * window, which is shown first and outlives them; the prompt panel needs no parent. Results are
 * mostly read back through getters, but cell fonts are also measured in a screen capture and
 * soft-key clicks are read from the message queue.
 */
#include "widgets/SpreadSheet.h"

#include "tests/support/Screenshot.h"
#include "tests/support/WidgetTest.h"
#include "widgets/SoftkeyBar.h"
#include "widgets/SplashScreen.h"

#include <functional>

namespace {

using qen::test::WidgetTest;

class SpreadSheetTest : public WidgetTest {
 protected:
  void SetUp() override {
    parent.SetStyle(WS_POPUP);
    parent.ShowAt(0, 0, 640, 480);
  }
  TWin parent;
};

TEST_F(SpreadSheetTest, SizesCellsAndClamping) {
  CSpreadSheet sheet(&parent);
  struct Case {
    long rows, columns;
    bool ok;
  };
  // 100 x 100 is still accepted. -3 x -3 is among the refused sizes because its product, 9, is
  // positive: a check of the product alone would let it through.
  for (const Case& c : {Case{100, 100, true}, Case{100, 101, false}, Case{0, 5, false}, Case{-3, -3, false}})
    EXPECT_EQ(sheet.SetSize(c.rows, c.columns), c.ok) << c.rows << " x " << c.columns;
  EXPECT_EQ(sheet.GetRowCount(), 100) << "a refused size keeps the old cells";
  ASSERT_TRUE(sheet.SetSize(3, 4));
  // The two indices are not clamped separately, which would give cells 0, 3 and 2, 0. A row before
  // the sheet gives the very first cell and a row past it the very last.
  EXPECT_EQ(sheet.GetCell(-1, 3), sheet.GetCell(0, 0));
  EXPECT_EQ(sheet.GetCell(3, 0), sheet.GetCell(2, 3));
  sheet.SetCellTextW(1, 1, u"centred", -1);
  EXPECT_EQ(sheet.GetCell(1, 1)->GetTextFormat(), 5);
  // The last argument picks the format: -1 sets 5, -2 changes the text but keeps the format the
  // cell has, and 0 sets 0x24.
  sheet.SetCellTextW(1, 1, u"kept", -2);
  EXPECT_EQ(sheet.GetCell(1, 1)->GetTextFormat(), 5);
  sheet.SetCellTextW(1, 1, u"left", 0);
  EXPECT_EQ(sheet.GetCell(1, 1)->GetTextFormat(), 0x24);
  sheet.SetCellText(7, 7, "outside", 0);
  TString text;
  sheet.GetCellText(1, 1, text);
  EXPECT_STREQ(text.GetText(), "left");
  // The string still holds "left" from the read above, so a length of 0 shows that reading outside
  // the sheet empties it.
  sheet.GetCellText(9, 9, text);
  EXPECT_EQ(text.GetLength(), 0);
}

TEST_F(SpreadSheetTest, CellsShareOneFontPerDescription) {
  CSpreadSheet sheet(&parent);
  ASSERT_TRUE(sheet.SetSize(500, 2));
  struct Case {
    const char* what;
    std::function<void()> apply;
    size_t fonts;
  };
  // The cases run in order on one sheet, so each count builds on the one before. SetFont leaves
  // the count at 4 although one font would now do; it falls only when SetSize makes new cells or
  // Reset clears the sheet.
  const Case cases[] = {
      {"new cells", [] {}, 1},
      {"a column of another face", [&] { sheet.SetColumnFont(1, "Arial Narrow", 18, 600); }, 2},
      {"one cell bold", [&] { sheet.SetCellFont(0, 0, "Arial", 20, 800, 0); }, 3},
      {"the same description again", [&] { sheet.SetCellFont(0, 1, "Arial", 20, 800, 0); }, 3},
      {"underlined", [&] { sheet.SetCellFont(1, 0, "Arial", 20, 800, 1); }, 4},
      {"every cell in one font", [&] { sheet.SetFont("Arial", 14, 400); }, 4},
      {"new cells take the last font", [&] { ASSERT_TRUE(sheet.SetSize(3, 3)); }, 1},
      {"reset", [&] { sheet.Reset(); }, 0},
  };
  for (const Case& c : cases) {
    // An ASSERT_TRUE that fails inside a case leaves only its lambda, so the count is still
    // checked.
    c.apply();
    EXPECT_EQ(sheet.GetFontCount(), c.fonts) << c.what;
  }
}

TEST_F(SpreadSheetTest, EachCellDrawsInItsOwnFont) {
  CSpreadSheet sheet(&parent);
  // The base class is named because the sheet's own SetSize counts rows and columns, while this
  // one takes pixels.
  sheet.TWin::SetSize(400, 120);
  ASSERT_TRUE(sheet.SetSize(2, 1));
  sheet.SetColumnWidth(0, 400);
  // Two rows of 60 fill the window's 120 pixels, so each text can be measured in its own half.
  sheet.SetRowHeight(0, 60);
  sheet.SetRowHeight(1, 60);
  sheet.SetCellFont(0, 0, "Arial", 40, 400, 0);
  sheet.SetCellFont(1, 0, "Arial", 12, 400, 0);
  sheet.SetBackground(0xFFFFFF);
  for (int row = 0; row < 2; ++row) {
    sheet.SetCellTextColour(row, 0, 0);
    sheet.SetCellText(row, 0, "WWWW", 0);
  }
  sheet.Show();
  qen::test::PumpPending();
  const qen::test::Screenshot shot = qen::test::CaptureWindow(sheet.GetHwnd());
  const RECT large = shot.Bounds(RECT{0, 0, 400, 60}, 0, 80);
  const RECT small = shot.Bounds(RECT{0, 60, 400, 120}, 0, 80);
  const int largeWidth = large.right - large.left;
  const int smallWidth = small.right - small.left;
  EXPECT_GT(smallWidth, 0) << "the small text is drawn";
  // The sizes differ by a factor of about 3.3; asking for 2 leaves room for rounding, while one
  // shared font would give equal widths.
  EXPECT_GT(largeWidth, 2 * smallWidth) << "40 px against 12 px: " << largeWidth << " and " << smallWidth;
}

TEST_F(SpreadSheetTest, ScrolledBlockAndItsBar) {
  CSpreadSheet sheet(&parent);
  sheet.TWin::SetSize(300, 100);
  ASSERT_TRUE(sheet.SetSize(10, 2));
  sheet.Show();
  sheet.ShowScrollBar();
  EXPECT_EQ(sheet.GetScrollBar().GetHwnd(), nullptr) << "nothing before a scroll region";
  // -1 stands for the last row or column. Rows 1 to 9 at 20 pixels each make the 180 checked
  // below, and row 0 stays fixed above the clip window, which therefore starts at 20.
  sheet.SetScrollRegion(1, 0, -1, -1);
  EXPECT_TRUE(sheet.IsScrolled());
  EXPECT_EQ(sheet.GetScrollWindow().GetHeight(), 9 * 20) << "the region runs to the last row";
  EXPECT_EQ(sheet.GetClipWindow().GetY(), 20);
  sheet.ShowScrollBar();
  EXPECT_NE(sheet.GetScrollBar().GetHwnd(), nullptr);
  // A negative step moves the block up, and the position counts up: -40 gives 40.
  sheet.ScrollBy(-40);
  EXPECT_EQ(sheet.GetScrollPosition(), 40);
  sheet.ScrollHome();
  EXPECT_EQ(sheet.GetScrollWindow().GetY(), 0);
  CSpreadSheet inverted(&parent);
  ASSERT_TRUE(inverted.SetSize(4, 2));
  // First row 3 lies after last row 1. The sheet is marked as scrolled but gets no clip window, so
  // IsScrolled does not promise that one exists.
  inverted.SetScrollRegion(3, 0, 1, -1);
  EXPECT_TRUE(inverted.IsScrolled()) << "an empty region still marks the sheet scrolled";
  EXPECT_EQ(inverted.GetClipWindow().GetHwnd(), nullptr);
}

TEST_F(SpreadSheetTest, SoftkeyStatesAndClicks) {
  CSoftkeyBar bar(&parent);
  bar.Create();
  EXPECT_EQ(bar.GetButton(2).GetWidth(), 80);
  EXPECT_EQ(bar.GetButton(2).GetX(), 160);
  EXPECT_EQ(bar.GetKeyState(5), 1281);
  // Greying takes 1 off the state, 1281 to 1280; disabling a key that is already grey changes
  // nothing more.
  bar.GreyKey(5);
  EXPECT_EQ(bar.GetKeyState(5), 1280);
  bar.DisableKey(5);
  EXPECT_EQ(bar.GetKeyState(5), 1280);
  EXPECT_EQ(bar.GetLabelText(8), nullptr);
  bar.SetLabelText(2, u"CLICK");
  bar.DisableKey(2);
  qen::test::PumpPending();
  MSG msg{};
  // Empties the queue, so that the key messages read later can only come from the two clicks.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  // SendMessage runs the button's procedure at once, while the keys it posts wait in the queue for
  // the loop below. Key 2 gives 114, the code of F3.
  SendMessage(bar.GetButton(2).GetHwnd(), WM_LBUTTONDOWN, 0, 0);
  SendMessage(bar.GetButton(2).GetHwnd(), WM_LBUTTONUP, 0, 0);
  int down = 0;
  int up = 0;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_KEYDOWN) down = static_cast<int>(msg.wParam);
    if (msg.message == WM_KEYUP) up = static_cast<int>(msg.wParam);
  }
  EXPECT_EQ(down, 114) << "a blank key still posts its key";
  EXPECT_EQ(up, 114);
}

TEST_F(SpreadSheetTest, PromptPanelLinesOutOfRangeGiveLineZero) {
  CPromptPanel panel;
  EXPECT_EQ(&panel.GetLine(6), &panel.GetLine(0));
  EXPECT_EQ(&panel.GetLine(-1), &panel.GetLine(0));
  EXPECT_NE(&panel.GetLine(5), &panel.GetLine(0));
}

}  // namespace
