// A program of free contours as an operator meets it: an irregular pocket whose contour is entered
// only partly (the solver completes it), an irregular profile and an irregular island, saved, opened
// through Program I/O, drawn in the part view and run on the built-in board to its end.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "events/EventFactory.h"
#include "events/basic/OvuMillEvent.h"
#include "events/pockets/IrregIslandEvent.h"
#include "events/pockets/IrregPocketEvent.h"
#include "events/pockets/IrregProfileEvent.h"
#include "tests/shell/ControlSessionTest.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/FieldEntry.h"

namespace {

using qen::test::control::Mill;

using qen::test::Put;

using qen::test::BoxWatcher;
using qen::test::RunRecord;


void SetTool(int n, double diameter) {
  CToolRecord& tool = GetSysStat().GetToolTable().GetTool(n);
  tool.SetNumber(n);
  tool.SetDiameter(diameter);
  tool.SetType(1);
}

void Append(CEvent* event) {
  ASSERT_NE(event, nullptr);
  event->SetOk();
  CurrentProgramDoc().events.Append(*event);
  CEvent::DeleteIfValid(event);
}

void Cutting(CPocketFamily& e, int tool) {
  Put(e.TOOL, tool);
  Put(e.FEEDRATE, 1500);
  Put(e.ZFEEDRATE, 600);
  Put(e.FINFEEDRATE, 1200);
  Put(e.RPM, 1000);
  Put(e.FINRPM, 1500);
  Put(e.ZRAPID, 2);
  Put(e.ZEND, -2);
  Put(e.PASSES, 1);
  Put(e.FINCUT, 0.2);
}

// An Ovu line given by its end point, or by its length and angle alone when length > 0.
void Line(double x, double y, double length = 0, double angle = 0) {
  auto* line = dynamic_cast<COvuMillEvent*>(NewEventOfType(15));
  ASSERT_NE(line, nullptr);
  if (length > 0) {
    Put(line->LENGTH, length);
    Put(line->LINE_ANGLE, angle);
  } else {
    Put(line->END.X, x);
    Put(line->END.Y, y);
  }
  Append(line);
}

class ContoursEndToEnd : public qen::test::ControlSessionTest {};

TEST_F(ContoursEndToEnd, PartlyEnteredPocketProfileAndIslandOpenDrawAndRun) {
  StartControl(Mill);
  SetTool(1, 6.0);
  SetTool(2, 4.0);
  // Event 1: the pocket; 2-5 its rectangle 50 x 30, whose second side is given by length and angle.
  auto* pocket = dynamic_cast<CIrregPocketEvent*>(NewEventOfType(8));
  ASSERT_NE(pocket, nullptr);
  Cutting(*pocket, 1);
  Put(pocket->XBEG, 0);
  Put(pocket->YBEG, 0);
  Append(pocket);
  Line(50, 0);
  Line(0, 0, 30, 90);
  Line(0, 30);
  Line(0, 0);
  // Event 6: the profile outside a triangle, 7-9.
  auto* profile = dynamic_cast<CIrregProfileEvent*>(NewEventOfType(14));
  ASSERT_NE(profile, nullptr);
  Cutting(*profile, 1);
  Put(profile->XBEG, 80);
  Put(profile->YBEG, 0);
  Put(profile->TOOL_OFFSET, 1);
  Append(profile);
  Line(130, 0);
  Line(105, 30);
  Line(80, 0);
  // Event 10: the island pocket 0..60 x 50..100 around a square island, 11-14.
  auto* island = dynamic_cast<CIrregIslandEvent*>(NewEventOfType(11));
  ASSERT_NE(island, nullptr);
  Cutting(*island, 2);
  Put(island->XBEG, 20);
  Put(island->YBEG, 65);
  Put(island->XBEG_PCKT, 0);
  Put(island->YBEG_PCKT, 50);
  Put(island->XEND_PCKT, 60);
  Put(island->YEND_PCKT, 100);
  Put(island->CONRAD_PCKT, 5);
  Put(island->FINCUT_PCKT, 0.2);
  Append(island);
  Line(40, 65);
  Line(40, 85);
  Line(20, 85);
  Line(20, 65);
  const int events = CurrentProgramDoc().events.Count();

  SaveProgramFile("CONTOURS.QEN");
  BoxWatcher boxes;
  ASSERT_TRUE(OpenThroughProgramIo("CONTOURS.QEN"));
  GetSysStat().SetToolTableLoaded(true);
  ASSERT_EQ(CurrentProgramDoc().events.Count(), events) << "every event of the file was read";
  {
    EventList& loaded = CurrentProgramDoc().events;
    ASSERT_TRUE(loaded.SeekTo(2));
    const auto* completed = loaded.Current<COvuMillEvent>();
    ASSERT_NE(completed, nullptr);
    EXPECT_TRUE(completed->IsSolved()) << "the loader solved the contour";
    EXPECT_NEAR(completed->END.X.GetValueInUse(), 50, 1e-6);
    EXPECT_NEAR(completed->END.Y.GetValueInUse(), 30, 1e-6);
    loaded.ClearErrors();
  }
  ASSERT_TRUE(DrawInPartView("CONTOURS-part-view.png"));
  RunRecord record;
  ASSERT_TRUE(RunToEnd(record));
  EXPECT_EQ(boxes.Shown(), 0) << "no message box on the way: " << State();
  // The pocket and the island cut their contours under their own numbers; the profile's passes name
  // each element they cut.
  EXPECT_EQ(record.EventsWithoutMoves(1, events), " 2 3 4 5 6 11 12 13 14") << record.Summary();

  // The pocket: every cut at depth keeps the 6 mm tool inside the 50 x 30 wall; the finishing lap
  // reaches the corner the solver completed.
  int atDepth = 0;
  for (const auto& m : record.MovesOf(1)) {
    if (std::fabs(m.z + 2) > 1e-3) continue;
    ++atDepth;
    EXPECT_TRUE(m.x >= 3 - 1e-3 && m.x <= 47 + 1e-3 && m.y >= 3 - 1e-3 && m.y <= 27 + 1e-3)
        << "a pocket cut ends at (" << m.x << ", " << m.y << ")";
  }
  EXPECT_GT(atDepth, 10) << record.Ends(1);
  EXPECT_TRUE(record.Reached(1, {47, 27, -2})) << record.Ends(1);
  // The profile runs outside the triangle, 3.2 mm (tool radius and allowance) or 3 mm from it.
  int profileCuts = 0;
  std::vector<EmulatedMove> profileMoves;
  for (int element : {7, 8, 9})
    for (const auto& m : record.MovesOf(element)) profileMoves.push_back(m);
  for (const auto& m : profileMoves) {
    if (std::fabs(m.z + 2) > 1e-3) continue;
    ++profileCuts;
    const bool inside = m.y > 0 && m.y < 30 * (1 - std::fabs(m.x - 105) / 25);
    EXPECT_FALSE(inside) << "a profile cut ends inside the triangle at (" << m.x << ", " << m.y << ")";
  }
  EXPECT_GT(profileCuts, 3) << record.Ends(7);
  // The island: cuts between the pocket wall and the island, both offset by the 4 mm tool's radius.
  int islandCuts = 0;
  for (const auto& m : record.MovesOf(10)) {
    if (std::fabs(m.z + 2) > 1e-3) continue;
    ++islandCuts;
    EXPECT_TRUE(m.x >= 2 - 1e-3 && m.x <= 58 + 1e-3 && m.y >= 52 - 1e-3 && m.y <= 98 + 1e-3)
        << "an island-pocket cut ends at (" << m.x << ", " << m.y << ")";
    EXPECT_FALSE(m.x > 18 + 1e-3 && m.x < 42 - 1e-3 && m.y > 63 + 1e-3 && m.y < 87 - 1e-3)
        << "a cut ends in the island at (" << m.x << ", " << m.y << ")";
  }
  EXPECT_GT(islandCuts, 10) << record.Ends(10);
}

}  // namespace
