// A person picks an event by the word on its key. The walk goes through every menu that leads to an
// event, on a mill, a two-axis mill and a lathe, as a person would: from the mode menu by the labels
// on the screen. Each key's label must name what the key leads to (the event it makes, as the editor
// titles it, or the menu it opens), and no two keys of one screen may read alike unless they lead to
// the same place.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventFactory.h"
#include "events/ProgramDoc.h"
#include "framework/ScreenTable.h"
#include "platform/WinUser.h"
#include "screens/dro/DroScreens.h"
#include "screens/editor/ProgEditor.h"
#include "screens/editor/SelectEventScreens.h"
#include "screens/insert/InsertScreens.h"
#include "settings/CConfig.h"
#include "shell/KeyLoop.h"
#include "shell/ScreenGraph.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/SoftkeyLabels.h"
#include "tests/support/WidgetTest.h"
#include "tests/support/ScreenGraphDriver.h"
#include "widgets/MainWindow.h"

namespace {

using namespace qen::test::control;

using qen::test::LabelNames;
using qen::test::OneLine;
using qen::test::WidgetTest;

constexpr int kDoOneEditorRow = 247;
constexpr int kProgLabel = 141, kInsertLabel = 70, kDroLabel = 59, kDoOneLabel = 63;
constexpr int kMoreLabel = 187, kBackLabel = 1288, kExitLabel = 11;
constexpr int kCycleLabel = 537, kTurnElementLabel = 959;
// The lathe contour menu's keys that end or drop the chain: they ask first and make no event.
constexpr int kCloseCycleLabel = 922, kCancelCycleLabel = 923;

// Where a walk starts: the event menu, the DRO's single-operation menu, or the contour menu.
enum class Root { Events, DoOne, Contour };

struct Machine {
  const char* name;
  int model;
  int mode;
  bool doOne;  // the DRO's single-operation menus
};

class SoftkeyLabelWalkTest : public WidgetTest {
 protected:
  void TearDown() override {
    MainScreenTable.LeaveCurrent();
    MachineMode = 1;
    WidgetTest::TearDown();
  }

  static int Row() { return MainScreenTable.GetCurrent(); }

  static void Press(int key) { qen::test::PressThroughKeyLoop(key); }

  // The key whose label reads the text, as a person finds it; -1 when none does.
  static int KeyReading(const std::string& text) {
    for (int i = 0; i < 8; ++i)
      if (OneLine(Label(i)) == OneLine(text)) return i;
    return -1;
  }

  static void PressLabelled(int textId) {
    const int key = KeyReading(Text(textId));
    ASSERT_GE(key, 0) << "no key reads '" << OneLine(Text(textId)) << "' on row " << Row() << ": " << Labels();
    Press(F1 + key);
  }

  // The machine at its mode menu with an empty program, then by the labels to the walk's first menu.
  void Start(const Machine& machine, Root root) {
    MainScreenTable.LeaveCurrent();
    GetSysStat().SetMetric();
    GetProgramDoc(0).Reset("0");
    GetSysStat().SelectProgram(0);
    GetConfig().ApplyModel(machine.model);
    MachineMode = machine.mode;
    GetMainWindow().BigDro.RebuildAxes();
    BuildScreenGraphForModel(MainScreenTable);
    ScreenRow start = MainScreenTable.GetRow(0);
    start.passOnTarget = SelectModeRow;
    MainScreenTable.SetRow(0, start);
    MainScreenTable.SetCurrent(0);
    Press(135);
    ASSERT_EQ(Row(), SelectModeRow);
    if (root == Root::DoOne) {
      PressLabelled(kDroLabel);
      PressLabelled(kDoOneLabel);
      return;
    }
    PressLabelled(kProgLabel);
    const bool lathe = machine.mode == 3;
    // As after a contour's start, the next pick is one of the contour's elements.
    SwitchSelectEvent.continueChain = root == Root::Contour && !lathe ? 1 : 0;
    PressLabelled(kInsertLabel);
    SwitchSelectEvent.continueChain = 0;
    if (root == Root::Contour && lathe) {
      // The lathe's contour menu follows a roughing cycle; after the first element of its profile every
      // key of the menu may make its event.
      PressLabelled(kCycleLabel);
      Fill({{197, "20"}, {200, "0"}, {411, "3"}, {786, "Z"}, {412, "0.2"}});
      ASSERT_EQ(Row(), CycleMenuRow) << "the cycle asks for its profile";
      PressLabelled(kTurnElementLabel);
      Fill({{201, "20"}, {203, "-30"}, {219, "0"}});
      ASSERT_EQ(Row(), CycleMenuRow);
    }
  }

