/*
 * Tests COpenGLWindow on a real window: standard views, rotation, pan and zoom, both projections,
 * labels and the use of its context from several threads. Geometry is judged by projecting world
 * points to window positions, and after turning or panning the tests call ApplyView before they
 * measure. Drawing depends on the calling thread being able to make the context current. The last
 * two tests show that drawing otherwise does nothing, while state such as the zoom can still
 * change.
 */
#include "drawing/OpenGLWindow.h"

#include "tests/support/Screenshot.h"
#include "tests/widgets/graphics/gui/GraphicsTest.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace {

using graphicstest::GraphicsTest;
using graphicstest::Project;
using graphicstest::WindowPoint;

// The sides differ, so mixing up width and height would show in the aspect and pan checks.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

class OpenGLWindowTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    window.SetPos(0, 0);
    window.SetSize(kWidth, kHeight);
    window.Show();
    // The messages from showing and sizing are handled first, so that ResizeToClient then works
    // with the final client size.
    qen::test::PumpPending();
    window.ResizeToClient();
  }
  // The screen direction of a world axis: -1, 0 or 1 across and up.
  static std::pair<int, int> ScreenDirection(COpenGLWindow& view, double x, double y, double z) {
    const WindowPoint origin = Project(view, 0, 0, 0);
    const WindowPoint tip = Project(view, x, y, z);
    // A difference of up to one pixel counts as no movement, which absorbs rounding for an axis
    // seen end on. At the default scale of 10 a unit lying flat on the screen is 240 / 10 = 24
    // pixels long, well above that limit.
    auto sign = [](double d) { return d > 1 ? 1 : d < -1 ? -1 : 0; };
    return {sign(tip.x - origin.x), sign(tip.y - origin.y)};
  }
  COpenGLWindow window;
};

TEST_F(OpenGLWindowTest, ConstructionLeavesTheDocumentedViewAndAContext) {
  EXPECT_NE(window.GetHwnd(), nullptr);
  EXPECT_NE(window.GetContext(), nullptr);
  // Only the bits in the mask have to be set; other style bits may vary.
  EXPECT_EQ(window.GetStyle() & 0x86000000u, 0x86000000u);
  // Mode 1 is the orthographic projection and 0 the perspective one.
  EXPECT_EQ(window.GetProjectionMode(), 1);
  EXPECT_EQ(window.GetScale(), 10.0);
  EXPECT_EQ(window.GetZoom(), 1.0);
  EXPECT_EQ(window.GetOptionFlag(), 1);
  EXPECT_EQ(window.GetLabels().GetLength(), 0);
}

TEST_F(OpenGLWindowTest, StandardViewsTurnTheAxesAsTheirNamesSay) {
  struct Case {
    int code;
    float elevation, azimuth;
    std::pair<int, int> x, y, z;  // screen directions of +X, +Y, +Z
  };
  // About 54.74 degrees, the tilt from the top view at which all three axes appear equally long.
  const float iso = std::atan(std::sqrt(2.0f)) * 180.0f / 3.14159265f;
  // A pair of zeros marks the axis that points straight at the viewer or away from him.
  const Case cases[] = {
      {0, 90, 90, {0, 0}, {-1, 0}, {0, 1}},   // looking along +X
      {1, 90, 270, {0, 0}, {1, 0}, {0, 1}},   // looking along -X
      {2, 0, 0, {1, 0}, {0, 1}, {0, 0}},      // top
      {3, 180, 0, {1, 0}, {0, -1}, {0, 0}},   // from below
      {4, 90, 0, {1, 0}, {0, 0}, {0, 1}},     // front
      {5, 90, 180, {-1, 0}, {0, 0}, {0, 1}},  // back
      {6, iso, 45, {1, 1}, {-1, 1}, {0, 1}},
  };
  for (const Case& c : cases) {
    // Starts a rotation, so that the zero rate checked next is the work of SetStandardView. A rate
    // left over would also turn the view in ApplyView and spoil the directions.
    window.IncreaseAzimuthRate();
    window.SetStandardView(c.code);
    EXPECT_EQ(window.GetAzimuthRate(), 0.0f) << "view " << c.code << " stops the rotation";
    EXPECT_NEAR(window.GetElevation(), c.elevation, 1e-4) << "view " << c.code;
    EXPECT_EQ(window.GetAzimuth(), c.azimuth) << "view " << c.code;
    window.ApplyView();
    EXPECT_EQ(ScreenDirection(window, 1, 0, 0), c.x) << "X in view " << c.code;
    EXPECT_EQ(ScreenDirection(window, 0, 1, 0), c.y) << "Y in view " << c.code;
    EXPECT_EQ(ScreenDirection(window, 0, 0, 1), c.z) << "Z in view " << c.code;
  }
}

