// What a person sees of an event in the editor: its title read whole in the title cell, and every
// field on its own row under its own name, read whole, on every kind of machine. A row without a name
// leaves the operator guessing what the value is; a name cut short misleads ("END X" for an end Z).
// Choice fields also say on the input line which choices there are.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventFactory.h"
#include "events/EventField.h"
#include "events/ProgramDoc.h"
#include "framework/LanguageText.h"
#include "framework/ScreenTable.h"
#include "platform/Window.h"
#include "platform/WinUser.h"
#include "screens/editor/EventSheets.h"
#include "screens/editor/ProgEditor.h"
#include "settings/CConfig.h"
#include "shell/KeyLoop.h"
#include "shell/ScreenGraph.h"
#include "tests/support/CellText.h"
#include "tests/support/WidgetTest.h"
#include "tests/support/ScreenGraphDriver.h"
#include "widgets/MainWindow.h"
#include "widgets/SpreadSheet.h"

namespace {

using qen::test::Narrow;
using qen::test::WidgetTest;

class EventFieldRowsTest : public WidgetTest {
 protected:
  void SetUp() override {
    GetSysStat().SetMetric();
    GetProgramDoc(0).Reset("0");
    GetSysStat().SelectProgram(0);
  }
  void TearDown() override {
    ProgEditor.SetEvent(nullptr);
    MachineMode = 1;
    GetConfig().ApplyModel(1);
    WidgetTest::TearDown();
  }

  static std::string Cell(int row, int column) {
    TString text;
    GetMainWindow().Sheet2.GetCellText(row, column, text);
    return text.GetText() ? text.GetText() : "";
  }

  // The width a cell shows of its text: its window as placed on the screen, cut by the sheet's edge
  // and by the window of the cell beside it.
  static int DrawnWidth(CSpreadSheet& sheet, CSpreadSheetCell* cell, CSpreadSheetCell* beside) {
    RECT shown{}, edge{}, next{};
    if (!cell || !GetWindowRect(cell->GetHwnd(), &shown) || !GetWindowRect(sheet.GetHwnd(), &edge)) return 0;
    LONG right = std::min(shown.right, edge.right);
    if (beside && GetWindowRect(beside->GetHwnd(), &next) && next.left < right && next.right > shown.left &&
        next.left > shown.left)
      right = next.left;
    return static_cast<int>(right - shown.left);
  }

  // The editor's sheet as it shows the event's fields; what is wrong, row by row.
  static std::string ProblemsShown(const std::string& where) {
    CSpreadSheet& sheet = GetMainWindow().Sheet2;
    std::string problems;
    const std::string title = Cell(0, 1);
    if (title.empty()) problems += where + ": no title; ";
    CSpreadSheetCell* titleCell = sheet.GetCell(0, 1);
    const int drawn = DrawnWidth(sheet, titleCell, sheet.GetCell(0, 2));
    if (qen::test::CellTextWidth(titleCell) > drawn)
      problems += where + ": title '" + title + "' is " + std::to_string(qen::test::CellTextWidth(titleCell)) +
                  " wide in " + std::to_string(drawn) + "; ";
    const EditFieldList& fields = ProgEditor.Fields();
    for (int i = 0; i <= fields.lastIndex && i + 1 < sheet.GetRowCount(); ++i) {
      CEventField* field = fields.fields[i];
      if (field == nullptr) break;
      const std::string name = Cell(i + 1, 0);
      const std::string row = where + " row " + std::to_string(i + 1) + " (prompt " +
                              std::to_string(field->GetPromptTextId()) + ")";
      if (dynamic_cast<CChoiceField*>(field) != nullptr) {
        // The help shown with a choice field names every choice it takes.
        const int help = field->GetSecondTextId();
        const std::string text = help > 0 ? GetLanguageText(help) : "";
        std::string allowed;
        field->GetAllowedChars(allowed);
        for (char choice : allowed)
          if (text.find(choice) == std::string::npos)
            problems += row + " help " + std::to_string(help) + " does not name choice " + choice + "; ";
      }
      if (name.empty()) problems += row + " has no name; ";
      else if (!qen::test::CellTextFits(sheet.GetCell(i + 1, 0))) problems += row + " '" + name + "' is cut; ";
    }
    return problems;
  }

  static constexpr int kEnter = 321;
  static void Press(int key) { qen::test::PressThroughKeyLoop(key); }
  // The softkey whose label reads the text, pressed as a person finds it.
  static void PressLabelled(int textId) {
    if (const int key = SoftkeyReading(textId)) Press(key);
  }

  // The editor posts its pass-on key for the key loop; no key loop runs here.
  static void DropPostedKeys() {
    MSG msg{};
    while (PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE)) {
    }
  }

