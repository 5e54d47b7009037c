// Event messages as a machinist meets them drawing the part (SETUP, DRAW PART): a groove given a
// cut-off tool names itself and the tool types it takes; a converted program with lines of no length
// gives one warning naming the first and, from two up, how many events gave it, not one box per line.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "events/EventFactory.h"
#include "events/basic/MillEvent.h"
#include "events/lathe/GrooveEvent.h"
#include "screens/setup/DrawPart.h"
#include "tests/shell/ControlSessionTest.h"

namespace {

using qen::test::BoxReader;

class EventMessagesDrawn : public qen::test::ControlSessionTest {
 protected:
  // The drawing's window goes while the display it was made on is still up, not with the screen
  // object at the program's exit.
  void TearDown() override {
    Setup_DrawPart.Discard();
    qen::test::ControlSessionTest::TearDown();
  }

  static void Put(CEventField& field, double value) {
    field.SetDouble(value);
    field.SetState(CEventField::eEntered);
    field.SetMode(CEventField::eAbsolute);
  }

  static void Append(CEvent* event) {
    event->SetOk();
    CurrentProgramDoc().events.Append(*event);
    CEvent::DeleteIfValid(event);
  }

  // A mill line from the point to the point, as a converter makes of a line of no length.
  static void AddLine(const double from[3], const double to[3]) {
    auto* line = dynamic_cast<CMillEvent*>(NewEventOfType(4));
    ASSERT_NE(line, nullptr);
    CCoordField* fields[6] = {&line->START.X, &line->START.Y, &line->START.Z, &line->END.X, &line->END.Y, &line->END.Z};
    const double values[6] = {from[0], from[1], from[2], to[0], to[1], to[2]};
    for (int i = 0; i < 6; ++i) Put(*fields[i], values[i]);
    Put(line->ZRAPID, 5.0);
    line->FEEDRATE.SetDouble(300.0);
    line->ZFEEDRATE.SetDouble(100.0);
    line->TOOL.SetInt(1);
    Append(line);
  }

  // From the mode select: SETUP, then DRAW PART; every box shown on the way, as read, its lines
  // joined.
  std::vector<std::string> DrawPart() {
    // A drawing a test before left is not this program's.
    Setup_DrawPart.Discard();
    BoxReader boxes;
    Press(qen::test::controlkeys::F4);
    EXPECT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == qen::test::controlrows::Setup; })) << State();
    Press(qen::test::controlkeys::F2);
    EXPECT_TRUE(HandleKeysUntil([] { return Setup_DrawPart.IsReady() && CErrorMessage::GetShownBox() == nullptr; }, 30))
        << State();
    // A box after the last would come at once.
    HandleKeysUntil([] { return CErrorMessage::GetShownBox() != nullptr; }, 1);
    HandleKeysUntil([] { return CErrorMessage::GetShownBox() == nullptr; }, 5);
    std::vector<std::string> shown = boxes.Read();
    for (std::string& box : shown) std::replace(box.begin(), box.end(), '\n', ' ');
    return shown;
  }
};

TEST_F(EventMessagesDrawn, AGrooveWithACutOffToolNamesTheGrooveAndTheTypesItTakes) {
  constexpr int LatheModel = 3, GrooveType = 33, CutOffTool = 13;
  StartControl(LatheModel);
  CToolRecord& tool = GetSysStat().GetToolTable().GetTool(1);
  tool.SetNumber(1);
  tool.SetDiameter(0.4);
  tool.SetType(CutOffTool);
  tool.SetWidth(3.0);

  auto* groove = dynamic_cast<CGrooveEvent*>(NewEventOfType(GrooveType));
  ASSERT_NE(groove, nullptr);
  Put(groove->XBEG, 40);
  Put(groove->XEND, 30);
  Put(groove->Z1, -10);
  Put(groove->Z2, -10);
  Put(groove->Z3, -5);
  Put(groove->Z4, -5);
  Put(groove->FINCUT, 0.2);
  Put(groove->FEED, 50);
  Put(groove->FINFEED, 30);
  Put(groove->RPM, 600);
  Put(groove->FINRPM, 900);
  groove->TOOL.SetInt(1);
  groove->TOOL.SetState(CEventField::eEntered);
  Append(groove);

  const std::vector<std::string> shown = DrawPart();
  ASSERT_EQ(shown.size(), 1u) << "one warning for the one groove: " << State();
  EXPECT_NE(shown[0].find("WARNING 9135: Event 1: TOOL KIND"), std::string::npos) << "the title names the event: " << shown[0];
  EXPECT_NE(shown[0].find("GROOVE takes a tool of type 10 OD GROOVE."), std::string::npos)
      << "the text names the event and the type it takes: " << shown[0];
}

// Lines of no length, one or more, between two lines that cut: one warning for them all, naming the
// first; from two of them up it says how many, its count read whole.
class LinesOfNoLengthDrawn : public EventMessagesDrawn, public ::testing::WithParamInterface<int> {};

TEST_P(LinesOfNoLengthDrawn, GiveOneWarningNamingTheirCountAndTheFirst) {
  constexpr int MillModel = 1;
  const int lines = GetParam();
  StartControl(MillModel);
  SetEndMill(1, 6.0);
  const double a[3] = {0, 0, -1}, b[3] = {10, 0, -1};
  AddLine(a, b);
  for (int i = 0; i < lines; ++i) AddLine(b, b);
  AddLine(b, a);

  const std::vector<std::string> shown = DrawPart();
  ASSERT_EQ(shown.size(), 1u) << "one warning for the program, not one per line: " << State();
  EXPECT_NE(shown[0].find("WARNING 9039: Event 2: NOTHING TO CUT"), std::string::npos) << "the first event: " << shown[0];
  const std::size_t count = shown[0].find(" events gave this message; the first is event 2.");
  if (lines == 1) {
    EXPECT_EQ(shown[0].find("gave this message"), std::string::npos) << "no count for one event: " << shown[0];
    return;
  }
  ASSERT_NE(count, std::string::npos) << "how many: " << shown[0];
  const std::size_t number = shown[0].find_last_not_of("0123456789", count - 1) + 1;
  EXPECT_EQ(shown[0].substr(number, count - number), std::to_string(lines)) << shown[0];
}

INSTANTIATE_TEST_SUITE_P(OneTwoAndForty, LinesOfNoLengthDrawn, ::testing::Values(1, 2, 40));

}  // namespace
