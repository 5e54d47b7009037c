// The mill tool table driven through the control's own screen graph: tools entered, touched off
// against the reference, marked when the program uses them, and erased.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Slave.h"
#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventFactory.h"
#include "events/EventField.h"
#include "events/ProgramDoc.h"
#include "framework/TString.h"
#include "screens/setup/MillToolTableScreens.h"
#include "shell/KeyLoop.h"
#include "shell/ScreenGraph.h"
#include "framework/TMessagePump.h"
#include "widgets/graphics/GuessView.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/ScreenGraphDriver.h"
#include "tests/support/WidgetTest.h"
#include "widgets/MainWindow.h"

namespace {

using namespace qen::test::control;

using qen::test::WidgetTest;

constexpr int ToolTableRow = 134, ToolTableEraseRow = 143;
constexpr int kUpLabel = 69;

class MillToolTableTest : public WidgetTest {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override {
    MainScreenTable.LeaveCurrent();
    Fresh();
    WidgetTest::TearDown();
  }

  static void Fresh() {
    SysStat& status = GetSysStat();
    status.GetToolTable().ClearAll();
    status.SetToolRefSet(false);
    status.SetToolRefZ(0.0);
    status.SetMetric();
    status.SetTool(1);
    CurrentProgramDoc().Reset("0");
    Setup_ProgTools.KeyReleaseWait = [](int) { return 0; };
  }

  static void Press(int key) { qen::test::PressOnGraph(key); }
  static void Type(const std::string& text) {
    for (char c : text) Press(c == '.' ? 190 : c == '-' ? 189 : c);
    Press(Enter);
  }

  // The table of the model, its cursor back on the reference row (the cursor stays where the last
  // visit left it, and a set reference closes the way up).
  static void OpenTable(int model) {
    SysStat& status = GetSysStat();
    const bool reference = status.IsToolRefSet();
    status.SetToolRefSet(false);
    qen::test::UseModelGraph(model, SelectModeRow);
    Press(F4);
    ASSERT_EQ(MainScreenTable.GetCurrent(), SetupRow);
    Press(F1);
    ASSERT_EQ(MainScreenTable.GetCurrent(), ToolTableRow);
    for (int i = 0; i < 200 && Setup_ProgTools.GetCursorRow() != 1; ++i)
      Press(Setup_ProgTools.GetCursorColumn() == 2 ? F3 : F2);
    ASSERT_EQ(Setup_ProgTools.GetCursorRow(), 1);
    status.SetToolRefSet(reference);
    if (reference) {
      // Shown as the operator would find it.
      Press(Esc);
      Press(F4);
      Press(F1);
    }
  }

  static void SetBoardZ(double mm) {
    SlaveSharedBlock* block = GetSlave().GetSharedBlock();
    block->ZAbs = static_cast<LONG>(mm * CountsPerMm);
    block->XAbsNew = block->YAbsNew = block->ZAbsNew = 1;
    CSlaveStatus status;
    GetSlave().PollStatus(status);
  }

  static std::string Cell(int row, int column) {
    TString text;
    GetMainWindow().Sheet1.GetCellText(row, column, text);
    return text.GetText() ? text.GetText() : "";
  }

  static bool Highlighted(int row, int column) {
    return GetMainWindow().Sheet1.GetCell(row, column)->GetBackgroundColor() == kSetupHighlightBlue;
  }

  static std::string Value() { return qen::test::Narrow(GetMainWindow().InputLine.GetValueField().GetTextW()); }
  static std::string Prompt() { return qen::test::Narrow(GetMainWindow().InputLine.GetPromptWidget().GetTextW()); }

  // Whether the cell's text, in its font, fits its width.
  static bool Fits(int row, int column) {
    CSpreadSheetCell* cell = GetMainWindow().Sheet1.GetCell(row, column);
    return cell != nullptr && qen::test::TextFits(*cell);
  }

