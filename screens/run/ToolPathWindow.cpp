/*
 * Shows the tool path of a running program in an OpenGL window laid over the main window's info
 * area. ShowPathWindow creates the window and starts the run object's redraw thread, which polls
 * the status and asks for repaints. The paint callback DrawToolPath then replays the run file up
 * to the executing position and adds the tool and texts. CPartDrawingView keeps the bounds and
 * fits the camera to them. PathWindowLock covers creating, fitting and deleting the window, and
 * RunFileLock the reading of the executing position. A run object must join its thread before it
 * goes.
 */
#include "screens/run/ToolPathWindow.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>

#include "board/Slave.h"
#include "board/SysStat.h"
#include "drawing/DrawPrimitives.h"
#include "drawing/OpenGLWindow.h"
#include "events/ProgramDoc.h"
#include "framework/CErrorLog.h"
#include "framework/TString.h"
#include "framework/TText.h"
#include "geometry/GeoPosition.h"
#include "platform/Threads.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "run/RunLocks.h"
#include "run/RunMessage.h"
#include "screens/run/DrawRunFile.h"
#include "settings/CConfig.h"
#include "widgets/MainWindow.h"
#include "widgets/graphics/GraphicsView.h"

namespace {

// Milliseconds between two looks at the status, which limits the thread to about 12 repaint
// requests a second.
constexpr DWORD RedrawPeriod = 80;
// How long a run screen waits for its redraw thread to see the stop event before it logs the delay.
constexpr DWORD RedrawJoinTimeout = 5000;
// Share of the largest extent that the axis triad takes: an extent of 203.2 gives 30.48.
// DrawToolPath uses it as a plain length while no triad size is set.
constexpr double DefaultTriadSize = 0.15;
// Keeps a tool with no radius, or a very small one, visible.
constexpr double MinimumToolRadius = 1.0;
constexpr double ToolLength = 60.0;
constexpr int ToolSlices = 16;
constexpr int PathDrawFailedText = 9155;
constexpr int EventNumberText = 194;
constexpr int FixtureText = 993;
constexpr COLORREF White = 0x00FFFFFF;
// The run strip fields that the drawing repeats.
constexpr int RunStripEventNumber = CRunStatusStrip::eValue3;
constexpr int RunStripEventName = CRunStatusStrip::eLabel2;

// The one tool-path window; read and changed under PathWindowLock.
std::unique_ptr<COpenGLWindow>& PathWindowSlot() {
  static std::unique_ptr<COpenGLWindow> window;
  return window;
}

// The run screen objects by the program slot they run: 0 and 2 are the ones the drawing follows.
std::array<CToolPathRun*, 3>& RegisteredRuns() {
  static std::array<CToolPathRun*, 3> runs{};
  return runs;
}

// A box holds min and max in turn for each axis: x in 0 and 1, y in 2 and 3, z in 4 and 5.
void WidenBox(double box[6], const CGeoPosition& corner) { GrowBox(box, corner.x, corner.y, corner.z); }

// The run objects whose redraw thread is not joined yet.
struct RedrawThreads {
  // Guards the set below, which several run objects share.
  std::mutex lock;
  std::set<CToolPathRun*> runs;
};

RedrawThreads& UnjoinedRedraws() {
  static RedrawThreads threads;
  return threads;
}

// Run objects may be statics made before the status object, the window and the display that their
// thread reads. All of those were there when the first thread started, so a join registered then
// runs at exit before any of them goes.
void JoinRedrawThreadsAtExit() {
  // Works on a copy taken under the lock. StopPathRedraw comes back through NoteRedrawThread,
  // which takes the same mutex and erases from the set, so holding the lock or walking the set
  // itself would deadlock or break the loop.
  std::set<CToolPathRun*> runs;
  {
    const std::lock_guard hold(UnjoinedRedraws().lock);
    runs = UnjoinedRedraws().runs;
  }
  for (CToolPathRun* run : runs) run->StopPathRedraw();
}

void NoteRedrawThread(CToolPathRun* run, bool unjoined) {
  // Fetched before the atexit call below. Exit undoes things in reverse order, so the handler runs
  // while the set still exists.
  RedrawThreads& threads = UnjoinedRedraws();
  // A static initialiser runs once, so the handler is registered with the first thread only.
  static const bool registered = std::atexit(JoinRedrawThreadsAtExit) == 0;
  (void)registered;
  const std::lock_guard hold(threads.lock);
  if (unjoined) {
    threads.runs.insert(run);
  } else {
    threads.runs.erase(run);
  }
}

double LargestExtent(const double box[6]) {
  return std::max({box[1] - box[0], box[3] - box[2], box[5] - box[4]});
}

void BoxCorners(const double box[6], CGeoPosition& maxCorner, CGeoPosition& minCorner) {
  maxCorner.SetXYZ(box[1], box[3], box[5]);
  minCorner.SetXYZ(box[0], box[2], box[4]);
}

void Redraw(COpenGLWindow* window) {
  if (window) window->Draw();
}

// A text drawn at window pixels, exactly count characters (blanks fill a short one).
void DrawText(COpenGLWindow& window, double x, double y, std::string text, int count) {
  text.resize(static_cast<size_t>(count), ' ');
  window.DrawScreenText(x, y, 0.0, count, text.c_str());
}

void DrawText(COpenGLWindow& window, double x, double y, const std::string& text) {
  if (!text.empty()) window.DrawScreenText(x, y, 0.0, static_cast<int>(text.size()), text.c_str());
}

std::string FieldText(TWin& field) {
  const char* text = field.GetTextA();
  // A std::string must not be built from a null pointer, so a field without text counts as empty.
  return text ? text : "";
}

// The tool at the machine position: a cylinder of its radius standing on a ball.
void DrawTool() {
  SysStat& status = GetSysStat();
  double x = 0, y = 0, z = 0;
  GetMainWindow().BigDro.GetPositions(x, y, z);
  if (SysStat::IsLathe()) {
    double nx = 0, nz = 0;
    status.GetPathNoseOffset(&nx, &nz, status.GetTool());
    x += nx;
    // A lathe's Z lies along the drawing's second axis, so the nose offset in Z is added to y.
    y += nz;
  }
  const double radius = std::max(status.GetToolRadius(), MinimumToolRadius);
  GLUquadric* quadric = gluNewQuadric();
  if (!quadric) return;
  glColor3d(1.0, 0.0, 1.0);
  glPushMatrix();
  // Raised by one radius so that the bottom of the ball, not its centre, touches the machine
  // position. With radius 5 at z = 0 the ball spans 0 to 10 and the cylinder 5 to 65.
  glTranslated(x, y, z + radius);
  gluCylinder(quadric, radius, radius, ToolLength, ToolSlices, 1);
  gluSphere(quadric, radius, ToolSlices, ToolSlices);
  glPopMatrix();
  gluDeleteQuadric(quadric);
}

void DrawRunTexts(COpenGLWindow& window) {
  CMainWindow& main = GetMainWindow();
  glColor3d(1.0, 1.0, 1.0);
  // The strips themselves are hidden while the path is shown, so their field texts are read and
  // drawn again here.
  DrawText(window, 10, 10,
           std::string(GetLanguageText(EventNumberText)) + FieldText(main.RunStrip.GetField(RunStripEventNumber)));
  DrawText(window, 10, 30, FieldText(main.RunStrip.GetField(RunStripEventName)));
  if (CurrentProgramDoc().USE_FIXTURE != 0) {
    DrawText(window, 10, 50,
             std::string(GetLanguageText(FixtureText)) +
                 FieldText(main.RunStrip.GetField(CRunStatusStrip::eFixtureValue)));
  }
  DrawText(window, 490, 10, FormatAxisLabel(0), 15);
  DrawText(window, 490, 30, FormatAxisLabel(1), 15);
  if (!SysStat::IsLathe()) DrawText(window, 491, 50, FormatAxisLabel(2), 15);

  glColor3d(1.0, 0.0, 1.0);
  if (GetConfig().HasSpindleControl()) {
    DrawText(window, 10, 330, FieldText(main.SpindleStrip.GetField(COverrideStrip::eLabel)));
    DrawText(window, 40, 350, FieldText(main.SpindleStrip.GetField(COverrideStrip::eValue)));
  }
  DrawText(window, 520, 330, FieldText(main.FeedStrip.GetField(COverrideStrip::eLabel)));
  DrawText(window, 540, 350, FieldText(main.FeedStrip.GetField(COverrideStrip::eValue)));
}

}  // namespace

