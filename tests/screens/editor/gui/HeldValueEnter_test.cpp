// ENTER on a field that already holds a value keeps the value and moves on. A coordinate's value is shown
// with its mode word ("40.000   abs"), and that word must not make the entry a refused number: the
// cursor would stay put with no message, as if the key were lost. The help shown with a feed names
// units the control is in.

#include <gtest/gtest.h>

#include <string>

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventField.h"
#include "events/EventMessage.h"
#include "events/ProgramDoc.h"
#include "framework/LanguageText.h"
#include "framework/ScreenTable.h"
#include "framework/TString.h"
#include "screens/editor/ProgEditor.h"
#include "settings/CConfig.h"
#include "shell/ScreenGraph.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/ScreenGraphDriver.h"
#include "tests/support/SoftkeyLabels.h"
#include "tests/support/WidgetTest.h"
#include "widgets/MainWindow.h"

namespace held_value_enter {

using namespace qen::test::control;

constexpr int kReturn = 13, kAbsSet = 321, kIncSet = 329;
constexpr int kProgLabel = 141, kInsertLabel = 70, kMoreLabel = 187, kUpLabel = 69;

class HeldValueEnterTest : public qen::test::WidgetTest {
 protected:
  void SetUp() override {
    GetSysStat().SetMetric();
    GetProgramDoc(0).Reset("0");
    GetSysStat().SelectProgram(0);
  }
  void TearDown() override {
    MainScreenTable.LeaveCurrent();
    MachineMode = 1;
    GetConfig().ApplyModel(1);
    WidgetTest::TearDown();
  }

  static void Press(int key) { qen::test::PressThroughKeyLoop(key); }
  static void Type(const std::string& value) {
    for (char c : value) Press(c == '.' ? 190 : c == '-' ? 189 : c);
  }
  // The soft key whose label names the text, as a person finds it; 0 when none does.
  static int KeyNaming(const std::string& name) {
    for (int i = 0; i < 8; ++i)
      if (qen::test::LabelNames(Label(i), name)) return 112 + i;
    return 0;
  }

  // The event's editor, reached from the mode menu by the labels PROG, INSERT, the menu and the event
  // (through MORE when the first menu does not name it).
  static ::testing::AssertionResult OpenEditor(int model, int mode, const std::string& menu, const std::string& event) {
    GetConfig().ApplyModel(model);
    MachineMode = mode;
    GetMainWindow().BigDro.RebuildAxes();
    qen::test::UseModelGraph(model, SelectModeRow);
    Press(SoftkeyReading(kProgLabel));
    Press(SoftkeyReading(kInsertLabel));
    if (MainScreenTable.GetCurrent() != SelectEventRow) return ::testing::AssertionFailure() << "INSERT: " << Labels();
    if (!menu.empty()) {
      if (const int key = KeyNaming(menu)) Press(key);
      else return ::testing::AssertionFailure() << "no key names " << menu << ": " << Labels();
    }
    if (KeyNaming(event) == 0 && KeyNaming(Text(kMoreLabel)) != 0) Press(KeyNaming(Text(kMoreLabel)));
    const int key = KeyNaming(event);
    if (key == 0) return ::testing::AssertionFailure() << "no key names " << event << ": " << Labels();
    Press(key);
    if (MainScreenTable.GetCurrent() != EditorRow || ProgEditor.CurrentField() == nullptr)
      return ::testing::AssertionFailure() << event << " opened no editor";
    return ::testing::AssertionSuccess();
  }