TEST_F(OpenGLWindowTest, IsometricResetAndUnknownCodesResetTheRest) {
  window.ZoomIn();
  window.PanUp();
  window.SetStandardView(6);
  EXPECT_NEAR(window.GetZoom(), 0.9, 1e-12) << "6 keeps zoom and pan";
  // Code 7 gives the same azimuth as 6 but also resets zoom and pan.
  window.SetStandardView(7);
  EXPECT_EQ(window.GetZoom(), 1.0);
  EXPECT_EQ(window.GetAzimuth(), 45.0f);
  double x, y, z;
  window.GetPan(x, y, z);
  EXPECT_EQ(y, 0.0);
  window.ZoomIn();
  // A code without a view of its own falls back to the view from the top, with the zoom reset.
  window.SetStandardView(42);
  EXPECT_EQ(window.GetZoom(), 1.0);
  EXPECT_EQ(window.GetElevation(), 0.0f);
  EXPECT_EQ(window.GetAzimuth(), 0.0f);
}

TEST_F(OpenGLWindowTest, RateStepsStopBeforeTheyReverse) {
  struct Step {
    void (COpenGLWindow::*operation)();
    float azimuthRate, elevationRate;
  };
  // Each row continues from the one before. A step in the direction of the turn adds 0.2, but a
  // step against it stops the turn first: from 0.4 a decrease gives 0, not 0.2, and only the next
  // one gives -0.2.
  const Step steps[] = {
      {&COpenGLWindow::IncreaseAzimuthRate, 0.2f, 0},
      {&COpenGLWindow::IncreaseAzimuthRate, 0.4f, 0},
      {&COpenGLWindow::DecreaseAzimuthRate, 0, 0},
      {&COpenGLWindow::DecreaseAzimuthRate, -0.2f, 0},
      {&COpenGLWindow::IncreaseAzimuthRate, 0, 0},
      {&COpenGLWindow::DecreaseElevationRate, 0, -0.2f},
      {&COpenGLWindow::IncreaseElevationRate, 0, 0},
      {&COpenGLWindow::IncreaseElevationRate, 0, 0.2f},
      {&COpenGLWindow::StopRotation, 0, 0},
  };
  int index = 0;
  for (const Step& step : steps) {
    (window.*step.operation)();
    EXPECT_FLOAT_EQ(window.GetAzimuthRate(), step.azimuthRate) << "step " << index;
    EXPECT_FLOAT_EQ(window.GetElevationRate(), step.elevationRate) << "step " << index;
    ++index;
  }
  // Two frames at a rate of 0.2 turn the azimuth from 0 to 0.4.
  window.IncreaseAzimuthRate();
  window.ApplyView();
  window.ApplyView();
  EXPECT_FLOAT_EQ(window.GetAzimuth(), 0.4f) << "each frame turns by the rate";
}