  // The fields of the event in the editor, each the given value by its prompt or else 1, until the
  // event is stored.
  static void Fill(std::initializer_list<std::pair<int, const char*>> values) {
    for (int guard = 0; guard < 40 && Row() == EditorRow; ++guard) {
      CEventField* field = ProgEditor.CurrentField();
      ASSERT_NE(field, nullptr);
      std::string value = field->IsNumeric() ? "1" : "NOTE";
      for (const auto& [prompt, text] : values)
        if (field->GetPromptTextId() == prompt) value = text;
      for (char c : value) Press(c == '.' ? 190 : c == '-' ? 189 : c);
      Press(Enter);
    }
  }

  // The title a menu shows for itself, as the key that opens it should read.
  static std::string MenuName(Screen* screen) {
    if (screen == &Prog_Pocket || screen == &Dro_DoOne_Pocket) return Text(185);
    if (screen == &Prog_Profile || screen == &Dro_DoOne_Profile) return Text(186);
    if (screen == &Prog_Sub) return Text(516);
    if (screen == &Prog_Copy) return Text(100);
    if (screen == &SelectEventMore || screen == &Select2DEventMore || screen == &Dro_DoOne_More) return Text(kMoreLabel);
    return "";
  }

  // Walks every menu reachable from the start by the keys of the path; each menu row once.
  void Walk(const Machine& machine, Root root, std::vector<int> path, std::vector<int> rows) {
    Start(machine, root);
    for (int key : path) Press(F1 + key);
    const int here = Row();
    if (std::find(rows.begin(), rows.end(), here) != rows.end()) return;
    rows.push_back(here);
    walked.insert(here);
    const ScreenRow row = MainScreenTable.GetRow(here);
    std::string labels[8];
    for (int i = 0; i < 8; ++i) labels[i] = OneLine(Label(i));
    const std::string where = std::string(machine.name) + " row " + std::to_string(here);
    SCOPED_TRACE(where + ": " + Labels());
    EXPECT_EQ(qen::test::CutLabels(GetMainWindow().Softkeys, where), "") << "every label is read whole";
    for (int i = 0; i < 8; ++i) {
      for (int j = i + 1; j < 8; ++j) {
        if (labels[i].empty() || labels[i] != labels[j]) continue;
        EXPECT_EQ(row.softkeyTargets[i], row.softkeyTargets[j])
            << "F" << i + 1 << " and F" << j + 1 << " both read '" << labels[i] << "' and lead apart";
      }
    }
    if (row.screen == &SelectCycleEvent) {
      // The menu makes its events itself, without rows of the graph: each key is pressed.
      for (int i = 0; i < 8; ++i) {
        if (labels[i].empty() || labels[i] == OneLine(Text(kCloseCycleLabel)) ||
            labels[i] == OneLine(Text(kCancelCycleLabel)))
          continue;
        Start(machine, root);
        for (int key : path) Press(F1 + key);
        Press(F1 + i);
        EXPECT_EQ(Row(), EditorRow) << "F" << i + 1 << " reads '" << labels[i] << "' and opens no editor";
        if (Row() != EditorRow) continue;
        CEvent* event = ProgEditor.GetEvent();
        ASSERT_NE(event, nullptr) << "F" << i + 1;
        const std::string name = Text(event->GetNameTextId());
        EXPECT_TRUE(LabelNames(labels[i], name))
            << "F" << i + 1 << " reads '" << labels[i] << "' and makes '" << name << "' (type " << event->GetTypeCode() << ")";
        contourEvents.insert(event->GetTypeCode());
      }
      return;
    }
    for (int i = 0; i < 8; ++i) {
      const int target = row.softkeyTargets[i];
      if (target == 0) continue;
      const ScreenRow& next = MainScreenTable.GetRow(target);
      if (auto* insert = dynamic_cast<InsertEventScreen*>(next.screen)) {
        // The key makes an event: the label names it, and the editor titles it so.
        Start(machine, root);
        for (int key : path) Press(F1 + key);
        Press(F1 + i);
        if (Row() != EditorRow && Row() != kDoOneEditorRow) continue;  // refused here (no clipboard, no spindle)
        CEvent* event = ProgEditor.GetEvent();
        ASSERT_NE(event, nullptr) << "F" << i + 1;
        const std::string name = Text(event->GetNameTextId());
        EXPECT_TRUE(LabelNames(labels[i], name))
            << "F" << i + 1 << " reads '" << labels[i] << "' and makes '" << name << "' (type " << insert->GetType() << ")";
        events.insert(insert);
        continue;
      }
      if (std::find(rows.begin(), rows.end(), target) != rows.end() ||
          (target == 54 && std::find(rows.begin(), rows.end(), 48) != rows.end())) {
        EXPECT_TRUE(labels[i] == OneLine(Text(kBackLabel)) || labels[i] == OneLine(Text(kExitLabel)))
            << "F" << i + 1 << " leads back and reads '" << labels[i] << "'";
        continue;
      }
      const std::string name = MenuName(next.screen);
      EXPECT_FALSE(name.empty()) << "F" << i + 1 << " leads to row " << target << ", which the walk does not know";
      if (name.empty()) continue;
      EXPECT_TRUE(LabelNames(labels[i], name))
          << "F" << i + 1 << " reads '" << labels[i] << "' and opens the menu '" << name << "'";
      std::vector<int> deeper = path;
      deeper.push_back(i);
      Walk(machine, root, deeper, rows);
    }
  }

