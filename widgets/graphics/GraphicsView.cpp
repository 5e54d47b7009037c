/*
 * Shows the current program as an OpenGL drawing over the main window, with an optional list of
 * its events. OpenViewer hides the main window's own sheets and keys, compiles the events into one
 * display list and the axis triad into another, and fits the view to the box gathered on the way.
 * Painting then just calls the two lists, so a changed program or selection needs Rebuild.
 * CloseViewer puts the main window back. Events are reached by number through the program's list,
 * whose current position all walks share.
 */
#include "widgets/graphics/GraphicsView.h"

#include "board/SysStat.h"
#include "drawing/DrawPrimitives.h"
#include "drawing/EventDrawStyle.h"
#include "drawing/LineBatch.h"
#include "events/Event.h"
#include "events/ProgramDoc.h"
#include "framework/TMessagePump.h"
#include "geometry/GeoArcData.h"
#include "geometry/GeoElement.h"
#include "settings/CConfig.h"
#include "widgets/MainWindow.h"
#include "widgets/PanelLook.h"
#include "widgets/WideText.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr DWORD kViewStyle = 0x86000000;  // WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN
constexpr COLORREF kMagenta = 0x00FF00FF;
// The list counts as showing this many event rows at once; FirstVisibleRow and LastVisibleRow stay
// 12 apart.
constexpr int kVisibleRows = 13;

// The colour of an event that is not selected, by its kind.
int EventColour(EventKind kind, bool inGroup) {
  const int plain = 0x00FF9F00;
  switch (kind) {
    case EventKind::ePosn:
    case EventKind::eDrill:
    case EventKind::eBoltHole: return 0x0000FFFF;
    case EventKind::eBore: return 0x00FF479F;
    case EventKind::eCirclePckt:
    case EventKind::eRectPckt:
    case EventKind::eIrregPckt:
    case EventKind::eCircleIsland:
    case EventKind::eRectIsland:
    case EventKind::eIrregIsland:
    case EventKind::eCycle: return 0x0000FF00;
    case EventKind::eOvuMill:
    case EventKind::eOvuArc:
    case EventKind::eCyclePosn:
    case EventKind::eCycleTurn:
    // These kinds take the pocket colour while they follow a pocket, island or cycle event that
    // opened a group, and the plain colour elsewhere.
    case EventKind::eCycleArc: return inGroup ? 0x0000FF00 : plain;
    case EventKind::eGroove: return 0x000000FF;
    case EventKind::eTap:
    case EventKind::eThreadMill:
    case EventKind::eThread: return 0x003F7FFF;
    case EventKind::eEngrave: return 0x00FFDFA0;
    case EventKind::eMill:
    case EventKind::eArc:
    case EventKind::eCircleProfile:
    case EventKind::eRectProfile:
    case EventKind::eIrregProfile:
    case EventKind::eCopyRepeat:
    case EventKind::eCopyMirror:
    case EventKind::eCopyRotateZAxis:
    case EventKind::eSubRepeat:
    case EventKind::eSubMirror:
    case EventKind::eSubRotateZAxis:
    case EventKind::ePause:
    case EventKind::eHelix:
    // There is no default case, so a compiler that checks enum switches can point out a kind
    // missing from the list.
    case EventKind::eCopyInsertClipboard: break;
  }
  return plain;
}

// Selection outranks the kind: a selected event and its moves are magenta and drawn twice as wide.
// The batch is left for the caller to fill in.
EventDrawStyle StyleFor(EventKind kind, bool selected, bool inGroup) {
  EventDrawStyle style;
  style.MoveLineWidth = 0.0f;
  if (selected) {
    style.Colour = kMagenta;
    style.LineWidth = 2.0f;
    style.MoveColour = kMagenta;
  } else {
    style.Colour = EventColour(kind, inGroup);
    style.LineWidth = 1.0f;
    style.MoveColour = 0x00006FFF;
  }
  return style;
}

EventList& CurrentEvents() { return CurrentProgramDoc().events; }

// The input line belongs to the main window's frame, the parent of the view's own parent. The main
// window builds its views while it is being built, so the frame is found through the windows.
TWin* FrameOf(TWin* parent) {
  if (!parent) return nullptr;
  TWin* frame = TWin::ObjectFromHwnd(parent->GetParentHwnd());
  // Without a frame object the parent itself serves, so a null result means a null parent.
  return frame ? frame : parent;
}

}  // namespace

