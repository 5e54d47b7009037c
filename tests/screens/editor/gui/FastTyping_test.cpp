// A fast typist at the keyboard: every key of a rectangle pocket typed at once, before the screens it
// passes through have come up (the Prog header, the event menu, the pocket menu, the editor). Each value
// must land in its own field, in order: none lost at a screen change, none moved to the next field.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "framework/KeyCodes.h"
#include "framework/TString.h"
#include "platform/WinKernel.h"
#include "platform/WinUser.h"
#include "screens/editor/ProgEditor.h"
#include "settings/CConfig.h"
#include "shell/KeyLoop.h"
#include "shell/ScreenGraph.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/ScreenGraphDriver.h"
#include "tests/support/WidgetTest.h"
#include "widgets/MainWindow.h"

namespace {

using namespace qen::test::control;


class FastTypingTest : public qen::test::WidgetTest {
 protected:
  void SetUp() override {
    GetSysStat().SetMetric();
    GetProgramDoc(0).Reset("0");
    GetSysStat().SelectProgram(0);
    GetConfig().ApplyModel(Mill);
    MachineMode = 1;
    GetMainWindow().BigDro.RebuildAxes();
    BuildScreenGraphForModel(MainScreenTable);
    ScreenRow start = MainScreenTable.GetRow(0);
    start.passOnTarget = SelectModeRow;
    MainScreenTable.SetRow(0, start);
    MainScreenTable.SetCurrent(0);
    RunKeyLoopPass(MainScreenTable, 135);
    ASSERT_TRUE(qen::test::PumpUntil([] { return MainScreenTable.GetCurrent() == SelectModeRow; }));
    GetMainWindow().Frame.Show();
    SetForegroundWindow(GetMainWindow().Frame.GetHwnd());
    ASSERT_TRUE(qen::test::PumpUntil([] { return qen::test::HasFocus(GetMainWindow().Frame.GetHwnd()); }));
  }
  void TearDown() override {
    MainScreenTable.LeaveCurrent();
    WidgetTest::TearDown();
  }

  // Typed through the X server as keys of the keyboard, all of them before any is handled.
  static void TypeAll(const std::vector<BYTE>& keys) {
    for (BYTE key : keys) qen::test::TypeKey(key);
  }
  static std::vector<BYTE> Value(const std::string& text) {
    std::vector<BYTE> keys;
    for (char c : text) keys.push_back(c == '.' ? VK_OEM_PERIOD : static_cast<BYTE>(c));
    keys.push_back(VK_RETURN);
    return keys;
  }

  // The control's key loop on the keys as they come, until the condition holds or no key came for a while.
  static bool HandleKeysUntil(const std::function<bool()>& condition) {
    auto quietSince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - quietSince < std::chrono::seconds(5)) {
      if (condition()) return true;
      const std::optional<MSG> taken = qen::test::TakeMessageThroughKeyLoop();
      if (!taken) {
        Sleep(2);
      } else if (taken->message == WM_KEYDOWN) {
        quietSince = std::chrono::steady_clock::now();
      }
    }
    return condition();
  }

  static std::string Cell(int row, int column) {
    TString text;
    GetMainWindow().Sheet2.GetCellText(row, column, text);
    return text.GetText() ? text.GetText() : "";
  }
};

TEST_F(FastTypingTest, EveryValueOfAPocketTypedAtOnceLandsInItsOwnField) {
  // PROG, the program's name, the event menu, the pocket menu, the rectangle pocket; then its corners,
  // rapid plane, depth and corner radius.
  const std::vector<std::string> values = {"10", "12", "50", "40", "2", "1", "3"};
  std::vector<BYTE> keys = {VK_F2};
  for (BYTE key : Value("POCKET1")) keys.push_back(key);
  keys.insert(keys.end(), {VK_F5, VK_F6, VK_F2});
  for (const std::string& value : values)
    for (BYTE key : Value(value)) keys.push_back(key);
  TypeAll(keys);

  const auto allEntered = [&] {
    if (MainScreenTable.GetCurrent() != EditorRow || ProgEditor.GetEvent() == nullptr) return false;
    const EditFieldList& fields = ProgEditor.Fields();
    if (fields.lastIndex + 1 < static_cast<int>(values.size())) return false;
    for (std::size_t i = 0; i < values.size(); ++i)
      if (!fields.fields[i]->IsEntered()) return false;
    return true;
  };
  EXPECT_TRUE(HandleKeysUntil(allEntered)) << "row " << MainScreenTable.GetCurrent();
  ASSERT_EQ(MainScreenTable.GetCurrent(), EditorRow);
  ASSERT_NE(ProgEditor.GetEvent(), nullptr);
  EXPECT_EQ(ProgEditor.GetEvent()->GetTypeCode(), 7) << "the rectangle pocket";
  EXPECT_EQ(GetProgramDoc(0).name, "POCKET1") << "the name typed with letters";
  const EditFieldList& fields = ProgEditor.Fields();
  for (std::size_t i = 0; i < values.size() && static_cast<int>(i) <= fields.lastIndex; ++i) {
    const std::string name = GetLanguageText(fields.fields[i]->GetPromptTextId());
    EXPECT_TRUE(fields.fields[i]->IsEntered()) << name;
    EXPECT_DOUBLE_EQ(std::stod("0" + fields.fields[i]->GetText()), std::stod(values[i])) << name;
    // As a person reads it on the screen, in the row of the field's name.
    const std::string shown = Cell(static_cast<int>(i) + 1, 1);
    EXPECT_EQ(shown.empty() ? -1.0 : std::stod(shown), std::stod(values[i])) << Cell(static_cast<int>(i) + 1, 0);
  }
  EXPECT_FALSE(fields.fields[values.size()]->IsEntered()) << "no value moved on to the field after";
}