void CPartDrawingView::SetBounds(const CGeoPosition& maxCorner, const CGeoPosition& minCorner) {
  maxCorner.GetXYZ(boundsMax[0], boundsMax[1], boundsMax[2]);
  minCorner.GetXYZ(boundsMin[0], boundsMin[1], boundsMin[2]);
}

void CPartDrawingView::GetBounds(CGeoPosition& maxCorner, CGeoPosition& minCorner) const {
  maxCorner.SetXYZ(boundsMax[0], boundsMax[1], boundsMax[2]);
  minCorner.SetXYZ(boundsMin[0], boundsMin[1], boundsMin[2]);
}

void CPartDrawingView::ResetView() {
  // Like the other view methods, does nothing until SetWindow has given the view a window.
  if (!viewWindow) return;
  viewWindow->SetZoom(1.0);
  FitView();
  Redraw(viewWindow);
}

void CPartDrawingView::Zoom(int step) {
  if (!viewWindow) return;
  if (step > 0) {
    viewWindow->ZoomIn();
  } else {
    viewWindow->ZoomOut();
  }
  Redraw(viewWindow);
}

void CPartDrawingView::PanXMinus() {
  if (!viewWindow) return;
  viewWindow->PanLeft();
  Redraw(viewWindow);
}

void CPartDrawingView::PanXPlus() {
  if (!viewWindow) return;
  viewWindow->PanRight();
  Redraw(viewWindow);
}