CGraphicsView::CGraphicsView(TWin* parent, bool lathe)
    : EventSheet(parent), InputLine(FrameOf(parent)), LatheView(lathe ? 1 : 0) {
  EmptyBox(Box);
  if (parent) {
    // Kept for the layout in OpenWindow, OpenViewer and ShowEventList, which place their windows
    // from these sizes.
    ParentWidth = parent->GetWidth();
    ParentHeight = parent->GetHeight();
  }
  EventSheet.AddStyle(kViewStyle);
  EventSheet.HideWidget();
  InputLine.HideWidget();
}

CGraphicsView::~CGraphicsView() { GlWindow.reset(); }

// Numbers run from 1, while the list seeks from 0. Each call moves the list's shared position.
// Null means the event could not be reached, and callers stop or give up on it.
CEvent* CGraphicsView::FetchEvent(EventList& events, int n) {
  // A flag left by an earlier positioning must not fail this walk.
  events.ClearErrors();
  if (!events.SeekTo(n - 1)) return nullptr;
  CEvent* event = events.Current<CEvent>();
  return events.ErrorFlags() == 0 ? event : nullptr;
}

// Runs when a window opens and on both closing paths, so expansion lists held by repeat events do
// not stay behind after the view. It counts from 0, and the first event it cannot reach ends the
// walk.
void ReleaseSubroutineExpansions() {
  EventList& events = CurrentEvents();
  const int count = events.Count();
  events.ClearErrors();
  for (int index = 0; index < count; ++index) {
    if (!events.SeekTo(index)) break;
    auto* event = events.Current<CEvent>();
    if (!event || events.ErrorFlags() != 0) break;
    if (HasExpansion* repeat = event->As<HasExpansion>()) repeat->ReleaseExpansionList();
  }
}

bool CGraphicsView::OpenWindow(const char* caption) {
  // Dropped before the new one is made; a plain assignment would build the new window while the
  // old one still existed.
  GlWindow.reset();
  GlWindow = std::make_unique<COpenGLWindow>();
  if (!GlWindow->GetHwnd()) {
    GlWindow.reset();
    return false;
  }
  ReleaseSubroutineExpansions();
  CMainWindow& main = GetMainWindow();
  GlWindow->SetParentWin(&main.InfoWindow);
  GlWindow->SetCaption(caption);
  GlWindow->AddStyle(kViewStyle);
  // The message is kept so that CloseViewer can show it again. With none shown, the store is
  // emptied, or a message saved on an earlier opening would return.
  if (main.IsMessageShown()) {
    SavedMessage.AssignW(main.GetMessageText());
    main.HideMessage();
  } else {
    SavedMessage.Free();
  }
  main.Sheet1.HideWidget();
  main.Sheet1.Hide();
  main.Sheet2.HideWidget();
  main.Sheet2.Hide();
  GlWindow->SetPos(2, 2);
  // With a parent of 1000 pixels, the window spans 2 to 997.
  GlWindow->SetSize(ParentWidth - 5, ParentHeight - 3);
  GlWindow->Show();
  GlWindow->ResizeToClient();
  NumberEntry = 0;
  PanZoomMode = 0;
  // 0 means that no event is selected, since event numbers start at 1.
  SelectedEvent = 0;
  FirstVisibleRow = 1;
  LastVisibleRow = kVisibleRows;
  return true;
}

// The labels have to be copied before the viewer's keys replace them; CloseViewer writes the
// copies back.
void CGraphicsView::CoverMainWindow() {
  CMainWindow& main = GetMainWindow();
  for (int i = 0; i < 8; ++i) SavedSoftkeyLabels[i].AssignW(main.Softkeys.GetLabelText(i));
  main.Softkeys.SetLabels(ViewerKeys);
  main.InputLine.HideWidget();
  main.InputLine.Hide();
}

