// The edit menu and the search-and-edit grid through the control's own key loop, on programs of
// real events: ranges deleted, copied and kept, a recall, the grid's values changed in place, sorted
// and changed all at once; and what a person sees on the way.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventFactory.h"
#include "events/EventField.h"
#include "events/EventKind.h"
#include "events/ProgramDoc.h"
#include "events/copy/Clipboard.h"
#include "framework/TString.h"
#include "platform/WinUser.h"
#include "screens/editor/EditScreens.h"
#include "screens/editor/SearchEditGrid.h"
#include "settings/CConfig.h"
#include "shell/KeyLoop.h"
#include "shell/ScreenGraph.h"
#include "tests/screens/progio/gui/Answerer.h"
#include "tests/support/CellText.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/WidgetTest.h"
#include "tests/support/ScreenGraphDriver.h"
#include "widgets/MainWindow.h"

namespace {

using namespace qen::test::control;

using qen::test::Answerer;
using qen::test::Narrow;
using qen::test::WidgetTest;

constexpr int EditRow = 107, GridRow = 111;

class EditScreensTest : public WidgetTest {
 protected:
  void SetUp() override {
    GetSysStat().SetMetric();
    GetProgramDoc(0).Reset("0");
    GetProgramDoc(1).Reset("0");
    GetSysStat().SelectProgram(0);
    Edit_SearchEdit.ForgetRows();
    GetConfig().SearchEditParams0 = 999;
  }

  void TearDown() override {
    MainScreenTable.LeaveCurrent();
    WidgetTest::TearDown();
  }

  static CProgramDoc& Doc() { return GetProgramDoc(0); }

  static void Use(int model) {
    GetConfig().ApplyModel(model);
    MachineMode = GetConfig().IsLathe() ? 3 : 1;
    GetMainWindow().BigDro.RebuildAxes();
    BuildScreenGraphForModel(MainScreenTable);
    ScreenRow start = MainScreenTable.GetRow(0);
    start.passOnTarget = SelectModeRow;
    MainScreenTable.SetRow(0, start);
    MainScreenTable.SetCurrent(0);
    Press(135);
    ASSERT_EQ(MainScreenTable.GetCurrent(), SelectModeRow);
  }

  static void Press(int key) { qen::test::PressThroughKeyLoop(key); }

  // A key pressed and let go: the screens that repeat a held key see it up at once.
  static void Tap(int key) {
    PostMessage(nullptr, WM_KEYUP, static_cast<WPARAM>(key), 0);
    Press(key);
  }

  static void Type(const std::string& text, int end = Enter) {
    for (char c : text) Press(c == '.' ? 190 : c);
    Press(end);
  }

  static int Row() { return MainScreenTable.GetCurrent(); }
  static std::string Prompt() { return Narrow(GetMainWindow().InputLine.GetPromptWidget().GetTextW()); }
  static std::string Value() {
    TString value;
    GetMainWindow().InputLine.GetValue(value);
    return value.GetText() ? value.GetText() : "";
  }
  static std::string Popup() { return Narrow(GetMainWindow().GetMessageText()); }

  static std::string Cell(int row, int column) {
    TString text;
    GetMainWindow().Sheet3.GetCellText(row, column, text);
    return text.GetText() ? text.GetText() : "";
  }

  // Whether the cell's text, in its font, fits its width.
  static bool Fits(int row, int column) {
    return qen::test::CellTextFits(GetMainWindow().Sheet3.GetCell(row, column));
  }

  // A program of the given event types, each with its tool (entry 0) set to the next number.
  static void Build(const std::vector<int>& types, const std::vector<int>& tools) {
    for (size_t i = 0; i < types.size(); ++i) {
      CEvent* event = NewEventOfType(types[i]);
      ASSERT_NE(event, nullptr) << "type " << types[i];
      EventFieldTable table;
      event->GetFieldTable(table);
      if (i < tools.size() && table.slots[FieldSlot::eTool] != &CNullField::Instance()) {
        table.slots[FieldSlot::eTool]->SetText(std::to_string(tools[i]).c_str());
        table.slots[FieldSlot::eTool]->SetState(CEventField::eEntered);
      }
      event->SetOk();
      Doc().events.Append(*event);
      CEvent::DeleteIfValid(event);
    }
  }

