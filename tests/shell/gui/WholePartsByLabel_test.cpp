// A whole part programmed as a machinist meets the control: from the start screen, every key found by
// the label on the screen (never by its number), every value typed at a fast typist's pace without
// waiting for the field it goes to, then the program saved, opened, drawn and run on the built-in board.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "events/EventFactory.h"
#include "screens/editor/ProgEditor.h"
#include "tests/shell/ControlSessionTest.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/SoftkeyLabels.h"
#include "tests/support/BoxReader.h"
#include "widgets/SoftkeyPrompt.h"

#include <atomic>
#include <thread>

namespace {

using qen::test::control::Mill;
using qen::test::control::Lathe;

using qen::test::BoxWatcher;
using qen::test::LabelNames;
using qen::test::Words;
using qen::test::RunRecord;

constexpr int ProgRow = 47, SelectEventRow = 48, EditorRow = 50, CycleMenuRow = 52;
constexpr int ProgLabel = 141, InsertLabel = 70, PocketLabel = 185, MoreLabel = 187, CloseCycleLabel = 922;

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
  // The control at its mode menu, its window in front with the keyboard's focus, and an empty tool
  // table (a test before may have left tools with their Z offsets).
  void StartAt(int model) {
    StartControl(model);
    GetSysStat().GetToolTable().ClearAll();
    GetMainWindow().Frame.Show();
    SetForegroundWindow(GetMainWindow().Frame.GetHwnd());
    ASSERT_TRUE(qen::test::PumpUntil([] { return qen::test::HasFocus(GetMainWindow().Frame.GetHwnd()); }));
  }

  static std::string Label(int i) { return qen::test::Narrow(GetMainWindow().Softkeys.GetLabelText(i)); }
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

  // The part, event by event: the menus leading to it, its type and its values, the menu it is picked
  // from and the one that follows it. A step of type 0 makes no event: its keys lead on.
  struct Step {
    std::vector<std::string> menus;
    int type;
    Values values;
    int from = SelectEventRow;
    int then = SelectEventRow;
  };

  // From the menu by the labels of the path (menus, then the event), then every field typed at once by
  // the names the editor shows; on the next menu with the event stored.
  ::testing::AssertionResult Program(const Step& step) {
    const auto& [menus, type, values, from, then] = step;
    int row = from;
    for (const std::string& menu : menus) {
      if (auto pressed = PressNaming(row, menu); !pressed) return pressed;
      const int before = row;
      if (!HandleKeysUntil([before] { return MainScreenTable.GetCurrent() != before; }, 10))
        return ::testing::AssertionFailure() << "'" << menu << "' opened nothing: " << State();
      row = MainScreenTable.GetCurrent();
    }
    if (type == 0) {
      if (!HandleKeysUntil([then] { return MainScreenTable.GetCurrent() == then; }, 10))
        return ::testing::AssertionFailure() << "not on row " << then << ": " << State();
      return ::testing::AssertionSuccess();
    }
    const std::string name = EventName(type);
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
    if (!HandleKeysUntil([events, then] { return CurrentProgramDoc().events.Count() == events + 1 &&
                                                MainScreenTable.GetCurrent() == then; }, 20))
      return ::testing::AssertionFailure() << "'" << name << "' was not stored: " << State();
    return ::testing::AssertionSuccess();
  }

  // The program named so from the mode menu: PROG, the name, INSERT, then each event.
  ::testing::AssertionResult ProgramPart(const std::string& name, const std::vector<Step>& steps) {
    if (auto pressed = PressNaming(qen::test::controlrows::SelectMode, GetLanguageText(ProgLabel)); !pressed) return pressed;
    if (!HandleKeysUntil([] { return MainScreenTable.GetCurrent() == ProgRow; }, 10))
      return ::testing::AssertionFailure() << "PROG opened no header: " << State();
    TypeText(name + "\n");
    if (auto pressed = PressNaming(ProgRow, GetLanguageText(InsertLabel)); !pressed) return pressed;
    for (const Step& step : steps)
      if (auto programmed = Program(step); !programmed) return programmed;
    qen::test::TypeKey(VK_ESCAPE);
    if (!HandleKeysUntil([] { return MainScreenTable.GetCurrent() == qen::test::controlrows::SelectMode; }, 10))
      return ::testing::AssertionFailure() << "ESC did not leave the program: " << State();
    return ::testing::AssertionSuccess();
  }