bool CGraphicsView::OpenViewer() {
  if (!OpenWindow("Graphic Viewer")) return false;
  EventList& events = CurrentEvents();
  const int count = events.Count();
  for (int i = 1; i <= count; ++i) {
    CEvent* event = FetchEvent(events, i);
    if (!event) {
      CloseViewer();
      return false;
    }
    // Renumbers the events by their place in the list, so their stored numbers agree with the rows
    // shown.
    event->SetEventNumber(i);
  }

  EventSheet.SetPos(2, 2);
  // The qualified call sets the window's size in pixels. The next line uses the grid's own
  // SetSize, chosen by its long arguments, for rows and columns.
  EventSheet.TWin::SetSize(ListWidth, ParentHeight - 3);
  // Row 0 is the heading, so event i stands in row i.
  EventSheet.SetSize(static_cast<long>(count) + 1, 2L);
  EventSheet.SetColumnWidth(0, 40);
  EventSheet.SetColumnWidth(1, 124);
  EventSheet.SetRowsHeight(0, 24, count);
  // After the height of all rows, as it replaces the heading's 24 with 30. The heading's fonts
  // below follow the column fonts for the same reason.
  EventSheet.SetRowHeight(0, 30);
  EventSheet.SetColumnFont(0, "Arial", 18, 400);
  EventSheet.SetColumnFont(1, "Arial Narrow", 18, 600);
  EventSheet.SetCellFont(0, 0, "Arial Narrow", 18, 800, 0);
  EventSheet.SetCellFont(0, 1, "Arial", 20, 800, 0);
  EventSheet.SetHighlightColours(kMagenta, kWhite);
  EventSheet.ScrollHome();
  // The heading stays fixed while rows 1 onward scroll. The last row given is one past the end,
  // and LayoutScrolled cuts it back to count.
  if (count > 12) {
    EventSheet.SetScrollRegion(1, 0, count + 1, 1);
    EventSheet.ShowScrollBar();
  } else {
    EventSheet.HideScrollBar();
  }

  CoverMainWindow();
  if (!BuildDisplayLists()) {
    CloseViewer();
    return false;
  }
  // Set once the lists exist, since PaintProgram calls them. FitView comes after SetViewType
  // because the extents it compares depend on the view.
  GlWindow->SetPaintCallback(PaintProgram);
  GlWindow->ResetAndApplyView();
  SetViewType();
  FitView();
  Redraw();
  InputLine.ShowWidget();
  InputLine.HidePrompt(0);
  return true;
}

// Does nothing when no window is open, so a second call is harmless.
void CGraphicsView::CloseViewer() {
  if (!GlWindow) return;
  // Waiting messages are handled while the windows they may concern still exist.
  MessagePump.DrainMessages();
  EventSheet.Reset();
  EventSheet.HideWidget();
  EventSheet.Hide();
  GlWindow->ReleaseResources();
  GlWindow->Hide();
  InputLine.HideWidget();
  InputLine.Hide();
  CMainWindow& main = GetMainWindow();
  main.Sheet1.ShowWidget();
  main.Sheet1.Move();
  main.Sheet2.ShowWidget();
  if (SavedMessage.GetLength() > 0) {
    main.ShowMessageW(SavedMessage.GetW(), 0, 0);
    SavedMessage.Free();
  }
  main.InputLine.ShowWidget();
  main.InputLine.Show();
  // ShowArrowSoftkeys may have left Webdings on four keys, where the saved labels would appear as
  // symbols.
  RestoreSoftkeyFont();
  for (int i = 0; i < 8; ++i) main.Softkeys.SetLabelText(i, SavedSoftkeyLabels[i].GetW());
  main.Softkeys.EnableAllKeys();
  GlWindow.reset();
  ReleaseSubroutineExpansions();
}

void CGraphicsView::CloseAfterFailedRebuild() {
  if (!GlWindow) return;
  EventSheet.Reset();
  EventSheet.HideWidget();
  EventSheet.Hide();
  GlWindow->ReleaseResources();
  GlWindow->Hide();
  CMainWindow& main = GetMainWindow();
  main.Sheet1.ShowWidget();
  main.Sheet1.Move();
  GlWindow.reset();
  ReleaseSubroutineExpansions();
}

// Needed after a change of SelectedEvent too, because the highlight colour is compiled into the
// list. On failure the window is closed, so GlWindow may be null when this returns.
void CGraphicsView::Rebuild() {
  if (BuildDisplayLists()) {
    FitView();
    Redraw();
  } else {
    CloseAfterFailedRebuild();
  }
}

void CGraphicsView::Redraw() {
  if (GlWindow) GlWindow->Move();
}

