// The lathe's turn, thread and groove events and the mill's thread mill event drawn by the part view:
// each shows its shape where it lies.

#include "board/SysStat.h"
#include "events/lathe/GrooveEvent.h"
#include "events/lathe/LatheTurnEvent.h"
#include "events/lathe/ThreadEvents.h"
#include "tests/support/FieldEntry.h"
#include "tests/support/Screenshot.h"
#include "tests/widgets/graphics/gui/EventsDrawnTest.h"

namespace {

using qen::test::Put;

using graphicstest::EventsDrawnTest;

constexpr COLORREF kContour = RGB(0, 159, 255);
constexpr COLORREF kThread = RGB(255, 127, 63);
constexpr COLORREF kGroove = RGB(255, 0, 0);

class LatheEventsDrawn : public EventsDrawnTest {
 protected:
  LatheEventsDrawn() : EventsDrawnTest({4, 26, 30, 33}) {}
  void SetUp() override {
    EventsDrawnTest::SetUp();
    MachineMode = 3;
  }

  // A turned part: the end face up to diameter 20, along Z to -40, a shoulder up to diameter 36.
  void AppendShaft() {
    const double points[4][2] = {{0, 0}, {20, 0}, {20, -40}, {36, -40}};
    for (int i = 0; i < 3; ++i) {
      auto* turn = dynamic_cast<CLatheTurnEvent*>(NewEventOfType(4));
      ASSERT_NE(turn, nullptr);
      Put(turn->START.X, points[i][0]);
      Put(turn->START.Y, points[i][1]);
      Put(turn->END.X, points[i + 1][0]);
      Put(turn->END.Y, points[i + 1][1]);
      Append(turn);
    }
  }

