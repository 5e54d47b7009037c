// A program run from one of its events, the way the operator starts it: RUN, FROM EVENT, the event's
// number and Enter, then GO. The run strip's event, the tool and the time left tell where the run stands
// before GO and at each stop after it, on a mill and on a lathe.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "events/basic/MillEvent.h"
#include "events/basic/PosnEvent.h"
#include "events/lathe/LatheTurnEvent.h"
#include "tests/shell/ControlSessionTest.h"
#include "tests/shell/gui/ProgramEvents.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/SoftkeyLabels.h"

namespace run_from_event {

using namespace qen::test::control;
using qen::test::AppendOk;
using qen::test::New;
using qen::test::NewMillLine;
using qen::test::NewMillPosition;
using qen::test::Put;

constexpr int RunRow = qen::test::controlrows::Run, RunStartRow = qen::test::controlrows::RunStart,
              StartEventRow = qen::test::controlrows::StartEvent, RunOverRow = qen::test::controlrows::RunOver;
constexpr int RunLabel = 140, FromEventLabel = 32, ToolLabel = 349;

// What the strips show: the run strip's event, the top strip's tool and its time left in seconds (-1
// while it shows no time).
struct Shown {
  std::string event;
  std::string tool;
  int secondsLeft = -1;

  static Shown Now() {
    CMainWindow& window = GetMainWindow();
    const auto topText = [&window](int field) {
      return qen::test::OneLine(qen::test::Narrow(window.TopStrip.GetField(field).CopyTextW().c_str()));
    };
    Shown shown;
    shown.event = qen::test::OneLine(window.RunStrip.GetField(CRunStatusStrip::eValue3).CopyTextA());
    shown.tool = topText(CTopStatusStrip::eTool);
    int minutes = 0, seconds = 0;
    char colon = 0;
    const std::string time = topText(CTopStatusStrip::eRunTime);
    if (std::sscanf(time.c_str(), "%d%c%d", &minutes, &colon, &seconds) == 3 && colon == ':')
      shown.secondsLeft = minutes * 60 + seconds;
    return shown;
  }
  std::string Describe() const {
    return "event [" + event + "], tool [" + tool + "], " + std::to_string(secondsLeft) + " s left";
  }
};

std::string ToolText(int tool) { return qen::test::OneLine(GetLanguageText(ToolLabel)) + " " + std::to_string(tool); }

// Seconds of the cut each program makes with tool 2 (event 4) and with tool 3 (event 6).
constexpr int CutSeconds = 20;

class RunFromEventTest : public qen::test::ControlSessionTest {
 protected:
  // The tool table and the model outlive the test: the tools it sets up go back as they were, and a
  // control started after it for the board's own product is not the model this test chose.
  void SetUp() override {
    ControlSessionTest::SetUp();
    for (int tool = 1; tool <= 3; ++tool) savedTools[tool - 1] = GetSysStat().GetToolTable().GetTool(tool);
    savedProductId = GetConfig().ProductID;
  }
  void TearDown() override {
    ControlSessionTest::TearDown();
    for (int tool = 1; tool <= 3; ++tool) GetSysStat().GetToolTable().GetTool(tool) = savedTools[tool - 1];
    GetConfig().ProductID = savedProductId;
  }

  // The soft key whose label reads the text, pressed as a person finds it.
  ::testing::AssertionResult PressKeyReading(int textId) {
    const int key = qen::test::KeyReading(GetLanguageText(textId));
    if (key == 0) return ::testing::AssertionFailure() << "no key reads " << GetLanguageText(textId);
    Press(key);
    return ::testing::AssertionSuccess();
  }

