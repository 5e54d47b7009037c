/*
 * Stores the corners of the part drawing and empties the path extents, while the calls for the
 * path window and its redraw do no drawing. The view moves leave the view as it is, no redraw
 * thread is started, and callers get a null window and empty axis labels.
 */
#include "run/ToolPathWindow.h"

#include "geometry/GeoPosition.h"
#include "shell/graphics/DrawPrimitives.h"

void CPartDrawingView::SetBounds(const CGeoPosition& maxCorner, const CGeoPosition& minCorner) {
  maxCorner.GetXYZ(boundsMax[0], boundsMax[1], boundsMax[2]);
  minCorner.GetXYZ(boundsMin[0], boundsMin[1], boundsMin[2]);
  hasBounds = true;
}

// Hands back the stored corners without asking hasBounds, so a caller that needs real bounds has
// to know that SetBounds ran before.
void CPartDrawingView::GetBounds(CGeoPosition& maxCorner, CGeoPosition& minCorner) const {
  maxCorner.SetXYZ(boundsMax[0], boundsMax[1], boundsMax[2]);
  minCorner.SetXYZ(boundsMin[0], boundsMin[1], boundsMin[2]);
}

void CPartDrawingView::ResetView() {}
void CPartDrawingView::Zoom(int) {}
void CPartDrawingView::PanXMinus() {}
void CPartDrawingView::PanXPlus() {}
void CPartDrawingView::PanYMinus() {}
void CPartDrawingView::PanYPlus() {}
void CPartDrawingView::FitView() {}

CPartDrawingView& GetPartDrawingView() {
  static CPartDrawingView view;
  return view;
}

CToolPathRun::CToolPathRun(int programSlot) : slot(programSlot) { ResetPathExtents(); }

CToolPathRun::~CToolPathRun() { StopPathRedraw(); }

bool CToolPathRun::IsPathThreadRunning() const { return threadRunning; }

void CToolPathRun::StopPathRedraw() {}

void CToolPathRun::ResetPathExtents() {
  EmptyBox(FirstExtents);
  EmptyBox(SecondExtents);
}

DWORD CToolPathRun::PathRedrawThread(LPVOID) { return 0; }
// False tells the caller that no redraw was started, so there is none to wait for.
bool CToolPathRun::StartPathRedraw() { return false; }
void CToolPathRun::RunPathRedraw() {}

void ClosePathWindow(int) {}
void ShowPathWindow(CToolPathRun&) {}
void FitPathView(CToolPathRun&) {}
std::string FormatAxisLabel(int) { return {}; }
void DrawToolPath(COpenGLWindow*) {}
COpenGLWindow* GetPathWindow() { return nullptr; }
