#pragma once
// The part graphics view: the current program drawn in an OpenGL window over the main window's
// information area. Every event draws itself into display list 1 (its lines gathered by look, see
// LineBatch.h), an axis triad with labels goes into list 2, and the view is fitted to the part's box in
// one of four standard directions.

#include "drawing/OpenGLWindow.h"
#include "framework/TString.h"
#include "framework/TText.h"
#include "widgets/InputLine.h"
#include "widgets/SpreadSheet.h"

#include <memory>

class CEvent;
class EventList;

class CGraphicsView {
 public:
  static constexpr int kProgramList = 1;
  static constexpr int kTriadList = 2;
  static constexpr int kMaxViewerEvents = 5000;

  CGraphicsView(TWin* parent, bool lathe);
  ~CGraphicsView();
  CGraphicsView(const CGraphicsView&) = delete;
  CGraphicsView& operator=(const CGraphicsView&) = delete;

  bool OpenViewer();
  void CloseViewer();
  void CloseAfterFailedRebuild();
  void Rebuild();
  bool BuildDisplayLists();
  void FitView();
  void SetViewType();
  void DrawAxisLabels();
  void ShowEventList();
  void KeepRowVisible(int row);
  void ShowArrowSoftkeys();
  void RestoreSoftkeyFont();

  // The viewer screens.
  void ShowProgram();
  void ShowProgramSimple();
  // Each viewer's entry up to its key loop; false when no viewer opened.
  bool StartProgramViewer();
  bool StartSimpleViewer();
  // One key of each viewer's loop; false when the viewer closed.
  bool HandleViewerKey(int key);
  bool HandleSimpleKey(int key);

  COpenGLWindow* GetWindow() const { return GlWindow.get(); }
  const double* GetBox() const { return Box; }
  double GetTriadSize() const { return TriadSize; }

  std::unique_ptr<COpenGLWindow> GlWindow;
  CSpreadSheet EventSheet;
  CInputLine InputLine;
  TText SavedSoftkeyLabels[8];
  int ViewerKeys[8] = {536, 734, 741, 735, 539, 540, 541, 542};
  int PanZoomKeys[8] = {734, 61, 61, 61, 61, 544, 545, 11};
  int ViewType = 0;
  double Box[6];
  double TriadSize = 0;
  unsigned char PanZoomMode = 0;
  TText SavedMessage;
  int SelectedEvent = 0;
  int ParentWidth = 0;
  int ParentHeight = 0;
  int ListWidth = 180;
  int FirstVisibleRow = 1;
  int LastVisibleRow = 13;
  unsigned char NumberEntry = 0;
  unsigned char LatheView = 0;
  // The event count the viewer's loop took when it started.
  int ViewerEventCount = 0;

 protected:
  // The current program's event n (1-based), with its error flags cleared first; null when it cannot be fetched.
  static CEvent* FetchEvent(EventList& events, int n);
  // Opens the window over the information area with the given caption; false when it cannot be made.
  bool OpenWindow(const char* caption);
  // Keeps the softkeys and hides the main window's panels the viewer covers.
  void CoverMainWindow();
  void ViewerKeyLoop();
  void SimpleKeyLoop();
  // Clears both buffers around a swap, closes and hands the key back to the calling screen.
  void CloseAndRepost(int key);
  void Redraw();
  void SetZoomOne();
  void UnhighlightSelected();
  void ShowSelection();
  void WholeView();
};

// Frees the expansion lists of the current program's subroutine events.
void ReleaseSubroutineExpansions();
// Draws the axis triad at the origin and grows the box by it; a size below 1e-5 is computed from the box.
void DrawAxisTriad(double box[6], double& size);
void ProjectIsometric(double x, double y, double z, double& u, double& v);
// The paint callback of the viewer.
void PaintProgram(COpenGLWindow* window);