  // From the mode select: RUN, FROM EVENT, the number and Enter, until the program is checked.
  ::testing::AssertionResult StartFromEvent(int event) {
    if (auto pressed = PressKeyReading(RunLabel); !pressed) return pressed;
    if (!HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunRow; }))
      return ::testing::AssertionFailure() << "no run screen: " << State();
    if (auto pressed = PressKeyReading(FromEventLabel); !pressed) return pressed;
    if (!HandleKeysUntil([] { return MainScreenTable.GetCurrent() == StartEventRow; }))
      return ::testing::AssertionFailure() << "no prompt for the event: " << State();
    for (const char digit : std::to_string(event)) Press(digit);
    Press(qen::test::controlkeys::Enter);
    if (!HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunStartRow && IsPreprocessingDone(); }))
      return ::testing::AssertionFailure() << "the run did not get ready: " << State();
    return ::testing::AssertionSuccess();
  }

  // GO, until the run stops for the tool; what the strips show there.
  Shown GoToToolChange(int tool) {
    Press(qen::test::controlkeys::Go);
    EXPECT_TRUE(HandleKeysUntil([tool] { return WaitingAtToolChange() && Run_Start.GetToolChangeTool() == tool; }))
        << "the run stops for tool " << tool << ": " << State();
    return Shown::Now();
  }

  CToolRecord savedTools[3];
  int savedProductId = 0;

  // Six events: a position and a cut with tool 1, then with tool 2, then with tool 3. The cuts of tools 2
  // and 3 take CutSeconds each. Run from event 4, the cut of tool 2.
  void RunFromTheCutOfToolTwo() {
    qen::test::BoxWatcher boxes;
    ASSERT_EQ(CurrentProgramDoc().events.Count(), 6);
    ASSERT_TRUE(StartFromEvent(4));
    // The time and the tool come once the program is checked.
    HandleKeysUntil([] { return Shown::Now().secondsLeft > 0 && Shown::Now().tool == ToolText(2); }, 10);
    const Shown before = Shown::Now();
    SaveScreen("run-from-event-before-go.png");
    EXPECT_EQ(before.event, "4") << "before GO: " << before.Describe();
    EXPECT_EQ(before.tool, ToolText(2)) << "before GO: " << before.Describe();
    EXPECT_GE(before.secondsLeft, 2 * CutSeconds - 2) << "before GO: " << before.Describe();
    EXPECT_LE(before.secondsLeft, 2 * CutSeconds + 15) << "before GO: " << before.Describe();

    // The run begins with the change to the start event's tool; the whole run is still to go.
    const Shown atFirstChange = GoToToolChange(2);
    SaveScreen("run-from-event-tool-change.png");
    EXPECT_EQ(atFirstChange.event, "4") << "at the change to tool 2: " << atFirstChange.Describe();
    EXPECT_EQ(atFirstChange.tool, ToolText(2)) << "at the change to tool 2: " << atFirstChange.Describe();
    EXPECT_GE(atFirstChange.secondsLeft, 2 * CutSeconds - 2) << "at the change to tool 2: " << atFirstChange.Describe();

    // After the cut of tool 2, the cut of tool 3 is left.
    const Shown atSecondChange = GoToToolChange(3);
    EXPECT_EQ(atSecondChange.event, "5") << "at the change to tool 3: " << atSecondChange.Describe();
    EXPECT_GE(atSecondChange.secondsLeft, CutSeconds - 2) << "at the change to tool 3: " << atSecondChange.Describe();
    EXPECT_LE(atSecondChange.secondsLeft, CutSeconds + 10) << "at the change to tool 3: " << atSecondChange.Describe();

    Press(qen::test::controlkeys::Go);
    EXPECT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunOverRow; })) << State();
    EXPECT_EQ(boxes.Shown(), 0) << State();
  }
};

TEST_F(RunFromEventTest, MillStripsNameTheStartEventItsToolAndTheTimeLeft) {
  StartControl(Mill);
  SetEndMill(1, 6.0);
  SetEndMill(2, 4.0);
  SetEndMill(3, 3.0);
  // 100 mm at 300 mm/min.
  for (const int tool : {1, 2, 3}) {
    const double y = 20.0 * tool;
    AppendOk(NewMillPosition(0, y, 5, tool));
    CMillEvent* line = NewMillLine(0, y, tool == 1 ? 40 : 100, y, -1, tool);
    ASSERT_NE(line, nullptr);
    Put(line->FEEDRATE, 300);
    AppendOk(line);
  }
  RunFromTheCutOfToolTwo();
}

TEST_F(RunFromEventTest, LatheStripsNameTheStartEventItsToolAndTheTimeLeft) {
  StartControl(Lathe);
  for (const int tool : {1, 2, 3}) {
    CToolRecord& record = GetSysStat().GetToolTable().GetTool(tool);
    record.SetNumber(tool);
    record.SetDiameter(0.0);
    record.SetType(1);
  }
  // 40 mm along diameter 40 at 0.025 mm a revolution and a surface speed of 600 m/min (4,775 rpm).
  for (const int tool : {1, 2, 3}) {
    const double x = 40;
    auto* posn = New<CLathePosnEvent>(1);
    ASSERT_NE(posn, nullptr);
    Put(posn->END.X, x);
    Put(posn->END.Y, 2);
    Put(posn->CONTINUE, 1);
    Put(posn->TOOL, tool);
    Put(posn->RPM, 600);
    AppendOk(posn);
    auto* turn = New<CLatheTurnEvent>(4);
    ASSERT_NE(turn, nullptr);
    Put(turn->START.X, x);
    Put(turn->START.Y, 0);
    Put(turn->END.X, x);
    Put(turn->END.Y, tool == 1 ? -10 : -40);
    Put(turn->TOOL, tool);
    Put(turn->RPM, 600);
    Put(turn->FEEDRATE, 0.025);
    AppendOk(turn);
  }
  RunFromTheCutOfToolTwo();
}

}  // namespace run_from_event