// Walks the events once, drawing each into the program list while gathering Box. Contour elements
// are made one event ahead, so that a drawing can take its neighbour into account. False means
// that there is no usable window or that an event could not be read.
bool CGraphicsView::BuildDisplayLists() {
  if (!GlWindow || !GlWindow->MakeCurrent()) return false;
  EmptyBox(Box);
  // Switched off before the list is opened, so it takes effect now and not each time the list is
  // called.
  glDisable(GL_DEPTH_TEST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glNewList(kProgramList, GL_COMPILE);

  // running and corner are passed by reference from event to event, so the order of the calls
  // below matters.
  double running[4] = {0, 0, 0, 0};
  double corner = 0;
  std::unique_ptr<CGeoElement> current;
  std::unique_ptr<CGeoElement> chainLast;
  std::unique_ptr<CGeoElement> chainFirst;
  bool inGroup = false;
  std::string failures;
  // The events' lines go into the list by look, once all are known.
  CLineBatch batch;

  EventList& events = CurrentEvents();
  const int count = events.Count();
  for (int i = 1; i <= count; ++i) {
    // A stop request ends the walk but not the method: the list is closed normally and shows the
    // events drawn so far.
    if (GetSysStat().IsStopRequested()) break;
    CEvent* event = FetchEvent(events, i);
    if (!event) {
      // An open list must be closed on this way out, or the next glNewList would fail.
      glEndList();
      return false;
    }
    const EventKind kind = event->Kind();
    // The group lasts through the events that follow, until an irregular profile ends it.
    if (kind == EventKind::eIrregPckt || kind == EventKind::eIrregIsland || kind == EventKind::eCycle) inGroup = true;
    if (kind == EventKind::eIrregProfile) inGroup = false;
    EventDrawStyle style = StyleFor(kind, i == SelectedEvent, inGroup);
    style.Batch = &batch;
    // The batch is told separately because its lines are sent after the loop, when the stipple set
    // below is off again. The pattern 0x8888 draws one pixel in four.
    batch.SetDashed(!event->IsSolved());
    if (!event->IsSolved()) {
      glEnable(GL_LINE_STIPPLE);
      glLineStipple(1, 0x8888);
    }
    // Usually left over from the previous pass as its next element; it is made here only where
    // none was handed on. An event that still has none draws itself through Draw.
    if (!current) current = event->MakeContourElement(corner, running);

    if (IsOvuKind(kind)) {
      if (current && !chainFirst) {
        // Look ahead to the chain's last element: a closed chain gets its closing corner rounded.
        double savedRunning[4];
        // The look ahead runs the same calls that carry running along, so the values are put back
        // before event i is drawn.
        std::copy(running, running + 4, savedRunning);
        const double savedCorner = corner;
        double lookCorner = 0;
        for (int j = i + 1; j <= count; ++j) {
          CEvent* ahead = FetchEvent(events, j);
          if (!ahead || !IsOvuKind(ahead->Kind())) break;
          std::unique_ptr<CGeoElement> element = ahead->MakeContourElement(lookCorner, running);
          if (!element) break;
          chainLast = std::move(element);
        }
        std::copy(savedRunning, savedRunning + 4, running);
        corner = savedCorner;
        // Fetched again because the look ahead has moved the list's position.
        event = FetchEvent(events, i);
        if (!event) {
          glEndList();
          return false;
        }
        if (chainLast && chainLast->IsConnectedTo(current.get())) {
          // Copied before FilletElements receives the elements, so the chain's last event is later
          // compared with the first element as it was. In a closed chain of events 3 to 6, this
          // happens at 3, and event 6 gets the copy as its neighbour.
          chainFirst = current->Clone();
          CGeoArcData fillet;
          bool made = false;
          FilletElements(*chainLast, *current, lookCorner, fillet, made);
        }
      }
    } else {
      chainLast.reset();
      chainFirst.reset();
    }

    int result = 0;
    std::unique_ptr<CGeoElement> next;
    if (!current) {
      result = event->Draw(style, running, Box);
    } else {
      if (i < count) {
        if (CEvent* following = FetchEvent(events, i + 1)) {
          next = following->MakeContourElement(corner, running);
          // A contour event and one of another sort are not joined; the next pass then makes its
          // element afresh.
          if (following->IsContourElement() != event->IsContourElement()) next.reset();
        }
      }
      // The neighbour is the following element if it connects, otherwise the start of a closed
      // chain, otherwise null for an open end.
      CGeoElement* neighbour = nullptr;
      if (next && current->IsConnectedTo(next.get()))
        neighbour = next.get();
      else if (IsOvuKind(kind) && chainFirst && current->IsConnectedTo(chainFirst.get()))
        neighbour = chainFirst.get();
      if (HasContourElement* element = event->As<HasContourElement>())
        result = element->DrawContourElement(style, current.get(), neighbour, running, Box);
    }
    glDisable(GL_LINE_STIPPLE);
    // Failures do not stop the drawing. Their numbers are gathered for one message: events 3 and 7
    // add " 3, 7," to its text.
    if (result != 0) {
      if (failures.empty()) failures = GetLanguageText(9189);
      char number[24];
      std::snprintf(number, sizeof number, " %d,", i);
      failures += number;
    }
    current = std::move(next);
  }
  current.reset();
  chainLast.reset();
  chainFirst.reset();
  // Must come before glEndList, so that the batched lines become part of the program list.
  batch.Emit();
  glEndList();
  // The list is closed before the popup waits: a repaint meanwhile must not be compiled into it.
  if (!failures.empty()) GetMainWindow().ShowMessageUntilKeyW(Widen(failures.c_str()).c_str(), 0);
  // Checked again because the message waits for a key, and the window or the current context may
  // have changed meanwhile.
  if (GlWindow && GlWindow->MakeCurrent()) {
    glNewList(kTriadList, GL_COMPILE);
    // 0 makes DrawAxisTriad choose a new size from the box, which is complete only after the
    // events are drawn.
    TriadSize = 0;
    DrawAxisTriad(Box, TriadSize);
    glEndList();
  }
  return true;
}

// The box holds a minimum and a maximum for x, y and z in turn. It is first grown to include the
// origin, where the triad stands. A size below 1e-5 is replaced by 15% of the largest extent: a
// box of 200 x 100 x 20 gives 30. A box without any extent becomes a unit cube around the origin,
// with size 0.15.
void DrawAxisTriad(double box[6], double& size) {
  GrowBox(box, 0.0, 0.0, 0.0);
  if (size < 1e-5) {
    const double extents[3] = {box[1] - box[0], box[3] - box[2], box[5] - box[4]};
    const double largest = std::max({extents[0], extents[1], extents[2]});
    if (extents[0] == 0 && extents[1] == 0 && extents[2] == 0) {
      for (int axis = 0; axis < 3; ++axis) {
        box[2 * axis] = -0.5;
        box[2 * axis + 1] = 0.5;
      }
      size = 0.15;
    } else {
      size = 0.15 * largest;
    }
  }
  glColor3d(1.0, 1.0, 1.0);
  glLineWidth(1.0f);
  glEnable(GL_LINE_SMOOTH);
  glBegin(GL_LINES);
  glVertex3d(0, 0, 0);
  glVertex3d(size, 0, 0);
  glVertex3d(0, 0, 0);
  glVertex3d(0, size, 0);
  glVertex3d(0, 0, 0);
  glVertex3d(0, 0, size);
  glEnd();

  GLUquadric* quadric = gluNewQuadric();
  if (quadric) {
    gluQuadricDrawStyle(quadric, GLU_FILL);
    gluQuadricNormals(quadric, GLU_SMOOTH);
    struct Turn {
      double angle, x, y, z;
    };
    // gluCylinder builds along z, so 90 degrees about y points the cone along x, and -90 about x
    // points it along y.
    const Turn turns[3] = {{0, 0, 0, 1}, {90, 0, 1, 0}, {-90, 1, 0, 0}};  // Z, X, Y cones
    for (const Turn& turn : turns) {
      glPushMatrix();
      if (turn.angle != 0) glRotated(turn.angle, turn.x, turn.y, turn.z);
      // Applied in the turned frame, so the one shift puts each cone at the tip of its own axis.
      glTranslated(0, 0, size);
      gluCylinder(quadric, 0.1 * size, 0.0, size / 3, 16, 1);
      glPopMatrix();
    }
    gluDeleteQuadric(quadric);
  }
  GrowBox(box, size, 0, 0);
  GrowBox(box, 0, size, 0);
  GrowBox(box, 0, 0, size);

  // A chain line along the drawing's y axis, the one labelled Z on a lathe. The box is not grown
  // for it, or its length of 4000 would shrink the program in FitView.
  if (SysStat::IsLathe()) {
    glLineWidth(1.0f);
    glDisable(GL_LINE_SMOOTH);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(5, 0xCFFC);
    glBegin(GL_LINES);
    glVertex3d(0, -2000, 0);
    glVertex3d(0, 2000, 0);
    glEnd();
    glDisable(GL_LINE_STIPPLE);
  }
}

// The factors are 1/√2 and 1/√6, so each axis shortens equally: (1, 0, 0) gives 0.707, 0.408 and
// (0, 0, 1) gives 0, 0.816, both 0.816 long.
void ProjectIsometric(double x, double y, double z, double& u, double& v) {
  u = (x - y) * 0.70711;
  v = (x + y + 2 * z) * 0.40825;
}

void PaintProgram(COpenGLWindow* window) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  window->ApplyView();
  glCallList(CGraphicsView::kTriadList);
  glCallList(CGraphicsView::kProgramList);
}

