/*
 * Binds a rendering context to a window, turns the stored view values into GL matrices and paints
 * frames with text on top. Drawing goes through MakeCurrent, which lets one thread at a time hold
 * the context, and methods return early when it fails. Draw runs the paint callback, then the
 * queued labels, then swaps the buffers. Zoom and Scale act through the orthographic projection,
 * which Resize rebuilds; angles and pan act through the modelview matrix, so a change to them
 * shows only after the next ApplyView.
 */
#include "drawing/OpenGLWindow.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <bit>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr DWORD kViewStyle = 0x86000000;  // WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN
constexpr float kRateStep = 0.2f;
// The isometric elevation, arctan(sqrt 2) in single precision.
const float kIsometricElevation = std::bit_cast<float>(0x425AF141u);

// The fixed part of a queued label; its text follows it in the queue.
struct LabelRecord {
  double x, y, z;
  double red, green, blue;
  int colour;
  int length;
  unsigned char onScreen;
};
constexpr int kLabelRecordSize = static_cast<int>(sizeof(LabelRecord));

// The window whose context this thread made current last.
thread_local COpenGLWindow* threadWindow = nullptr;

}  // namespace

COpenGLWindow::COpenGLWindow() {
  ResetView();
  SetStyle(GetStyle() | kViewStyle);
  Create();
  // Comes after Create because it takes its DC from the window. If it fails the object still
  // exists, and its drawing methods return early at MakeCurrent.
  CreateContext();
}

COpenGLWindow::~COpenGLWindow() {
  // Display lists belong to the context, so they are deleted while it is current and before
  // ReleaseResources destroys it.
  if (MakeCurrent() && glIsList(kGlyphListBase)) glDeleteLists(kGlyphListBase, kGlyphCount);
  ReleaseResources();
  Labels.Free();
}

bool COpenGLWindow::MakeCurrent() {
  if (!Hglrc || !Hdc) return false;
  const DWORD self = GetCurrentThreadId();
  DWORD holder = 0;
  // The exchange claims a free context (0) for this thread. When it fails, holder receives the
  // owning thread's id, so a thread that already owns the context carries on and another one is
  // refused.
  if (!contextThread.compare_exchange_strong(holder, self) && holder != self) return false;
  // The second test notices when other code on this thread has bound a different context through
  // WGL; this one is then bound again.
  if (threadWindow == this && wglGetCurrentContext() == Hglrc) return true;
  if (!wglMakeCurrent(Hdc, Hglrc)) {
    contextThread.store(0);
    return false;
  }
  // Making this context current gave up the previous one on this thread.
  if (threadWindow && threadWindow != this) threadWindow->contextThread.store(0);
  threadWindow = this;
  return true;
}

void COpenGLWindow::ReleaseCurrent() {
  // Only the owning thread may give the context up; a call from another thread changes nothing.
  if (contextThread.load() != GetCurrentThreadId()) return;
  wglMakeCurrent(nullptr, nullptr);
  contextThread.store(0);
  if (threadWindow == this) threadWindow = nullptr;
}

// The context goes before the DC it was made for. Clearing both handles lets a second call skip
// the deletions and makes later MakeCurrent calls return false.
void COpenGLWindow::ReleaseResources() {
  if (Hglrc) {
    ReleaseCurrent();
    wglDeleteContext(Hglrc);
  }
  if (Hdc) TWin::ReleaseDC(Hdc);
  Hdc = nullptr;
  Hglrc = nullptr;
  contextThread.store(0);
}

void COpenGLWindow::SetFont(const char* face, int size, int weight, int underline) {
  // Figures set their font on every paint: the same font again would redraw the window, which paints
  // again, and would rebuild every glyph list each time.
  const LOGFONT& current = GetFontDescription();
  // The height is compared negated, since a negative lfHeight means character height. At most 31
  // characters of the name are compared, as many as lfFaceName holds before its terminator.
  if (GetFont() && face && current.lfHeight == -size && current.lfWeight == weight &&
      current.lfUnderline == static_cast<BYTE>(underline) && std::strncmp(current.lfFaceName, face, LF_FACESIZE - 1) == 0)
    return;
  TWin::SetFont(face, size, weight, underline);
  if (!GetFont() || !MakeCurrent()) return;
  // The glyph bitmaps are made from the font selected into the DC, so this must precede
  // wglUseFontBitmapsA. Code c gets list 1000 + c: 'A' (65) is list 1065.
  SelectObject(Hdc, GetFont());
  DeleteGlyphLists();
  wglUseFontBitmapsA(Hdc, 0, kGlyphCount, kGlyphListBase);
  glListBase(kGlyphListBase);
}