  // Each event of the program as the file brought it back: its type, and every value typed into it
  // found in the field of that name.
  static std::string Differences(std::vector<Step> steps) {
    std::erase_if(steps, [](const Step& step) { return step.type == 0; });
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

  // Saved as the file, opened through Program I/O, drawn in the part view and run to its end. The
  // events that make no move of their own are named in standing.
  void SaveOpenDrawAndRun(const std::string& fileName, const std::vector<Step>& steps, RunRecord& record,
                          const std::string& standing = "") {
    SaveProgramFile(fileName);
    BoxWatcher boxes;
    ASSERT_TRUE(OpenThroughProgramIo(fileName));
    GetSysStat().SetToolTableLoaded(true);
    const int events = static_cast<int>(std::count_if(steps.begin(), steps.end(), [](const Step& step) { return step.type != 0; }));
    ASSERT_EQ(CurrentProgramDoc().events.Count(), events) << "every event of the file was read";
    EXPECT_EQ(Differences(steps), "") << "the file holds each value where it was typed";
    EXPECT_EQ(EventsNotOk(), "");
    ASSERT_TRUE(DrawInPartView(fileName + "-part-view.png"));
    ASSERT_TRUE(RunToEnd(record));
    EXPECT_EQ(boxes.Shown(), 0) << "no message box on the way: " << State();
    EXPECT_EQ(record.EventsWithoutMoves(1, events), standing) << record.Summary();
  }
};

TEST_F(WholePartsByLabel, MillPocketWithIslandBoltCircleAndEngraving) {
  StartAt(Mill);
  SetEndMill(1, 10.0);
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
                     {"WALL ALLOWANCE", "0.2"}, {"RPM", "1000"}, {"FINISH SPEED RPM", "1500"}, {"Z FEED", "1000"},
                     {"FEED", "3000"}, {"FINISH FEED", "3000"}, {"TOOL", "1"}}},
      // Six holes 5 deep on a circle of radius 15 round (100, 20), the first at 30 degrees.
      {{}, 3, {{"DRILL, BORE OR TAP", ""}, {"HOLES", "6"}, {"CENTER X", "100"}, {"CENTER Y", "20"},
               {"Z RAPID", "2"}, {"END Z", "-5"}, {"RADIUS", "15"}, {"ANGLE", "30"}, {"NUMBER OF PECKS", "1"},
               {"RPM", "800"}, {"Z FEED", "1000"}, {"TOOL", "2"}}},
      // "QEN" 8 high, 0.3 deep, from (0, 50).
      {{more}, 35, {{"BEGIN X", "0"}, {"BEGIN Y", "50"}, {"Z RAPID", "2"}, {"END Z", "-0.3"},
                    {"CHAR HEIGHT", "8"}, {"TEXT", "QEN\t"}, {"RPM", "2000"}, {"Z FEED", "1000"},
                    {"FEED", "3000"}, {"TOOL", "3"}}},
  };
  ASSERT_TRUE(ProgramPart("PLATE", part));
  SaveScreen("whole-mill-programmed.png");
  RunRecord record;
  SaveOpenDrawAndRun("PLATE.QEN", part, record);
  // The pocket's floor: every cut at depth keeps the 10 mm tool inside the wall and off the island.
  int floor = 0;
  double nearestWall = 1e9, nearestIsland = 1e9;
  for (const EmulatedMove& m : record.MovesOf(1)) {
    if (std::fabs(m.z + 2) > 1e-3) continue;
    ++floor;
    nearestWall = std::min({nearestWall, m.x - 5, 55 - m.x, m.y - 5, 35 - m.y});
    nearestIsland = std::min(nearestIsland, std::hypot(m.x - 30, m.y - 20) - 11);
    EXPECT_TRUE(m.x >= 5 - 1e-3 && m.x <= 55 + 1e-3 && m.y >= 5 - 1e-3 && m.y <= 35 + 1e-3)
        << "a pocket cut ends at (" << m.x << ", " << m.y << ")";
    EXPECT_GE(std::hypot(m.x - 30, m.y - 20), 11 - 1e-3) << "a cut in the island at (" << m.x << ", " << m.y << ")";
  }
  EXPECT_GT(floor, 10) << record.Ends(1);
  EXPECT_NEAR(nearestWall, 0, 1e-3) << "the finish lap ran along the wall: " << record.Ends(1);
  EXPECT_NEAR(nearestIsland, 0, 1e-2) << "the finish lap ran round the island: " << record.Ends(1);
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

