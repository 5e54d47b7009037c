// The program I/O menu: its sheet, its soft keys and the type filter that F1 and F2 switch.

#include "screens/progio/ProgIoScreens.h"

#include "framework/KeyCodes.h"
#include "framework/TKeyMask.h"
#include "tests/support/WidgetTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qen::test::WidgetTest;

// Checks the menu through the main window's Sheet1, where Cell reads a text and turns a missing
// one into an empty string. The type filter belongs to the global ProgIo and outlives a visit, so
// the fixture sends F1 before and after each test to switch it on. Between them the tests call
// InitProc to show the menu and Leave to hide it.
std::string Cell(int row, int column) {
  TString text;
  GetMainWindow().Sheet1.GetCellText(row, column, text);
  return text.GetText() ? text.GetText() : "";
}

class ProgIoMenuTest : public WidgetTest {
 protected:
  void SetUp() override {
    GetMainWindow();
    ProgIo.OnTrigger(KEY_F1);
  }
  void TearDown() override {
    ProgIo.OnTrigger(KEY_F1);
    ProgIo.Leave();
    WidgetTest::TearDown();
  }
};

TEST_F(ProgIoMenuTest, SheetAndKeysShowTheMenu) {
  ProgIo.InitProc();
  EXPECT_EQ(ProgIo.Enter(nullptr, nullptr), ScreenResult::Handled);
  EXPECT_EQ(Labels(), LabelsOf({107, 108, 101, 92, 100, 94, 124, 95}));
  CSpreadSheet& sheet = GetMainWindow().Sheet1;
  EXPECT_TRUE(IsWindowVisible(sheet.GetHwnd()));
  int width = 0;
  int height = 0;
  GetInfoWindowSize(width, height);
  RECT placed{};
  GetWindowRect(sheet.GetHwnd(), &placed);
  EXPECT_EQ(placed.right - placed.left, width - 5);
  EXPECT_EQ(placed.bottom - placed.top, height - 3);
  EXPECT_EQ(sheet.GetRowCount(), 7);
  EXPECT_EQ(sheet.GetColumnCount(), 3);
  EXPECT_EQ(Cell(1, 0), Text(782));
  EXPECT_EQ(Cell(1, 1), Text(107));
  EXPECT_TRUE(ValidKeys.IsValid(KEY_F1) && ValidKeys.IsValid(KEY_F1 + 1));
  ProgIo.Leave();
  EXPECT_FALSE(IsWindowVisible(sheet.GetHwnd()));
}

TEST_F(ProgIoMenuTest, FilterKeysSwitchAndTheSettingOutlivesTheVisit) {
  struct Case {
    const char* name;
    int key;
    bool filterOn;
    int shownText;
  };
  // The rows are one sequence, each starting from the filter state the row before left. The letter
  // A therefore has to keep the filter off, and the last row leaves it off for the second visit.
  const Case cases[] = {
      {"F2 turns the filter off", KEY_F1 + 1, false, 108},
      {"other keys leave it", 'A', false, 108},
      {"F1 turns it on", KEY_F1, true, 107},
      {"F1 again keeps it on", KEY_F1, true, 107},
      {"F2 once more", KEY_F1 + 1, false, 108},
  };
  ProgIo.InitProc();
  for (const Case& c : cases) {
    EXPECT_EQ(ProgIo.OnTrigger(c.key), ScreenResult::Handled) << c.name;
    EXPECT_EQ(ProgIo.IsTypeFilterOn(), c.filterOn) << c.name;
    EXPECT_EQ(Cell(1, 1), Text(c.shownText)) << c.name;
  }
  ProgIo.Leave();
  ProgIo.InitProc();
  // Off differs from the state the fixture sets up, so this shows that neither Leave nor InitProc
  // resets the filter.
  EXPECT_FALSE(ProgIo.IsTypeFilterOn());
  EXPECT_EQ(Cell(1, 1), Text(108)) << "a new visit shows the kept setting";
}

}  // namespace