  static std::string FieldName() {
    CEventField* field = ProgEditor.CurrentField();
    return field ? Text(field->GetPromptTextId()) : "";
  }
  // Down the fields to the one of the name, each passed field given a value and ENTER.
  static bool StepTo(const std::string& name) {
    for (int guard = 0; guard < 30 && MainScreenTable.GetCurrent() == EditorRow; ++guard) {
      if (FieldName() == name) return true;
      Type(ProgEditor.CurrentField()->IsNumeric() ? "1" : "A");
      Press(kReturn);
    }
    return false;
  }
  static std::string ValueShown() {
    const char* text = GetMainWindow().InputLine.GetValueField().GetTextA();
    return qen::test::OneLine(text ? text : "");
  }
};

struct Case {
  const char* name;
  int model;
  int mode;
  const char* menu;
  const char* event;
  const char* field;
  const char* typed;
  int typedEnd;
  int again;
};

TEST_F(HeldValueEnterTest, EnterOnAHeldCoordinateKeepsItAndMovesOn) {
  const Case cases[] = {
      {"mill circle island centre X, ENTER", Mill, 1, "POCKET", "CIRCLE ISLAND", "CENTER X", "40", kAbsSet, kReturn},
      {"mill circle island centre X, ABS SET", Mill, 1, "POCKET", "CIRCLE ISLAND", "CENTER X", "40", kAbsSet, kAbsSet},
      {"mill circle island centre Y held inc", Mill, 1, "POCKET", "CIRCLE ISLAND", "CENTER Y", "15", kIncSet, kReturn},
      {"lathe thread end Z", Lathe, 3, "", "THREAD", "END Z", "-20", kAbsSet, kReturn},
      {"lathe thread begin Z", Lathe, 3, "", "THREAD", "BEGIN Z", "2", kAbsSet, kReturn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetProgramDoc(0).Reset("0");
    ASSERT_TRUE(OpenEditor(c.model, c.mode, c.menu, c.event));
    ASSERT_TRUE(StepTo(c.field)) << "no field " << c.field;
    Type(c.typed);
    Press(c.typedEnd);
    ASSERT_NE(FieldName(), c.field) << "the typed value moved on";
    Press(SoftkeyReading(kUpLabel));
    ASSERT_EQ(FieldName(), c.field);
    const std::string word = c.typedEnd == kIncSet ? "inc" : "abs";
    const std::string shown = ValueShown();
    EXPECT_NE(shown.find(word), std::string::npos) << "the held value is shown with its mode: " << shown;
    CEventField* field = ProgEditor.CurrentField();
    const std::string held = field->GetText();
    Press(c.again);
    EXPECT_NE(FieldName(), c.field) << "the key on '" << shown << "' did not move on";
    EXPECT_EQ(field->GetText(), held);
    EXPECT_TRUE(field->IsEntered());
    EXPECT_EQ(field->IsIncremental(), c.typedEnd == kIncSet) << "the mode shown is the mode kept";
    EXPECT_EQ(std::stod(held), std::stod(c.typed));
    MainScreenTable.LeaveCurrent();
  }
}

// In millimetres a groove's feed help must not ask for inches: it is read while the value is typed.
TEST_F(HeldValueEnterTest, TheGroovesFeedHelpNamesTheUnitsOfTheDisplay) {
  struct Case {
    const char* name;
    bool metric;
    const char* unit;
  };
  const Case cases[] = {{"mm", true, "mm/"}, {"inch", false, "in/"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetProgramDoc(0).Reset("0");
    if (c.metric) GetSysStat().SetMetric();
    else GetSysStat().SetInch();
    ASSERT_TRUE(OpenEditor(Lathe, 3, "", "GROOVE"));
    // Down the fields as the person goes, the help of each feed read as it is shown.
    int feeds = 0;
    for (int guard = 0; guard < 30 && MainScreenTable.GetCurrent() == EditorRow; ++guard) {
      const std::string field = FieldName();
      if (field.find("FEED") != std::string::npos) {
        ++feeds;
        const std::string help = qen::test::Narrow(GetMainWindow().Popup.GetLastText());
        EXPECT_NE(help.find(c.unit), std::string::npos) << field << ": " << help;
        if (c.metric) {
          EXPECT_EQ(help.find("inches"), std::string::npos) << field << ": " << help;
        }
      }
      Type(ProgEditor.CurrentField()->IsNumeric() ? "1" : "A");
      Press(kReturn);
    }
    EXPECT_GE(feeds, 2) << "the feed and the finish feed";
    MainScreenTable.LeaveCurrent();
  }
  GetSysStat().SetMetric();
}

}  // namespace held_value_enter