TEST_F(WholePartsByLabel, LatheRoughingCycleGrooveAndThread) {
  StartAt(Lathe);
  // A turning tool and a threading tool of sharp nose, so the board's positions are the program's own,
  // and a grooving tool 3 wide.
  SetEndMill(1, 0.0);
  SetEndMill(7, 0.0);
  GetSysStat().GetToolTable().GetTool(7).SetType(7);
  SetEndMill(10, 0.4);
  GetSysStat().GetToolTable().GetTool(10).SetType(10);
  GetSysStat().GetToolTable().GetTool(10).SetWidth(3.0);
  const std::string more = GetLanguageText(MoreLabel);
  const auto element = [](int type, const char* x, const char* z) {
    return Step{{}, type, {{"END X", x}, {"END Z", z}, {"CHAMFER", "0"}}, CycleMenuRow, CycleMenuRow};
  };
  const std::vector<Step> part = {
      // Stock of diameter 34 roughed down to 30 from Z 2 to the shoulder at Z -30 in two passes along Z,
      // then finished: the cycle, the profile's two turns and the two positions back round the stock.
      {{}, 28, {{"BEGIN X", "30"}, {"BEGIN Z", "2"}, {"NUMBER OF PASSES", "2"}, {"APPROACH", "Z"},
                {"SPINDLE SPEED", "800"}, {"FEED", "1500"}, {"TOOL", "1"}, {"FINISH ALLOWANCE", "0.2"},
                {"FINISH SPEED", "1000"}, {"FINISH FEED", "1500"}, {"FINISH TOOL", "1"}},
       SelectEventRow, CycleMenuRow},
      element(31, "30", "-30"),
      element(31, "34", "-30"),
      element(29, "34", "2"),
      element(29, "30", "2"),
      {{GetLanguageText(CloseCycleLabel)}, 0, {}, CycleMenuRow, SelectEventRow},
      // A groove 4 wide down to diameter 26 between Z -20 and Z -16.
      {{more}, 33, {{"OD/ID OR FACE", ""}, {"BEGIN X", "30"}, {"WALL 1 TOP Z", "-20"}, {"WALL 1 BOTTOM Z", "-20"},
                    {"END X", "26"}, {"WALL 2 BOTTOM Z", "-16"}, {"WALL 2 TOP Z", "-16"}, {"TOP CHAMFER", "0"},
                    {"BOTTOM CHAMFER", "0"}, {"SPINDLE SPEED", "600"}, {"FEED", "500"}, {"FINISH ALLOWANCE", "0.2"},
                    {"FIN RPM", "600"}, {"FINISH FEED", "500"}, {"TOOL", "10"}}},
      // An outside thread of pitch 1.5 on diameter 30 from Z 2 to Z -12.
      {{}, 30, {{"BEGIN X", "30"}, {"BEGIN Z", "2"}, {"END X", "30"}, {"END Z", "-12"}, {"PITCH", "1.5"},
                {"NUMBER OF PASSES", "3"}, {"SPRING PASSES", "0"}, {"THREAD ANGLE", ""}, {"THREAD SIDE", "2"},
                {"STARTS", "1"}, {"RPM", "1000"}, {"TOOL", "7"}}},
  };
  ASSERT_TRUE(ProgramPart("SHAFT", part));
  SaveScreen("whole-lathe-programmed.png");
  RunRecord record;
  // The cycle's closing positions make no moves of their own.
  SaveOpenDrawAndRun("SHAFT.QEN", part, record, " 4 5");
  // The board's X is the radius, its second axis the lathe's Z. The cycle's passes are numbered by the
  // cycle and the profile's turns; none cuts inside the finished diameter, and the finish pass runs
  // down the profile to the shoulder.
  std::vector<EmulatedMove> cycle;
  for (int event : {1, 2, 3}) {
    const std::vector<EmulatedMove> moves = record.MovesOf(event);
    cycle.insert(cycle.end(), moves.begin(), moves.end());
  }
  int roughing = 0;
  for (const EmulatedMove& m : cycle) {
    if (m.number == 0 || m.y > 1 || m.y < -30 - 1e-3) continue;
    if (m.x > 15 + 0.2 - 1e-3 && m.x < 17) ++roughing;
    EXPECT_GE(m.x, 15 - 1e-3) << "a cut inside diameter 30 at Z " << m.y << ": " << record.Summary();
  }
  EXPECT_GE(roughing, 2) << "the roughing passes: " << record.Summary();
  EXPECT_TRUE(std::any_of(cycle.begin(), cycle.end(), [](const EmulatedMove& m) {
    return m.number == 1 && std::fabs(m.x - 15) < 1e-3 && std::fabs(m.y + 30) < 1e-3;
  })) << "the finish pass reached the shoulder: " << record.Ends(2);
  // The groove's cuts below the surface stay between its walls, 0.2 (the nose radius) off them and a tool's width
  // from the far one; its finish runs along the bottom, radius 13 with the nose's 0.2.
  double bottom = 1e9;
  for (const EmulatedMove& m : record.MovesOf(6)) {
    if (m.number != 1 || m.x > 15 - 1e-3) continue;
    bottom = std::min(bottom, m.x);
    EXPECT_TRUE(m.y >= -19.8 - 1e-3 && m.y <= -18.8 + 1e-3) << "a groove cut outside its walls at Z " << m.y;
  }
  EXPECT_NEAR(bottom, 13.2, 1e-3) << record.Ends(6);
  // The thread's passes (the board's thread moves) each run to its end, the last at the full depth:
  // 1.5 x 0.61343 under radius 15.
  int passes = 0;
  double deepest = 1e9;
  for (const EmulatedMove& m : record.moves) {
    if (m.eventNumber != 7 || m.group != 'G' || m.number != 8) continue;
    ++passes;
    deepest = std::min(deepest, m.x);
    EXPECT_NEAR(m.y, -12, 1e-3) << record.Ends(7);
  }
  EXPECT_EQ(passes, 3) << record.Ends(7);
  EXPECT_NEAR(deepest, 15 - 1.5 * 0.61343, 1e-3) << record.Ends(7);
}