void COpenGLWindow::DeleteGlyphLists() {
  if (glIsList(kGlyphListBase)) glDeleteLists(kGlyphListBase, kGlyphCount);
}

LRESULT COpenGLWindow::OnSize(WPARAM, LPARAM lParam) {
  // The low word is the width and the high word the height: 0x02580320 means 800 by 600.
  if (GetHwnd()) Resize(LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
  return 0;
}

LRESULT COpenGLWindow::Draw() {
  Redraw();
  if (!MakeCurrent()) return 0;
  if (PaintCallback) PaintCallback(this);
  // Drawing does not empty the queue, so labels return with each frame until ClearLabels.
  if (Labels.GetLength() > 0) DrawLabels();
  FlushAndSwap();
  return 0;
}

void COpenGLWindow::DrawLabels() {
  const GLboolean depthWasOn = glIsEnabled(GL_DEPTH_TEST);
  glDisable(GL_DEPTH_TEST);
  const char* data = Labels.GetText();
  const int size = Labels.GetLength();
  int position = 0;
  while (size - position >= kLabelRecordSize) {
    LabelRecord label;
    // Copied out because a record can start at any byte: after a first label of five characters
    // the next begins at kLabelRecordSize + 5.
    std::memcpy(&label, data + position, sizeof label);
    position += kLabelRecordSize;
    // A length that does not fit the remaining bytes ends the walk, as the start of the next
    // record could not be found.
    if (label.length < 0 || label.length > size - position) break;
    std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<size_t>(label.length) + 1]);
    if (text) {
      std::memcpy(text.get(), data + position, static_cast<size_t>(label.length));
      text[label.length] = 0;
      glColor3d(label.red, label.green, label.blue);
      if (label.onScreen)
        DrawScreenText(label.x, label.y, label.z, label.length, text.get());
      else
        DrawWorldText(label.x, label.y, label.z, label.length, text.get());
    }
    // Advances even if the allocation failed, so that one label is skipped and the following ones
    // still line up.
    position += label.length;
  }
  if (depthWasOn) glEnable(GL_DEPTH_TEST);
}

void COpenGLWindow::Resize(int width, int height) {
  if (!MakeCurrent()) return;
  if (ProjectionMode == 1)
    SetOrthoProjection(width, height);
  else
    SetPerspectiveProjection(width, height);
}

void COpenGLWindow::ResizeToClient() {
  RECT client{};
  GetClientRect(GetHwnd(), &client);
  Resize(client.right, client.bottom);
}

void COpenGLWindow::ApplyPlacement() {
  if (GetHwnd()) MoveWindow(GetHwnd(), x, y, width, height, TRUE);
}

void COpenGLWindow::FlushAndSwap() {
  if (!MakeCurrent()) return;
  glFlush();
  SwapBuffers(Hdc);
}

// Multiplies onto the current matrix. GL applies the last call to a vertex first: azimuth about z,
// then elevation about x, then twist, then the shift away from the eye.
void COpenGLWindow::ApplyOrientation(double distance, double twist, double elevation, double azimuth) {
  glTranslated(0.0, 0.0, -distance);
  glRotated(-twist, 0.0, 0.0, 1.0);
  glRotated(-elevation, 1.0, 0.0, 0.0);
  glRotated(azimuth, 0.0, 0.0, 1.0);
}

void COpenGLWindow::ApplyView() {
  // The rates are added once per call, before the context check, so the speed of a rotation
  // depends on how often this is called.
  Elevation += ElevationRate;
  Azimuth += AzimuthRate;
  if (!MakeCurrent()) return;
  glLoadIdentity();
  glTranslated(Pan[0], Pan[1], Pan[2]);
  glTranslated(-Offset[0], -Offset[1], -Offset[2]);
  ApplyOrientation(Distance, 0.0, Elevation, Azimuth);
  // Applied to vertices first, this brings the point at -Offset to the origin, so the rotation
  // turns about it. With SetOffset(-5, 0, 0) the point x = 5 goes to 0 and stays there, because
  // Pan and Offset cancel until the user pans.
  glTranslated(Offset[0], Offset[1], Offset[2]);
}

void COpenGLWindow::ResetAndApplyView() {
  ResetView();
  if (MakeCurrent()) glLoadIdentity();
  ApplyView();
  // ResetView changed Zoom, which only a rebuilt projection shows.
  ResizeToClient();
}

void COpenGLWindow::SetOffset(double x, double y, double z) {
  // Pan starts equal to Offset, so setting an offset also discards earlier panning.
  Offset[0] = Pan[0] = x;
  Offset[1] = Pan[1] = y;
  Offset[2] = Pan[2] = z;
}

void COpenGLWindow::GetOffset(double& x, double& y, double& z) const {
  x = Offset[0];
  y = Offset[1];
  z = Offset[2];
}

