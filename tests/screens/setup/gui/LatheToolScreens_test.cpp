// The lathe's tool setup and tool table driven through the lathe's screen graph on the emulated board:
// each type's values and offsets against worked numbers, the table's corrections, the tools of the
// program in red, erasing, and a table saved and read back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/Slave.h"
#include "board/SysStat.h"
#include "drawing/OpenGLWindow.h"
#include "events/Event.h"
#include "events/EventFactory.h"
#include "events/EventField.h"
#include "events/ProgramDoc.h"
#include "events/lathe/LatheCycleEvent.h"
#include "framework/TString.h"
#include "screens/setup/LatheToolPictures.h"
#include "screens/setup/LatheToolSetupScreens.h"
#include "screens/setup/LatheToolTableFile.h"
#include "screens/setup/LatheToolTableScreen.h"
#include "screens/setup/LatheToolValues.h"
#include "shell/ScreenGraph.h"
#include "tests/screens/progio/gui/Answerer.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/ScreenGraphDriver.h"
#include "tests/support/SoftkeyLabels.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WidgetTest.h"
#include "widgets/FlashingMessages.h"
#include "widgets/MainWindow.h"

namespace {

using namespace qen::test::control;

using qen::test::WidgetTest;

// Drives the lathe's tool number, tool values and tool table screens with key presses, then checks
// what reached the tool table, the sheets, the prompt and captured pictures. From the setup menu
// F1 leads through the tool number and type to the values, while F4 opens the table. The tests
// share global state: the tool table, the current program, the emulated board and the screen
// graph. Because of that, the fixture resets tools and program before and after each test, and a
// board position has to be set before the touch-off value that uses it is typed.
constexpr int ToolNumberRow = 134, ToolValuesRow = 139, TableRow = 141;

class LatheToolScreenTest : public WidgetTest {
 protected:
  void SetUp() override { Fresh(); }
  // The current screen is left before the tool table is cleared, so no screen is still open on the
  // records while they are wiped.
  void TearDown() override {
    MainScreenTable.LeaveCurrent();
    Fresh();
    WidgetTest::TearDown();
  }

  // Puts the shared tool table, units, tool mode, current tool and program back to a known start.
  // Tests with several cases also call it between cases. The table screen's key release hook is
  // replaced by one that returns 0 at once, so simulated keys need no real key to come up.
  static void Fresh() {
    SysStat& status = GetSysStat();
    status.GetToolTable().ClearAll();
    status.SetMetric();
    status.SetToolMode(0);
    status.SetTool(1);
    CurrentProgramDoc().Reset("0");
    Setup_LatheToolTable.KeyReleaseWait = [](int) { return 0; };
  }

