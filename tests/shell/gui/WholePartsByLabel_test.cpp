// A whole part programmed as a machinist meets the control: from the start screen, every key found by
// the label on the screen (never by its number), every value typed at a fast typist's pace without
// waiting for the field it goes to, then the program saved, opened, drawn and run on the built-in board.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "events/EventFactory.h"
#include "screens/editor/ProgEditor.h"
#include "tests/shell/ControlSessionTest.h"

namespace {

using qen::test::BoxWatcher;
using qen::test::RunRecord;

constexpr int MillModel = 1, LatheModel = 3;
constexpr int ProgRow = 47, SelectEventRow = 48, EditorRow = 50;
constexpr int ProgLabel = 141, InsertLabel = 70, PocketLabel = 185, MoreLabel = 187;

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Whether the label names the thing: the same words, or each of its words one of the thing's.
bool LabelNames(const std::string& label, const std::string& name) {
  const std::vector<std::string> labelWords = Words(label), nameWords = Words(name);
  if (labelWords.empty()) return false;
  for (const std::string& word : labelWords)
    if (std::find(nameWords.begin(), nameWords.end(), word) == nameWords.end()) return false;
  return true;
}

std::string Narrowed(const WCHAR* text) {
  std::string narrow;
  for (const WCHAR* c = text; c && *c; ++c) narrow.push_back(static_cast<char>(*c & 0xFF));
  return narrow;
}

// A field's value by the name on its row; an empty value is ENTER alone (the shown choice kept).
using Values = std::map<std::string, std::string>;

// Keys of the value: digits, point and minus; a line break is ENTER, a tab F8 (ending the character
// picker's text).
BYTE KeyOf(char c) {
  switch (c) {
    case '\n': return VK_RETURN;
    case '\t': return VK_F8;
    case '.': return VK_OEM_PERIOD;
    case '-': return VK_OEM_MINUS;
    default: return static_cast<BYTE>(c);
  }
}

class WholePartsByLabel : public qen::test::ControlSessionTest {
 protected:
  void StartAt(int model) {
    StartControl(model);
    GetMainWindow().Frame.Show();
    SetForegroundWindow(GetMainWindow().Frame.GetHwnd());
    ASSERT_TRUE(qen::test::PumpUntil([] { return qen::test::HasFocus(GetMainWindow().Frame.GetHwnd()); }));
  }

  static std::string Label(int i) { return Narrowed(GetMainWindow().Softkeys.GetLabelText(i)); }
  static std::string Labels() {
    std::string all;
    for (int i = 0; i < 8; ++i) all += (i ? "|" : "") + Label(i);
    return all;
  }
  // The soft key whose label reads the name, or else names it with words of its own; 0 when none.
  static int KeyNaming(const std::string& name) {
    for (int i = 0; i < 8; ++i)
      if (Words(Label(i)) == Words(name)) return VK_F1 + i;
    for (int i = 0; i < 8; ++i)
      if (LabelNames(Label(i), name)) return VK_F1 + i;
    return 0;
  }
  static std::string EventName(int type) {
    CEvent* event = NewEventOfType(type);
    if (event == nullptr) return "";
    const std::string name = GetLanguageText(event->GetNameTextId());
    CEvent::DeleteIfValid(event);
    return name;
  }

  // Typed through the X server, as a person's keys reach the control.
  static void TypeText(const std::string& text) {
    for (char c : text) qen::test::TypeKey(KeyOf(c));
  }

  // On the shown screen (at the row), the key whose label names the text, pressed.
  ::testing::AssertionResult PressNaming(int row, const std::string& name) {
    if (!HandleKeysUntil([row] { return MainScreenTable.GetCurrent() == row; }, 10))
      return ::testing::AssertionFailure() << "not on row " << row << " for '" << name << "': " << State();
    const int key = KeyNaming(name);
    if (key == 0) return ::testing::AssertionFailure() << "no key names '" << name << "' on row " << row << ": " << Labels();
    qen::test::TypeKey(static_cast<BYTE>(key));
    return ::testing::AssertionSuccess();
  }