// CLOSE CYCLE after the profile and a position the operator gave: a closing that the drawing would
// refuse is refused when the key is pressed, with the reason; one it takes is offered and built.
TEST_F(WholePartsByLabel, CloseCycleBuildsOnlyAClosingTheDrawingTakes) {
  struct Case {
    const char* name;
    const char* positionX;
    bool offered;  // the question "Add a position back to the start?"
    int boxes;     // the refusal's box
    int events;    // the program after the close
  };
  const Case cases[] = {
      // From the profile's end at X 40 out to X 42 and back in to the start's 30: refused.
      {"turning back in X", "42", false, 1, 6},
      // Straight up to Z 2 at X 40, then in to the start: the closing position is added.
      {"one way along each axis", "40", true, 0, 7},
  };
  StartAt(Lathe);
  SetEndMill(1, 0.0);
  const auto element = [](int type, const char* x, const char* z) {
    return Step{{}, type, {{"END X", x}, {"END Z", z}, {"CHAMFER", "0"}}, CycleMenuRow, CycleMenuRow};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetProgramDoc(0).Reset("0");
    ASSERT_TRUE(PressNaming(qen::test::controlrows::SelectMode, GetLanguageText(ProgLabel)));
    ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == ProgRow; }, 10)) << State();
    TypeText("STEP\n");
    ASSERT_TRUE(PressNaming(ProgRow, GetLanguageText(InsertLabel)));
    const std::vector<Step> part = {
        {{}, 28, {{"BEGIN X", "30"}, {"BEGIN Z", "2"}, {"NUMBER OF PASSES", "2"}, {"APPROACH", "Z"},
                  {"SPINDLE SPEED", "800"}, {"FEED", "1500"}, {"TOOL", "1"}, {"FINISH ALLOWANCE", "0.2"},
                  {"FINISH SPEED", "1000"}, {"FINISH FEED", "1500"}, {"FINISH TOOL", "1"}},
         SelectEventRow, CycleMenuRow},
        element(31, "30", "-20"), element(31, "36", "-20"), element(31, "36", "-30"), element(31, "40", "-30"),
        element(29, c.positionX, "2"),
    };
    for (const Step& step : part) ASSERT_TRUE(Program(step));
    ASSERT_EQ(CurrentProgramDoc().events.Count(), 6);

    // The operator answers YES when asked, as the close offers, and reads a box before closing it.
    std::atomic<bool> done{false};
    std::atomic<int> asked{0};
    const DWORD gui = GetCurrentThreadId();
    std::thread operatorAnswers([&] {
      while (!done) {
        if (CSoftkeyPrompt::IsWaitingForAnswer()) {
          ++asked;
          PostThreadMessage(gui, WM_KEYDOWN, static_cast<WPARAM>(KEY_F1), 0);
          while (!done && CSoftkeyPrompt::IsWaitingForAnswer()) Sleep(5);
        }
        Sleep(5);
      }
    });
    std::vector<std::string> boxes;
    {
      qen::test::BoxReader reader;
      EXPECT_TRUE(PressNaming(CycleMenuRow, GetLanguageText(CloseCycleLabel)));
      EXPECT_TRUE(HandleKeysUntil([&] { return reader.Shown() > 0 || CurrentProgramDoc().events.Count() != 6; }, 20))
          << State();
      boxes = reader.Read();
    }
    done = true;
    operatorAnswers.join();
    ASSERT_EQ(static_cast<int>(boxes.size()), c.boxes);
    // The box names the reason the drawing would give.
    for (const std::string& box : boxes) EXPECT_NE(box.find("CLOSING CHAIN TURNS BACK"), std::string::npos) << box;
    EXPECT_EQ(asked > 0, c.offered);
    EXPECT_EQ(CurrentProgramDoc().events.Count(), c.events) << EventTypes();
    qen::test::TypeKey(VK_ESCAPE);
    ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == qen::test::controlrows::SelectMode; }, 10))
        << State();
  }
}