void CPartDrawingView::PanYMinus() {
  if (!viewWindow) return;
  viewWindow->PanDown();
  Redraw(viewWindow);
}

void CPartDrawingView::PanYPlus() {
  if (!viewWindow) return;
  viewWindow->PanUp();
  Redraw(viewWindow);
}

// Builds a box from the bounds, the origin and the axis labels, centres it, and picks a scale at
// which its outline in the current view fits the window. The scale depends on the view type, the
// lathe's quarter turn and the window's shape, so those are settled first.
void CPartDrawingView::FitView() {
  if (!viewWindow) return;
  COpenGLWindow& window = *viewWindow;
  const bool lathe = SysStat::IsLathe();
  double box[6];
  EmptyBox(box);
  GrowBox(box, boundsMin[0], boundsMin[1], boundsMin[2]);
  GrowBox(box, boundsMax[0], boundsMax[1], boundsMax[2]);
  // The origin is taken in because the triad stands there; it stays in view even when the part
  // lies far away.
  GrowBox(box, 0, 0, 0);

  // Axis labels at the triad's ends; the box takes them in so that none falls outside the view.
  const double s = TriadSize;
  // Gap between an axis end and its label. With TriadSize 30 it is 9, which puts the X label at
  // (39, -9, -9).
  const double u = 0.3 * s;
  window.SetFont("Arial", 20, 400, 0);
  window.ClearLabels();
  struct Label {
    const char* text;
    double x, y, z;
  };
  const Label millLabels[] = {{"X", s + u, -u, -u}, {"Y", -u, s + u, -u}, {"Z", -0.7 * u, -u, s + u}};
  const Label latheLabels[] = {{"X", s + u, -2 * u, -u}, {"Z", -u, s + u, -u}};
  const Label* labels = lathe ? latheLabels : millLabels;
  const int labelCount = lathe ? 2 : 3;
  for (int i = 0; i < labelCount; ++i) {
    window.AddLabel(labels[i].x, labels[i].y, labels[i].z, labels[i].text, White);
    GrowBox(box, labels[i].x, labels[i].y, labels[i].z);
  }

  // Moves the middle of the box to the view's centre: an x range of -100 to 300 gives an offset of
  // -100.
  window.SetOffset(-(box[0] + box[1]) / 2, -(box[2] + box[3]) / 2, -(box[4] + box[5]) / 2);
  window.SetStandardView(viewType);
  const bool turnedLathe = lathe && viewType == kTopView;
  // Comes after SetStandardView because it turns the azimuth which that view has just set.
  if (turnedLathe) window.SetAzimuth(window.GetAzimuth() - 90.0f);

  const double margin = viewType == kIsometricView ? 1.05 : 1.15;
  const int width = window.GetWidth();
  // A window without width would divide by zero, so it counts as square.
  const double ratio = width > 0 ? static_cast<double>(window.GetHeight()) / width : 1.0;
  const double ex = box[1] - box[0], ey = box[3] - box[2], ez = box[5] - box[4];
  // Extents as seen on the screen: x across and y up, unless one of the views below sees other
  // axes.
  double across = ex, up = ey;
  if (viewType == 1) {
    across = ey;
    up = ez;
  } else if (viewType == 4) {
    up = ez;
  } else if (viewType == kIsometricView) {
    double uMin = 0, uMax = 0, vMin = 0, vMax = 0;
    // The bits of corner choose min or max for each axis: corner 5, binary 101, takes box[1],
    // box[2] and box[5]. Projecting all eight corners gives the outline, since the box's own sides
    // do not lie along the screen here.
    for (int corner = 0; corner < 8; ++corner) {
      double pu = 0, pv = 0;
      ProjectIsometric(box[corner & 1], box[2 + ((corner >> 1) & 1)], box[4 + ((corner >> 2) & 1)], pu, pv);
      // Limits each projected extent to 20000, so extreme bounds cannot drive the scale without
      // end.
      pu = std::clamp(pu, -10000.0, 10000.0);
      pv = std::clamp(pv, -10000.0, 10000.0);
      if (corner == 0 || pu < uMin) uMin = pu;
      if (corner == 0 || pu > uMax) uMax = pu;
      if (corner == 0 || pv < vMin) vMin = pv;
      if (corner == 0 || pv > vMax) vMax = pv;
    }
    across = uMax - uMin;
    up = vMax - vMin;
  } else if (turnedLathe) {
    // The quarter turn swaps the two screen directions.
    across = ey;
    up = ex;
  }
  across *= margin;
  up *= margin;
  // The scale is a height, and the tighter direction sets it. With ratio 0.75 and across 200, an
  // up of 180 gives 0.9 and is used as it is, while an up of 100 gives 0.5 and the width asks for
  // 150. Testing across first avoids a division by zero.
  window.SetScale(across > 0 && up / across > ratio ? up : across * ratio);
  window.ResizeToClient();
}