  // From the event menu by the labels of the path (menus, then the event), then every field typed at
  // once by the names the editor shows; back on the event menu with the event stored.
  ::testing::AssertionResult Program(std::vector<std::string> menus, int type, const Values& values) {
    const std::string name = EventName(type);
    int row = SelectEventRow;
    for (const std::string& menu : menus) {
      if (auto pressed = PressNaming(row, menu); !pressed) return pressed;
      const int from = row;
      if (!HandleKeysUntil([from] { return MainScreenTable.GetCurrent() != from; }, 10))
        return ::testing::AssertionFailure() << "'" << menu << "' opened nothing: " << State();
      row = MainScreenTable.GetCurrent();
    }
    if (auto pressed = PressNaming(row, name); !pressed) return pressed;
    const int events = CurrentProgramDoc().events.Count();
    if (!HandleKeysUntil([] { return MainScreenTable.GetCurrent() == EditorRow && ProgEditor.GetEvent(); }, 10))
      return ::testing::AssertionFailure() << "the key naming '" << name << "' opened no editor: " << State();
    if (ProgEditor.GetEvent()->GetTypeCode() != type)
      return ::testing::AssertionFailure() << "the key naming '" << name << "' made type "
                                           << ProgEditor.GetEvent()->GetTypeCode() << ": " << Labels();
    std::string keys;
    const EditFieldList& fields = ProgEditor.Fields();
    for (int i = 0; i <= fields.lastIndex; ++i) {
      const std::string field = GetLanguageText(fields.fields[i]->GetPromptTextId());
      const auto found = values.find(field);
      if (found == values.end()) return ::testing::AssertionFailure() << "a field the part does not give: '" << field << "'";
      // The picker's F8 ends a text and moves on by itself.
      keys += found->second + (found->second.ends_with('\t') ? "" : "\n");
    }
    for (char c : keys) qen::test::TypeKey(KeyOf(c));
    if (!HandleKeysUntil([events] { return CurrentProgramDoc().events.Count() == events + 1 &&
                                          MainScreenTable.GetCurrent() == SelectEventRow; }, 20))
      return ::testing::AssertionFailure() << "'" << name << "' was not stored: " << State();
    return ::testing::AssertionSuccess();
  }

  // The part, event by event: the menus leading to it, its type and its values.
  struct Step {
    std::vector<std::string> menus;
    int type;
    Values values;
  };

  // The program named so from the mode menu: PROG, the name, INSERT, then each event.
  ::testing::AssertionResult ProgramPart(const std::string& name, const std::vector<Step>& steps) {
    if (auto pressed = PressNaming(qen::test::controlrows::SelectMode, GetLanguageText(ProgLabel)); !pressed) return pressed;
    if (!HandleKeysUntil([] { return MainScreenTable.GetCurrent() == ProgRow; }, 10))
      return ::testing::AssertionFailure() << "PROG opened no header: " << State();
    TypeText(name + "\n");
    if (auto pressed = PressNaming(ProgRow, GetLanguageText(InsertLabel)); !pressed) return pressed;
    for (const Step& step : steps)
      if (auto programmed = Program(step.menus, step.type, step.values); !programmed) return programmed;
    qen::test::TypeKey(VK_ESCAPE);
    if (!HandleKeysUntil([] { return MainScreenTable.GetCurrent() == qen::test::controlrows::SelectMode; }, 10))
      return ::testing::AssertionFailure() << "ESC did not leave the program: " << State();
    return ::testing::AssertionSuccess();
  }

  // Each event of the program as the file brought it back: its type, and every value typed into it
  // found in the field of that name.
  static std::string Differences(const std::vector<Step>& steps) {
    std::string text;
    EventList& events = CurrentProgramDoc().events;
    for (std::size_t n = 0; n < steps.size(); ++n) {
      CEvent* event = events.SeekTo(static_cast<int>(n)) ? events.Current<CEvent>() : nullptr;
      if (event == nullptr || event->GetTypeCode() != steps[n].type) {
        text += " event " + std::to_string(n + 1) + " is not type " + std::to_string(steps[n].type) + ";";
        continue;
      }
      EditFieldList list;
      event->GetEditFields(list);
      for (int i = 0; i <= list.lastIndex; ++i) {
        const std::string field = GetLanguageText(list.fields[i]->GetPromptTextId());
        const auto typed = steps[n].values.find(field);
        if (typed == steps[n].values.end() || typed->second.empty() || !list.fields[i]->IsNumeric()) continue;
        // A choice shows its word: its number is the value.
        const std::string held = list.fields[i]->GetText();
        char* end = nullptr;
        double value = std::strtod(held.c_str(), &end);
        if (held.empty() || *end != '\0') value = list.fields[i]->GetInt();
        if (std::fabs(value - std::stod(typed->second)) > 1e-6)
          text += " event " + std::to_string(n + 1) + " " + field + " holds '" + held + "', typed " + typed->second + ";";
      }
    }
    events.ClearErrors();
    return text;
  }

