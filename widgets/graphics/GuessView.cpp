/*
 * Lets the operator steer a point over the program drawing. StartGuess opens the window,
 * GuessKeyLoop passes keys to HandleGuessKey until one closes the view, and Accepted then tells
 * whether F8 ended it. A move only changes GuessX or GuessY and redraws: PaintGuess replays the
 * display lists and draws the cross and band on top. The callback receives just a window, so it
 * finds its view through openGuessView, which is cleared when the view closes.
 */
#include "widgets/graphics/GuessView.h"

#include "board/SysStat.h"
#include "drawing/DrawPrimitives.h"
#include "framework/KeyCodes.h"
#include "framework/TMessagePump.h"
#include "geometry/GeoPoint.h"
#include "platform/Time.h"
#include "widgets/MainWindow.h"
#include "widgets/graphics/ViewerKeys.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
constexpr int kStillHeld = 258;
// A held key repeats at most this often before the move ends on its own.
constexpr int kMaximumRepeats = 100000;

// The guess view whose window is open; the paint callback draws its state.
CGuessView* openGuessView = nullptr;

void RedLine() {
  glColor3d(1.0, 0.0, 0.0);
  glLineWidth(1.0f);
  glEnable(GL_LINE_SMOOTH);
}

}  // namespace

// The queue is looked at before the time is tested, so even 0 ms gets one look. Time is counted in
// sleeps: 50 means looks at 0, 10 and so on up to 50, then 258.
int WaitForKeyRelease(int milliseconds) {
  for (int waited = 0;; waited += 10) {
    MSG msg{};
    if (PeekMessage(&msg, nullptr, WM_KEYUP, WM_KEYUP, PM_NOREMOVE)) return 0;
    if (waited >= milliseconds) return kStillHeld;
    Sleep(10);
  }
}

CGuessView::CGuessView(TWin* parent) : CGraphicsView(parent, false), KeyReleaseWait(WaitForKeyRelease) {}

CGuessView::~CGuessView() {
  if (openGuessView == this) openGuessView = nullptr;
}

void CGuessView::ComputeCrossSize() {
  // The larger of the box's width and 1.84 times its height decides: a box 30 by 10 compares 30
  // with 18.4 and gives 30 / 15 = 2.
  CrossSize = std::max(Box[1] - Box[0], 1.84 * (Box[3] - Box[2])) / 15;
}

void CGuessView::GreyLockedKeys() {
  CMainWindow& main = GetMainWindow();
  // Bit 0 stands for F1: 0x18 is bits 3 and 4, so F4 and F5; 0x06 is F2 and F3. The keys are only
  // greyed here; HandleGuessKey does the blocking.
  if (LockX) main.GreySoftkeys(0x18);
  if (LockY) main.GreySoftkeys(0x06);
}

bool CGuessView::OpenGuessWindow() {
  if (!OpenWindow("Graphic Guess")) return false;
  CoverMainWindow();
  if (!BuildDisplayLists()) {
    CloseViewer();
    return false;
  }
  ComputeCrossSize();
  // Set before the first redraw, because PaintGuess draws no cross or band without it; CrossSize
  // must be ready by then too.
  openGuessView = this;
  GlWindow->SetPaintCallback(PaintGuess);
  GlWindow->ResetAndApplyView();
  ViewType = 0;
  SetViewType();
  FitView();
  Redraw();
  InputLine.ShowWidget();
  InputLine.HidePrompt(0);
  GreyLockedKeys();
  return true;
}

void CGuessView::CloseGuess() {
  CloseViewer();
  openGuessView = nullptr;
}

void CGuessView::ShowGuess() {
  if (StartGuess()) GuessKeyLoop();
}

bool CGuessView::StartGuess() {
  LatheView = 0;
  Accepted = 0;
  ViewerKeys[5] = 61;
  ViewerKeys[6] = 61;
  ViewerKeys[7] = 742;
  if (!OpenGuessWindow()) return false;
  ShowArrowSoftkeys();
  return true;
}

void CGuessView::GuessKeyLoop() {
  // Bounded by the operator: every pass reads one key, and the closing keys end it.
  for (;;) {
    const int key = MessagePump.ReadKey();
    GetSysStat().NoteKey(key);
    if (!HandleGuessKey(key)) return;
  }
}