TEST_F(OpenGLWindowTest, OffsetCentresThePointAndEachPanStepIsATenthOfTheHeight) {
  struct Case {
    int view;
    double scale;
    double cx, cy, cz;
  };
  const Case cases[] = {{2, 20, 5, -3, 1}, {4, 50, -12, 4, 7}, {6, 8, 1, 2, 3}, {1, 100, 30, 30, -30}};
  for (const Case& c : cases) {
    // Needed in each round, as the previous case ends zoomed in.
    window.ResetView();
    window.SetScale(c.scale);
    window.SetStandardView(c.view);
    // The offset moves the world, so the point to be centred is passed with its sign reversed.
    window.SetOffset(-c.cx, -c.cy, -c.cz);
    // Follows SetScale so that the projection is set up with the new scale before anything is
    // measured.
    window.ResizeToClient();
    window.ApplyView();
    WindowPoint p = Project(window, c.cx, c.cy, c.cz);
    EXPECT_NEAR(p.x, kWidth / 2.0, 1e-3) << "view " << c.view;
    EXPECT_NEAR(p.y, kHeight / 2.0, 1e-3) << "view " << c.view;

    window.PanUp();
    window.PanRight();
    window.PanRight();
    window.ApplyView();
    p = Project(window, c.cx, c.cy, c.cz);
    // One step is 24 pixels in any view and at any scale: two to the right lead from 160 to 208,
    // and one up from 120 to 144, with Y counted upwards.
    EXPECT_NEAR(p.x, kWidth / 2.0 + 2 * 0.1 * kHeight, 1e-3) << "view " << c.view;
    EXPECT_NEAR(p.y, kHeight / 2.0 + 0.1 * kHeight, 1e-3) << "view " << c.view;
    // Takes the three pan steps back before zooming. The point then has to stay in the middle,
    // since zooming works around the centre of the window.
    window.PanDown();
    window.PanLeft();
    window.PanLeft();
    window.ZoomIn();
    window.ApplyView();
    p = Project(window, c.cx, c.cy, c.cz);
    EXPECT_NEAR(p.x, kWidth / 2.0, 1e-3) << "view " << c.view;
  }
}

TEST_F(OpenGLWindowTest, ZoomStepsReprojectAtOnceAndCancelEachOther) {
  window.SetScale(10);
  window.ApplyView();
  const double before = Project(window, 0, 1, 0).y - Project(window, 0, 0, 0).y;
  window.ZoomIn();
  // Measured without ApplyView in between, so ZoomIn itself has to update the projection. A unit
  // grows from 24 pixels to 240 / 9, about 26.7.
  const double zoomed = Project(window, 0, 1, 0).y - Project(window, 0, 0, 0).y;
  EXPECT_NEAR(zoomed, before / 0.9, 1e-6) << "a zoom step shows 0.9 of the height";
  window.ZoomOut();
  EXPECT_NEAR(window.GetZoom(), 1.0, 1e-12);
  // The step is a tenth of the visible height in world units, here 0.1 x 1 x 10 = 1, so it shrinks
  // as the view zooms in.
  EXPECT_EQ(window.GetPanStep(), 0.1 * window.GetZoom() * 10);
}

TEST_F(OpenGLWindowTest, OrthographicAndPerspectiveProjections) {
  struct Case {
    unsigned char mode;
    double scale, zoom;
  };
  // Each mode gets two pairs of scale and zoom: the orthographic matrix has to follow them, the
  // perspective one has to ignore them.
  const Case cases[] = {{1, 10, 1}, {1, 80, 0.5}, {0, 10, 1}, {0, 25, 2}};
  const double aspect = static_cast<double>(kWidth) / kHeight;
  for (const Case& c : cases) {
    window.SetProjectionMode(c.mode);
    window.SetScale(c.scale);
    window.SetZoom(c.zoom);
    window.ResizeToClient();
    // OpenGL stores the matrix by columns, so 0, 5 and 10 are the diagonal factors for X, Y and
    // depth.
    GLdouble m[16];
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kWidth);
    EXPECT_EQ(viewport[3], kHeight);
    if (c.mode == 1) {
      // For scale 80 and zoom 0.5 the visible height is 40 and m[5] is 2 / 40 = 0.05. Multiplying
      // by s / 2 brings it to 1, so one tolerance fits every scale.
      const double s = c.scale * c.zoom;
      // The matrices are kept in single precision.
      EXPECT_NEAR(m[5] * s / 2, 1, 1e-6) << "visible height is zoom x scale";
      EXPECT_NEAR(m[0] * s * aspect / 2, 1, 1e-6);
      EXPECT_NEAR(m[10] * 2000 * s / -2, 1, 1e-6) << "depth from -1000 s to 1000 s";
    } else {
      // The cotangent of half the field angle, about 2.414.
      const double f = 1 / std::tan(22.5 * 3.14159265358979 / 180);
      EXPECT_NEAR(m[5], f, 1e-6) << "45 degree field whatever the scale";
      EXPECT_NEAR(m[0], f / aspect, 1e-6);
      // Gives -10 / 4 = -2.5.
      EXPECT_NEAR(m[10], -(7.0 + 3.0) / (7.0 - 3.0), 1e-6) << "near 3, far 7";
    }
  }
}

