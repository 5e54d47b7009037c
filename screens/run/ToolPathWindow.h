#pragma once
// The tool-path window of the run screens: an OpenGL window over the main window's information area
// that replays the run file up to the executing record, shows the tool at the machine position and
// writes the run status and the axis labels over it. A redraw thread of idle priority invalidates it
// whenever the machine has moved or records have run; painting stays on the GUI thread.

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/Handles.h"
#include "platform/Sync.h"

class COpenGLWindow;
class CGeoPosition;

// The part drawing's view of the run file, which the tool-path window shares: the bounds of what is
// to be seen, the view code and the zoom of the window it fits.
class CPartDrawingView {
 public:
  // View codes of the window: 1 side (Y across, Z up), 2 top, 4 front, 6 isometric.
  static constexpr int kTopView = 2;
  static constexpr int kIsometricView = 6;

  void SetBounds(const CGeoPosition& maxCorner, const CGeoPosition& minCorner);
  void GetBounds(CGeoPosition& maxCorner, CGeoPosition& minCorner) const;
  // True while the part drawing holds the program's own extents: set when it prepares a drawing,
  // cleared when the program is reset. Bounds the tool-path window sets do not count.
  bool HasBounds() const { return drawnSinceReset; }
  void SetDrawnSinceReset(bool drawn) { drawnSinceReset = drawn; }
  int GetViewType() const { return viewType; }
  void SetViewType(int code) { viewType = code; }

  // The window that the view operations fit and redraw; none leaves them without effect.
  void SetWindow(COpenGLWindow* window) { viewWindow = window; }
  COpenGLWindow* GetWindow() const { return viewWindow; }

  // Zoom 1, fit the bounds and redraw.
  void ResetView();
  // Step above 0: zoom in by 0.9; otherwise out by 1 / 0.9; then redraw.
  void Zoom(int step);
  // Move the view centre by 0.1 of the view size and redraw.
  void PanXMinus();
  void PanXPlus();
  void PanYMinus();
  void PanYPlus();
  // Centre and scale the window so that the bounds, the origin and the axis labels fit.
  void FitView();

  // The axis triad's length for the drawing; 0 until one is computed.
  double TriadSize = 0;

 private:
  double boundsMin[3] = {};
  double boundsMax[3] = {};
  bool drawnSinceReset = false;
  int viewType = kIsometricView;
  COpenGLWindow* viewWindow = nullptr;
};

CPartDrawingView& GetPartDrawingView();

// The tool-path side of a run screen object: its redraw thread and its two extent boxes (minimum x,
// maximum x, minimum y, maximum y, minimum z, maximum z; minima start at 10000, maxima at -10000).
// The run screen class derives from it and hands over its drawing handle and executing position.
class CToolPathRun {
 public:
  // programSlot: the program slot whose run this object executes; the paint callback draws the run
  // of the slot-2 object while slot 2 is current and of the slot-0 object otherwise. The object made
  // last for a slot is the one drawn until it goes.
  explicit CToolPathRun(int programSlot);
  virtual ~CToolPathRun();
  CToolPathRun(const CToolPathRun&) = delete;
  CToolPathRun& operator=(const CToolPathRun&) = delete;

  // The run file as the drawing reads it; null when none is open.
  virtual std::FILE* GetDrawFile() const = 0;
  // File position after the executing record, as the executor stores it under RunFileLock.
  virtual long GetExecutingPosition() const = 0;
  // Path of the run file that FitPathView replays when the part drawing has no bounds, as the host
  // opens it.
  virtual std::string GetRunFileName() const = 0;
  // The drawing failed: the run stops (run-stopped flag, servos aborted). A run screen that holds a
  // suspended run thread lets it run to its end as well.
  virtual void AbortRunFromPath();

  bool IsPathThreadRunning() const;
  // Tells the redraw thread to end and waits for it; nothing when none runs.
  void StopPathRedraw();
  // Restarts both extent boxes empty.
  void ResetPathExtents();

  double FirstExtents[6];
  double SecondExtents[6];

 private:
  friend void ShowPathWindow(CToolPathRun& run);
  static DWORD PathRedrawThread(LPVOID parameter);
  // Starts the redraw thread at idle priority; false when it could not be made.
  bool StartPathRedraw();
  void RunPathRedraw();

  UniqueHandle pathThread;
  UniqueHandle stopEvent;
  std::atomic<bool> stopRequested{false};
  std::atomic<bool> threadRunning{false};
  // Whether the run file was open for drawing when the thread started: only then do executed
  // records alone make it redraw.
  bool drawFileAtStart = false;
  int slot;
  CToolPathRun* previousOfSlot = nullptr;
};

// Under PathWindowLock: deleteIt 1 deletes the window, any other value only hides it.
void ClosePathWindow(int deleteIt);
// Starts the run's redraw thread when none runs, creates the window on first use, fits the view when
// the window or the thread is new, and shows it.
void ShowPathWindow(CToolPathRun& run);
// Zooms the view to the path run so far (or to the part drawing's bounds); nothing without a window.
void FitPathView(CToolPathRun& run);
// The label of axis 0..2 as the drawing writes it: letter, axis name of the read-out, " abs" or " inc".
std::string FormatAxisLabel(int axis);
// The paint callback of the window.
void DrawToolPath(COpenGLWindow* window);
// The window, null when none exists; the caller holds PathWindowLock while it uses it.
COpenGLWindow* GetPathWindow();