CPartDrawingView& GetPartDrawingView() {
  static CPartDrawingView view;
  return view;
}

CToolPathRun::CToolPathRun(int programSlot) : slot(programSlot) {
  ResetPathExtents();
  auto& runs = RegisteredRuns();
  if (slot >= 0 && slot < static_cast<int>(runs.size())) {
    // The newest object takes over the slot and remembers the one before it, which the destructor
    // puts back. Objects sharing a slot therefore have to go in the reverse order of their making.
    // A slot outside 0 to 2 is not registered.
    previousOfSlot = runs[static_cast<size_t>(slot)];
    runs[static_cast<size_t>(slot)] = this;
  }
}

CToolPathRun::~CToolPathRun() {
  // The thread uses this object's members, so it is joined before anything else is undone.
  StopPathRedraw();
  for (CToolPathRun*& run : RegisteredRuns())
    if (run == this) run = previousOfSlot;
}

// Turns false when the redraw loop ends by itself, even though the thread's handle may still wait
// to be joined.
bool CToolPathRun::IsPathThreadRunning() const { return threadRunning; }

// Blocks until the thread is gone. The redraw loop takes PathWindowLock, so a caller that holds
// this lock may come here only when IsPathThreadRunning is false; otherwise the two would wait for
// each other. The thread must not call this for itself either.
void CToolPathRun::StopPathRedraw() {
  if (!pathThread) return;
  stopRequested = true;
  // Wakes the thread out of its wait at once instead of at the next poll.
  if (stopEvent) SetEvent(stopEvent.get());
  // Joined in any case: a thread left running would read what its owner's end destroys.
  if (WaitForSingleObject(pathThread.get(), RedrawJoinTimeout) != WAIT_OBJECT_0) {
    ErrorLog.LogText("Path redraw thread is slow to end");
    WaitForSingleObject(pathThread.get(), INFINITE);
  }
  pathThread.reset();
  NoteRedrawThread(this, false);
}

