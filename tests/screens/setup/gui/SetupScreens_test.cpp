// The setup menu, the reference position and soft limits, and the fixture offsets, driven through the
// control's own screen graph from the mode menu, on the emulated board's memory.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/OffsetTable.h"
#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/TString.h"
#include "platform/WinUser.h"
#include "screens/setup/FixtureOffsetScreens.h"
#include "screens/setup/RefPosnScreens.h"
#include "settings/CConfig.h"
#include "shell/KeyLoop.h"
#include "shell/ScreenGraph.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/ScreenGraphDriver.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WidgetTest.h"
#include "widgets/MainWindow.h"

namespace {

using namespace qen::test::control;

using qen::test::WidgetTest;

// Rows of MainScreenTable. Tests compare GetCurrent() with them to see which screen a key press
// led to.
constexpr int RefPosnRow = 136, FixtureRow = 282, EraseRow = 287;

// Keys go in through PressOnGraph, and results are read back from three places: the stored values
// in SysStat, the board's shared block, and the texts and colours of the main window's widgets.
// All three are global and outlive a test, so each test starts from Fresh(), and the table-driven
// tests call it again for each case.
class SetupScreenTest : public WidgetTest {
 protected:
  void SetUp() override { Fresh(); }

  // Every case of a table starts from no reference, no limits, millimetres and a key that is up.
  static void Fresh() {
    SysStat& status = GetSysStat();
    for (int i = 0; i < 8; ++i) status.ReferenceValue(i) = 0.0;
    status.SetReferenceSet(false);
    status.SetLatheLimitsOn(false);
    status.SetMetric();
    // This writes the raw count only. A test that needs the control to take over a Z position
    // calls SetBoardZ, which also polls.
    GetSlave().GetSharedBlock()->ZAbs = 0;
    // An answer of 0 means the key is already up, so one Press moves the cursor one step. Tests
    // that count presses depend on this.
    Setup_FixtureOffset.KeyReleaseWait = [](int) { return 0; };
  }

  // Fresh() is not called here, so values and hooks a test changed stay until the next SetUp.
  void TearDown() override {
    MainScreenTable.LeaveCurrent();
    WidgetTest::TearDown();
  }

  // The machine of the model, its screen graph, and the mode menu current.
  static void Use(int model) {
    // An ASSERT that fails in a helper returns from that helper only. The calling test runs on
    // from whatever screen is current.
    qen::test::UseModelGraph(model, SelectModeRow);
    ASSERT_EQ(MainScreenTable.GetCurrent(), SelectModeRow);
  }

  static void Press(int key) { qen::test::PressOnGraph(key); }

  static void Type(const std::string& text) {
    // Digits go through unchanged because their character code is also their key code; the point
    // and the minus need their own codes. "-80" becomes 189, 56, 48 and then Enter.
    for (char c : text) Press(c == '.' ? 190 : c == '-' ? 189 : c);
    Press(Enter);
  }

  static std::string Cell(int row, int column) {
    TString text;
    GetMainWindow().Sheet1.GetCellText(row, column, text);
    return text.GetText();
  }

  // Reads the cursor from the painted cell, so a test can check it against the row and column the
  // screen object reports.
  static bool Highlighted(int row, int column) {
    return GetMainWindow().Sheet1.GetCell(row, column)->GetBackgroundColor() == kSetupHighlightBlue;
  }

  static std::string Prompt() { return qen::test::Narrow(GetMainWindow().InputLine.GetPromptWidget().GetTextW()); }

  static double Ref(SysStat::ReferenceField field) { return GetSysStat().GetReference(field); }

  // The reference screen of the machine, with the cursor on the given row.
  static void OpenReferenceRow(int model, int row) {
    // F4 opens the setup menu and F3 the reference screen. There F3 moves down, so row 4 takes
    // three more presses. The count holds only if the screen opens with its cursor on row 1.
    Use(model);
    Press(F4);
    Press(F3);
    ASSERT_EQ(MainScreenTable.GetCurrent(), RefPosnRow);
    for (int i = 1; i < row; ++i) Press(F3);
  }