  // The event of the type, new in the editor as the insert screens hand it over.
  static bool OpenNew(int type) {
    CEvent* event = NewEventOfType(type);
    if (event == nullptr) return false;
    ShowProgramEditLayout();
    ProgEditor.SetEvent(event);
    ProgEditor.BeginEventEntry();
    ProgEditor.FillEditSheet();
    DropPostedKeys();
    return true;
  }
};

struct MachineKind {
  const char* name;
  int model;
  int mode;
};
constexpr MachineKind kMachines[] = {
    {"mill", 1, 1}, {"two-axis mill", 1, 2}, {"lathe", 3, 3}, {"two-axis lathe", 3, 4}};

TEST_F(EventFieldRowsTest, EveryFieldOfEveryEventShowsItsWholeNameAndTheTitleIsWhole) {
  std::set<std::string> problems;
  int shown = 0;
  for (const MachineKind& machine : kMachines) {
    GetConfig().ApplyModel(machine.model);
    MachineMode = machine.mode;
    for (int type = TypeNumber(kFirstEventKind); type <= TypeNumber(kLastEventKind); ++type) {
      if (!OpenNew(type)) continue;
      ++shown;
      const std::string where = std::string(machine.name) + " type " + std::to_string(type);
      problems.insert(ProblemsShown(where));
      // Each choice of each choice field shows its own set of fields (a face groove names its walls
      // in Z where a radial one names them in X).
      // Each choice in turn on the same event; the list is read again after each, as it may change.
      CEvent* event = ProgEditor.GetEvent();
      for (int i = 0;; ++i) {
        EditFieldList list;
        event->GetEditFields(list);
        if (i > list.lastIndex) break;
        if (dynamic_cast<CChoiceField*>(list.fields[i]) == nullptr) continue;
        std::string allowed;
        list.fields[i]->GetAllowedChars(allowed);
        for (char choice : allowed) {
          EditFieldList own;
          event->GetEditFields(own);
          if (i > own.lastIndex || dynamic_cast<CChoiceField*>(own.fields[i]) == nullptr) break;
          const char text[2] = {choice, 0};
          if (choice < '0' || choice > '9' || !own.fields[i]->SetText(text)) continue;
          own.fields[i]->SetState(CEventField::eEntered);
          event->OnFieldEdited(own);
          ProgEditor.BeginEventEntry();
          ProgEditor.FillEditSheet();
          DropPostedKeys();
          problems.insert(ProblemsShown(where + " with choice " + text + " in row " + std::to_string(i + 1)));
        }
      }
    }
  }
  EXPECT_GT(shown, 60);
  problems.erase("");
  std::string all;
  for (const std::string& problem : problems) all += problem;
  EXPECT_EQ(all, "");
}

// A person on a choice field sees the choice it holds and the choices there are; ENTER alone keeps it.
TEST_F(EventFieldRowsTest, EnterOnAChoiceFieldKeepsTheChoiceShown) {
  GetConfig().ApplyModel(1);
  MachineMode = 1;
  BuildScreenGraphForModel(MainScreenTable);
  ScreenRow start = MainScreenTable.GetRow(0);
  start.passOnTarget = 2;
  MainScreenTable.SetRow(0, start);
  MainScreenTable.SetCurrent(0);
  Press(135);
  PressLabelled(141);  // PROG
  PressLabelled(70);   // INSERT: the event menu of an empty program
  PressLabelled(184);  // ARC
  ASSERT_EQ(MainScreenTable.GetCurrent(), 50);
  for (int guard = 0; guard < 20 && ProgEditor.CurrentField() != nullptr &&
                      dynamic_cast<CChoiceField*>(ProgEditor.CurrentField()) == nullptr;
       ++guard) {
    Press('1');
    Press(kEnter);
  }
  CEventField* direction = ProgEditor.CurrentField();
  ASSERT_NE(dynamic_cast<CChoiceField*>(direction), nullptr);
  EXPECT_EQ(Text(direction->GetPromptTextId()), "DIRECTION");
  EXPECT_EQ(Narrow(GetMainWindow().InputLine.GetValueField().GetTextW()), Text(315)) << "the choice it holds: CW";
  const std::string help = Narrow(GetMainWindow().GetMessageText());
  EXPECT_NE(help.find(Text(316)), std::string::npos) << "the help names the other choice: " << help;
  const int row = ProgEditor.SelectedRow();
  Press(kEnter);
  EXPECT_TRUE(direction->IsEntered());
  EXPECT_EQ(direction->GetInt(), 1);
  EXPECT_EQ(Cell(row, 1), Text(315));
  EXPECT_NE(ProgEditor.SelectedRow(), row) << "ENTER took the choice and moved on";
  MainScreenTable.LeaveCurrent();
}

}  // namespace