bool CGuessView::HandleGuessKey(int key) {
  CSoftkeyBar& softkeys = GetMainWindow().Softkeys;
  // F8 has two roles: outside pan/zoom it accepts and closes, inside it only leaves that mode.
  if (key == 0 || key == kCloseKey || (key == KEY_BACK && !PanZoomMode) || (key == kF8 && !PanZoomMode)) {
    if (key == kF8) Accepted = 1;
    CloseGuess();
    return false;
  }
  if (key == KEY_EXIT || key == KEY_ESC || key == KEY_MODE) {
    CloseAndRepost(key);
    openGuessView = nullptr;
    return false;
  }
  if (!GlWindow) return true;
  if (PanZoomMode) {
    switch (key) {
      // Moves since opening may have grown Box, so the cross is sized anew before the redraw.
      case kF1: ComputeCrossSize(); SetZoomOne(); FitView(); Redraw(); break;
      case kF2: case kDown: GlWindow->PanDown(); Redraw(); break;
      case kF3: case kUp: GlWindow->PanUp(); Redraw(); break;
      case kF4: case kLeft: GlWindow->PanLeft(); Redraw(); break;
      case kF5: case kRight: GlWindow->PanRight(); Redraw(); break;
      case kF6: GlWindow->ZoomIn(); Redraw(); break;
      case kF7: GlWindow->ZoomOut(); Redraw(); break;
      case kF8:
        RestoreSoftkeyFont();
        softkeys.SetLabels(ViewerKeys);
        ShowArrowSoftkeys();
        GreyLockedKeys();
        PanZoomMode = 0;
        break;
      case KEY_BACK:
        RestoreSoftkeyFont();
        softkeys.SetLabels(ViewerKeys);
        PanZoomMode = 0;
        break;
      default: break;
    }
    return true;
  }
  switch (key) {
    case kF1:
      softkeys.SetLabels(PanZoomKeys);
      ShowArrowSoftkeys();
      PanZoomMode = 1;
      break;
    case kF2: case kDown: case kF3: case kUp:
      if (!LockY) MoveGuessPoint(key);
      break;
    case kF4: case kLeft: case kF5: case kRight:
      if (!LockX) MoveGuessPoint(key);
      break;
    default: break;
  }
  return true;
}

void CGuessView::MoveGuessPoint(int key) {
  const double step = CrossSize / 15;
  int wait = 1000;
  for (int n = 0; n < kMaximumRepeats;) {
    switch (key) {
      case kLeft: case kF4: GuessX -= step; break;
      case kRight: case kF5: GuessX += step; break;
      case kUp: case kF3: GuessY += step; break;
      case kDown: case kF2: GuessY -= step; break;
      default: return;
    }
    Redraw();
    const int result = KeyReleaseWait ? KeyReleaseWait(wait) : 0;
    ++n;
    // Speeds up a held key: the first step waits up to 1000 ms, steps 2 to 16 wait 50, steps 17 to
    // 31 wait 20 and later ones 5. WaitForKeyRelease sleeps 10 ms at a time, so even 5 costs one
    // such sleep.
    wait = n <= 15 ? 50 : n <= 30 ? 20 : 5;
    if (result != kStillHeld) break;
  }
  GrowBox(Box, GuessX, GuessY, 0.0);
}

void DrawGuessCross(double x, double y, double size) {
  const double s = size < 0.1 ? 0.1 : size;
  RedLine();
  glBegin(GL_LINES);
  glVertex3d(x - s, y, 0);
  glVertex3d(x + s, y, 0);
  glVertex3d(x, y - s, 0);
  glVertex3d(x, y + s, 0);
  glEnd();
}

void DrawDashedLine(double x1, double y1, double x2, double y2) {
  RedLine();
  glEnable(GL_LINE_STIPPLE);
  // Each bit is one pixel: 0x8080 has bits 7 and 15 set, so one pixel in eight is drawn. The
  // stipple is switched off again afterwards so that later lines come out solid.
  glLineStipple(1, 0x8080);
  glBegin(GL_LINES);
  glVertex3d(x1, y1, 0);
  glVertex3d(x2, y2, 0);
  glEnd();
  glDisable(GL_LINE_STIPPLE);
}

void DrawDashedArc(double startX, double startY, double endX, double endY, double centreX, double centreY,
                   unsigned char clockwise) {
  RedLine();
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(1, 0x8080);
  // DrawPathElement takes a box; a throwaway one keeps repaints of the band from touching the
  // view's own Box.
  double scratch[6];
  EmptyBox(scratch);
  DrawPathElement(CGeoPoint(startX, startY, 0), CGeoPoint(endX, endY, 0), CGeoPoint(centreX, centreY, 0), clockwise,
                  scratch);
  glDisable(GL_LINE_STIPPLE);
}

void PaintGuess(COpenGLWindow* window) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  window->ApplyView();
  glCallList(CGraphicsView::kTriadList);
  glCallList(CGraphicsView::kProgramList);
  const CGuessView* view = openGuessView;
  if (!view) return;
  DrawGuessCross(view->GuessX, view->GuessY, view->CrossSize);
  if (!view->ArcMode) {
    DrawDashedLine(view->AnchorX, view->AnchorY, view->GuessX, view->GuessY);
  } else if (view->GuessCentre) {
    // Here the cross is the arc's centre and both ends are fixed; in the case below it is the
    // arc's end and the centre is fixed.
    DrawDashedArc(view->AnchorX, view->AnchorY, view->EndX, view->EndY, view->GuessX, view->GuessY, view->Clockwise);
  } else {
    DrawDashedArc(view->AnchorX, view->AnchorY, view->GuessX, view->GuessY, view->CentreX, view->CentreY,
                  view->Clockwise);
  }
}