void CToolPathRun::ResetPathExtents() {
  EmptyBox(FirstExtents);
  EmptyBox(SecondExtents);
}

void CToolPathRun::AbortRunFromPath() {
  GetSysStat().SetRunStopped();
  GetSlave().ServoAbortAndWait();
}

// CreateThread needs a plain function, so the object arrives as the parameter and has to outlive
// the thread.
DWORD CToolPathRun::PathRedrawThread(LPVOID parameter) {
  static_cast<CToolPathRun*>(parameter)->RunPathRedraw();
  return 0;
}

bool CToolPathRun::StartPathRedraw() {
  // A thread that ended by itself is joined before the next one starts.
  StopPathRedraw();
  // A manual-reset event, made once and kept for later threads. It stays signalled after a stop,
  // hence the ResetEvent before each new start.
  if (!stopEvent) stopEvent.reset(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  if (!stopEvent) return false;
  ResetEvent(stopEvent.get());
  stopRequested = false;
  drawFileAtStart = GetDrawFile() != nullptr;
  // Set before the thread exists: set later, it could overwrite the false of a thread that had
  // already ended.
  threadRunning = true;
  DWORD threadId = 0;
  // Created suspended so that it is noted for the join at exit and has its low priority before it
  // runs a single step.
  pathThread.reset(CreateThread(nullptr, 0, PathRedrawThread, this, CREATE_SUSPENDED, &threadId));
  if (!pathThread) {
    threadRunning = false;
    return false;
  }
  NoteRedrawThread(this, true);
  SetThreadPriority(pathThread.get(), THREAD_PRIORITY_IDLE);
  ResumeThread(pathThread.get());
  Sleep(0);
  return true;
}

void CToolPathRun::RunPathRedraw() {
  SysStat& status = GetSysStat();
  // A timeout is the normal tick; a signalled event or a failed wait ends the loop.
  while (WaitForSingleObject(stopEvent.get(), RedrawPeriod) == WAIT_TIMEOUT && !stopRequested) {
    if (status.IsRunStopped()) break;
    const bool moved = status.HasPositionChange();
    // Nothing moved and no new records came, so the picture is still right and no lock is taken.
    if (!moved && !status.HasRunRecords()) continue;
    CLockHold hold(PathWindowLock);
    COpenGLWindow* window = PathWindowSlot().get();
    // The window was deleted by ClosePathWindow(1), which leaves nothing to draw for.
    if (!window) break;
    if (moved) {
      // Both flags are cleared before the repaint is requested, so a change that comes in later
      // raises them again for the next tick.
      status.ClearPositionChange();
      status.ClearRunRecords();
      InvalidateRect(window->GetHwnd(), nullptr, TRUE);
    } else {
      status.ClearRunRecords();
      // New records without movement change the picture only when a run file is being drawn. They
      // are cleared in either case, or every tick would find them again.
      if (drawFileAtStart) InvalidateRect(window->GetHwnd(), nullptr, TRUE);
    }
  }
  status.ClearPathShown();
  // Set last, when the thread needs no more locks, because ShowPathWindow takes false as leave to
  // join it while holding PathWindowLock.
  threadRunning = false;
}

void ClosePathWindow(int deleteIt) {
  CLockHold hold(PathWindowLock);
  std::unique_ptr<COpenGLWindow>& window = PathWindowSlot();
  if (!window) return;
  if (deleteIt == 1) {
    // The view holds a plain pointer to the window and has to drop it before the window is
    // destroyed.
    if (GetPartDrawingView().GetWindow() == window.get()) GetPartDrawingView().SetWindow(nullptr);
    window.reset();
  } else {
    window->Hide();
  }
}

void ShowPathWindow(CToolPathRun& run) {
  SysStat& status = GetSysStat();
  CMainWindow& main = GetMainWindow();
  main.HideDroAndOverrides();
  main.RunStrip.HideWidget();
  main.HideSheets();

  // The window is there before a new redraw thread looks for it: a thread that finds none ends.
  CLockHold hold(PathWindowLock);
  std::unique_ptr<COpenGLWindow>& window = PathWindowSlot();
  bool windowIsNew = false;
  if (!window) {
    window = std::make_unique<COpenGLWindow>();
    window->SetParentWin(&main.InfoWindow);
    window->AddStyle(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    window->SetPos(2, 2);
    window->SetSize(main.InfoWindow.GetWidth() - 5, main.InfoWindow.GetHeight() - 3);
    window->SetPaintCallback(DrawToolPath);
    window->SetFont("Arial", 20, 400, 0);
    windowIsNew = true;
  }
  bool threadIsNew = false;
  // A thread that is still running is kept. If starting one fails, the window is shown below
  // without being fitted.
  if (!run.IsPathThreadRunning()) {
    threadIsNew = run.StartPathRedraw();
    // The default work envelope; on a lathe X first and the lathe's Z second.
    static const double millEnvelope[2][3] = {{-101.6, -76.2, -76.2}, {101.6, 76.2, 76.2}};
    static const double latheEnvelope[2][3] = {{0, -101.6, 0}, {76.2, 0, 0}};
    for (const auto& corner : SysStat::IsLathe() ? latheEnvelope : millEnvelope) {
      GrowBox(run.FirstExtents, corner[0], corner[1], corner[2]);
    }
  }
  CPartDrawingView& view = GetPartDrawingView();
  view.SetWindow(window.get());

  TText remembered;
  // A message on show is taken down while the window is set up and put back at the end from the
  // remembered text.
  const bool hideMessage = run.IsPathThreadRunning() && main.IsMessageShown();
  if (hideMessage) {
    remembered.AssignW(main.GetMessageText());
    main.HideMessage();
  }
  // Only a new window or a new thread fits the view again; a window that was merely hidden comes
  // back with its zoom and pan.
  if (run.IsPathThreadRunning() && (windowIsNew || threadIsNew)) {
    if (MachineMode == 2 || SysStat::IsLathe()) view.SetViewType(CPartDrawingView::kTopView);
    if (view.HasBounds()) {
      CGeoPosition maxCorner, minCorner;
      view.GetBounds(maxCorner, minCorner);
      // Known bounds are kept and copied to SecondExtents, where FitPathView looks for them.
      // Without any, the work envelope in FirstExtents supplies the bounds and the triad size.
      EmptyBox(run.SecondExtents);
      WidenBox(run.SecondExtents, maxCorner);
      WidenBox(run.SecondExtents, minCorner);
    } else {
      CGeoPosition maxCorner, minCorner;
      BoxCorners(run.FirstExtents, maxCorner, minCorner);
      view.SetBounds(maxCorner, minCorner);
      view.TriadSize = DefaultTriadSize * LargestExtent(run.FirstExtents);
    }
    window->Show();
    window->ResizeToClient();
    view.ResetView();
  } else {
    window->Show();
  }
  if (hideMessage) main.ShowMessageW(remembered.GetW(), 0, 0);
  status.SetPathShown();
}

// Fits the view to the path so far. Known bounds come from SecondExtents; otherwise the run file
// is replayed to measure how far the path reaches.
void FitPathView(CToolPathRun& run) {
  CLockHold hold(PathWindowLock);
  COpenGLWindow* window = PathWindowSlot().get();
  if (!window) return;
  CPartDrawingView& view = GetPartDrawingView();
  CGeoPosition start;
  GetSysStat().GetRefPoint(start);
  // Both corners begin at the reference point, so if there is no file or nothing has run yet the
  // box has no size and the view is left alone below.
  CGeoPosition maxCorner = start, minCorner = start;
  if (view.HasBounds()) {
    BoxCorners(run.SecondExtents, maxCorner, minCorner);
  } else if (std::FILE* file = std::fopen(run.GetRunFileName().c_str(), "r+b")) {
    long position = 0;
    {
      // Held only while the position is read, not during the replay, so the run is not kept
      // waiting for the drawing.
      CLockHold fileHold(RunFileLock);
      position = run.GetExecutingPosition();
    }
    // The replay draws into the window's own context; what it draws is painted over at the redraw.
    if (position > 0 && window->MakeCurrent()) {
      CGeoPosition offset;
      DrawRunFile(file, position, window, start, maxCorner, minCorner, offset);
    }
    std::fclose(file);
  }
  double box[6];
  EmptyBox(box);
  WidenBox(box, maxCorner);
  WidenBox(box, minCorner);
  const double span = std::max(box[1] - box[0], 1.84 * (box[3] - box[2]));
  // Only x and y count here: a path that moves in z alone has a span of 0 and does not change the
  // view.
  if (span < 0.01) return;
  view.TriadSize = DefaultTriadSize * LargestExtent(box);
  BoxCorners(box, maxCorner, minCorner);
  view.SetBounds(maxCorner, minCorner);
  view.SetWindow(window);
  window->ResizeToClient();
  view.ResetView();
}

// Gives the axis letter, the display's text set to the right of ten places, and the mode. A text
// of 6 characters gets 4 blanks, and 1 + 10 + 4 makes the 15 characters that DrawRunTexts asks
// for. An axis outside 0 to 2 gives an empty string.
std::string FormatAxisLabel(int axis) {
  static const char lathe[3] = {'X', 'Z', 'Z'};
  static const char mill[3] = {'X', 'Y', 'Z'};
  if (axis < 0 || axis > 2) return {};
  std::string label(1, SysStat::IsLathe() ? lathe[axis] : mill[axis]);
  std::string name;
  // Without a main window or a display for the axis, the label reads as blank and absolute.
  bool absolute = true;
  if (MainWindowExists()) {
    if (CDRO1AxisDisplay* display = GetMainWindow().BigDro.GetAxisDisplay(axis)) {
      name = FieldText(*display);
      absolute = display->IsAbsMode();
    }
  }
  const int blanks = 10 - static_cast<int>(name.size());
  if (blanks >= 1) label.append(static_cast<size_t>(blanks), ' ');
  label += name;
  label += absolute ? " abs" : " inc";
  return label;
}

void DrawToolPath(COpenGLWindow* window) {
  if (!window) return;
  SysStat& status = GetSysStat();
  const auto& runs = RegisteredRuns();
  // Slot 2 draws its own run object if one is registered; every other case falls back to slot 0,
  // which may be empty.
  CToolPathRun* run = status.GetProgramSlot() == 2 && runs[2] ? runs[2] : runs[0];
  try {
    // Without the depth test, later drawing covers earlier drawing, so the tool and the texts end
    // up on top of the path.
    glDisable(GL_DEPTH_TEST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window->ApplyView();
    double box[6];
    EmptyBox(box);
    const double triad = GetPartDrawingView().TriadSize;
    double size = triad > 0 ? triad : DefaultTriadSize;
    DrawAxisTriad(box, size);
    if (run && run->GetDrawFile()) {
      CGeoPosition current, maxCorner, minCorner, offset;
      status.GetRefPoint(current);
      long position = 0;
      {
        CLockHold hold(RunFileLock);
        position = run->GetExecutingPosition();
      }
      DrawRunFile(run->GetDrawFile(), position, window, current, maxCorner, minCorner, offset);
    }
  } catch (const std::exception&) {
    // A standard exception while drawing stops the run and shows a message instead of escaping
    // from the paint callback. The tool and the texts are still drawn after it.
    if (run) run->AbortRunFromPath();
    ShowRunMessage(PathDrawFailedText, 0, 2);
  }
  DrawTool();
  DrawRunTexts(*window);
}

// The slot keeps ownership: the pointer is null before the first ShowPathWindow and no longer
// valid after ClosePathWindow(1).
COpenGLWindow* GetPathWindow() { return PathWindowSlot().get(); }