  qen::test::Screenshot Shoot(const char* file) {
    EXPECT_TRUE(view.OpenViewer());
    qen::test::PumpPending();
    view.GetWindow()->Draw();
    glFinish();
    qen::test::Screenshot shot = qen::test::CaptureWindow(view.GetWindow()->GetHwnd());
    shot.SavePng(qen::test::PicturePath(file));
    return shot;
  }
};

TEST_F(LatheEventsDrawn, ATurnedProfileShowsItsFaceDiameterAndShoulder) {
  AppendShaft();
  const qen::test::Screenshot shot = Shoot("lathe_turn_drawn.png");
  const RECT all{0, 0, shot.Width(), shot.Height()};
  ASSERT_GT(shot.Count(all, kContour, 60), 100) << "the turned profile";
  const RECT profile = shot.Bounds(all, kContour, 60);
  // The lathe view stands Z upright: 40 along Z against a radius of 18 runs higher than wide.
  EXPECT_GT(profile.bottom - profile.top, profile.right - profile.left);
}

TEST_F(LatheEventsDrawn, AThreadShowsItsTeethAlongTheDiameter) {
  AppendShaft();
  auto* thread = dynamic_cast<CLatheThreadEvent*>(NewEventOfType(30));
  ASSERT_NE(thread, nullptr);
  Put(thread->BeginX(), 20);
  Put(thread->BeginZ(), 0);
  Put(thread->XEND, 20);
  Put(thread->END_Z, -30);
  thread->PITCH.SetDouble(2.0);
  Append(thread);
  const qen::test::Screenshot shot = Shoot("lathe_thread_drawn.png");
  const RECT all{0, 0, shot.Width(), shot.Height()};
  ASSERT_GT(shot.Count(all, kThread, 60), 100) << "the thread's teeth";
  const RECT teeth = shot.Bounds(all, kThread, 60);
  const RECT profile = shot.Bounds(all, kContour, 60);
  // 15 teeth over 30 of the 40 along Z, each a pitch deep at most: a long narrow band along the
  // diameter, on the part's side of it.
  EXPECT_GT(teeth.bottom - teeth.top, 4 * (teeth.right - teeth.left));
  EXPECT_GT(teeth.bottom - teeth.top, (profile.bottom - profile.top) / 2);
  EXPECT_LE(teeth.right, profile.right);
}

// A thread whose end diameter differs from its begin tapers: its teeth lean across towards the end
// diameter instead of standing along one.
TEST_F(LatheEventsDrawn, AThreadsEndDiameterTapersItsTeeth) {
  const auto drawThread = [this](double endX, const char* file) {
    view.CloseViewer();
    ClearProgram();
    AppendShaft();
    auto* thread = dynamic_cast<CLatheThreadEvent*>(NewEventOfType(30));
    EXPECT_NE(thread, nullptr);
    if (thread == nullptr) return qen::test::Screenshot();
    Put(thread->BeginX(), 20);
    Put(thread->BeginZ(), 0);
    Put(thread->XEND, endX);
    Put(thread->END_Z, -30);
    thread->PITCH.SetDouble(2.0);
    Append(thread);
    return Shoot(file);
  };
  const qen::test::Screenshot straight = drawThread(20, "lathe_thread_straight.png");
  const qen::test::Screenshot tapered = drawThread(36, "lathe_thread_tapered.png");
  const RECT all{0, 0, straight.Width(), straight.Height()};
  ASSERT_GT(straight.Count(all, kThread, 60), 100) << "the straight thread's teeth";
  ASSERT_GT(tapered.Count(all, kThread, 60), 100) << "the tapered thread's teeth";
  const RECT along = straight.Bounds(all, kThread, 60);
  const RECT leaning = tapered.Bounds(all, kThread, 60);
  // The radius grows by 8 over the thread: the band of teeth is several teeth deep wider.
  EXPECT_GT(leaning.right - leaning.left, 2 * (along.right - along.left))
      << "END X 36 draws the teeth as END X 20 does";
}

TEST_F(LatheEventsDrawn, AGrooveShowsItsWallsAndBottom) {
  AppendShaft();
  auto* groove = dynamic_cast<CGrooveEvent*>(NewEventOfType(33));
  ASSERT_NE(groove, nullptr);
  Put(groove->XBEG, 20);
  Put(groove->XEND, 12);
  Put(groove->Z1, -20);
  Put(groove->Z2, -20);
  Put(groove->Z3, -14);
  Put(groove->Z4, -14);
  groove->CORNER_BOTTOM.SetDouble(1);
  groove->CORNER_BOTTOM.SetMode(CGrooveEvent::kCornerRadius);
  Append(groove);
  const qen::test::Screenshot shot = Shoot("lathe_groove_drawn.png");
  const RECT all{0, 0, shot.Width(), shot.Height()};
  ASSERT_GT(shot.Count(all, kGroove, 60), 40) << "the groove's profile";
  const RECT grooveBox = shot.Bounds(all, kGroove, 60);
  const RECT profile = shot.Bounds(all, kContour, 60);
  // 6 wide along Z and 2 deep into the diameter, between the face and the shoulder.
  EXPECT_LT(grooveBox.bottom - grooveBox.top, (profile.bottom - profile.top) / 3);
  EXPECT_GT(grooveBox.top, profile.top);
  EXPECT_LT(grooveBox.bottom, profile.bottom);
  EXPECT_LE(grooveBox.right, profile.right);
}

TEST_F(LatheEventsDrawn, AThreadMillShowsItsHelixAroundTheCentre) {
  MachineMode = 1;
  auto* mill = dynamic_cast<CThreadMillEvent*>(NewEventOfType(26));
  ASSERT_NE(mill, nullptr);
  Put(mill->XCENT, 0);
  Put(mill->YCENT, 0);
  Put(mill->ZBEG, 0);
  Put(mill->ZEND, -10);
  Put(mill->ZRAPID, 5);
  mill->PITCH.SetDouble(2.0);
  mill->MAJOR_DIAMETER.SetDouble(20);
  mill->MINOR_DIAMETER.SetDouble(18);
  Append(mill);
  const qen::test::Screenshot shot = Shoot("thread_mill_drawn.png");
  const RECT all{0, 0, shot.Width(), shot.Height()};
  ASSERT_GT(shot.Count(all, kThread, 60), 100) << "the helix";
  const RECT helix = shot.Bounds(all, kThread, 60);
  // Seen from above the helix is a circle: about as wide as high.
  const int width = helix.right - helix.left;
  const int height = helix.bottom - helix.top;
  EXPECT_LT(std::abs(width - height), width / 5 + 2);
}

}  // namespace