// The README's first day, key by key as it says, on a control just started (no reference, no tool table
// loaded): SETUP, REF POSN and the reference taken (the mill's TOOL CHANGE Z at the Z it stands at, the
// lathe's REF X typed as a diameter), a new program of one event, RUN, START, F8 on "NO TOOL TABLE",
// GO, and the run ends.
class FirstDayByTheReadme : public WholePartsByLabel {
 protected:
  // From the mode menu of the control started for the model. The reference is typed on the first REF
  // POSN row before Enter; nothing typed takes where the axis stands.
  void WalkTheFirstDay(const char* name, const std::string& reference, const Step& event) {
    GetSysStat().SetReferenceSet(false);
    GetSysStat().SetToolTableLoaded(false);
    GetProgramDoc(0).Reset("0");

    ASSERT_TRUE(PressNaming(qen::test::controlrows::SelectMode, "SETUP"));
    ASSERT_TRUE(PressNaming(qen::test::controlrows::Setup, "REF POSN"));
    ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == qen::test::controlrows::RefPosn; }, 10))
        << State();
    TypeText(reference + "\n");
    ASSERT_TRUE(HandleKeysUntil([] { return GetSysStat().IsReferenceSet(); }, 10)) << "the reference: " << State();
    SaveScreen(std::string("first-day-") + name + "-reference.png");
    qen::test::TypeKey(VK_ESCAPE);

    ASSERT_TRUE(ProgramPart("FIRST", {event}));
    ASSERT_EQ(EventsNotOk(), "");
    GetSlave().KeepEmulatorLog(true);
    std::vector<std::string> boxes;
    {
      qen::test::BoxReader reader;
      ASSERT_TRUE(PressNaming(qen::test::controlrows::SelectMode, "RUN"));
      ASSERT_TRUE(PressNaming(qen::test::controlrows::Run, "START"));
      ASSERT_TRUE(GoUntilRunOver(record));
      boxes = reader.Read();
    }
    ASSERT_EQ(boxes.size(), 1u) << "only the tool table's warning, answered with F8";
    EXPECT_NE(boxes[0].find("9134"), std::string::npos) << boxes[0];
    EXPECT_EQ(record.EventsWithoutMoves(1, 1), "") << record.Summary();
    SaveScreen(std::string("first-day-") + name + "-run-over.png");
  }

  RunRecord record;
};

TEST_F(FirstDayByTheReadme, OnTheMill) {
  StartAt(Mill);
  SetEndMill(1, 6.0);
  // Four holes 3 deep on a circle of radius 10 round (20, 20).
  WalkTheFirstDay("mill", "",
                  {{}, 3, {{"DRILL, BORE OR TAP", ""}, {"HOLES", "4"}, {"CENTER X", "20"}, {"CENTER Y", "20"},
                           {"Z RAPID", "2"}, {"END Z", "-3"}, {"RADIUS", "10"}, {"ANGLE", "0"},
                           {"NUMBER OF PECKS", "1"}, {"RPM", "800"}, {"Z FEED", "1000"}, {"TOOL", "1"}}});
  EXPECT_TRUE(record.Reached(1, {30, 20, -3})) << record.Ends(1);
}

TEST_F(FirstDayByTheReadme, OnTheLathe) {
  StartAt(Lathe);
  SetEndMill(1, 0.0);
  GetSysStat().GetToolTable().GetTool(1).SetType(7);
  // An outside thread of pitch 1.5 on diameter 30 from Z 2 to Z -12, after REF X typed as diameter 60.
  WalkTheFirstDay("lathe", "60",
                  {{}, 30, {{"BEGIN X", "30"}, {"BEGIN Z", "2"}, {"END X", "30"}, {"END Z", "-12"},
                            {"PITCH", "1.5"}, {"NUMBER OF PASSES", "2"}, {"SPRING PASSES", "0"},
                            {"THREAD ANGLE", ""}, {"THREAD SIDE", "2"}, {"STARTS", "1"}, {"RPM", "1000"},
                            {"TOOL", "1"}}});
  EXPECT_NEAR(2 * GetSysStat().GetReference(SysStat::RefX), 60, 1e-6) << "REF X is typed as a diameter";
}

}  // namespace