  std::set<int> walked;
  std::set<InsertEventScreen*> events;
  std::set<int> contourEvents;  // the types the lathe's contour menu made
};

TEST_F(SoftkeyLabelWalkTest, EveryKeyOfEveryEventMenuNamesWhatItLeadsTo) {
  const Machine machines[] = {
      {"mill", 1, 1, true},
      {"two-axis mill", 1, 2, false},
      {"lathe", 3, 3, false},
  };
  std::set<int> millRows;
  for (const Machine& machine : machines) {
    SCOPED_TRACE(machine.name);
    walked.clear();
    events.clear();
    contourEvents.clear();
    Walk(machine, Root::Events, {}, {});
    if (machine.doOne) Walk(machine, Root::DoOne, {}, {});
    Walk(machine, Root::Contour, {}, {});
    EXPECT_GE(events.size(), machine.mode == 3 ? 9u : 12u) << "events made by the walk";
    if (machine.mode == 3) {
      for (int r : {48, 49, CycleMenuRow}) EXPECT_TRUE(walked.count(r)) << "row " << r << " makes events and the walk never reached it";
      EXPECT_EQ(contourEvents, (std::set<int>{29, 31, 32})) << "the contour menu's turn, arc and position";
      continue;
    }
    millRows.insert(walked.begin(), walked.end());
    if (machine.mode != 2) continue;
    // Every row of the mill graph whose key makes an event was walked on one of the two mills.
    for (int r = 0; r < ScreenTable::kRowCount; ++r) {
      const ScreenRow& row = MainScreenTable.GetRow(r);
      if (row.screen == nullptr || row.IsOverlay()) continue;
      bool leadsToEvent = false;
      for (int target : row.softkeyTargets)
        leadsToEvent = leadsToEvent ||
                       (target != 0 && dynamic_cast<InsertEventScreen*>(MainScreenTable.GetRow(target).screen));
      if (leadsToEvent) {
        EXPECT_TRUE(millRows.count(r)) << "row " << r << " makes events and the walk never reached it";
      }
    }
  }
}

}  // namespace