void COpenGLWindow::GetPan(double& x, double& y, double& z) const {
  x = Pan[0];
  y = Pan[1];
  z = Pan[2];
}

void COpenGLWindow::AddLabel(double x, double y, double z, const char* text, COLORREF colour) {
  QueueLabel(x, y, z, text, colour, false);
}

void COpenGLWindow::AddScreenLabel(double x, double y, const char* text, COLORREF colour) {
  QueueLabel(x, y, 0.0, text, colour, true);
}

void COpenGLWindow::ClearLabels() { Labels.Free(); }

// A step against the present direction stops the rotation first: from -0.4 one call gives 0 and
// the next 0.2. The other three rate methods work alike.
void COpenGLWindow::IncreaseAzimuthRate() { AzimuthRate = AzimuthRate < 0 ? 0.0f : AzimuthRate + kRateStep; }
void COpenGLWindow::DecreaseAzimuthRate() { AzimuthRate = AzimuthRate > 0 ? 0.0f : AzimuthRate - kRateStep; }
void COpenGLWindow::IncreaseElevationRate() {
  ElevationRate = ElevationRate < 0 ? 0.0f : ElevationRate + kRateStep;
}
void COpenGLWindow::DecreaseElevationRate() {
  ElevationRate = ElevationRate > 0 ? 0.0f : ElevationRate - kRateStep;
}

void COpenGLWindow::StopRotation() {
  ElevationRate = 0;
  AzimuthRate = 0;
}

void COpenGLWindow::SetStandardView(int view) {
  StopRotation();
  struct Angles {
    float elevation;
    float azimuth;
  };
  static const Angles kViews[] = {{90, 90}, {90, 270}, {0, 0},  {180, 0},
                                  {90, 0},  {90, 180}, {kIsometricElevation, 45}, {kIsometricElevation, 45}};
  if (view < 0 || view > 7) {
    ResetAndApplyView();
    return;
  }
  // View 7 has the angles of view 6 but also resets pan, offset and zoom, hence the new projection
  // below. The others keep them.
  if (view == 7) ResetView();
  Elevation = kViews[view].elevation;
  Azimuth = kViews[view].azimuth;
  if (view == 7) ResizeToClient();
}

void COpenGLWindow::ZoomIn() {
  // A smaller Zoom shows less of the world, so things look larger: at Scale 10 the visible height
  // goes from 10 to 9 units. ZoomOut uses the reciprocal to undo one step.
  Zoom *= 0.9;
  ResizeToClient();
}

void COpenGLWindow::ZoomOut() {
  Zoom *= 1.0 / 0.9;
  ResizeToClient();
}

// A step is a tenth of the visible orthographic height, so panning feels the same at every zoom.
void COpenGLWindow::PanLeft() { Pan[0] -= GetPanStep(); }
void COpenGLWindow::PanRight() { Pan[0] += GetPanStep(); }
void COpenGLWindow::PanUp() { Pan[1] += GetPanStep(); }
void COpenGLWindow::PanDown() { Pan[1] -= GetPanStep(); }

void COpenGLWindow::SetOrthoProjection(int width, int height) {
  if (!MakeCurrent()) return;
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A window of no height yet (hidden, or not laid out) projects as if square.
  const double aspect = height > 0 ? static_cast<double>(width) / height : 1.0;
  // s is the visible height in world units. With s = 10 and a window of 800 by 400, y runs from -5
  // to 5 and x from -10 to 10. The depth range grows with s too.
  const double s = Zoom * Scale;
  const double halfHeight = s * 0.5;
  const double halfWidth = s * aspect * 0.5;
  glOrtho(-halfWidth, halfWidth, -halfHeight, halfHeight, -1000.0 * s, 1000.0 * s);
  // ApplyView loads its matrix into whichever mode is selected, so the projection methods must
  // leave modelview selected.
  glMatrixMode(GL_MODELVIEW);
}

void COpenGLWindow::SetPerspectiveProjection(int width, int height) {
  if (!MakeCurrent()) return;
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const double aspect = height > 0 ? static_cast<double>(width) / height : 1.0;
  // Zoom and Scale play no part here; only what lies 3 to 7 units before the eye is kept.
  gluPerspective(FieldOfView, aspect, 3.0, 7.0);
  glMatrixMode(GL_MODELVIEW);
}

// Makes no GL calls, so the constructor can use it before a context exists. Scale is left as it
// was.
void COpenGLWindow::ResetView() {
  ProjectionMode = 1;
  Elevation = Azimuth = 0;
  ElevationRate = AzimuthRate = 0;
  FieldOfView = 45;
  Distance = 0;
  Zoom = 1.0;
  for (int axis = 0; axis < 3; ++axis) Pan[axis] = Offset[axis] = 0;
}