// Labels sit beyond the axis tips by 30% of the triad: size 30 puts the X at 39, -9, -9. Old
// labels are cleared first, as each FitView comes here. Growing the box by the same points again
// changes nothing, so repeated fits do not creep outward.
void CGraphicsView::DrawAxisLabels() {
  if (!GlWindow) return;
  const double L = TriadSize;
  const double o = 0.3 * L;
  GlWindow->SetFont("Arial", 20, 400, 0);
  GlWindow->ClearLabels();
  const bool lathe = SysStat::IsLathe();
  const double xLabel[3] = {L + o, lathe ? -2 * o : -o, -o};
  GlWindow->AddLabel(xLabel[0], xLabel[1], xLabel[2], "X", kWhite);
  if (lathe) {
    GlWindow->AddLabel(-o, L + o, -o, "Z", kWhite);
  } else {
    GlWindow->AddLabel(-o, L + o, -o, "Y", kWhite);
    GlWindow->AddLabel(-0.7 * o, -o, L + o, "Z", kWhite);
  }
  GrowBox(Box, xLabel[0], xLabel[1], xLabel[2]);
  GrowBox(Box, -o, L + o, -o);
  GrowBox(Box, -o, -o, L + o);

  if (SelectedEvent == 0) return;
  char text[300];
  std::snprintf(text, sizeof text, " %s %d", GetLanguageText(585), SelectedEvent);
  GlWindow->AddScreenLabel(10, 10, text, kMagenta);
  CProgramDoc& doc = CurrentProgramDoc();
  if (doc.USE_FIXTURE == 0) return;
  if (CEvent* event = FetchEvent(doc.events, SelectedEvent)) {
    std::snprintf(text, sizeof text, " %s %d", GetLanguageText(993), event->GetFixture());
    GlWindow->AddScreenLabel(10, 40, text, kMagenta);
  }
}