TEST_F(OpenGLWindowTest, LabelsAreQueuedAndDrawnAtEveryFrame) {
  window.SetFont("Arial", 20, 400, 0);
  window.AddScreenLabel(10, 10, "HI", RGB(255, 0, 0));
  window.AddLabel(0, 0, 0, "\xff", RGB(0, 255, 0));  // no glyph for 255
  window.AddLabel(0, 0, 0, "", RGB(0, 0, 255));      // read and skipped
  const int firstLength = window.GetLabels().GetLength();
  EXPECT_GT(firstLength, 5);
  // OpenGL state belongs to the context that is current in this thread, so glEnable has to come
  // after this call.
  window.MakeCurrent();
  glEnable(GL_DEPTH_TEST);
  window.Draw();
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "the label pass puts depth testing back";
  window.Draw();
  EXPECT_EQ(window.GetLabels().GetLength(), firstLength) << "labels stay until cleared";
  // Waits until the drawing commands are done; a capture taken earlier could miss the text.
  glFinish();
  const qen::test::Screenshot shot = qen::test::CaptureWindow(window.GetHwnd());
  const RECT text = shot.Bounds(RECT{0, 0, kWidth, kHeight}, RGB(255, 0, 0), 40);
  // With no red pixel found, the limits below would say nothing about the text.
  ASSERT_FALSE(IsRectEmpty(&text));
  EXPECT_GE(text.left, 10);
  EXPECT_LE(text.right, 50);
  // Screen labels count Y downwards: from 10, a font 20 high ends at 30 at the latest.
  EXPECT_LE(text.bottom, 30) << "screen labels hang from the top-left corner";
  EXPECT_EQ(shot.Count(RECT{0, 0, kWidth, kHeight}, RGB(0, 255, 0), 40), 0);
  window.ClearLabels();
  EXPECT_EQ(window.GetLabels().GetLength(), 0);
  // Clearing an empty list has to be harmless too.
  window.ClearLabels();
  EXPECT_EQ(window.GetLabels().GetLength(), 0);
}

// Atomic because the callback also runs on a second thread while the test reads the count on its
// own.
std::atomic<int> paints{0};
// Counts the call and fills the window with blue, so that a paint can also be proved from the
// pixels.
void CountPaint(COpenGLWindow*) {
  ++paints;
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

TEST_F(OpenGLWindowTest, AThreadThatDoesNotHoldTheContextDrawsNothing) {
  window.SetPaintCallback(CountPaint);
  paints = 0;
  ASSERT_TRUE(window.MakeCurrent());
  // Starts as true, so the false checked after the join must come from the other thread.
  bool otherCouldDraw = true;
  std::thread other([&] {
    otherCouldDraw = window.MakeCurrent();
    window.Draw();
    window.ZoomIn();  // state changes still apply
  });
  // The join makes it valid to read the plain bool and the zoom here.
  other.join();
  EXPECT_FALSE(otherCouldDraw);
  EXPECT_EQ(paints, 0);
  EXPECT_NEAR(window.GetZoom(), 0.9, 1e-12);

  // A context can be current in only one thread at a time, so it has to be given up before the
  // next thread asks for it.
  window.ReleaseCurrent();
  std::thread drawer([&] {
    otherCouldDraw = window.MakeCurrent();
    window.Draw();
    // Without this release the main thread could not take the context back below.
    window.ReleaseCurrent();
  });
  drawer.join();
  EXPECT_TRUE(otherCouldDraw) << "once given up, another thread may draw";
  EXPECT_EQ(paints, 1);
  EXPECT_TRUE(window.MakeCurrent());
  window.Draw();
  EXPECT_EQ(paints, 2);
  const qen::test::Screenshot shot = qen::test::CaptureWindow(window.GetHwnd());
  EXPECT_TRUE(qen::test::Near(shot.Pixel(kWidth / 2, kHeight / 2), RGB(0, 0, 255), 8));
}

TEST_F(OpenGLWindowTest, ReleasedResourcesMakeDrawingANoOp) {
  window.SetPaintCallback(CountPaint);
  paints = 0;
  // After this there is no context, so drawing and resizing have to return quietly, without
  // reaching the paint callback.
  window.ReleaseResources();
  EXPECT_EQ(window.GetContext(), nullptr);
  EXPECT_FALSE(window.MakeCurrent());
  window.Draw();
  window.ResizeToClient();
  EXPECT_EQ(paints, 0);
}

}  // namespace