  static void SetBoardZ(double mm) {
    SlaveSharedBlock* block = GetSlave().GetSharedBlock();
    // The board counts in whole steps, and the cast drops any fraction toward zero. The position
    // and the new-data flags must be in the block before PollStatus is called.
    block->ZAbs = static_cast<LONG>(mm * CountsPerMm);
    block->XAbsNew = block->YAbsNew = block->ZAbsNew = 1;
    CSlaveStatus status;
    GetSlave().PollStatus(status);
  }

  // The fixture table, its cursor on the first cell: the cursor stays where the last visit left it.
  static void OpenFixtureTable() {
    Use(Mill);
    Press(F4);
    Press(F4);
    ASSERT_EQ(MainScreenTable.GetCurrent(), FixtureRow);
    // F3 steps left and wraps to the end of the row above, so pressing it repeatedly reaches row
    // 2, column 1 from any cell. From row 6, column 3 that takes 14 presses.
    const Setup_FixtureOffsetScreen& table = Setup_FixtureOffset;
    while (table.GetCursorRow() != 2 || table.GetCursorColumn() != 1) {
      // Row and column packed into one number, for example 31 for row 3, column 1. It stays unique
      // because the columns stop at 3. If a press leaves it unchanged, the assertion ends what
      // would otherwise be an endless loop.
      const int before = table.GetCursorRow() * 10 + table.GetCursorColumn();
      Press(F3);
      ASSERT_NE(before, table.GetCursorRow() * 10 + table.GetCursorColumn()) << "the cursor does not move left";
    }
  }
};

// Both lathe editions share one reference screen but differ in their menu labels.
TEST_F(SetupScreenTest, SetupMenuShowsItsLabelsAndLeadsToTheReferenceScreen) {
  struct Case {
    const char* name;
    int model;
    int labels[8];
    Screen* reference;
  };
  const Case cases[] = {
      {"mill", Mill, {79, 400, 81, 984, 61, 61, 82, 61}, &Setup_RefPosn},
      {"lathe, edition 3", Lathe, {630, 400, 81, 787, 631, 632, 82, 633}, &Setup_RefPosn_3Lathe},
      {"lathe, edition 4", LatheEdition4, {630, 400, 81, 787, 61, 632, 82, 61}, &Setup_RefPosn_3Lathe},
  };
  for (const Case& c : cases) {
    Use(c.model);
    Press(F4);
    ASSERT_EQ(MainScreenTable.GetCurrent(), SetupRow) << c.name;
    EXPECT_EQ(Labels(), LabelsOf(c.labels)) << c.name;
    Press(F3);
    EXPECT_EQ(MainScreenTable.GetCurrent(), RefPosnRow) << c.name;
    // The row number is the same for every model, so only the screen pointer tells the mill's
    // screen from the lathe's.
    EXPECT_EQ(MainScreenTable.GetRow(RefPosnRow).screen, c.reference) << c.name;
    // F8 goes back one level to the setup menu; Esc from there returns to the mode menu.
    Press(F8);
    EXPECT_EQ(MainScreenTable.GetCurrent(), SetupRow) << c.name;
    Press(Esc);
    EXPECT_EQ(MainScreenTable.GetCurrent(), SelectModeRow) << c.name;
  }
}

TEST_F(SetupScreenTest, ReferenceRowsStoreWhatIsEntered) {
  struct Case {
    const char* name;
    int model;
    bool metric;
    int row;
    std::string typed;
    // The lathe keeps its Z values in the Y fields: reference Z is in RefY and the second Z limit
    // in LimitY2.
    SysStat::ReferenceField field;
    // Always in millimetres, and for the lathe's X reference a radius: a typed 50 is stored as 25
    // and shown as 50.00. In inch mode a typed 1 is stored as 25.4.
    double stored;
    // On the mill the X and Y rows store a value without setting this flag; row 1 sets it. On the
    // lathe either reference row sets it, but an entry of 10000 is stored while the flag stays off
    // and the cell shows a text instead of the number.
    bool referenceSet;
    bool limitsOn;
    std::string cell;  // empty: the text of cellTextId
    int cellTextId;
  };
  // In the first case the typed 7 has no effect on the result: row 1 takes the board's Z of -12.5.
  // Entering any of the limits listed here also switches the limits on.
  const Case cases[] = {
      {"mill row 1 takes the current Z", Mill, true, 1, "7", SysStat::RefZ, -12.5, true, false, "", 644},
      {"mill reference X", Mill, true, 2, "25.4", SysStat::RefX, 25.4, false, false, "25.40 abs", 0},
      {"mill reference Y in inches", Mill, false, 3, "1", SysStat::RefY, 25.4, false, false, "1.0000 abs", 0},
      {"mill Z limit", Mill, true, 4, "-80", SysStat::LimitZ, -80, false, true, "-80.00 abs", 0},
      {"mill second Y limit", Mill, true, 8, "120", SysStat::LimitY2, 120, false, true, "120.00 abs", 0},
      {"two-axis mill first X limit", TwoAxisMill, true, 1, "40", SysStat::LimitX1, 40, false, true, "40.00 abs", 0},
      {"lathe X is a diameter", Lathe, true, 1, "50", SysStat::RefX, 25, true, false, "50.00 abs", 0},
      {"lathe reference Z", Lathe, true, 2, "-3", SysStat::RefY, -3, true, false, "-3.00 abs", 0},
      {"lathe reference beyond the bound", Lathe, true, 2, "10000", SysStat::RefY, 10000, false, false, "", 151},
      {"lathe second Z limit", Lathe, true, 6, "-200", SysStat::LimitY2, -200, false, true, "-200.00 abs", 0},
  };
  for (const Case& c : cases) {
    Fresh();
    // Has to follow Fresh(), which puts the control back to millimetres.
    if (!c.metric) GetSysStat().SetInch();
    SetBoardZ(-12.5);
    OpenReferenceRow(c.model, c.row);
    // The sheet keeps its full number of rows on every model, even on the two-axis mill, where the
    // cursor stops at row 4.
    EXPECT_EQ(RefPosnScreen::kMaximumRows, GetMainWindow().Sheet1.GetRowCount()) << c.name;
    ASSERT_TRUE(Highlighted(c.row, 1)) << c.name;
    Type(c.typed);
    EXPECT_NEAR(Ref(c.field), c.stored, 1e-9) << c.name;
    EXPECT_EQ(GetSysStat().IsReferenceSet(), c.referenceSet) << c.name;
    EXPECT_EQ(GetSysStat().AreLimitsOn(), c.limitsOn) << c.name;
    EXPECT_EQ(Cell(c.row, 1), c.cell.empty() ? Text(c.cellTextId) : c.cell) << c.name;
    Press(Esc);
  }
}

TEST_F(SetupScreenTest, ReferenceCursorStaysOnTheScreensRows) {
  OpenReferenceRow(TwoAxisMill, 1);
  const RefPosnScreen& screen = Setup_RefPosn;
  // F4 is the up key on this screen, and on row 1 it has nowhere to go.
  Press(F4);
  EXPECT_EQ(screen.GetCursorRow(), 1);
  // Six steps down from row 1 would reach row 7, but the two-axis mill has four rows, so the
  // cursor stops at 4.
  for (int i = 0; i < 6; ++i) Press(F3);
  EXPECT_EQ(screen.GetCursorRow(), 4);
  EXPECT_TRUE(Highlighted(4, 1));
  EXPECT_FALSE(Highlighted(3, 1));
  EXPECT_EQ(Prompt(), Text(156) + ":");
  // An entry on the last row stays there.
  Type("9");
  EXPECT_EQ(screen.GetCursorRow(), 4);
}

TEST_F(SetupScreenTest, MillRowOneAsksForTheZPositionInThePopup) {
  OpenReferenceRow(Mill, 1);
  CMainWindow& main = GetMainWindow();
  EXPECT_TRUE(main.Popup.IsVisible());
  EXPECT_EQ(qen::test::Narrow(main.Popup.GetLastText()), Text(137));
  // The popup belongs to row 1 alone. Moving to row 2 closes it, and the input line's prompt takes
  // over.
  Press(F3);
  EXPECT_FALSE(main.Popup.IsVisible());
  EXPECT_EQ(Prompt(), Text(152) + ":");
}

TEST_F(SetupScreenTest, SoftLimitsThatAreAllZeroAreNotSwitchedOn) {
  for (int model : {Mill, TwoAxisMill, Lathe}) {
    Fresh();
    for (SysStat::ReferenceField f : {SysStat::LimitZ, SysStat::LimitX1, SysStat::LimitX2, SysStat::LimitY1,
                                      SysStat::LimitY2}) {
      GetSysStat().SetReference(f, 0.0);
    }
    OpenReferenceRow(model, 1);
    // F1 is the limit switch. With every limit at zero it refuses, stays on the screen and
    // explains why in the popup.
    Press(F1);
    EXPECT_FALSE(GetSysStat().AreLimitsOn()) << model;
    EXPECT_EQ(MainScreenTable.GetCurrent(), RefPosnRow) << model;
    CMainWindow& main = GetMainWindow();
    EXPECT_TRUE(main.Popup.IsVisible()) << model;
    // The text is the real proof here, because on the mill row 1 already has a popup open before
    // F1 is pressed.
    EXPECT_EQ(qen::test::Narrow(main.Popup.GetLastText()), Text(4201)) << model;
    Press(Esc);
  }
}

TEST_F(SetupScreenTest, EnteringALimitOrTheSwitchShowsTheLimitRows) {
  struct Case {
    const char* name;
    int model;
    int firstLimitRow;
    int lastLimitRow;
    // Row of the first X limit; the second X limit is the row below it.
    int firstXRow;
  };
  const Case cases[] = {
      {"mill", Mill, 4, 8, 5},
      {"two-axis mill", TwoAxisMill, 1, 4, 1},
      {"lathe", Lathe, 3, 6, 3},
  };
  for (const Case& c : cases) {
    Fresh();
    // One limit that is not zero is enough for F1 to switch the limits on.
    GetSysStat().SetReference(SysStat::LimitX2, 7.0);
    OpenReferenceRow(c.model, c.firstLimitRow);
    // While the limits are off, their rows show a fixed text and hide the stored values.
    for (int row = c.firstLimitRow; row <= c.lastLimitRow; ++row) EXPECT_EQ(Cell(row, 1), Text(157)) << c.name;
    Press(F1);
    ASSERT_TRUE(GetSysStat().AreLimitsOn()) << c.name;
    EXPECT_EQ(MainScreenTable.GetCurrent(), RefPosnRow) << c.name;
    for (int row = c.firstLimitRow; row <= c.lastLimitRow; ++row)
      EXPECT_NE(Cell(row, 1).find(" abs"), std::string::npos) << c.name << " row " << row;
    // The same key switches them off again. The stored limits are kept, which the 7.00 further
    // down relies on.
    Press(F1);
    EXPECT_FALSE(GetSysStat().AreLimitsOn()) << c.name;
    EXPECT_EQ(Cell(c.lastLimitRow, 1), Text(157)) << c.name;
    // Entering the other X limit switches them on again and shows the one entered before.
    for (int i = c.firstLimitRow; i < c.firstXRow; ++i) Press(F3);
    Type("3");
    EXPECT_TRUE(GetSysStat().AreLimitsOn()) << c.name;
    // The lathe shows this limit as stored, 7.00, without the doubling its X reference gets.
    EXPECT_EQ(Cell(c.firstXRow + 1, 1), "7.00 abs") << c.name;
    Press(Esc);
  }
}

TEST_F(SetupScreenTest, LeavingTheReferenceScreenSendsTheSoftLimits) {
  struct Limits {
    double lower, upper;
  };
  struct Case {
    const char* name;
    int model;
    bool limitsOn;
    Limits x, y, z;
  };
  // The range sent for an axis that has no limit in force, in millimetres.
  constexpr Limits Open{-15000, 15000};
  // Marker values put into the block's Z limits beforehand. If they are still there after leaving
  // the screen, the screen did not write Z.
  constexpr Limits Untouched{1, 2};
  // X and Y get both ends from their pair of limits. The mill's Z has only a lower limit, so its
  // upper end stays open at 15000. The lathe sends open X and Y ranges even with its limits on,
  // and leaves Z alone.
  const Case cases[] = {
      {"mill, limits off", Mill, false, Open, Open, Open},
      {"mill, limits on", Mill, true, {-50, 100}, {-20, 30}, {-80, 15000}},
      {"two-axis mill, limits on", TwoAxisMill, true, {-50, 100}, {-20, 30}, Open},
      {"lathe, limits on", Lathe, true, Open, Open, Untouched},
  };
  SlaveSharedBlock* block = GetSlave().GetSharedBlock();
  for (const Case& c : cases) {
    Fresh();
    SysStat& status = GetSysStat();
    status.SetReference(SysStat::LimitX1, 100);
    status.SetReference(SysStat::LimitX2, -50);
    status.SetReference(SysStat::LimitY1, 30);
    status.SetReference(SysStat::LimitY2, -20);
    status.SetReference(SysStat::LimitZ, -80);
    status.SetLatheLimitsOn(c.limitsOn);
    block->ZCenter = static_cast<LONG>(Untouched.lower * CountsPerMm);
    block->ZEnd = static_cast<LONG>(Untouched.upper * CountsPerMm);
    OpenReferenceRow(c.model, 1);
    // Leaving with F8 is what writes the limits to the block.
    Press(F8);
    ASSERT_EQ(MainScreenTable.GetCurrent(), SetupRow) << c.name;
    // The array copies the block's values, so it has to be built after F8. The Center fields carry
    // the lower end and the End fields the upper.
    const struct {
      const char* axis;
      LONG lower, upper;
      Limits expected;
    } sent[] = {{"X", block->XCenter, block->XEnd, c.x}, {"Y", block->YCenter, block->YEnd, c.y},
                {"Z", block->ZCenter, block->ZEnd, c.z}};
    for (const auto& axis : sent) {
      // Compared in whole counts, with the expected millimetres converted and truncated by the
      // same cast.
      EXPECT_EQ(axis.lower, static_cast<LONG>(axis.expected.lower * CountsPerMm)) << c.name << " " << axis.axis;
      EXPECT_EQ(axis.upper, static_cast<LONG>(axis.expected.upper * CountsPerMm)) << c.name << " " << axis.axis;
    }
    Press(Esc);
  }
}

TEST_F(SetupScreenTest, FixtureCursorStaysInsideFixturesTwoToSix) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // F1 down, F2 up, F3 left, F4 right
    int row, column;
  };
  // The cursor has 15 cells, rows 2 to 6 by columns 1 to 3. Left and right run on across row ends
  // but stop at the first and last cell. With {F1, F3} it goes to row 3, column 1, and then back
  // to row 2, column 3.
  const Case cases[] = {
      {"up from the first fixture", {F2}, 2, 1},
      {"left from the first cell", {F3}, 2, 1},
      {"right wraps to the next row", {F4, F4, F4}, 3, 1},
      {"left wraps to the row above", {F1, F3}, 2, 3},
      {"down stops at fixture 6", {F1, F1, F1, F1, F1}, 6, 1},
      {"right stops at the last cell", {F1, F1, F1, F1, F4, F4, F4}, 6, 3},
  };
  for (const Case& c : cases) {
    Fresh();
    OpenFixtureTable();
    const Setup_FixtureOffsetScreen& table = Setup_FixtureOffset;
    for (int key : c.keys) Press(key);
    EXPECT_EQ(table.GetCursorRow(), c.row) << c.name;
    EXPECT_EQ(table.GetCursorColumn(), c.column) << c.name;
    EXPECT_TRUE(Highlighted(c.row, c.column)) << c.name;
    EXPECT_EQ(MainScreenTable.GetCurrent(), FixtureRow) << c.name;
    Press(Esc);
  }
}

