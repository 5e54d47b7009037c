// A lathe groove as a person enters it: from the event menu by the labels MORE and GROOVE, each field
// typed under its name, the groove kind kept with ENTER. With a grooving tool in the tool table the
// groove cuts: plunges to the bottom and the finish pass, not a lone G40. With a tool that has no
// width the groove refuses with its own message, never with an unknown number.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventField.h"
#include "events/EventMessage.h"
#include "events/ModalState.h"
#include "events/ProgramDoc.h"
#include "framework/EventList.h"
#include "framework/LanguageText.h"
#include "framework/ScreenTable.h"
#include "framework/TString.h"
#include "platform/WinUser.h"
#include "screens/editor/ProgEditor.h"
#include "settings/CConfig.h"
#include "shell/KeyLoop.h"
#include "shell/ScreenGraph.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/ProgramGCode.h"
#include "tests/support/WidgetTest.h"
#include "tests/support/ScreenGraphDriver.h"
#include "widgets/MainWindow.h"

namespace {

using namespace qen::test::control;

using qen::test::WidgetTest;

constexpr int kIncSet = 329;
constexpr int kGrooveTool = 10, kGroovingToolKind = 10;

class LatheGrooveEntryTest : public WidgetTest {
 protected:
  void SetUp() override {
    GetSysStat().SetMetric();
    GetProgramDoc(0).Reset("0");
    GetSysStat().SelectProgram(0);
    GetSysStat().GetToolTable().ClearAll();
    SetEventMessageSink([this](int, int textId, int) { messages.push_back(textId); });
  }
  void TearDown() override {
    SetEventMessageSink(nullptr);
    MainScreenTable.LeaveCurrent();
    GetSysStat().GetToolTable().ClearAll();
    MachineMode = 1;
    GetConfig().ApplyModel(1);
    WidgetTest::TearDown();
  }

  static void Press(int key) { qen::test::PressThroughKeyLoop(key); }
  static void PressLabelled(int textId) {
    if (const int key = SoftkeyReading(textId)) Press(key);
  }

  static void GroovingTool(double noseDiameter, double width) {
    CToolRecord& tool = GetSysStat().GetToolTable().GetTool(kGrooveTool);
    tool.SetNumber(kGrooveTool);
    tool.SetDiameter(noseDiameter);
    tool.SetType(kGroovingToolKind);
    tool.SetWidth(width);
  }

  // The groove typed into the editor, field by field under the names the person reads.
  static void EnterGroove() {
    GetConfig().ApplyModel(3);
    MachineMode = 3;
    GetMainWindow().BigDro.RebuildAxes();
    BuildScreenGraphForModel(MainScreenTable);
    ScreenRow start = MainScreenTable.GetRow(0);
    start.passOnTarget = 2;
    MainScreenTable.SetRow(0, start);
    MainScreenTable.SetCurrent(0);
    Press(135);
    PressLabelled(141);  // PROG
    PressLabelled(70);   // INSERT
    ASSERT_EQ(MainScreenTable.GetCurrent(), SelectEventRow);
    PressLabelled(187);  // MORE
    PressLabelled(793);  // GROOVE
    ASSERT_EQ(MainScreenTable.GetCurrent(), EditorRow);
    // By the name on the row: the value and the key that ends it (INC SET: rev/min and feed per minute).
    const std::map<std::string, std::pair<std::string, int>> values = {
        {"OD/ID OR FACE", {"", Enter}},      {"BEGIN X", {"40", Enter}},
        {"WALL 1 TOP Z", {"-10", Enter}},    {"WALL 1 BOTTOM Z", {"-10", Enter}},
        {"END X", {"30", Enter}},            {"WALL 2 BOTTOM Z", {"-5", Enter}},
        {"WALL 2 TOP Z", {"-5", Enter}},     {"TOP CHAMFER", {"0", Enter}},
        {"BOTTOM CHAMFER", {"0", Enter}},    {"SPINDLE SPEED", {"600", kIncSet}},
        {"FEED", {"50", kIncSet}},            {"RPM", {"600", kIncSet}},
        {"FEED PER MIN", {"50", kIncSet}},            {"FINISH ALLOWANCE", {"0.2", Enter}},
        {"FIN RPM", {"900", kIncSet}},   {"FIN FEED PER MIN", {"30", kIncSet}},
        {"FINISH FEED", {"30", kIncSet}},     {"TOOL", {"10", Enter}},
    };
    for (int guard = 0; guard < 30 && MainScreenTable.GetCurrent() == EditorRow; ++guard) {
      CEventField* field = ProgEditor.CurrentField();
      ASSERT_NE(field, nullptr);
      const std::string name = Text(field->GetPromptTextId());
      ASSERT_FALSE(name.empty()) << "a field without a name, prompt " << field->GetPromptTextId();
      std::string value = field->IsNumeric() ? "0" : "GROOVE";
      int end = Enter;
      if (auto found = values.find(name); found != values.end()) {
        value = found->second.first;
        end = found->second.second;
      }
      for (char c : value) Press(c == '.' ? 190 : c == '-' ? 189 : c);
      Press(end);
    }
    ASSERT_EQ(GetProgramDoc(0).events.Count(), 1) << "the groove is stored after its last field";
  }

  std::vector<int> messages;

  static std::string ProgramGCode() { return qen::test::CurrentProgramGCode(); }
};

TEST_F(LatheGrooveEntryTest, AGrooveTypedIntoTheEditorCutsWithAGroovingTool) {
  GroovingTool(0.4, 3.0);
  EnterGroove();
  EventList& events = GetProgramDoc(0).events;
  ASSERT_TRUE(events.SeekTo(0));
  CEvent* groove = events.Current<CEvent>();
  EXPECT_EQ(groove->GetTypeCode(), 33);
  EXPECT_TRUE(groove->IsOk()) << "every field entered";
  events.ClearErrors();
  const std::string gcode = ProgramGCode();
  // Plunges down to the bottom (diameter 30, less the finish allowance) and the finish at 900 rev/min.
  int feeds = 0;
  double deepest = 1e9;
  for (size_t at = gcode.find("G1 "); at != std::string::npos; at = gcode.find("G1 ", at + 1)) {
    ++feeds;
    const size_t x = gcode.find('X', at);
    if (x != std::string::npos && x < gcode.find('\n', at)) deepest = std::min(deepest, std::stod(gcode.substr(x + 1)));
  }
  EXPECT_GT(feeds, 4) << gcode;
  EXPECT_NEAR(deepest, 15.2, 1e-3) << "radius 15, 0.2 left by the roughing is taken by the finish\n" << gcode;
  EXPECT_NE(gcode.find("S900"), std::string::npos) << gcode;
  EXPECT_TRUE(messages.empty());
}

TEST_F(LatheGrooveEntryTest, AGroovingToolWithoutAWidthIsNamedInTheRefusal) {
  GroovingTool(0.4, 0.0);
  EnterGroove();
  const std::string gcode = ProgramGCode();
  EXPECT_EQ(gcode.find("G1 "), std::string::npos) << gcode;
  EXPECT_EQ(messages, std::vector<int>{9210});
  const std::string message = GetLanguageText(9210);
  EXPECT_EQ(message.rfind("9210~", 0), 0u) << "the refusal has its own text: " << message;
  EXPECT_NE(message.find("width"), std::string::npos) << message;
}

}  // namespace
