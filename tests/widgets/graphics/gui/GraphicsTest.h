#pragma once
// The base of the graphics tests: a private display, the language module, the main window, and
// readers of where the current GL matrices put a world point.

#include "board/SysStat.h"
#include "drawing/OpenGLWindow.h"
#include "settings/CConfig.h"
#include "tests/support/GuiTest.h"
#include "tests/support/OwnMachine.h"
#include "widgets/MainWindow.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace graphicstest {

class GraphicsTest : public qen::test::GuiTest {
 protected:
  static void SetUpTestSuite() {
    qen::test::UsePrivateMachineFolder();
    qen::test::GuiTest::SetUpTestSuite();
    GetConfig();
    GetMainWindow();
  }
  void SetUp() override { MachineMode = 1; }
  void TearDown() override {
    MachineMode = 1;
    qen::test::PumpPending();
  }
};

struct WindowPoint {
  double x, y;  // pixels from the bottom-left corner of the viewport
};

// Where the window's view transform and projection put a world point.
inline WindowPoint Project(COpenGLWindow& window, double x, double y, double z) {
  window.MakeCurrent();
  GLdouble model[16], projection[16];
  GLint viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, model);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, viewport);
  WindowPoint point{0, 0};
  double depth = 0;
  gluProject(x, y, z, model, projection, viewport, &point.x, &point.y, &depth);
  return point;
}

}  // namespace graphicstest
