// A lathe groove given a cut-off tool, drawn as a machinist draws the part: the warning names the event
// in its title and says which tool types the groove takes, and its text reads whole in its box.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "events/EventFactory.h"
#include "events/lathe/GrooveEvent.h"
#include "tests/shell/ControlSessionTest.h"

namespace {

using qen::test::BoxReader;

class ToolKindMessage : public qen::test::ControlSessionTest {
 protected:
  static void Put(CEventField& field, double value) {
    field.SetDouble(value);
    field.SetState(CEventField::eEntered);
    field.SetMode(CEventField::eAbsolute);
  }
};

TEST_F(ToolKindMessage, AGrooveWithACutOffToolNamesTheGrooveAndTheTypesItTakes) {
  constexpr int LatheModel = 3, GrooveType = 33, CutOffTool = 13;
  StartControl(LatheModel);
  CToolRecord& tool = GetSysStat().GetToolTable().GetTool(1);
  tool.SetNumber(1);
  tool.SetDiameter(0.4);
  tool.SetType(CutOffTool);
  tool.SetWidth(3.0);

  CEvent* event = NewEventOfType(GrooveType);
  ASSERT_NE(event, nullptr);
  auto& groove = *dynamic_cast<CGrooveEvent*>(event);
  Put(groove.XBEG, 40);
  Put(groove.XEND, 30);
  Put(groove.Z1, -10);
  Put(groove.Z2, -10);
  Put(groove.Z3, -5);
  Put(groove.Z4, -5);
  Put(groove.FINCUT, 0.2);
  Put(groove.FEED, 50);
  Put(groove.FINFEED, 30);
  Put(groove.RPM, 600);
  Put(groove.FINRPM, 900);
  groove.TOOL.SetInt(1);
  groove.TOOL.SetState(CEventField::eEntered);
  event->SetOk();
  CurrentProgramDoc().events.Append(*event);
  CEvent::DeleteIfValid(event);

  std::vector<std::string> shown;
  {
    BoxReader boxes;
    // SETUP, then DRAW PART.
    Press(qen::test::controlkeys::F4);
    ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == qen::test::controlrows::Setup; })) << State();
    Press(qen::test::controlkeys::F2);
    HandleKeysUntil([&boxes] { return boxes.Shown() > 0 && CErrorMessage::GetShownBox() == nullptr; }, 20);
    shown = boxes.Read();
  }
  ASSERT_EQ(shown.size(), 1u) << "one warning for the one groove: " << State();
  // As read: the box breaks its text into lines between words.
  std::string box = shown[0];
  std::replace(box.begin(), box.end(), '\n', ' ');
  EXPECT_NE(box.find("WARNING 9135: Event 1: TOOL KIND"), std::string::npos) << "the title names the event: " << box;
  EXPECT_NE(box.find("GROOVE takes a tool of type 10 OD GROOVE."), std::string::npos)
      << "the text names the event and the type it takes: " << box;
}

}  // namespace