  static void Press(int key) { qen::test::PressOnGraph(key); }
  // Digits have the same code as characters and as virtual keys, but the point and the minus do
  // not: as plain characters, 46 and 45 would arrive as Delete and Insert, so they are sent as 190
  // and 189. An empty text sends ENTER alone, which the table test uses to keep a value.
  static void Type(const std::string& text) {
    for (char c : text) Press(c == '.' ? 190 : c == '-' ? 189 : c);
    Press(Enter);
  }
  // Starts from the mode menu of a freshly built lathe graph, so it can be called again within one
  // test. The assertion inside ends just this helper when it fails; the calling test goes on.
  static void OpenSetup() {
    qen::test::UseModelGraph(Lathe, SelectModeRow);
    Press(F4);
    ASSERT_EQ(MainScreenTable.GetCurrent(), SetupRow);
  }
  // Where the board says the tool is: X and Z in millimetres (Z in the board's second channel).
  static void SetBoardPosition(double x, double z) {
    // Millimetres are rounded to the nearest whole count, since a plain cast would cut towards
    // zero and could lose a count. The counts become visible to the screens through the poll at
    // the end, which is why the flags for new values are set before it.
    SlaveSharedBlock* block = GetSlave().GetSharedBlock();
    block->XAbs = static_cast<LONG>(std::lround(x * CountsPerMm));
    block->YAbs = static_cast<LONG>(std::lround(z * CountsPerMm));
    block->XAbsNew = block->YAbsNew = block->ZAbsNew = 1;
    CSlaveStatus status;
    GetSlave().PollStatus(status);
  }
  static void CachedXZ(double& x, double& z) {
    double unused = 0, offset = 0;
    GetSlave().GetCachedPosition(x, z, unused, offset);
  }
  static std::string Cell(int row, int column) {
    TString text;
    GetMainWindow().Sheet1.GetCellText(row, column, text);
    // A cell without text may hand back a null pointer, from which a std::string must not be
    // built, so it reads as an empty string.
    return text.GetText() ? text.GetText() : "";
  }
  static std::string Prompt() { return qen::test::Narrow(GetMainWindow().InputLine.GetPromptWidget().GetTextW()); }
  static std::string Value() { return qen::test::Narrow(GetMainWindow().InputLine.GetValueField().GetTextW()); }
  // Returns the live record, not a snapshot. A test that needs the values after the table is
  // cleared has to copy them first.
  static CToolRecord& Tool(int n) { return GetSysStat().GetToolTable().GetRecord(n); }
  // Writes the record straight into the table without going through the screens, so no touch-off
  // or width rule is applied. Offsets and corrections keep what they had, which is why it is used
  // after a reset.
  static void Define(int n, int type, double radius, double width = 0.0) {
    CToolRecord& tool = Tool(n);
    tool.SetNumber(n);
    tool.SetType(type);
    tool.SetRadius(radius);
    tool.SetWidth(width);
  }
};

// Takes tool 4 through number, type and values for five types. For the outside turning tool at X
// 20, typing 50 gives 25 - 20 = 5, and Z 0 at -3 gives 3; the radius 0.4 typed afterwards moves
// both offsets by 0.4, to 5.4 and 3.4. The boring bar's X moves the other way: 15 - 10 = 5 becomes
// 4.2 with radius 0.8.
TEST_F(LatheToolScreenTest, EachToolTypeAsksForItsValuesAndTakesItsOffsets) {
  struct Entry {
    double x, z;  // where the board stands
    std::string typed;
  };
  // Prompts holds text numbers in the order of the value rows, and entries must have one item for
  // each prompt, because the loop below uses the same index for both. The expected corrections are
  // in stored form: a typed X correction of 0.2 is expected as -0.1 and a typed Z correction of
  // 0.5 as -0.5.
  struct Case {
    const char* name;
    int type;
    std::vector<int> prompts;
    std::vector<Entry> entries;
    double xOffset, zOffset, xMod, zMod, radius, width, xAbs, zAbs;
  };
  // X touch-off: Xo = nx + d/2 - x (drills: d/2 - x - nx); Z touch-off: Zo = z' - z + nz. A new radius
  // moves the offsets by the change of the nose offsets.
  const Case cases[] = {
      {"outside turning, nose offsets +r +r", 1, {436, 438, 212, 758, 119},
       {{20, -3, "50"}, {20, -3, "0"}, {20, -3, "0.4"}, {20, -3, "0.2"}, {20, -3, "0.5"}},
       5.4, 3.4, -0.1, -0.5, 0.4, 0.8, 50, 0},
      {"boring bar, nose offsets -r +r", 3, {436, 438, 212, 758, 119},
       {{10, 2, "30"}, {10, 2, "1"}, {10, 2, "0.8"}, {10, 2, "0"}, {10, 2, "0"}},
       5 - 0.8, -1 + 0.8, 0, 0, 0.8, 1.6, 30, 1},
      {"drill takes a diameter", 5, {436, 438, 117, 758, 119},
       {{20, -3, "0"}, {20, -3, "5"}, {20, -3, "10"}, {20, -3, "0"}, {20, -3, "0"}},
       -15, 8, 0, 0, 5, 0, 0, 5},
      {"thread tool has no radius", 7, {436, 438, 758, 119},
       {{12, 4, "24"}, {12, 4, "4"}, {12, 4, "0.1"}, {12, 4, "-0.3"}},
       0, 0, -0.05, 0.3, 0, 0, 24, 4},
      {"grooving tool's width is at least twice its radius", 10, {436, 438, 212, 1272, 758, 119},
       {{20, -3, "50"}, {20, -3, "0"}, {20, -3, "0.4"}, {20, -3, "0.5"}, {20, -3, "0"}, {20, -3, "0"}},
       5.4, 3.4, 0, 0, 0.4, 0.8, 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this reset tool 4 would still be defined from the case before, and its number would
    // lead to the keep or redefine question instead of the type list.
    Fresh();
    OpenSetup();
    Press(F1);
    ASSERT_EQ(MainScreenTable.GetCurrent(), ToolNumberRow);
    EXPECT_EQ(Prompt(), Text(116) + ":");
    Type("4");
    EXPECT_EQ(Setup_LatheTools_Toolnum.GetState(), Setup_LatheTools_ToolnumScreen::eType);
    // The type list shows type n in row n, so the type number serves as the row as well as the
    // text to type.
    EXPECT_EQ(Cell(c.type, 2), Text(LatheToolTypeText(c.type)));
    Type(std::to_string(c.type));
    ASSERT_EQ(MainScreenTable.GetCurrent(), ToolValuesRow);
    EXPECT_EQ(GetSysStat().GetTool(), 4);
    TString title;
    GetMainWindow().Sheet2.GetCellText(0, 0, title);
    EXPECT_EQ(std::string(title.GetText()), Text(LatheToolTypeText(c.type)));
    ASSERT_EQ(Setup_LatheProgTools.GetItemCount(), static_cast<int>(c.prompts.size()));
    for (size_t i = 0; i < c.prompts.size(); ++i) EXPECT_EQ(Cell(static_cast<int>(i), 0), Text(c.prompts[i])) << i;
    EXPECT_EQ(Labels(), LabelsOf({61, 61, 68, 69, 61, 61, 61, 11}));
    double x0 = 0, z0 = 0;
    for (size_t i = 0; i < c.entries.size(); ++i) {
      // The touch-off is worked out from where the board stands when the value is entered, so the
      // position has to be in place before the typing.
      SetBoardPosition(c.entries[i].x, c.entries[i].z);
      CachedXZ(x0, z0);
      ASSERT_EQ(Setup_LatheProgTools.GetCursor(), static_cast<int>(i));
      EXPECT_EQ(Prompt(), Text(c.prompts[i]) + ":");
      Type(c.entries[i].typed);
    }
    // After the last value the next tool is asked for.
    EXPECT_EQ(MainScreenTable.GetCurrent(), ToolNumberRow);
    const CToolRecord& tool = Tool(4);
    EXPECT_EQ(tool.GetNumber(), 4);
    EXPECT_EQ(tool.GetType(), c.type);
    // Offsets get a wider tolerance than the typed values because they are worked out from a
    // position that went through whole board counts.
    EXPECT_NEAR(tool.GetXOffset(), c.xOffset, 1e-6);
    EXPECT_NEAR(tool.GetZOffset(), c.zOffset, 1e-6);
    EXPECT_NEAR(tool.GetXMod(), c.xMod, 1e-9);
    EXPECT_NEAR(tool.GetZMod(), c.zMod, 1e-9);
    EXPECT_NEAR(tool.GetRadius(), c.radius, 1e-9);
    // For the grooving tool the radius 0.4 already raises the width to 0.8, and the 0.5 typed next
    // is below twice the radius, so 0.8 is expected to remain.
    EXPECT_NEAR(tool.GetWidth(), c.width, 1e-9);
    EXPECT_NEAR(tool.GetXAbs(), c.xAbs, 1e-9);
    EXPECT_NEAR(tool.GetZAbs(), c.zAbs, 1e-9);
    Press(F8);
    EXPECT_EQ(MainScreenTable.GetCurrent(), SetupRow);
    Press(Esc);
  }
}

// A number that already has a type leads to a choice: F2 keeps the tool and opens its values, F1
// clears it and asks for a type. The type is then checked at its upper edge, with 14 refused and
// 13 taken.
TEST_F(LatheToolScreenTest, KnownToolIsKeptOrRedefinedAndWrongTypesAreRefused) {
  Define(2, 3, 0.4);
  Tool(2).SetXAbs(31.0);
  OpenSetup();
  Press(F1);
  // Tool 0 is not a tool: the number is asked for again.
  Type("0");
  // The state shows that the screen still waits for a number and has not moved on to the type
  // list.
  EXPECT_EQ(Setup_LatheTools_Toolnum.GetState(), Setup_LatheTools_ToolnumScreen::eToolNumber);
  Type("2");
  EXPECT_EQ(Setup_LatheTools_Toolnum.GetState(), Setup_LatheTools_ToolnumScreen::eKeepOrRedefine);
  EXPECT_EQ(Labels(), LabelsOf({757, 142, 61, 61, 61, 61, 61, 61}));
  Press(F1 + 1);
  ASSERT_EQ(MainScreenTable.GetCurrent(), ToolValuesRow);
  // The first value row is the X touch-off, so the kept tool offers the 31 stored as its X
  // position above.
  EXPECT_EQ(Value(), "31.000") << "the kept tool offers its values";
  EXPECT_DOUBLE_EQ(Tool(2).GetRadius(), 0.4);
  // F3 passes over values; after the last one the next tool is asked for.
  for (int i = 0; i < 5; ++i) Press(F3);
  ASSERT_EQ(MainScreenTable.GetCurrent(), ToolNumberRow);
  Type("2");
  Press(F1);
  // The record is already empty here, before a new type is typed. Leaving the screen at this point
  // would therefore not bring the old tool back.
  EXPECT_EQ(Tool(2).GetType(), 0) << "redefining clears the tool";
  EXPECT_DOUBLE_EQ(Tool(2).GetRadius(), 0.0);
  Type("14");
  // A refused type leaves the screen where it was with a message up, and the next number typed is
  // taken as a new try at the type.
  EXPECT_EQ(MainScreenTable.GetCurrent(), ToolNumberRow);
  EXPECT_TRUE(GetMainWindow().Popup.IsVisible());
  EXPECT_EQ(qen::test::Narrow(GetMainWindow().Popup.GetLastText()), Text(4464));
  Type("13");
  EXPECT_EQ(MainScreenTable.GetCurrent(), ToolValuesRow);
  EXPECT_EQ(Tool(2).GetType(), 13);
}

TEST_F(LatheToolScreenTest, IndexerTurnsTheTurretToTheToolUnlessItsDoorIsOpen) {
  // The tool mode is set before the screen opens because the message is expected on entry, ahead
  // of any number. Entering 6 must both make tool 6 the current one and take the message away.
  GetSysStat().SetToolMode(2);
  OpenSetup();
  Press(F1);
  EXPECT_EQ(qen::test::Narrow(GetMainWindow().Popup.GetLastText()), Text(1081));
  Type("6");
  EXPECT_EQ(GetSysStat().GetTool(), 6);
  EXPECT_FALSE(GetMainWindow().Popup.IsVisible());
}

TEST_F(LatheToolScreenTest, TableCursorStaysOnTheValuesItMayChange) {
  // Columns 2 to 5 hold the radius, the X correction, the Z correction and the width. As an
  // example, 40, 40, 39, 38 goes from row 1, column 2 to row 3, then to column 3, then up to row
  // 2, column 3. No tools are defined here, so the cursor also moves over rows of empty tools.
  struct Case {
    const char* name;
    std::vector<int> keys;  // F1 down, F2 up, F3 left, F4 right, 37-40 the arrows
    int row, column;
  };
  const Case cases[] = {
      {"on entry tool 1's radius", {}, 1, 2},
      {"right to the width", {F4, F4, F4}, 1, 5},
      {"right from the width wraps to the next radius", {F4, F4, F4, F4}, 2, 2},
      {"left from the radius of tool 1 stays", {F3}, 1, 2},
      {"left from a radius goes to the width above", {40, 37}, 1, 5},
      {"the arrows move as the soft keys", {40, 40, 39, 38}, 2, 3},
  };
  for (const Case& c : cases) {
    OpenSetup();
    Press(F4);
    ASSERT_EQ(MainScreenTable.GetCurrent(), TableRow) << c.name;
    for (int key : c.keys) Press(key);
    EXPECT_EQ(Setup_LatheToolTable.GetCursorRow(), c.row) << c.name;
    EXPECT_EQ(Setup_LatheToolTable.GetCursorColumn(), c.column) << c.name;
    Press(F8);
    EXPECT_EQ(MainScreenTable.GetCurrent(), SetupRow) << c.name;
    // Leaving the setup menu and opening it again makes each case start from the table's entry
    // position instead of where the last case left the cursor.
    Press(Esc);
  }
  // Tool 99's width stays.
  OpenSetup();
  Press(F4);
  // 98 steps down lead from tool 1 to tool 99. Of the four steps right, three reach the width in
  // column 5 and the fourth has no next row to wrap to, so the cursor stays. The last visible row
  // shows that the view scrolled along.
  for (int i = 0; i < 98; ++i) Press(F1);
  for (int i = 0; i < 4; ++i) Press(F4);
  EXPECT_EQ(Setup_LatheToolTable.GetCursorRow(), 99);
  EXPECT_EQ(Setup_LatheToolTable.GetCursorColumn(), 5);
  EXPECT_EQ(Setup_LatheToolTable.GetView().GetLastVisible(), 99);
}

TEST_F(LatheToolScreenTest, TableCorrectionsAreStoredAsTheToolNeedsThem) {
  struct Case {
    const char* name;
    int type;
    int column;
    std::string typed;  // "" for ENTER alone
    double radius, xMod, zMod, width;
    std::string cell;
  };
  // Every tool starts with radius 0.4, width 2, X mod -0.1 and Z mod -0.5.
  const Case cases[] = {
      {"a Z mod is stored negated", 1, 4, "0.5", 0.4, -0.1, -0.5, 2.0, "0.500"},
      {"an X mod is stored as minus half", 1, 3, "0.2", 0.4, -0.1, -0.5, 2.0, "0.200"},
      {"ENTER alone keeps the radius", 1, 2, "", 0.4, -0.1, -0.5, 2.0, "0.400"},
      {"a radius above half the width widens it", 10, 2, "1.5", 1.5, -0.1, -0.5, 3.0, "1.500"},
      {"a width below twice the radius is raised", 13, 5, "0.3", 0.4, -0.1, -0.5, 0.8, "0.800"},
      {"a value out of range changes nothing", 1, 4, "10000", 0.4, -0.1, -0.5, 2.0, "0.500"},
      {"a drill's radius cell takes its diameter", 5, 2, "8", 4.0, -0.1, -0.5, 2.0, "4.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Define(3, c.type, 0.4, 2.0);
    Tool(3).SetXMod(-0.1);
    Tool(3).SetZMod(-0.5);
    OpenSetup();
    Press(F4);
    Press(F1);
    Press(F1);
    // The cursor enters the table at column 2, so the column number less two is the count of steps
    // to the right.
    for (int i = 2; i < c.column; ++i) Press(F4);
    ASSERT_EQ(Setup_LatheToolTable.GetCursorRow(), 3);
    ASSERT_EQ(Setup_LatheToolTable.GetCursorColumn(), c.column);
    if (c.type == 5) {
      EXPECT_EQ(Prompt(), Text(116) + "3 " + Text(117) + ":");
    }
    Type(c.typed);
    EXPECT_NEAR(Tool(3).GetRadius(), c.radius, 1e-9);
    EXPECT_NEAR(Tool(3).GetXMod(), c.xMod, 1e-9);
    EXPECT_NEAR(Tool(3).GetZMod(), c.zMod, 1e-9);
    EXPECT_NEAR(Tool(3).GetWidth(), c.width, 1e-9);
    // The cell is compared as text because it shows the value after any raising, halving or
    // refusal: a typed width of 0.3 reads 0.800, and after a refused 10000 the old 0.500 is still
    // there.
    EXPECT_EQ(Cell(3, c.column), c.cell);
    EXPECT_EQ(Tool(3).GetType(), c.type) << "the type is not changed";
    Press(Esc);
  }
}

// The program uses tool 2 alone, so the number of tool 2 must be red and that of tool 1 must not.
// The event is added before the table is opened, since the colours are checked straight after
// entry.
TEST_F(LatheToolScreenTest, TableShowsTypesAndToolsOfTheProgramAndErases) {
  Define(1, 1, 0.4);
  Define(2, 7, 0.0);
  Define(3, 11, 0.2, 3.0);
  CEvent* turn = NewEventOfType(4);
  ASSERT_NE(turn, nullptr);
  EventFieldTable fields;
  turn->GetFieldTable(fields);
  ASSERT_TRUE(fields.slots[FieldSlot::eTool]->SetText("2"));
  // The field is marked as entered, as it would be after an operator's typing, before the event as
  // a whole is declared complete.
  fields.slots[FieldSlot::eTool]->SetState(CEventField::eEntered);
  turn->SetOk();
  CurrentProgramDoc().events.Append(*turn);
  CEvent::DeleteIfValid(turn);
  OpenSetup();
  Press(F4);
  CSpreadSheet& sheet = GetMainWindow().Sheet1;
  EXPECT_EQ(Cell(1, 1), Text(791));
  EXPECT_EQ(Cell(2, 1), Text(755));
  EXPECT_EQ(Cell(2, 2), "-") << "a thread tool has no radius";
  EXPECT_EQ(Cell(3, 5), "3.000");
  EXPECT_EQ(Cell(1, 5), "-");
  EXPECT_EQ(Cell(4, 1), Text(151));
  // A COLORREF keeps red in its lowest byte, so 0x0000FF is red and not blue.
  EXPECT_EQ(sheet.GetCell(2, 0)->GetTextColor(), COLORREF(0x0000FF));
  EXPECT_NE(sheet.GetCell(1, 0)->GetTextColor(), COLORREF(0x0000FF));
  EXPECT_EQ(Labels(), LabelsOf({131, 132, 133, 134, 61, 88, 61, 11}));
  {
    // The answerer has to exist before F6 is pressed, because the question waits for its answer
    // inside that key press. The braces end its life before the next answerer is made.
    qen::test::Answerer no({false});
    Press(F6);
  }
  EXPECT_EQ(Tool(3).GetType(), 11);
  {
    qen::test::Answerer yes({true});
    Press(F6);
  }
  // No cursor key was pressed since the table opened, so erasing is expected to reach tool 3
  // without its row being chosen first.
  EXPECT_EQ(Tool(3).GetType(), 0);
  EXPECT_EQ(Cell(3, 1), Text(151));
  EXPECT_EQ(MainScreenTable.GetCurrent(), TableRow);
  EXPECT_EQ(Labels(), LabelsOf({131, 132, 133, 134, 61, 88, 61, 11}));
}

// The three cycles stand in one program, so they use different tools, 4 to 9, and each row's
// colour can be traced to one case. The finish cut of 0.00001 would read 0.000 at three decimals,
// yet it must count as a cut and turn tool 9 red.
TEST_F(LatheToolScreenTest, FinishToolsOfTheProgramAreRedUnlessNoFinishIsCut) {
  struct Case {
    const char* name;
    int tool;
    const char* finishCut;
    int finishTool;
    bool finishToolRed;
  };
  const Case cases[] = {
      {"a finish cut brings in its finish tool", 4, "0.2", 5, true},
      {"no finish cut: the finish tool never comes in", 6, "0", 7, false},
      {"a finish cut just above nothing still counts", 8, "0.00001", 9, true},
  };
  OpenSetup();
  for (const Case& c : cases) {
    // The cast gives access to the cycle's fields by name. It yields null both for another kind of
    // event and for no event at all, so the one check below covers both.
    auto* cycle = dynamic_cast<CLatheCycleEvent*>(NewEventOfType(28));
    ASSERT_NE(cycle, nullptr);
    for (auto [field, text] : {std::pair<CEventField*, std::string>{&cycle->TOOL, std::to_string(c.tool)},
                               {&cycle->FINCUT, c.finishCut},
                               {&cycle->FINTOOL, std::to_string(c.finishTool)}}) {
      ASSERT_TRUE(field->SetText(text.c_str())) << c.name;
      field->SetState(CEventField::eEntered);
    }
    cycle->SetOk();
    CurrentProgramDoc().events.Append(*cycle);
    CEvent::DeleteIfValid(cycle);
  }
  // The table is opened after the cycles were added, so that its colours are worked out from the
  // finished program.
  Press(F4);
  ASSERT_EQ(MainScreenTable.GetCurrent(), TableRow);
  CSpreadSheet& sheet = GetMainWindow().Sheet1;
  for (const Case& c : cases) {
    EXPECT_EQ(sheet.GetCell(c.tool, 0)->GetTextColor(), COLORREF(0x0000FF)) << c.name;
    // Both sides are truth values, so this also fails when tool 7, whose cycle has no finish cut,
    // is shown in red.
    EXPECT_EQ(sheet.GetCell(c.finishTool, 0)->GetTextColor() == COLORREF(0x0000FF), c.finishToolRed) << c.name;
  }
}

// Sets up a turning tool and a tool of type 13, saves them from the setup menu with F6, empties
// the table and reads the file back. After the last value of tool 1 the screen asks for a tool
// number again, so the entries for tool 2 follow without another key.
TEST_F(LatheToolScreenTest, ToolsSetUpAreSavedAndReadBackWhole) {
  OpenSetup();
  Press(F1);
  Type("1");
  Type("1");
  SetBoardPosition(20, -3);
  for (const char* value : {"50", "0", "0.4", "0.2", "0.5"}) Type(value);
  Type("2");
  Type("13");
  SetBoardPosition(24, 1);
  for (const char* value : {"52", "2", "0.2", "3", "0", "0.1"}) Type(value);
  Press(F8);
  ASSERT_EQ(MainScreenTable.GetCurrent(), SetupRow);
  // These are copies on purpose: references would point at the records that are cleared below, and
  // the comparison would then test the table against itself.
  const CToolRecord one = Tool(1);
  const CToolRecord two = Tool(2);
  Press(F6);
  // Emptying the table first makes sure that the values compared below come from the file and not
  // from memory.
  GetSysStat().GetToolTable().ClearAll();
  LoadLatheToolTable();
  for (const auto& [saved, n] : {std::pair{one, 1}, std::pair{two, 2}}) {
    const CToolRecord& read = Tool(n);
    EXPECT_EQ(read.GetType(), saved.GetType()) << n;
    EXPECT_NEAR(read.GetRadius(), saved.GetRadius(), 1e-6) << n;
    // Only grooving and cut-off tools keep a width.
    if (LatheTypeHasWidth(saved.GetType())) {
      EXPECT_NEAR(read.GetWidth(), saved.GetWidth(), 1e-6) << n;
    }
    EXPECT_NEAR(read.GetXMod(), saved.GetXMod(), 1e-6) << n;
    EXPECT_NEAR(read.GetZMod(), saved.GetZMod(), 1e-6) << n;
    EXPECT_NEAR(read.GetXAbs(), saved.GetXAbs(), 1e-6) << n;
    // Offsets come back relative to tool 1's.
    EXPECT_NEAR(read.GetXOffset(), saved.GetXOffset() - one.GetXOffset(), 1e-6) << n;
    // Tool 1 itself therefore comes back with offsets of 0, as its own offset is subtracted from
    // it.
    EXPECT_NEAR(read.GetZOffset(), saved.GetZOffset() - one.GetZOffset(), 1e-6) << n;
  }
  // The file is removed so that a later test does not find the tools saved here.
  std::remove(kLatheToolTableFile);
}

// The 13 pictures side by side in one window, kept as one picture for a person to look at: each
// shows its blue insert and queues the labels of its values.
TEST_F(LatheToolScreenTest, ThirteenToolPicturesOnOneSheet) {
  // The paint callback captures nothing and gets just its window, so it looks up the type here.
  // The map is static to be reachable from it.
  static std::map<COpenGLWindow*, int> types;
  CMainWindow& main = GetMainWindow();
  qen::test::UseModelGraph(Lathe, SelectModeRow);
  main.InfoWindow.ShowWidget();
  int width = 0, height = 0;
  GetInfoWindowSize(width, height);
  // The sheet is a grid of five columns and three rows. Type 7, for example, has column 6 % 5 = 1
  // and row 6 / 5 = 1, the second place in the second row.
  const int cellWidth = (width - 10) / 5, cellHeight = (height - 10) / 3;
  std::vector<std::unique_ptr<COpenGLWindow>> windows;
  for (int type = 1; type <= 13; ++type) {
    auto window = std::make_unique<COpenGLWindow>();
    window->SetParentWin(&main.InfoWindow);
    window->AddStyle(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    window->SetPos(2 + ((type - 1) % 5) * cellWidth, 2 + ((type - 1) / 5) * cellHeight);
    window->SetSize(cellWidth - 2, cellHeight - 2);
    window->Show();
    window->ResizeToClient();
    window->SetFont("MS Sans Serif", 11, 600, 0);
    // The type must be in the map before the window is first painted, since looking up an unknown
    // window would add it with type 0.
    types[window.get()] = type;
    window->SetPaintCallback([](COpenGLWindow* w) { DrawLatheToolPicture(*w, types[w]); });
    window->Draw();
    windows.push_back(std::move(window));
  }
  qen::test::PumpPending();
  // The windows are painted once more after the waiting messages were handled, so that the capture
  // is taken from finished pictures.
  for (auto& window : windows) window->Draw();
  const qen::test::Screenshot sheet = qen::test::CaptureWindow(main.InfoWindow.GetHwnd());
  sheet.SavePng(qen::test::PicturePath("LatheToolPictures.png"));
  for (int type = 1; type <= 13; ++type) {
    COpenGLWindow& window = *windows[static_cast<size_t>(type - 1)];
    // This repeats the placing used when the windows were made. If one of the two changes, the
    // other must follow, or the blue is counted in a neighbour's picture.
    const int left = 2 + ((type - 1) % 5) * cellWidth, top = 2 + ((type - 1) / 5) * cellHeight;
    const RECT area{left, top, left + cellWidth - 2, top + cellHeight - 2};
    EXPECT_GT(sheet.Count(area, RGB(0, 0, 255), 40), 20) << "type " << type << " shows its insert";
    // The queued labels are records of their positions and texts.
    const TString& queued = window.GetLabels();
    // The text is built with its length because the records may contain zero bytes, and a plain C
    // string would end at the first of them.
    const std::string labels = queued.GetLength() > 0 ? std::string(queued.GetText(), static_cast<size_t>(queued.GetLength())) : "";
    EXPECT_NE(labels.find(Text(644) + " X"), std::string::npos) << "type " << type << ": " << labels;
    // This leaves types 1 to 4, 9, 10, 11 and 13 with a radius label. The drill, type 5, is among
    // those without one, as it is asked for a diameter.
    const bool radius = type != 5 && type != 12 && (type < 6 || type > 8);
    EXPECT_EQ(labels.find(Text(212)) != std::string::npos, radius) << "type " << type << ": " << labels;
    EXPECT_EQ(labels.find(Text(1272)) != std::string::npos, type == 10 || type == 11 || type == 13) << type;
  }
  // The windows go before the map, so that no window can be painted after its type has been
  // removed.
  windows.clear();
  types.clear();
}

}  // namespace

namespace {

// Header text and each row's number and type, as the information window shows them: dark pixels of the
// header row and of the first two columns.
int LabelInk(const qen::test::Screenshot& info, CSpreadSheet& sheet) {
  // The sheet's own coordinates are used as positions in the captured information window. The
  // header and the first two columns overlap at the top left, so black there is counted twice;
  // that does no harm, because the count is compared with another one made in the same way.
  const int labels = sheet.GetColumnWidth(0) + sheet.GetColumnWidth(1);
  const RECT header{sheet.GetX(), sheet.GetY(), sheet.GetX() + sheet.GetWidth(), sheet.GetY() + sheet.GetRowHeight(0)};
  const RECT rows{sheet.GetX(), sheet.GetY(), sheet.GetX() + labels, sheet.GetY() + sheet.GetHeight()};
  return info.Count(header, 0x000000, 60) + info.Count(rows, 0x000000, 60) + info.Count(rows, 0xBF0000, 60);
}

TEST_F(LatheToolScreenTest, NoGearWarningLeavesTheTableHeaderAndRowLabelsReadable) {
  Define(1, 1, 0.4);
  OpenSetup();
  Press(F4);
  CMainWindow& main = GetMainWindow();
  qen::test::PumpPending();
  // The picture without the warning is the measure for the one with it, so waiting paint messages
  // are handled before each capture.
  const qen::test::Screenshot before = qen::test::CaptureWindow(main.InfoWindow.GetHwnd());
  GetFlashingMessages().Add(979, true);
  qen::test::PumpPending();
  const qen::test::Screenshot after = qen::test::CaptureWindow(main.InfoWindow.GetHwnd());
  after.SavePng(qen::test::PicturePath("lathe-tool-table-no-gear.png"));
  GetFlashingMessages().HideAll();
  // Without this check the comparison below would also pass if the warning had never appeared. The
  // check for more than 500 label pixels likewise rules out two equally empty pictures.
  EXPECT_GT(after.Count({0, 0, after.Width(), after.Height()}, 0x0000FF, 8), 5000) << "the warning is shown";
  const int shown = LabelInk(before, main.Sheet1);
  EXPECT_GT(shown, 500) << "the header and row labels were drawn";
  EXPECT_EQ(LabelInk(after, main.Sheet1), shown) << "the warning covers the header or a row's label";
}

}  // namespace

namespace {

// The soft key whose label reads the words given, as the screen shows it; 0 when none does.
int KeyLabelled(const std::string& words) {
  for (int i = 0; i < CSoftkeyBar::kKeyCount; ++i) {
    // The function keys have consecutive codes, so the index of the label added to F1 gives the
    // key to press.
    if (qen::test::LabelNames(qen::test::Narrow(GetMainWindow().Softkeys.GetLabelText(i)), words)) return F1 + i;
  }
  return 0;
}

// Finds the key by its words, as an operator would, and expects a message naming both the tool's
// number and ENTER. Once a number is entered the message must be gone, because the type list is
// shown next.
TEST_F(LatheToolScreenTest, ToolSetupSaysWhatItAsksForBesideItsPrompt) {
  OpenSetup();
  const int toolSetup = KeyLabelled("TOOL SETUP");
  ASSERT_NE(toolSetup, 0) << "the setup menu has a TOOL SETUP key";
  Press(toolSetup);
  ASSERT_EQ(MainScreenTable.GetCurrent(), ToolNumberRow);
  CMainWindow& main = GetMainWindow();
  qen::test::PumpPending();
  qen::test::Screenshot().SavePng(qen::test::PicturePath("lathe-tool-setup-number.png"));
  const std::string told = qen::test::Narrow(main.Popup.GetLastText());
  EXPECT_TRUE(main.Popup.IsVisible() && told.find("number of the tool") != std::string::npos &&
              told.find("ENTER") != std::string::npos)
      << "shown: " << main.Popup.IsVisible() << " \"" << told << "\"";
  Press('2');
  Press(Enter);
  EXPECT_FALSE(main.Popup.IsVisible()) << "the type list is not covered";
  EXPECT_EQ(Cell(1, 2), Text(LatheToolTypeText(1)));
}

}  // namespace

namespace {

// The type's title and the labels of its values, as the information window shows them.
int TitleAndLabelInk(const qen::test::Screenshot& info) {
  // Counts black in the title sheet and in the first column of the value sheet. The column with
  // the values is left out, so this says nothing about whether the values themselves are covered.
  CMainWindow& main = GetMainWindow();
  CSpreadSheet& title = main.Sheet2;
  CSpreadSheet& items = main.Sheet1;
  const RECT titleArea{title.GetX(), title.GetY(), title.GetX() + title.GetWidth(), title.GetY() + title.GetHeight()};
  const RECT labels{items.GetX(), items.GetY(), items.GetX() + items.GetColumnWidth(0), items.GetY() + items.GetHeight()};
  return info.Count(titleArea, 0x000000, 60) + info.Count(labels, 0x000000, 60);
}

// Here the picture with the warning is taken first and the one for comparison after the warning is
// hidden, so the count of the second is what the first must match.
TEST_F(LatheToolScreenTest, NoGearWarningLeavesTheToolsTitleAndValueLabelsReadable) {
  OpenSetup();
  Press(KeyLabelled("TOOL SETUP"));
  Type("2");
  Type("1");
  ASSERT_EQ(MainScreenTable.GetCurrent(), ToolValuesRow);
  CMainWindow& main = GetMainWindow();
  GetFlashingMessages().Add(979, true);
  qen::test::PumpPending();
  const qen::test::Screenshot warned = qen::test::CaptureWindow(main.InfoWindow.GetHwnd());
  warned.SavePng(qen::test::PicturePath("lathe-tool-values-no-gear.png"));
  GetFlashingMessages().HideAll();
  // Both sheets are drawn again once the warning is hidden, so that the comparison picture holds
  // their full text even where the warning had lain over it.
  main.Sheet1.Redraw();
  main.Sheet2.Redraw();
  qen::test::PumpPending();
  const qen::test::Screenshot clear = qen::test::CaptureWindow(main.InfoWindow.GetHwnd());
  const RECT whole{0, 0, warned.Width(), warned.Height()};
  // Red as added here, or orange when the board's missing gear put it up first.
  EXPECT_GT(warned.Count(whole, 0x0000FF, 8) + warned.Count(whole, 0x0080FF, 8), 5000) << "the warning was shown";
  const int shown = TitleAndLabelInk(clear);
  EXPECT_GT(shown, 300) << "the title and labels were drawn";
  EXPECT_EQ(TitleAndLabelInk(warned), shown) << "the warning covers the title or a value's label";
}

}  // namespace
