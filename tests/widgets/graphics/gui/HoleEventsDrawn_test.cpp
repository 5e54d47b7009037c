// The hole events and the engraving drawn by the part view itself: a drill's cross, a tapping bolt
// circle's rings in their own colour, the engraved letters' strokes, each where it lies.

#include "events/basic/DrillEvent.h"
#include "events/basic/EngraveEvent.h"
#include "events/pockets/BoltHoleEvent.h"
#include "tests/support/FieldEntry.h"
#include "tests/widgets/graphics/gui/EventsDrawnTest.h"
#include "tests/support/Screenshot.h"

namespace {

using qen::test::Put;

using graphicstest::EventsDrawnTest;

class HoleEventsDrawn : public EventsDrawnTest {
 protected:
  HoleEventsDrawn() : EventsDrawnTest({2, 3, 35}) {}
};

TEST_F(HoleEventsDrawn, HolesAndLettersShowWhereTheyLie) {
  // A drilled hole at the far left, the text in the middle, a tapping bolt circle on the right.
  auto* drill = dynamic_cast<CDrillEvent*>(NewEventOfType(2));
  ASSERT_NE(drill, nullptr);
  Put(drill->XEND, -30);
  Put(drill->YEND, 30);
  Put(drill->ZEND, -5);
  Put(drill->ZRAPID, 2);
  Append(drill);
  auto* engrave = dynamic_cast<CEngraveEvent*>(NewEventOfType(35));
  ASSERT_NE(engrave, nullptr);
  Put(engrave->START.X, 20);
  Put(engrave->START.Y, 10);
  Put(engrave->HEIGHT, 20);
  ASSERT_TRUE(engrave->TEXT.SetText("QEN"));
  Append(engrave);
  auto* bolt = dynamic_cast<CBoltHoleEvent*>(NewEventOfType(3));
  ASSERT_NE(bolt, nullptr);
  bolt->DRILLORBORE.SetInt(3);
  Put(bolt->NUMHOLES, 6);
  Put(bolt->XCENT, 120);
  Put(bolt->YCENT, 20);
  Put(bolt->RADIUS, 15);
  Put(bolt->ZEND, -5);
  Put(bolt->ZRAPID, 2);
  Append(bolt);
  ASSERT_TRUE(view.OpenViewer());
  qen::test::PumpPending();
  view.GetWindow()->Draw();
  glFinish();
  const qen::test::Screenshot shot = qen::test::CaptureWindow(view.GetWindow()->GetHwnd());
  shot.SavePng(qen::test::PicturePath("hole_events_drawn.png"));
  const RECT all{0, 0, shot.Width(), shot.Height()};
  const COLORREF hole = RGB(255, 255, 0);
  const COLORREF letters = RGB(160, 223, 255);
  const COLORREF tapping = RGB(255, 127, 63);
  ASSERT_GT(shot.Count(all, hole, 40), 4) << "the drilled hole's cross";
  ASSERT_GT(shot.Count(all, letters, 40), 100) << "the letters";
  ASSERT_GT(shot.Count(all, tapping, 40), 6 * 4) << "the rings of the tapped holes";
  const RECT cross = shot.Bounds(all, hole, 40);
  const RECT text = shot.Bounds(all, letters, 40);
  const RECT rings = shot.Bounds(all, tapping, 40);
  EXPECT_LT(cross.right, text.left) << "the hole lies left of the text";
  EXPECT_LT(text.right, rings.left) << "the text lies left of the bolt circle";
  EXPECT_GT(rings.bottom - rings.top, 20) << "six holes around a circle, not one";
  EXPECT_GT(text.right - text.left, text.bottom - text.top) << "three letters side by side";
}

}  // namespace
