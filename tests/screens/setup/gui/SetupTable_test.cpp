// The scrolling rule the setup tables share: the cursor row is brought into a window of 16 rows below
// the header, by as few rows as it takes.

#include <gtest/gtest.h>

#include "screens/setup/SetupTable.h"
#include "tests/support/WidgetTest.h"
#include "widgets/MainWindow.h"

namespace {

using qen::test::WidgetTest;

class SetupTableTest : public WidgetTest {};

TEST_F(SetupTableTest, CursorRowScrollsIntoView) {
  struct Case {
    const char* name;
    int row;
    int firstVisible, lastVisible;
    int scrolled;  // pixels of rows above the window
  };
  const Case cases[] = {
      {"inside the first page", 16, 1, 16, 0},
      {"one below the page", 17, 2, 17, 20},
      {"far below", 40, 25, 40, 480},
      {"back inside", 30, 25, 40, 480},
      {"above the window", 10, 10, 25, 180},
      {"the first row again", 1, 1, 16, 0},
  };
  CSpreadSheet& sheet = GetMainWindow().Sheet1;
  sheet.Reset();
  LayoutSetupSheet(sheet, 41, {100, 100}, 1);
  CSetupTableView view;
  view.Home(sheet);
  sheet.Show();
  for (const Case& c : cases) {
    view.ScrollTo(sheet, c.row);
    EXPECT_EQ(view.GetFirstVisible(), c.firstVisible) << c.name;
    EXPECT_EQ(view.GetLastVisible(), c.lastVisible) << c.name;
    EXPECT_EQ(sheet.GetScrollPosition(), c.scrolled) << c.name;
  }
  EXPECT_EQ(sheet.GetRowHeight(0), 25);
  EXPECT_EQ(sheet.GetRowHeight(40), CSetupTableView::kRowHeight);
  sheet.Reset();
}

}  // namespace