int COpenGLWindow::QueueLabel(double x, double y, double z, const char* text, COLORREF colour, bool onScreen) {
  LabelRecord label{};
  label.x = x;
  label.y = y;
  label.z = z;
  label.red = GetRValue(colour) / 255.0;
  label.green = GetGValue(colour) / 255.0;
  label.blue = GetBValue(colour) / 255.0;
  label.colour = static_cast<int>(colour);
  // Null text queues a record of length 0, which draws nothing. The terminator is not counted or
  // stored; DrawLabels adds its own.
  label.length = text ? static_cast<int>(std::strlen(text)) : 0;
  label.onScreen = onScreen ? 1 : 0;
  // The record must go in before its text, the order in which DrawLabels reads them.
  Labels.AppendBytes(&label, kLabelRecordSize);
  if (label.length > 0) Labels.AppendBytes(text, label.length);
  return 1;
}

bool COpenGLWindow::SetupPixelFormat() {
  PIXELFORMATDESCRIPTOR wanted{};
  wanted.nSize = sizeof wanted;
  wanted.nVersion = 1;
  wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  wanted.iPixelType = PFD_TYPE_RGBA;
  wanted.cColorBits = 24;
  wanted.cAccumBits = 24;
  wanted.cDepthBits = 16;
  wanted.cStencilBits = 0;
  wanted.iLayerType = PFD_MAIN_PLANE;
  const int format = ChoosePixelFormat(Hdc, &wanted);
  if (format == 0) return false;
  // Must succeed before wglCreateContext, and Windows lets a window's pixel format be set only
  // once.
  return SetPixelFormat(Hdc, format, &wanted) != FALSE;
}

bool COpenGLWindow::CreateContext() {
  // Without a window there is no DC to take, and nothing to release later.
  if (!GetHwnd()) return false;
  Hdc = TWin::GetDC();
  // On failure the handles obtained so far are kept for ReleaseResources to free.
  if (!Hdc || !SetupPixelFormat()) return false;
  Hglrc = wglCreateContext(Hdc);
  if (!Hglrc || !MakeCurrent()) return false;
  RECT client{};
  GetClientRect(GetHwnd(), &client);
  InitGL(client.right, client.bottom);
  return true;
}

void COpenGLWindow::InitGL(int, int) {
  if (!MakeCurrent()) return;
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glMatrixMode(GL_MODELVIEW);
  // Measures the client area itself, which is why the size arguments go unused.
  ResetAndApplyView();
  SetupLights();
}

void COpenGLWindow::SetupLights() {
  if (!MakeCurrent()) return;
  glColor3f(0.8f, 0.8f, 0.8f);
  const GLfloat white[] = {1, 1, 1, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 80);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white);
  // A fourth component of 0 makes the light directional. GL transforms the position by the
  // modelview matrix of this moment, which InitGL has just reset.
  const GLfloat position0[] = {-1, 1, 1, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, position0);
  const GLfloat diffuse1[] = {0.5f, 0.5f, 0.3f, 1};
  const GLfloat position1[] = {1, -1, -0.5f, 0};
  glLightfv(GL_LIGHT1, GL_SPECULAR, white);
  glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse1);
  glLightfv(GL_LIGHT1, GL_POSITION, position1);
  glEnable(GL_LIGHT0);
  glEnable(GL_LIGHT1);
}

void COpenGLWindow::DrawScreenText(double x, double y, double z, int count, const char* text) {
  if (!text || count <= 0 || !MakeCurrent()) return;
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // With lighting on, the raster position would take a lit colour instead of the label's own.
  glDisable(GL_LIGHTING);
  // Bottom is greater than top, so y grows downwards. For an 800 by 600 viewport x runs from -2 to
  // 802 and y from -14 at the top to 614 at the bottom.
  glOrtho(viewport[0] - 2.0, viewport[0] + viewport[2] + 2.0, viewport[1] + viewport[3] + 14.0, viewport[1] - 14.0,
          -1.0, 1.0);
  glRasterPos3d(x, y, z);
  glListBase(kGlyphListBase);
  glCallLists(count, GL_UNSIGNED_BYTE, text);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void COpenGLWindow::DrawWorldText(double x, double y, double z, int count, const char* text) {
  if (!text || count <= 0 || !MakeCurrent()) return;
  // If this point falls outside the view volume, GL marks the raster position invalid and the
  // whole text disappears, not just its hidden part.
  glRasterPos3d(x, y, z);
  glListBase(kGlyphListBase);
  glCallLists(count, GL_UNSIGNED_BYTE, text);
}