TEST_F(SetupScreenTest, HeldCursorKeyRepeatsUntilReleasedOrAtTheEdge) {
  // Static, so that the lambda below can use both without a capture. They also keep their contents
  // from case to case and must be set again for each.
  static std::vector<int> waits;
  static int heldFor = 0;
  struct Case {
    const char* name;
    int held;  // answers of "still held" before the release
    int row;
    std::vector<int> waits;
  };
  // The first wait is 1000 and the later ones 50. Held for two repeats: F1 moves to row 3, the
  // 1000 wait says held and moves to 4, a 50 wait moves to 5, and the next reports the release.
  // Never released: the fourth wait still says held, but row 6 is the last, so the repeat ends
  // there.
  const Case cases[] = {
      {"released at once", 0, 3, {1000}},
      {"held for two repeats", 2, 5, {1000, 50, 50}},
      {"never released", 1000, 6, {1000, 50, 50, 50}},
  };
  for (const Case& c : cases) {
    Fresh();
    OpenFixtureTable();
    // Set only once the table is open, because OpenFixtureTable counts on single steps.
    Setup_FixtureOffset.KeyReleaseWait = [](int milliseconds) {
      waits.push_back(milliseconds);
      // 258 answers "still held" and 0 "released". With heldFor at 2 the answers are 258, 258, 0.
      return heldFor-- > 0 ? 258 : 0;
    };
    waits.clear();
    heldFor = c.held;
    Press(F1);
    EXPECT_EQ(Setup_FixtureOffset.GetCursorRow(), c.row) << c.name;
    EXPECT_EQ(waits, c.waits) << c.name;
    // Put back before the F2 presses. After the last case heldFor is still far above zero, so the
    // recording hook would go on reporting a held key.
    Setup_FixtureOffset.KeyReleaseWait = [](int) { return 0; };
    while (Setup_FixtureOffset.GetCursorRow() > 2) Press(F2);
    Press(Esc);
  }
}