// A finish allowance of 0 hides the finish speed and feed; typed at once, the values after it land in
// the rows then shown, and a tool number past 99 is refused where it was typed, so the next typed
// number becomes the tool and nothing spills into the rows below.
TEST_F(FastTypingTest, AfterAZeroFinishAllowanceTheValuesLandInTheRowsShownAndTheToolRefusesPast99) {
  struct Row {
    const char* name;
    const char* typed;
    const char* kept;
  };
  // Typed as the rows stand once the allowance is 0; the read-back is the sheet's own wording.
  const std::vector<Row> rows = {
      {"CORNER 1 X", "10", "10.000"},
      {"CORNER 1 Y", "12", "12.000"},
      {"CORNER 2 X", "50", "50.000"},
      {"CORNER 2 Y", "40", "40.000"},
      {"Z RAPID", "2", "2.000"},
      {"END Z", "1", "1.000"},
      {"CORNER RADIUS", "3", "3.000"},
      {"DIRECTION", "1", "CW"},
      {"NUMBER OF PASSES", "2", "2"},
      {"ENTRY", "2", "PLUNGE"},
      {"FINISH ALLOWANCE", "0", "0.000"},
      {"RPM", "1000", "1000.00"},
      {"Z FEED", "150", "150"},
      {"FEED", "300", "300"},
      {"TOOL", "400", nullptr},
      {"TOOL", "4", "4"},
  };
  std::vector<BYTE> keys = {VK_F2};
  for (BYTE key : Value("POCKET2")) keys.push_back(key);
  keys.insert(keys.end(), {VK_F5, VK_F6, VK_F2});
  for (const Row& row : rows)
    for (BYTE key : Value(row.typed)) keys.push_back(key);
  TypeAll(keys);

  const auto fieldNamed = [](const std::string& name) -> CEventField* {
    const EditFieldList& fields = ProgEditor.Fields();
    for (int i = 0; i <= fields.lastIndex; ++i)
      if (GetLanguageText(fields.fields[i]->GetPromptTextId()) == name) return fields.fields[i];
    return nullptr;
  };
  const auto toolEntered = [&] {
    if (MainScreenTable.GetCurrent() != EditorRow || ProgEditor.GetEvent() == nullptr) return false;
    CEventField* tool = fieldNamed("TOOL");
    return tool && tool->IsEntered() && tool->GetText() == "4";
  };
  EXPECT_TRUE(HandleKeysUntil(toolEntered)) << "row " << MainScreenTable.GetCurrent();
  ASSERT_EQ(MainScreenTable.GetCurrent(), EditorRow);
  ASSERT_NE(ProgEditor.GetEvent(), nullptr);
  EXPECT_EQ(ProgEditor.GetEvent()->GetTypeCode(), 7) << "the rectangle pocket";

  // The sheet as a person reads it: each row's name and the value beside it.
  std::vector<std::pair<std::string, std::string>> shown;
  for (int row = 1; row <= ProgEditor.Fields().Count(); ++row) shown.emplace_back(Cell(row, 0), Cell(row, 1));
  for (const auto& [name, value] : shown) {
    EXPECT_NE(name, "FINISH SPEED RPM") << "a finish speed row with no finish allowance";
    EXPECT_NE(name, "FINISH FEED") << "a finish feed row with no finish allowance";
  }
  std::size_t row = 0;
  for (const Row& typed : rows) {
    if (!typed.kept) continue;
    ASSERT_LT(row, shown.size());
    const auto& [name, value] = shown[row];
    EXPECT_EQ(name, typed.name) << "row " << row + 1;
    EXPECT_EQ(value, typed.kept) << name;
    ++row;
  }
  // The 4 became the tool: the rows below it took nothing.
  for (; row < shown.size(); ++row) {
    const EditFieldList& fields = ProgEditor.Fields();
    EXPECT_FALSE(fields.fields[row]->IsEntered()) << shown[row].first << " took " << shown[row].second;
  }
}

}  // namespace