// Centres the box and picks a scale at which it fits the window both ways with a margin of 15%.
// The labels come first because they enlarge the box.
void CGraphicsView::FitView() {
  if (!GlWindow) return;
  DrawAxisLabels();
  const int width = GlWindow->GetWidth();
  const double r = width > 0 ? static_cast<double>(GlWindow->GetHeight()) / width : 1.0;
  double ex = 1.15 * (Box[1] - Box[0]);
  double ey = 1.15 * (Box[3] - Box[2]);
  const double ez = 1.15 * (Box[5] - Box[4]);
  GlWindow->SetOffset(-(Box[0] + (Box[1] - Box[0]) / 2), -(Box[2] + (Box[3] - Box[2]) / 2),
                      -(Box[4] + (Box[5] - Box[4]) / 2));
  if (ViewType == 3) {
    double uMin = 0, uMax = 0, vMin = 0, vMax = 0;
    // The three bits of corner choose minimum or maximum for x, y and z: corner 5 is x maximum, y
    // minimum, z maximum. The projected corners bound the whole box.
    for (int corner = 0; corner < 8; ++corner) {
      double u = 0, v = 0;
      ProjectIsometric(Box[corner & 1], Box[2 + ((corner >> 1) & 1)], Box[4 + ((corner >> 2) & 1)], u, v);
      if (corner == 0 || u < uMin) uMin = u;
      if (corner == 0 || u > uMax) uMax = u;
      if (corner == 0 || v < vMin) vMin = v;
      if (corner == 0 || v > vMax) vMax = v;
    }
    ex = 1.15 * (uMax - uMin);
    ey = 1.15 * (vMax - vMin);
  }
  // The extent across the window height: the content's tall side, or its wide side scaled to the window.
  double tall = ey;
  double wide = ex;
  if (ViewType == 0 && LatheView) {
    tall = ex;
    wide = ey;
  } else if (ViewType == 1) {
    tall = ez;
    wide = ey;
  } else if (ViewType == 2) {
    tall = ez;
    wide = ex;
  }
  // Compares the content's shape with the window's. In a window of 1000 x 600, r is 0.6: content
  // 100 wide and 30 tall is limited by its width and gets 60, while 80 tall gets 80.
  const double q = wide != 0 ? tall / wide : 0.0;
  GlWindow->SetScale(q > r ? tall : wide * r);
  GlWindow->ResizeToClient();
}

