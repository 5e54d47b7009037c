// The thread side and the thread tool as a person reads them on the screens: the side whose word is
// EXTERNAL cuts into the outside of the bar and takes, without a warning, the tool whose type the tool
// setup's list calls OD THREAD; the INTERNAL side cuts outwards from the bore with the ID THREAD tool.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventFactory.h"
#include "events/EventField.h"
#include "events/EventMessage.h"
#include "events/ProgramDoc.h"
#include "framework/TString.h"
#include "screens/setup/LatheToolSetupScreens.h"
#include "shell/ScreenGraph.h"
#include "tests/support/CellText.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/ProgramGCode.h"
#include "tests/support/ScreenGraphDriver.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WidgetTest.h"
#include "widgets/MainWindow.h"

namespace lathe_thread_tool_kind {

using namespace qen::test::control;

constexpr int kToolSetupLabel = 630, kToolKindMessage = 9135, kThreadTool = 5, kTypeRows = 13;

class LatheThreadToolKindTest : public qen::test::WidgetTest {
 protected:
  void SetUp() override {
    GetSysStat().GetToolTable().ClearAll();
    GetSysStat().SetMetric();
    GetSysStat().SetToolMode(0);
    CurrentProgramDoc().Reset("0");
    SetEventMessageSink([this](int, int textId, int) { messages.push_back(textId); });
  }
  void TearDown() override {
    SetEventMessageSink(nullptr);
    MainScreenTable.LeaveCurrent();
    GetSysStat().GetToolTable().ClearAll();
    CurrentProgramDoc().Reset("0");
    MachineMode = 1;
    GetConfig().ApplyModel(1);
    WidgetTest::TearDown();
  }

  static void Press(int key) { qen::test::PressOnGraph(key); }
  static void Type(const std::string& text) {
    for (char c : text) Press(c);
    Press(Enter);
  }
  static std::string Cell(int row, int column) {
    TString text;
    GetMainWindow().Sheet1.GetCellText(row, column, text);
    return text.GetText() ? text.GetText() : "";
  }

  // Through TOOL SETUP: the tool's number, then the number the type list shows before the name.
  static ::testing::AssertionResult SetUpToolNamed(const std::string& name) {
    qen::test::UseModelGraph(Lathe, SelectModeRow);
    Press(F4);
    Press(SoftkeyReading(kToolSetupLabel));
    Type(std::to_string(kThreadTool));
    std::string listed;
    for (int row = 1; row <= kTypeRows; ++row) {
      listed += Cell(row, 1) + " " + Cell(row, 2) + "|";
      if (Cell(row, 2) != name) continue;
      std::string number = Cell(row, 1);
      while (!number.empty() && (number.back() < '0' || number.back() > '9')) number.pop_back();
      Type(number);
      MainScreenTable.LeaveCurrent();
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the type list names no " << name << ": " << listed;
  }

  // A thread of pitch 1.5 on diameter 30 from Z 2 to Z -12, on the side whose word is given.
  static ::testing::AssertionResult AddThread(const std::string& sideWord) {
    MachineMode = 3;
    CEvent* event = NewEventOfType(30);
    if (event == nullptr) return ::testing::AssertionFailure() << "no thread event";
    EditFieldList fields;
    event->GetEditFields(fields);
    const std::vector<std::pair<std::string, std::string>> values = {
        {"BEGIN X", "30"}, {"BEGIN Z", "2"}, {"END X", "30"}, {"END Z", "-12"}, {"PITCH", "1.5"},
        {"NUMBER OF PASSES", "3"}, {"SPRING PASSES", "0"}, {"STARTS", "1"}, {"RPM", "400"},
        {"TOOL", std::to_string(kThreadTool)}};
    bool sideFound = false;
    for (int i = 0; i <= fields.lastIndex; ++i) {
      CEventField& field = *fields.fields[i];
      const std::string name = GetLanguageText(field.GetPromptTextId());
      if (name == "THREAD SIDE") {
        for (const char* choice : {"1", "2"}) {
          field.SetText(choice);
          if (field.GetText().find(sideWord) != std::string::npos) {
            sideFound = true;
            break;
          }
        }
      }
      for (const auto& [fieldName, value] : values)
        if (name == fieldName) field.SetText(value.c_str());
      field.SetState(CEventField::eEntered);
    }
    event->SetOk();
    CurrentProgramDoc().events.Append(*event);
    CEvent::DeleteIfValid(event);
    if (!sideFound) return ::testing::AssertionFailure() << "no thread side reads " << sideWord;
    return ::testing::AssertionSuccess();
  }

  std::vector<int> messages;
};

TEST_F(LatheThreadToolKindTest, TheSideReadOnTheScreenTakesTheToolNamedForItAndCutsThatSide) {
  struct Case {
    const char* side;
    const char* tool;
    bool inwards;  // the passes go below the diameter given
  };
  const Case cases[] = {{"EXTERNAL", "OD THREAD", true}, {"INTERNAL", "ID THREAD", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    GetSysStat().GetToolTable().ClearAll();
    CurrentProgramDoc().Reset("0");
    messages.clear();
    ASSERT_TRUE(SetUpToolNamed(c.tool));
    ASSERT_TRUE(AddThread(c.side));
    const std::string gcode = qen::test::CurrentProgramGCode();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), kToolKindMessage), 0)
        << c.tool << " is the tool for an " << c.side << " thread";
    // The last pass ends at the thread's root: inside the bar's radius of 15 for an outside thread.
    const std::size_t last = gcode.rfind("G8 X");
    ASSERT_NE(last, std::string::npos) << gcode;
    const double rootRadius = std::stod(gcode.substr(last + 4));
    EXPECT_EQ(rootRadius < 15.0, c.inwards) << "root at radius " << rootRadius << "\n" << gcode;
  }
}

}  // namespace lathe_thread_tool_kind

namespace lathe_thread_tool_kind {

// The type list a person picks a lathe tool's type from: every row's number and name read whole, inside
// the list, and no two types under one name.
TEST_F(LatheThreadToolKindTest, TheTypeListShowsEveryTypeWholeUnderItsOwnName) {
  qen::test::UseModelGraph(Lathe, SelectModeRow);
  Press(F4);
  Press(SoftkeyReading(kToolSetupLabel));
  Type(std::to_string(kThreadTool));
  qen::test::PumpPending();
  qen::test::Screenshot().SavePng(qen::test::OutputPath("lathe-tool-types.png"));
  CSpreadSheet& sheet = GetMainWindow().Sheet1;
  RECT list{};
  GetWindowRect(sheet.GetHwnd(), &list);
  std::set<std::string> names;
  for (int row = 1; row <= kTypeRows; ++row) {
    const std::string name = Cell(row, 2);
    EXPECT_TRUE(names.insert(name).second) << "two types read " << name;
    for (int column : {1, 2}) {
      CSpreadSheetCell* cell = sheet.GetCell(row, column);
      ASSERT_NE(cell, nullptr);
      EXPECT_TRUE(qen::test::CellTextFits(cell)) << "row " << row << " '" << Cell(row, column) << "' is cut";
      RECT shown{};
      GetWindowRect(cell->GetHwnd(), &shown);
      EXPECT_LE(shown.bottom, list.bottom) << "row " << row << " runs off the list";
      EXPECT_LE(std::min(shown.right, static_cast<LONG>(shown.left + qen::test::CellTextWidth(cell))), list.right)
          << "row " << row << " runs off the list";
    }
  }
}

}  // namespace lathe_thread_tool_kind
