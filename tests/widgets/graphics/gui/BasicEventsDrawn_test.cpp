// The position, line, arc, helix, pocket, island and profile events drawn by the part view itself: each
// shows where it lies.

#include "events/basic/ArcEvent.h"
#include "events/basic/HelixEvent.h"
#include "events/basic/MillEvent.h"
#include "events/basic/PosnEvent.h"
#include "events/pockets/CircleEvents.h"
#include "events/pockets/IslandEvents.h"
#include "events/pockets/RectEvents.h"
#include "tests/widgets/graphics/gui/EventsDrawnTest.h"
#include "tests/support/Screenshot.h"

namespace {

using graphicstest::EventsDrawnTest;

void Put(CEventField& field, double value) {
  field.SetDouble(value);
  field.SetMode(CEventField::eAbsolute);
  field.SetState(CEventField::eEntered);
}

class BasicEventsDrawn : public EventsDrawnTest {
 protected:
  BasicEventsDrawn() : EventsDrawnTest({1, 4, 5, 6, 10, 13, 25}) {}
};

TEST_F(BasicEventsDrawn, EachFamilyShowsInItsColourWhereItLies) {
  // A position at the far left, a line and an arc on the right, a helix in the middle.
  auto* posn = dynamic_cast<CPosnEvent*>(NewEventOfType(1));
  ASSERT_NE(posn, nullptr);
  Put(posn->END.X, 0);
  Put(posn->END.Y, 0);
  Append(posn);
  auto* line = dynamic_cast<CMillEvent*>(NewEventOfType(4));
  ASSERT_NE(line, nullptr);
  Put(line->START.X, 60);
  Put(line->START.Y, 0);
  Put(line->END.X, 100);
  Put(line->END.Y, 0);
  Append(line);
  auto* arc = dynamic_cast<CArcEvent*>(NewEventOfType(5));
  ASSERT_NE(arc, nullptr);
  Put(arc->BEGIN.X, 100);
  Put(arc->BEGIN.Y, 0);
  Put(arc->END.X, 100);
  Put(arc->END.Y, 40);
  Put(arc->CENTER.X, 100);
  Put(arc->CENTER.Y, 20);
  Append(arc);
  auto* helix = dynamic_cast<CHelixEvent*>(NewEventOfType(25));
  ASSERT_NE(helix, nullptr);
  Put(helix->CENTER.X, 40);
  Put(helix->CENTER.Y, 20);
  helix->RADIUS.SetDouble(10);
  helix->NUMREV.SetDouble(1);
  Append(helix);
  ASSERT_TRUE(view.OpenViewer());
  qen::test::PumpPending();
  view.GetWindow()->Draw();
  glFinish();
  const qen::test::Screenshot shot = qen::test::CaptureWindow(view.GetWindow()->GetHwnd());
  shot.SavePng(qen::test::PicturePath("basic_events_drawn.png"));
  const RECT all{0, 0, shot.Width(), shot.Height()};
  const COLORREF yellow = RGB(255, 255, 0);
  const COLORREF contour = RGB(0, 159, 255);
  ASSERT_GT(shot.Count(all, yellow, 60), 0) << "the position's point";
  ASSERT_GT(shot.Count(all, contour, 60), 100) << "the line, the arc and the helix";
  const RECT point = shot.Bounds(all, yellow, 60);
  const RECT paths = shot.Bounds(all, contour, 60);
  EXPECT_LT(point.right, paths.left) << "the position lies left of every path";
  EXPECT_GT(paths.right - paths.left, (paths.bottom - paths.top)) << "the paths run wider than high";
  // The helix is a circle about (40, 20): its middle column has contour pixels above and below.
  const int middle = (paths.left + paths.right) / 2;
  EXPECT_GT(shot.Count(RECT{paths.left, paths.top, middle, paths.bottom}, contour, 60), 20);
}

TEST_F(BasicEventsDrawn, PocketsIslandsAndProfilesShowWhereTheyLie) {
  // A circle pocket on the left, a rectangle island around (80, 0), a rectangle profile on the right.
  auto* pocket = dynamic_cast<CCirclePocketEvent*>(NewEventOfType(6));
  ASSERT_NE(pocket, nullptr);
  Put(pocket->XCENT, 0);
  Put(pocket->YCENT, 0);
  Put(pocket->RADIUS, 20);
  Append(pocket);
  auto* island = dynamic_cast<CRectIslandEvent*>(NewEventOfType(10));
  ASSERT_NE(island, nullptr);
  Put(island->XBEG, 70);
  Put(island->YBEG, -10);
  Put(island->XEND, 90);
  Put(island->YEND, 10);
  Put(island->XBEG_PCKT, 50);
  Put(island->YBEG_PCKT, -20);
  Put(island->XEND_PCKT, 110);
  Put(island->YEND_PCKT, 20);
  Put(island->CONRAD_PCKT, 5);
  Append(island);
  auto* profile = dynamic_cast<CRectProfileEvent*>(NewEventOfType(13));
  ASSERT_NE(profile, nullptr);
  Put(profile->XBEG, 140);
  Put(profile->YBEG, -20);
  Put(profile->XEND, 220);
  Put(profile->YEND, 20);
  Append(profile);
  ASSERT_TRUE(view.OpenViewer());
  qen::test::PumpPending();
  view.GetWindow()->Draw();
  glFinish();
  const qen::test::Screenshot shot = qen::test::CaptureWindow(view.GetWindow()->GetHwnd());
  shot.SavePng(qen::test::PicturePath("pocket_events_drawn.png"));
  const RECT all{0, 0, shot.Width(), shot.Height()};
  const COLORREF green = RGB(0, 255, 0);
  const COLORREF contour = RGB(0, 159, 255);
  ASSERT_GT(shot.Count(all, green, 60), 100) << "the pocket and the island";
  ASSERT_GT(shot.Count(all, contour, 60), 100) << "the profile";
  const RECT pockets = shot.Bounds(all, green, 60);
  const RECT lap = shot.Bounds(all, contour, 60);
  EXPECT_LT(pockets.right, lap.left) << "the pockets lie left of the profile";
  EXPECT_GT(lap.right - lap.left, 3 * (lap.bottom - lap.top) / 2) << "the profile runs wider than high";
  // The circle pocket's outline has green at its left edge above and below its middle row.
  const int middleRow = (pockets.top + pockets.bottom) / 2;
  const int left = pockets.left;
  const int width = (pockets.right - pockets.left) / 6;
  EXPECT_GT(shot.Count(RECT{left, pockets.top, left + width, middleRow}, green, 60), 5);
  EXPECT_GT(shot.Count(RECT{left, middleRow, left + width, pockets.bottom}, green, 60), 5);
}

}  // namespace
