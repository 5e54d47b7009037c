// The position, line, arc, helix, pocket, island and profile events drawn by the part view itself: each
// shows where it lies.

#include "events/basic/ArcEvent.h"
#include "events/basic/HelixEvent.h"
#include "events/basic/MillEvent.h"
#include "events/basic/PosnEvent.h"
#include "events/pockets/CircleEvents.h"
#include "events/pockets/IslandEvents.h"
#include "events/pockets/RectEvents.h"

#include <functional>
#include "tests/support/FieldEntry.h"
#include "tests/widgets/graphics/gui/EventsDrawnTest.h"
#include "tests/support/Screenshot.h"

namespace {

using qen::test::Put;

using graphicstest::EventsDrawnTest;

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

// One event alone, drawn to fill the view: its shape as a person sees it, kept as a picture.
TEST_F(BasicEventsDrawn, CircleProfileRectanglePocketAndCircleIslandEachShowTheirShape) {
  const COLORREF green = RGB(0, 255, 0);
  const COLORREF contour = RGB(0, 159, 255);
  struct Case {
    const char* picture;
    std::function<CEvent*()> make;
    COLORREF colour;
    double widthPerHeight;  // of the drawn outline
    bool holeInTheMiddle;   // the middle of the outline is empty
    bool innerShape;        // a second outline inside the first (the island)
  };
  const Case cases[] = {
      {"circle_profile_drawn.png",
       [] {
         auto* e = dynamic_cast<CCircleProfileEvent*>(NewEventOfType(12));
         Put(e->XCENT, 20);
         Put(e->YCENT, 10);
         Put(e->RADIUS, 15);
         return e;
       },
       contour, 1.0, true, false},
      {"rectangle_pocket_drawn.png",
       [] {
         auto* e = dynamic_cast<CRectPocketEvent*>(NewEventOfType(7));
         Put(e->XBEG, 0);
         Put(e->YBEG, 0);
         Put(e->XEND, 60);
         Put(e->YEND, 30);
         Put(e->CONRAD, 5);
         return e;
       },
       green, 2.0, true, false},
      {"circle_island_drawn.png",
       [] {
         auto* e = dynamic_cast<CCircleIslandEvent*>(NewEventOfType(9));
         Put(e->XCENT, 30);
         Put(e->YCENT, 20);
         Put(e->RADIUS, 8);
         Put(e->XBEG_PCKT, 0);
         Put(e->YBEG_PCKT, 0);
         Put(e->XEND_PCKT, 60);
         Put(e->YEND_PCKT, 40);
         Put(e->CONRAD_PCKT, 5);
         return e;
       },
       green, 1.5, false, true},
  };
  for (const Case& c : cases) {
    graphicstest::ClearProgram();
    CEvent* event = c.make();
    ASSERT_NE(event, nullptr) << c.picture;
    Append(event);
    ASSERT_TRUE(view.OpenViewer()) << c.picture;
    qen::test::PumpPending();
    view.GetWindow()->Draw();
    glFinish();
    const qen::test::Screenshot shot = qen::test::CaptureWindow(view.GetWindow()->GetHwnd());
    shot.SavePng(qen::test::PicturePath(c.picture));
    view.CloseViewer();
    const RECT all{0, 0, shot.Width(), shot.Height()};
    ASSERT_GT(shot.Count(all, c.colour, 60), 100) << c.picture;
    const RECT outline = shot.Bounds(all, c.colour, 60);
    const double width = outline.right - outline.left;
    const double height = outline.bottom - outline.top;
    EXPECT_NEAR(width / height, c.widthPerHeight, 0.12 * c.widthPerHeight) << c.picture;
    // The middle fifth of the outline: empty for a bare outline, the island's for the island.
    const RECT middle{outline.left + static_cast<LONG>(width * 0.4), outline.top + static_cast<LONG>(height * 0.4),
                      outline.left + static_cast<LONG>(width * 0.6), outline.top + static_cast<LONG>(height * 0.6)};
    if (c.holeInTheMiddle) {
      EXPECT_EQ(shot.Count(middle, c.colour, 60), 0) << c.picture;
    }
    if (c.innerShape) {
      // The island's circle crosses the middle row inside the pocket's outline, clear of its walls.
      const LONG row = (outline.top + outline.bottom) / 2;
      const RECT inside{outline.left + static_cast<LONG>(width * 0.2), row - 1, outline.right - static_cast<LONG>(width * 0.2),
                        row + 1};
      EXPECT_GE(shot.Count(inside, c.colour, 60), 2) << c.picture << ": the island inside the pocket";
      EXPECT_EQ(shot.Count(middle, c.colour, 60), 0) << c.picture << ": the island's middle is empty";
    }
  }
}

}  // namespace