  static const CToolRecord& Tool(int n) { return GetSysStat().GetToolTable().GetRecord(n); }
};

TEST_F(MillToolTableTest, CursorSkipsWhatCannotBeEntered) {
  struct Case {
    const char* name;
    int model;
    bool reference;
    std::vector<int> keys;  // F1 down, F2 up, F3 left, F4 right
    int row, column;
  };
  const Case cases[] = {
      {"starts on the reference", Mill, false, {}, 1, 2},
      {"right from the reference", Mill, false, {F4}, 2, 1},
      {"no reference: the Z offset is skipped", Mill, false, {F4, F4}, 2, 3},
      {"right from the type wraps", Mill, false, {F4, F4, F4, F4}, 3, 1},
      {"left wraps to the type above", Mill, false, {F4, F4, F4, F4, F3}, 2, 4},
      {"left skips the Z offset too", Mill, false, {F4, F4, F3}, 2, 1},
      {"up to the reference row", Mill, false, {F4, F2}, 1, 2},
      {"down from the reference leaves column 2", Mill, false, {F1}, 2, 1},
      {"with a reference the Z offset is reached", Mill, true, {F4, F4}, 2, 2},
      {"with a reference the row above is closed", Mill, true, {F4, F2}, 2, 1},
      {"two axes have no Z mod", TwoAxisMill, false, {F4, F4}, 2, 4},
      {"two axes, left from the type", TwoAxisMill, true, {F4, F4, F4, F3}, 2, 2},
  };
  for (const Case& c : cases) {
    Fresh();
    GetSysStat().SetToolRefSet(c.reference);
    OpenTable(c.model);
    for (int key : c.keys) Press(key);
    EXPECT_EQ(Setup_ProgTools.GetCursorRow(), c.row) << c.name;
    EXPECT_EQ(Setup_ProgTools.GetCursorColumn(), c.column) << c.name;
    EXPECT_TRUE(Highlighted(c.row, c.column)) << c.name;
    Press(Esc);
    EXPECT_EQ(MainScreenTable.GetCurrent(), SelectModeRow) << c.name;
  }
}

TEST_F(MillToolTableTest, ToolsAreEnteredAndShownInTheirColumns) {
  OpenTable(Mill);
  EXPECT_EQ(Cell(0, 2), Text(118));
  EXPECT_EQ(Cell(1, 0), Text(1168));
  EXPECT_EQ(Cell(1, 2), Text(151));
  EXPECT_EQ(Prompt(), Text(1167) + ":");
  Press(F4);
  EXPECT_EQ(Prompt(), Text(116) + "1 " + Text(117) + ":");
  EXPECT_EQ(Value(), "0.00");
  Type("12.5");
  EXPECT_DOUBLE_EQ(Tool(1).GetRadius(), 6.25);
  EXPECT_EQ(Tool(1).GetNumber(), 1);
  EXPECT_EQ(Cell(2, 1), "12.500");
  ASSERT_EQ(Setup_ProgTools.GetCursorColumn(), 3);
  Type("0.2");
  EXPECT_DOUBLE_EQ(Tool(1).GetZMod(), 0.2);
  EXPECT_EQ(Cell(2, 3), "0.200");
  ASSERT_EQ(Setup_ProgTools.GetCursorColumn(), 4);
  // The type list shows on the type column; one digit is taken.
  EXPECT_TRUE(GetMainWindow().Popup.IsVisible());
  EXPECT_EQ(qen::test::Narrow(GetMainWindow().Popup.GetLastText()), Text(1336));
  Type("27");
  EXPECT_EQ(Tool(1).GetType(), 2);
  EXPECT_EQ(Cell(2, 4), Text(1337));
  EXPECT_EQ(Setup_ProgTools.GetCursorRow(), 3);
  // Inches: typed as inches, stored in millimetres, shown in inches.
  Press(477);
  EXPECT_EQ(Cell(2, 1), "0.4921");
  Type("1");
  EXPECT_DOUBLE_EQ(Tool(2).GetDiameter(), 25.4);
  EXPECT_EQ(Cell(3, 1), "1.0000");
  Press(477);
  for (int column = 0; column <= 4; ++column) EXPECT_TRUE(Fits(0, column)) << "header " << column;
  for (int type = 1; type <= 9; ++type) {
    GetSysStat().GetToolTable().GetRecord(type).SetType(type);
  }
  Press(Esc);
  OpenTable(Mill);
  for (int row = 2; row <= 10; ++row) EXPECT_TRUE(Fits(row, 4)) << Cell(row, 4);
}

TEST_F(MillToolTableTest, ToolsAreTouchedOffAgainstTheReference) {
  SetBoardZ(-12.5);
  OpenTable(Mill);
  // ENTER alone on the reference takes the current Z at height 0.
  Press(Enter);
  EXPECT_TRUE(GetSysStat().IsToolRefSet());
  EXPECT_DOUBLE_EQ(GetSysStat().GetToolRefZ(), -12.5);
  EXPECT_EQ(Cell(1, 2), Text(644));
  ASSERT_EQ(Setup_ProgTools.GetCursorRow(), 2);
  ASSERT_EQ(Setup_ProgTools.GetCursorColumn(), 1);
  Press(F4);
  ASSERT_EQ(Setup_ProgTools.GetCursorColumn(), 2);
  EXPECT_EQ(GetMainWindow().InputLine.GetPromptWidget().IsVisible(), true);
  SetBoardZ(-30.0);
  Press(Enter);
  EXPECT_DOUBLE_EQ(Tool(1).GetZOffset(), -17.5);
  EXPECT_EQ(Cell(2, 2), "-17.500");
  EXPECT_EQ(GetSysStat().GetTool(), 1);
  // A height typed above the touch-off surface.
  Press(F1);
  Press(F3);
  ASSERT_EQ(Setup_ProgTools.GetCursorRow(), 3);
  ASSERT_EQ(Setup_ProgTools.GetCursorColumn(), 2);
  SetBoardZ(-20.0);
  Type("2");
  EXPECT_DOUBLE_EQ(Tool(2).GetZOffset(), -9.5);
  EXPECT_EQ(GetSysStat().GetTool(), 2);
  // A tool touched off one count below the reference reads zero, not a negative offset.
  Press(F1);
  Press(F3);
  ASSERT_EQ(Setup_ProgTools.GetCursorRow(), 4);
  ASSERT_EQ(Setup_ProgTools.GetCursorColumn(), 2);
  SetBoardZ(-12.5 - 1.5 / CountsPerMm);
  Press(Enter);
  EXPECT_LT(Tool(3).GetZOffset(), 0.0);
  EXPECT_EQ(Cell(4, 2), "0.000");
  // A second touch-off on the reference changes nothing.
  Setup_ProgTools.SetZOffset(-40.0, 0);
  EXPECT_DOUBLE_EQ(GetSysStat().GetToolRefZ(), -12.5);
}

TEST_F(MillToolTableTest, ToolsOfTheProgramAreRedAndEraseClearsTheTable) {
  CEvent* drill = NewEventOfType(2);
  ASSERT_NE(drill, nullptr);
  EventFieldTable fields;
  drill->GetFieldTable(fields);
  ASSERT_TRUE(fields.slots[FieldSlot::eTool]->SetText("3"));
  fields.slots[FieldSlot::eTool]->SetState(CEventField::eEntered);
  drill->SetOk();
  CurrentProgramDoc().events.Append(*drill);
  CEvent::DeleteIfValid(drill);
  CToolRecord& tool = GetSysStat().GetToolTable().GetRecord(4);
  tool.SetNumber(4);
  tool.SetDiameter(10.0);
  tool.SetType(3);
  GetSysStat().SetToolRefSet(true);
  OpenTable(Mill);
  CSpreadSheet& sheet = GetMainWindow().Sheet1;
  EXPECT_EQ(sheet.GetCell(4, 0)->GetTextColor(), COLORREF(0x0000FF));
  EXPECT_EQ(sheet.GetCell(5, 0)->GetTextColor(), kSetupLabelBlue);
  EXPECT_EQ(Cell(5, 1), "10.000");

  Press(F6);
  ASSERT_EQ(MainScreenTable.GetCurrent(), ToolTableEraseRow);
  EXPECT_EQ(qen::test::Narrow(GetMainWindow().Popup.GetLastText()), Text(404));
  EXPECT_EQ(Labels(), LabelsOf({107, 108, 61, 61, 61, 61, 61, 61}));
  Press(F2);
  ASSERT_EQ(MainScreenTable.GetCurrent(), ToolTableRow);
  EXPECT_DOUBLE_EQ(Tool(4).GetDiameter(), 10.0);
  Press(F6);
  Press(F1);
  ASSERT_EQ(MainScreenTable.GetCurrent(), ToolTableRow);
  EXPECT_FALSE(GetMainWindow().Popup.IsVisible());
  EXPECT_DOUBLE_EQ(Tool(4).GetDiameter(), 0.0);
  EXPECT_FALSE(GetSysStat().IsToolRefSet());
  EXPECT_EQ(Cell(5, 1), "0.000");
  EXPECT_EQ(Cell(1, 2), Text(151));
  EXPECT_EQ(Labels(), LabelsOf({131, 132, 133, 134, 61, 88, 58, 11}));
  // F7 goes to the jog screen and its F8 comes back.
  Press(F7);
  EXPECT_NE(MainScreenTable.GetCurrent(), ToolTableRow);
  Press(F8);
  EXPECT_EQ(MainScreenTable.GetCurrent(), ToolTableRow);
  Press(F8);
  EXPECT_EQ(MainScreenTable.GetCurrent(), SetupRow);
}

// The UP key pressed once and let go, as a person's key reaches the control through the X server and
// its message pump: the cursor goes up one row, not on while the table waits to see the key held.
TEST_F(MillToolTableTest, OneShortPressOfUpMovesTheCursorOneRow) {
  OpenTable(Mill);
  for (int i = 0; i < 4; ++i) Press(F1);
  const int from = Setup_ProgTools.GetCursorRow();
  ASSERT_GT(from, 2);
  Setup_ProgTools.KeyReleaseWait = WaitForKeyRelease;
  GetMainWindow().Frame.Show();
  SetForegroundWindow(GetMainWindow().Frame.GetHwnd());
  ASSERT_TRUE(qen::test::PumpUntil([] { return qen::test::HasFocus(GetMainWindow().Frame.GetHwnd()); }));
  qen::test::PumpPending();
  const int up = SoftkeyReading(kUpLabel);
  ASSERT_NE(up, 0);
  qen::test::TypeKey(static_cast<BYTE>(up));
  const int key = MessagePump.ReadKey();
  ASSERT_EQ(key, up);
  RunKeyLoopPass(MainScreenTable, key);
  EXPECT_EQ(Setup_ProgTools.GetCursorRow(), from - 1);
}

}  // namespace