  // Saved as the file, opened through Program I/O, drawn in the part view and run to its end.
  void SaveOpenDrawAndRun(const std::string& fileName, const std::vector<Step>& steps, RunRecord& record) {
    SaveProgramFile(fileName);
    BoxWatcher boxes;
    ASSERT_TRUE(OpenThroughProgramIo(fileName));
    GetSysStat().SetToolTableLoaded(true);
    ASSERT_EQ(CurrentProgramDoc().events.Count(), static_cast<int>(steps.size())) << "every event of the file was read";
    EXPECT_EQ(Differences(steps), "") << "the file holds each value where it was typed";
    EXPECT_EQ(EventsNotOk(), "");
    ASSERT_TRUE(DrawInPartView(fileName + "-part-view.png"));
    ASSERT_TRUE(RunToEnd(record));
    EXPECT_EQ(boxes.Shown(), 0) << "no message box on the way: " << State();
    EXPECT_EQ(record.EventsWithoutMoves(1, static_cast<int>(steps.size())), "") << record.Summary();
  }
};

TEST_F(WholePartsByLabel, MillPocketWithIslandBoltCircleAndEngraving) {
  StartAt(MillModel);
  SetEndMill(1, 6.0);
  SetEndMill(2, 6.0);
  GetSysStat().GetToolTable().GetTool(2).SetType(5);
  SetEndMill(3, 1.0);
  const std::string pocket = GetLanguageText(PocketLabel), more = GetLanguageText(MoreLabel);
  const std::vector<Step> part = {
      // A 60 x 40 pocket, 2 deep, round a circle island of radius 6 in its middle.
      {{pocket}, 9, {{"POCKET CORNER 1 X", "0"}, {"POCKET CORNER 1 Y", "0"}, {"POCKET CORNER 2 X", "60"},
                     {"POCKET CORNER 2 Y", "40"}, {"POCKET CORNER RADIUS", "5"}, {"CENTER X", "30"},
                     {"CENTER Y", "20"}, {"RADIUS", "6"}, {"Z RAPID", "2"}, {"END Z", "-2"}, {"DIRECTION", ""},
                     {"NUMBER OF PASSES", "1"}, {"ENTRY", ""}, {"ISLAND ALLOWANCE", "0.2"},
                     {"WALL ALLOWANCE", "0.2"}, {"RPM", "1000"}, {"FINISH SPEED RPM", "1500"}, {"Z FEED", "600"},
                     {"FEED", "1500"}, {"FINISH FEED", "1200"}, {"TOOL", "1"}}},
      // Six holes 5 deep on a circle of radius 15 round (100, 20), the first at 30 degrees.
      {{}, 3, {{"DRILL, BORE OR TAP", ""}, {"HOLES", "6"}, {"CENTER X", "100"}, {"CENTER Y", "20"},
               {"Z RAPID", "2"}, {"END Z", "-5"}, {"RADIUS", "15"}, {"ANGLE", "30"}, {"NUMBER OF PECKS", "1"},
               {"RPM", "800"}, {"Z FEED", "300"}, {"TOOL", "2"}}},
      // "QEN" 8 high, 0.3 deep, from (0, 50).
      {{more}, 35, {{"BEGIN X", "0"}, {"BEGIN Y", "50"}, {"Z RAPID", "2"}, {"END Z", "-0.3"},
                    {"CHAR HEIGHT", "8"}, {"TEXT", "QEN\t"}, {"RPM", "2000"}, {"Z FEED", "300"},
                    {"FEED", "600"}, {"TOOL", "3"}}},
  };
  ASSERT_TRUE(ProgramPart("PLATE", part));
  SaveScreen("whole-mill-programmed.png");
  RunRecord record;
  SaveOpenDrawAndRun("PLATE.QEN", part, record);
  // The pocket's floor: every cut at depth keeps the 6 mm tool inside the wall and off the island.
  int floor = 0;
  for (const EmulatedMove& m : record.MovesOf(1)) {
    if (std::fabs(m.z + 2) > 1e-3) continue;
    ++floor;
    EXPECT_TRUE(m.x >= 3 - 1e-3 && m.x <= 57 + 1e-3 && m.y >= 3 - 1e-3 && m.y <= 37 + 1e-3)
        << "a pocket cut ends at (" << m.x << ", " << m.y << ")";
    EXPECT_GE(std::hypot(m.x - 30, m.y - 20), 9 - 1e-3) << "a cut in the island at (" << m.x << ", " << m.y << ")";
  }
  EXPECT_GT(floor, 10) << record.Ends(1);
  for (int hole = 0; hole < 6; ++hole) {
    const double angle = (30.0 + 60.0 * hole) * M_PI / 180.0;
    EXPECT_TRUE(record.Reached(2, {100 + 15 * std::cos(angle), 20 + 15 * std::sin(angle), -5}))
        << "hole " << hole + 1 << ": " << record.Ends(2);
  }
  const std::vector<EmulatedMove> strokes = record.MovesOf(3);
  EXPECT_GT(std::count_if(strokes.begin(), strokes.end(), [](const EmulatedMove& m) { return std::fabs(m.z + 0.3) < 1e-3; }),
            10)
      << "the letters cut at their depth: " << record.Ends(3);
}

TEST_F(WholePartsByLabel, LatheTurnGrooveAndThread) {
  StartAt(LatheModel);
  // A turning tool and a threading tool of sharp nose, so the board's positions are the program's own,
  // and a grooving tool 3 wide.
  SetEndMill(1, 0.0);
  SetEndMill(7, 0.0);
  GetSysStat().GetToolTable().GetTool(7).SetType(7);
  SetEndMill(10, 0.4);
  GetSysStat().GetToolTable().GetTool(10).SetType(10);
  GetSysStat().GetToolTable().GetTool(10).SetWidth(3.0);
  const std::string more = GetLanguageText(MoreLabel);
  const std::vector<Step> part = {
      // Diameter 30 turned from Z 2 to Z -30.
      {{}, 4, {{"BEGIN X", "30"}, {"BEGIN Z", "2"}, {"END X", "30"}, {"END Z", "-30"}, {"CHAMFER", "0"},
               {"TOOL OFFSET", ""}, {"SPINDLE SPEED", "800"}, {"FEED", "150"}, {"TOOL", "1"}}},
      // A groove 4 wide down to diameter 26 between Z -20 and Z -16.
      {{more}, 33, {{"OD/ID OR FACE", ""}, {"BEGIN X", "30"}, {"WALL 1 TOP Z", "-20"}, {"WALL 1 BOTTOM Z", "-20"},
                    {"END X", "26"}, {"WALL 2 BOTTOM Z", "-16"}, {"WALL 2 TOP Z", "-16"}, {"TOP CHAMFER", "0"},
                    {"BOTTOM CHAMFER", "0"}, {"SPINDLE SPEED", "600"}, {"FEED", "50"}, {"FINISH ALLOWANCE", "0.2"},
                    {"FIN RPM", "600"}, {"FINISH FEED", "30"}, {"TOOL", "10"}}},
      // An outside thread of pitch 1.5 on diameter 30 from Z 2 to Z -12.
      {{}, 30, {{"BEGIN X", "30"}, {"BEGIN Z", "2"}, {"END X", "30"}, {"END Z", "-12"}, {"PITCH", "1.5"},
                {"NUMBER OF PASSES", "3"}, {"SPRING PASSES", "0"}, {"THREAD ANGLE", ""}, {"THREAD SIDE", "2"},
                {"STARTS", "1"}, {"RPM", "400"}, {"TOOL", "7"}}},
  };
  ASSERT_TRUE(ProgramPart("SHAFT", part));
  SaveScreen("whole-lathe-programmed.png");
  RunRecord record;
  SaveOpenDrawAndRun("SHAFT.QEN", part, record);
  // The board's X is the radius, its second axis the lathe's Z.
  EXPECT_TRUE(record.Reached(1, {15, -30, 0})) << "the turn reached its end: " << record.Ends(1);
  // The groove's plunges stay between its walls, 0.2 (the nose radius) off them and a tool's width
  // from the far one; its finish runs along the bottom, radius 13 with the nose's 0.2.
  double bottom = 1e9;
  for (const EmulatedMove& m : record.MovesOf(2)) {
    if (m.x > 15 - 1e-3) continue;
    bottom = std::min(bottom, m.x);
    EXPECT_TRUE(m.y >= -19.8 - 1e-3 && m.y <= -18.8 + 1e-3) << "a groove cut outside its walls at Z " << m.y;
  }
  EXPECT_NEAR(bottom, 13.2, 1e-3) << record.Ends(2);
  // The thread's passes (the board's thread moves) each run to its end, the last at the full depth:
  // 1.5 x 0.61343 under radius 15.
  int passes = 0;
  double deepest = 1e9;
  for (const EmulatedMove& m : record.moves) {
    if (m.eventNumber != 3 || m.group != 'G' || m.number != 8) continue;
    ++passes;
    deepest = std::min(deepest, m.x);
    EXPECT_NEAR(m.y, -12, 1e-3) << record.Ends(3);
  }
  EXPECT_EQ(passes, 3) << record.Ends(3);
  EXPECT_NEAR(deepest, 15 - 1.5 * 0.61343, 1e-3) << record.Ends(3);
}

}  // namespace