void CGraphicsView::SetViewType() {
  if (!GlWindow) return;
  // The lathe view is one standard view turned by 90 degrees; ViewType is not consulted for it.
  if (LatheView) {
    GlWindow->SetStandardView(2);
    GlWindow->SetAzimuth(GlWindow->GetAzimuth() - 90.0f);
    return;
  }
  // Indexed by ViewType, so 3, the isometric case of FitView, selects standard view 6. Other
  // values leave the view as it is.
  static const int kViews[4] = {2, 1, 4, 6};
  if (ViewType >= 0 && ViewType < 4) GlWindow->SetStandardView(kViews[ViewType]);
}

// Fills the grid that OpenViewer has sized, so it belongs after that call; texts for rows outside
// the grid would be dropped.
void CGraphicsView::ShowEventList() {
  EventList& events = CurrentEvents();
  const int count = events.Count();
  EventSheet.SetCellTextById(0, 0, 356, 0);
  EventSheet.SetCellTextById(0, 1, 348, 0);
  for (int i = 1; i <= count; ++i) {
    CEvent* event = FetchEvent(events, i);
    if (!event) break;
    char number[16];
    std::snprintf(number, sizeof number, "%d", i);
    EventSheet.SetCellText(i, 0, number, 0);
    EventSheet.SetCellTextById(i, 1, event->GetNameTextId(), 0);
    event->SetEventNumber(i);
  }
  EventSheet.ShowWidget();
  EventSheet.Show();
  if (GlWindow) {
    // The drawing gives up its left part to the list and keeps its right edge. With a parent of
    // 1000 and a list of 170, it spans 173 to 997.
    GlWindow->SetPos(ListWidth + 3, 2);
    GlWindow->SetSize(ParentWidth - ListWidth - 6, ParentHeight - 3);
    GlWindow->ApplyPlacement();
  }
  // The window's proportions have changed, so the scale must be worked out anew.
  FitView();
}

// Scrolls by just enough rows to bring the row to the nearer edge. With 1 to 13 in view and rows
// 24 high, row 15 scrolls by -48 and leaves 3 to 15. The height is read from row 1 because the
// heading is taller.
void CGraphicsView::KeepRowVisible(int row) {
  const int rowHeight = EventSheet.GetRowHeight(1);
  if (row < FirstVisibleRow) {
    EventSheet.ScrollBy(rowHeight * (FirstVisibleRow - row));
    FirstVisibleRow = row;
    LastVisibleRow = row + kVisibleRows - 1;
  } else if (row > LastVisibleRow) {
    EventSheet.ScrollBy(-rowHeight * (row - LastVisibleRow));
    LastVisibleRow = row;
    FirstVisibleRow = row - (kVisibleRows - 1);
  }
}

void CGraphicsView::ShowArrowSoftkeys() {
  // In Webdings these digits are drawn as arrowheads, so the font and the labels have to be
  // changed together.
  static const char16_t* const kArrows[4] = {u"6", u"5", u"3", u"4"};  // down, up, left, right
  CSoftkeyBar& softkeys = GetMainWindow().Softkeys;
  for (int i = 0; i < 4; ++i) {
    softkeys.GetButton(1 + i).SetFont("Webdings", 24, 800, 0);
    softkeys.SetLabelText(1 + i, kArrows[i]);
  }
}

// Covers the same four keys as ShowArrowSoftkeys; the others never left their font there.
void CGraphicsView::RestoreSoftkeyFont() {
  CSoftkeyBar& softkeys = GetMainWindow().Softkeys;
  for (int i = 1; i <= 4; ++i) softkeys.GetButton(i).SetFont("Arial Narrow", 18, 800, 0);
}