  static std::vector<int> Types(EventList& list) {
    std::vector<int> types;
    for (int n = 0; n < list.Count(); ++n) {
      list.SeekTo(n);
      types.push_back(list.Current<CEvent>()->GetTypeCode());
    }
    list.ClearErrors();
    return types;
  }

  static std::string ToolOf(int n) {
    Doc().events.SeekTo(n - 1);
    EventFieldTable table;
    Doc().events.Current<CEvent>()->GetFieldTable(table);
    return table.slots[FieldSlot::eTool]->GetText();
  }
};

TEST_F(EditScreensTest, RangesAreDeletedCopiedAndKeptAsTheOperatorAnswers) {
  Use(Mill);
  Build({1, 2, 4, 5, 23, 1}, {1, 2, 3, 4, 5, 6});
  Press(F3);
  ASSERT_EQ(Row(), EditRow);
  EXPECT_EQ(Label(2), Text(641));
  EXPECT_EQ(Label(4), Text(76));

  // Delete 2..3 after the question.
  Press(F3);
  EXPECT_EQ(Prompt(), Text(638) + ":");
  Type("2");
  EXPECT_EQ(Prompt(), Text(639) + ":");
  {
    Answerer answers({true});
    Type("3");
    EXPECT_EQ(answers.Prompts(), 1);
  }
  EXPECT_EQ(Row(), EditRow);
  EXPECT_EQ(Types(Doc().events), (std::vector<int>{1, 5, 23, 1}));

  // A declined question keeps everything.
  Press(F3);
  Type("1");
  {
    Answerer answers({false});
    Type("2");
  }
  EXPECT_EQ(Types(Doc().events), (std::vector<int>{1, 5, 23, 1}));

  // The last number below the first is refused with its message.
  Press(F3);
  Type("3");
  Type("2");
  EXPECT_EQ(Popup(), Text(674));
  EXPECT_EQ(Types(Doc().events), (std::vector<int>{1, 5, 23, 1}));
  Press(F8);
  ASSERT_EQ(Row(), EditRow);

  // Copy 2..3 into the clipboard.
  Press(F7);
  EXPECT_EQ(Popup(), Text(1053));
  Type("2");
  Type("3");
  EXPECT_EQ(Row(), EditRow);
  EXPECT_EQ(Types(EventClipboard()), (std::vector<int>{5, 23}));
  EXPECT_EQ(Types(Doc().events), (std::vector<int>{1, 5, 23, 1}));

  // Erasing asks first; no keeps the program.
  {
    Answerer answers({false});
    Press(F6);
  }
  EXPECT_EQ(Row(), EditRow);
  EXPECT_EQ(Doc().events.Count(), 4);

  // A recall beyond the end opens the last event in the editor.
  Press(F1);
  EXPECT_EQ(Prompt(), Text(637) + ":");
  Type("99");
  EXPECT_EQ(Row(), EditorRow);
  EXPECT_EQ(Doc().currentEventNumber, 4);
}

TEST_F(EditScreensTest, DeletingTheWholeProgramAsksTheEraseQuestion) {
  Use(Mill);
  Build({1, 2, 1}, {1, 2, 3});
  Press(F3);
  Press(F3);
  Type("1");
  {
    Answerer answers({true});
    Type("3");
    EXPECT_EQ(answers.Prompts(), 1);
  }
  EXPECT_EQ(Doc().events.Count(), 0);
  EXPECT_EQ(Row(), SelectModeRow);
}

// At 640 x 480 every event name reads whole in the grid's name cell, the longest among them (RECT
// POCKET, IRREG PROFILE, CIRC POCKET), and no value cell beside it is cut.
TEST_F(EditScreensTest, TheGridReadsEveryEventNameAndValueWholeAt640By480) {
  Use(Mill);
  CToolRecord& tool = GetSysStat().GetToolTable().GetTool(1);
  tool.SetNumber(1);
  tool.SetDiameter(12.5);
  tool.SetType(1);
  std::vector<int> types;
  for (int type = TypeNumber(kFirstEventKind); type <= TypeNumber(kLastEventKind); ++type) {
    CEvent* event = NewEventOfType(type);
    if (event == nullptr) continue;
    if (event->GetNameTextId() != 0) types.push_back(type);
    CEvent::DeleteIfValid(event);
  }
  Build(types, std::vector<int>(types.size(), 1));
  Press(F3);
  Press(F5);
  ASSERT_EQ(Row(), GridRow);
  CSpreadSheet& grid = GetMainWindow().Sheet3;
  ASSERT_EQ(grid.GetRowCount(), static_cast<int>(types.size()) + 1);
  for (int r = 0; r < grid.GetRowCount(); ++r)
    for (int c = 0; c < 8; ++c)
      EXPECT_TRUE(qen::test::CellTextReadsWhole(grid.GetCell(r, c)))
          << "cell " << r << "," << c << " '" << Cell(r, c) << "' is " << qen::test::CellTextWidth(grid.GetCell(r, c))
          << " wide, drawn 5 in, in " << grid.GetCell(r, c)->GetWidth();
  int right = 0;
  for (int c = 0; c < 8; ++c) right += grid.GetColumnWidth(c);
  EXPECT_LE(right, grid.GetWidth()) << "the last column stands inside the grid";
}

TEST_F(EditScreensTest, TheGridShowsEveryEventAndChangesValuesInPlace) {
  Use(Mill);
  const std::vector<int> types(14, 2);
  Build(types, {5, 3, 5, 2, 5, 3, 1, 1, 1, 1, 1, 1, 1, 4});
  Press(F3);
  Press(F5);
  ASSERT_EQ(Row(), GridRow);
  CSpreadSheet& grid = GetMainWindow().Sheet3;
  ASSERT_EQ(grid.GetRowCount(), 15);
  EXPECT_EQ(Cell(0, 0), Text(356));
  EXPECT_EQ(Cell(0, 2), Text(349));
  EXPECT_EQ(Cell(1, 0), "1");
  EXPECT_EQ(Cell(1, 2), "5");
  EXPECT_EQ(Cell(14, 0), "14");
  for (int c = 0; c < 8; ++c) EXPECT_TRUE(Fits(0, c)) << "title " << c << " '" << Cell(0, c) << "'";
  for (int r = 1; r <= 14; ++r)
    for (int c = 0; c < 8; ++c) EXPECT_TRUE(Fits(r, c)) << "cell " << r << "," << c << " '" << Cell(r, c) << "'";
  EXPECT_TRUE(grid.IsScrolled()) << "14 events scroll";

  // Down one row, a new tool typed in: the program's event has it.
  Tap(F3);
  EXPECT_EQ(Edit_SearchEdit.SelectedRow(), 2);
  EXPECT_EQ(Value(), "3") << "the selected value stands in the input line";
  Type("7");
  EXPECT_EQ(ToolOf(2), "7");
  EXPECT_EQ(Cell(2, 2), "7");

  // Sorted by the tool column: numbers follow the tools, equal tools keep event order.
  Press(F7);
  ASSERT_EQ(Row(), 120);
  Press(F3);
  ASSERT_EQ(Row(), GridRow);
  std::vector<std::string> numbers;
  for (int r = 1; r <= 14; ++r) numbers.push_back(Cell(r, 0));
  EXPECT_EQ(numbers, (std::vector<std::string>{"7", "8", "9", "10", "11", "12", "13", "4", "6", "14", "1", "3",
                                               "5", "2"}));

  // Change all: from the first tool-1 row, every tool-1 row takes tool 9.
  for (int guard = 0; guard < 20 && Edit_SearchEdit.SelectedRow() > 1; ++guard) Tap(F4);
  ASSERT_EQ(Edit_SearchEdit.SelectedRow(), 1);
  Press(F8);
  ASSERT_EQ(Row(), 121);
  Type("9");
  ASSERT_EQ(Row(), GridRow);
  for (int n = 7; n <= 13; ++n) EXPECT_EQ(ToolOf(n), "9") << "event " << n;
  EXPECT_EQ(ToolOf(4), "2");
  EXPECT_EQ(ToolOf(14), "4");

  // Leaving and coming back selects the same event.
  const std::string event = Cell(Edit_SearchEdit.SelectedRow(), 0);
  Press(322);
  ASSERT_EQ(Row(), EditRow);
  Press(F5);
  ASSERT_EQ(Row(), GridRow);
  EXPECT_EQ(Cell(Edit_SearchEdit.SelectedRow(), 0), event);
}

TEST_F(EditScreensTest, TheEditMenuRefusesAnEmptyProgram) {
  Use(Mill);
  {
    Answerer answers({});
    Press(F3);
  }
  EXPECT_NE(Label(2), Text(641)) << "the menu offers nothing to do on an empty program";
  EXPECT_EQ(Doc().events.Count(), 0);
}

}  // namespace
