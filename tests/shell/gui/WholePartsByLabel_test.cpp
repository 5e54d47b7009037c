// A whole part programmed as a machinist meets the control: from the start screen, every key found by
// the label on the screen (never by its number), every value typed at a fast typist's pace without
// waiting for the field it goes to, then the program saved, opened, drawn and run on the built-in board.

#include <gtest/gtest.h>

#include <cmath>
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
        const std::string held = list.fields[i]->GetText();
        if (held.empty() || std::fabs(std::stod(held) - std::stod(typed->second)) > 1e-6)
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

}  // namespace
