/*
 * Checks that OpenGL drawing through wgl reaches a child window on screen and that a current
 * context belongs to one thread. The fixture sets the window up in the order wgl requires: device
 * context, pixel format, rendering context, then making it current. The drawing test renders to
 * the back buffer, swaps, and measures a screenshot in window pixels.
 */
#include "tests/support/GuiTest.h"
#include "tests/support/Screenshot.h"

#include <GL/gl.h>

#include <thread>

namespace {

using qen::test::GuiTest;

constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);

class OpenGLTest : public GuiTest {
 protected:
  void SetUp() override {
    const std::string name = qen::test::RegisterTestClass("OpenGLTestWindow", DefWindowProc);
    frame_ = CreateWindowEx(0, name.c_str(), "GL", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    // WS_CLIPSIBLINGS is among the styles a window needs for OpenGL. The size, 200 x 160, is what
    // the pixel arithmetic in the drawing test builds on.
    view_ = CreateWindowEx(0, name.c_str(), "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 50, 20, 200, 160, frame_, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(view_, nullptr);
    qen::test::PumpPending();
    dc_ = GetDC(view_);
    PIXELFORMATDESCRIPTOR wanted{};
    wanted.nSize = sizeof wanted;
    wanted.nVersion = 1;
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    wanted.iPixelType = PFD_TYPE_RGBA;
    wanted.cColorBits = 24;
    wanted.cAccumBits = 24;
    wanted.cDepthBits = 16;
    const int format = ChoosePixelFormat(dc_, &wanted);
    ASSERT_GT(format, 0);
    // Must precede wglCreateContext, which takes the pixel format from the device context.
    ASSERT_TRUE(SetPixelFormat(dc_, format, &wanted));
    EXPECT_EQ(GetPixelFormat(dc_), format);
    context_ = wglCreateContext(dc_);
    ASSERT_NE(context_, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc_, context_));
    EXPECT_EQ(wglGetCurrentContext(), context_);
  }
  void TearDown() override {
    // The context is released from the thread before it is deleted, and the device context is
    // given back while its window still exists. The view is destroyed together with the frame.
    wglMakeCurrent(nullptr, nullptr);
    if (context_) wglDeleteContext(context_);
    ReleaseDC(view_, dc_);
    DestroyWindow(frame_);
    qen::test::PumpPending();
  }
  HWND frame_ = nullptr;
  HWND view_ = nullptr;
  HDC dc_ = nullptr;
  HGLRC context_ = nullptr;
};

TEST_F(OpenGLTest, DisplayListAndBitmapLabelShowOnScreen) {
  HFONT font = CreateFont(-24, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  // wglUseFontBitmaps takes its glyphs from the font currently selected into the device context.
  SelectObject(dc_, font);
  // Builds one display list per character, 1000 to 1254 for codes 0 to 254.
  ASSERT_TRUE(wglUseFontBitmaps(dc_, 0, 255, 1000));

  const GLuint square = glGenLists(1);
  // GL_COMPILE only records; nothing is drawn until glCallList.
  glNewList(square, GL_COMPILE);
  glColor3f(0.0f, 1.0f, 0.0f);
  // Covers x from -1 to 0, the left half of the view, which is pixel columns 0 to 99.
  glBegin(GL_QUADS);
  glVertex2f(-1.0f, -1.0f);
  glVertex2f(0.0f, -1.0f);
  glVertex2f(0.0f, 1.0f);
  glVertex2f(-1.0f, 1.0f);
  glEnd();
  glEndList();

  glViewport(0, 0, 200, 160);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glCallList(square);
  // "V" in the right half: wide at the top, narrow at the bottom, unless the rows were turned over.
  glColor3f(1.0f, 1.0f, 0.0f);
  // In pixels, x is (0.4 + 1) / 2 * 200 = 140 and y is (-0.2 + 1) / 2 * 160 = 64 from the bottom,
  // which is 96 from the top.
  glRasterPos2f(0.4f, -0.2f);
  // The base is added to the character code, so "V", code 86, calls list 1086.
  glListBase(1000);
  glCallLists(1, GL_UNSIGNED_BYTE, "V");
  ASSERT_TRUE(SwapBuffers(dc_));
  glFinish();

  const qen::test::Screenshot shot = qen::test::CaptureWindow(view_);
  shot.SavePng(qen::test::OutputPath("opengl_view.png"));
  // Asks for 14400 of the 16000 pixels in the left half.
  EXPECT_GT(shot.Count(RECT{0, 0, 100, 160}, kGreen, 8), 100 * 160 * 9 / 10);
  const RECT label = shot.Bounds(RECT{100, 0, 200, 160}, kYellow, 8);
  ASSERT_FALSE(IsRectEmpty(&label));
  EXPECT_NEAR(label.left, 140, 6);
  EXPECT_NEAR(label.bottom, 96, 4) << "the glyph sits on the raster position's baseline";
  // One-pixel slices at the top and bottom of the glyph are compared by width; a "V" drawn upside
  // down would be wider at the bottom.
  const RECT top = shot.Bounds(RECT{label.left, label.top, label.right, label.top + 1}, kYellow, 8);
  const RECT bottom = shot.Bounds(RECT{label.left, label.bottom - 1, label.right, label.bottom}, kYellow, 8);
  EXPECT_GT(top.right - top.left, (bottom.right - bottom.left) * 2);

  glDeleteLists(1000, 255);
  glDeleteLists(square, 1);
  // The font is replaced in the device context first, since a selected font must not be deleted.
  SelectObject(dc_, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST_F(OpenGLTest, ContextsArePerThread) {
  // Starts out non-null, so a null afterwards shows that the worker really wrote its answer.
  HGLRC seenByWorker = reinterpret_cast<HGLRC>(1);
  std::thread worker([&] { seenByWorker = wglGetCurrentContext(); });
  worker.join();
  EXPECT_EQ(seenByWorker, nullptr);
  EXPECT_EQ(wglGetCurrentContext(), context_);
  // Asks for a different index than the one set, so this is a real change of format and not a
  // repeat.
  EXPECT_FALSE(SetPixelFormat(dc_, GetPixelFormat(dc_) + 1, nullptr)) << "a window takes its format once";
}

}  // namespace
