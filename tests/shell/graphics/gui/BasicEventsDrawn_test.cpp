// The position, line, arc and helix events drawn by the part view itself: each shows where it lies.

#include "shell/graphics/GraphicsView.h"

#include "events/EventFactory.h"
#include "events/ProgramDoc.h"
#include "events/basic/ArcEvent.h"
#include "events/basic/HelixEvent.h"
#include "events/basic/MillEvent.h"
#include "events/basic/PosnEvent.h"
#include "tests/shell/graphics/DrawingEvents.h"
#include "tests/shell/graphics/gui/GraphicsTest.h"
#include "tests/support/Screenshot.h"

namespace {

using graphicstest::ClearProgram;
using graphicstest::GraphicsTest;

// Sets mode and state along with the number, so the coordinate stands as an entered, absolute one
// and does not depend on what a new event starts with.
void Put(CCoordField& field, double value) {
  field.SetDouble(value);
  field.SetMode(CEventField::eAbsolute);
  field.SetState(CEventField::eEntered);
}

class BasicEventsDrawn : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    // The types the test creates: position, line, arc and helix. They are registered before
    // NewEventOfType is asked for them.
    for (int type : {1, 4, 5, 25}) RegisterEventFactory(type, nullptr);
    ClearProgram();
    GetSysStat().GetCurrentDoc().USE_FIXTURE = 0;
  }
  void TearDown() override {
    // The viewer is closed while its program and window still exist; clearing the program and the
    // base tear-down come afterwards.
    view.CloseViewer();
    ClearProgram();
    GraphicsTest::TearDown();
  }
  // Disposes of the event after appending it, so the fields must be filled in first and the
  // caller's pointer must not be used again.
  static void Append(CEvent* event) {
    GetSysStat().GetCurrentDoc().events.Append(*event);
    CEvent::DeleteIfValid(event);
  }
  // Initialised when the fixture is constructed, before SetUp, so the main window is asked for its
  // info window at that point.
  CGraphicsView view{&GetMainWindow().InfoWindow, false};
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
  // Half a circle of radius 20 about (100, 20), from the end of the line at (100, 0) to (100, 40).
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
  // Waits until OpenGL has carried out the drawing, so that the capture does not catch an
  // unfinished picture.
  glFinish();
  const qen::test::Screenshot shot = qen::test::CaptureWindow(view.GetWindow()->GetHwnd());
  shot.SavePng(qen::test::PicturePath("basic_events_drawn.png"));
  const RECT all{0, 0, shot.Width(), shot.Height()};
  const COLORREF yellow = RGB(255, 255, 0);
  const COLORREF contour = RGB(0, 159, 255);
  // These two stop the test when a colour is missing, since the bounds taken below mean nothing
  // without matching pixels.
  ASSERT_GT(shot.Count(all, yellow, 60), 0) << "the position's point";
  ASSERT_GT(shot.Count(all, contour, 60), 100) << "the line, the arc and the helix";
  const RECT point = shot.Bounds(all, yellow, 60);
  const RECT paths = shot.Bounds(all, contour, 60);
  // The position is at x 0, while the leftmost path is the helix, which starts at 40 - 10 = 30.
  EXPECT_LT(point.right, paths.left) << "the position lies left of every path";
  EXPECT_GT(paths.right - paths.left, (paths.bottom - paths.top)) << "the paths run wider than high";
  // The helix is a circle about (40, 20): its middle column has contour pixels above and below.
  const int middle = (paths.left + paths.right) / 2;
  // The left half of the paths holds the helix, which spans x 30 to 50. The arc and most of the
  // line lie to the right, so a missing helix would leave too few pixels here.
  EXPECT_GT(shot.Count(RECT{paths.left, paths.top, middle, paths.bottom}, contour, 60), 20);
}

}  // namespace