TEST_F(SetupScreenTest, FixtureEntriesStoreTypedValuesOrTheReadout) {
  OpenFixtureTable();
  CMainWindow& main = GetMainWindow();
  COffsetTable& offsets = GetSysStat().GetFixtureTable();
  EXPECT_EQ(Cell(1, 1), Text(987));
  EXPECT_EQ(Prompt(), Text(495) + " " + Text(991) + Text(1178) + "2:");

  Type("12.5");
  EXPECT_DOUBLE_EQ(offsets.GetOffset(2).GetXOffset(), 12.5);
  EXPECT_EQ(offsets.GetOffset(2).GetNumber(), 2);
  EXPECT_EQ(Cell(2, 1), "12.500");
  // An entry moves the cursor one column to the right, and the following steps depend on it.
  EXPECT_EQ(Setup_FixtureOffset.GetCursorColumn(), 2);

  // ENTER alone on fixture 3's Y takes what the read-out shows.
  main.BigDro.SetPositions(4.0, -37.25, 9.0);
  // Down from fixture 2's Y to fixture 3's Y, in the same column.
  Press(F1);
  Press(Enter);
  EXPECT_DOUBLE_EQ(offsets.GetOffset(3).GetYOffset(), -37.25);
  EXPECT_EQ(Cell(3, 2), "-37.250");

  // Inches typed are stored as millimetres and shown in inches.
  Press(477);
  ASSERT_FALSE(GetSysStat().IsMetric());
  // 12.5 mm / 25.4 = 0.4921 inches. Only the display changes; the stored value stays in
  // millimetres.
  EXPECT_EQ(Cell(2, 1), "0.4921");
  // This lands on fixture 3's Z, because the ENTER on Y moved the cursor on.
  Type("1");
  EXPECT_DOUBLE_EQ(offsets.GetOffset(3).GetZOffset(), 25.4);
  EXPECT_EQ(Cell(3, 3), "1.0000");
  Press(477);

  // ABS/INC switches every axis of the read-out and keeps the table's keys and prompt.
  Press(475);
  for (int i = 0; i < main.BigDro.GetAxisCount(); ++i) EXPECT_FALSE(main.BigDro.GetAxisDisplay(i)->IsAbsMode()) << i;
  EXPECT_EQ(Labels(), LabelsOf({131, 132, 133, 134, 61, 88, 58, 11}));
  EXPECT_TRUE(main.InputLine.GetPromptWidget().IsVisible());
  Press(475);
  EXPECT_TRUE(main.BigDro.GetAxisDisplay(0)->IsAbsMode());
}

TEST_F(SetupScreenTest, EraseAsksThenClearsEveryFixture) {
  COffsetTable& offsets = GetSysStat().GetFixtureTable();
  for (int n = 1; n <= 6; ++n) {
    offsets.GetOffset(n).SetXOffset(n);
    offsets.GetOffset(n).SetZOffset(-n);
    // A wrong number on purpose, so the check after the erase shows that each record gets its own
    // number back.
    offsets.GetOffset(n).SetNumber(0);
  }
  OpenFixtureTable();
  EXPECT_EQ(Cell(6, 3), "-6.000");
  Press(F6);
  ASSERT_EQ(MainScreenTable.GetCurrent(), EraseRow);
  EXPECT_EQ(qen::test::Narrow(GetMainWindow().Popup.GetLastText()), Text(986));
  // F2 declines and leaves the offsets as they were; F1 confirms.
  Press(F2);
  EXPECT_EQ(MainScreenTable.GetCurrent(), FixtureRow);
  EXPECT_DOUBLE_EQ(offsets.GetOffset(6).GetXOffset(), 6.0);
  Press(F6);
  Press(F1);
  EXPECT_EQ(MainScreenTable.GetCurrent(), FixtureRow);
  EXPECT_FALSE(GetMainWindow().Popup.IsVisible());
  // Starts at 1 because the erase also clears fixture 1, which the table's cursor cannot reach.
  for (int n = 1; n <= 6; ++n) {
    const COffsetRecord& record = offsets.GetOffset(n);
    EXPECT_EQ(record.GetXOffset(), 0.0) << n;
    EXPECT_EQ(record.GetZOffset(), 0.0) << n;
    EXPECT_EQ(record.GetNumber(), n) << n;
  }
  EXPECT_EQ(Cell(6, 3), "0.000");
}

TEST_F(SetupScreenTest, ReferenceScreenPicture) {
  SysStat& status = GetSysStat();
  status.SetReference(SysStat::RefX, 120);
  status.SetReference(SysStat::RefY, -40);
  // A limit other than zero, so that F1 below switches the limits on and is not refused.
  status.SetReference(SysStat::LimitZ, -150);
  SetBoardZ(-5);
  OpenReferenceRow(Mill, 1);
  // The units field follows once the main window shows.
  status.SetMetric();
  Type("0");
  Press(F3);
  Press(F1);
  // Lets the waiting window messages, painting among them, run before the picture is taken.
  qen::test::PumpPending();
  const qen::test::Screenshot picture(RECT{0, 0, 640, 480});
  // Asks only that some of the highlight colour shows up. The layout itself is left to whoever
  // looks at the saved picture.
  EXPECT_GT(picture.Count(RECT{0, 0, 640, 480}, kSetupHighlightBlue, 8), 0);
  EXPECT_TRUE(picture.SavePng(qen::test::PicturePath("setup-reference-position.png")));
}

}  // namespace
