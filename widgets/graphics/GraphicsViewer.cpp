// The program viewer and the simple viewer: modal key loops over the part graphics view.

#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "framework/KeyCodes.h"
#include "framework/TMessagePump.h"
#include "widgets/MainWindow.h"
#include "widgets/PanelLook.h"
#include "widgets/graphics/GraphicsView.h"
#include "widgets/graphics/ViewerKeys.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool IsLeavingKey(int key) { return key == KEY_EXIT || key == KEY_ESC || key == KEY_MODE; }

int CurrentEventCount() { return CurrentProgramDoc().events.Count(); }

// Programs this long are refused before a viewer opens.
bool RefuseLongProgram() {
  // The limit itself is refused: 4999 events pass, while 5000 bring up the message and stop the
  // viewer before OpenViewer runs.
  if (CurrentEventCount() < CGraphicsView::kMaxViewerEvents) return false;
  GetMainWindow().ShowMessageUntilKey(746, 0);
  return true;
}

}  // namespace

void CGraphicsView::SetZoomOne() {
  if (GlWindow) GlWindow->SetZoom(1.0);
}

void CGraphicsView::CloseAndRepost(int key) {
  if (GlWindow && GlWindow->MakeCurrent()) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GlWindow->FlushAndSwap();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  SelectedEvent = 0;
  CloseViewer();
  // The calling screen sees the key that closed the viewer.
  PostThreadMessage(GetCurrentThreadId(), WM_KEYDOWN, static_cast<WPARAM>(key), 0);
}

void CGraphicsView::UnhighlightSelected() {
  // Rows count from 1 as the events do, and 0 means nothing is selected. Call this before
  // SelectedEvent changes, since the old row is found through that field.
  if (SelectedEvent > 0) EventSheet.UnhighlightRow(SelectedEvent);
}

// Expects SelectedEvent to be set already and the old row to be unhighlighted by the caller. With
// 0 the drawing is still rebuilt, but no row is marked. Clearing NumberEntry at the end makes
// ViewerKeyLoop hide the prompt on its next pass.
void CGraphicsView::ShowSelection() {
  BuildDisplayLists();
  DrawAxisLabels();
  Redraw();
  if (SelectedEvent > 0) {
    EventSheet.HighlightRow(SelectedEvent);
    KeepRowVisible(SelectedEvent);
  }
  NumberEntry = 0;
}

void CGraphicsView::WholeView() {
  EventSheet.HideWidget();
  EventSheet.Hide();
  if (GlWindow) {
    GlWindow->SetPos(2, 2);
    GlWindow->SetSize(ParentWidth - 5, ParentHeight - 3);
    GlWindow->ApplyPlacement();
  }
  SetZoomOne();
  UnhighlightSelected();
  SelectedEvent = 0;
  BuildDisplayLists();
  FitView();
  Redraw();
  NumberEntry = 0;
}

void CGraphicsView::ShowProgram() {
  if (StartProgramViewer()) ViewerKeyLoop();
}

bool CGraphicsView::StartProgramViewer() {
  if (RefuseLongProgram()) return false;
  // StartSimpleViewer blanks these same slots, so the labels are written anew on each start rather
  // than left to the member defaults.
  ViewerKeys[0] = 536;
  ViewerKeys[1] = 734;
  ViewerKeys[2] = 741;
  ViewerKeys[3] = 735;
  LatheView = SysStat::IsLathe() ? 1 : 0;
  static const int kMillViews[4] = {539, 540, 541, 542};
  // On a lathe the four view keys get the blank label, matching HandleViewerKey, which ignores F5
  // to F8 there outside pan/zoom.
  for (int i = 0; i < 4; ++i) ViewerKeys[4 + i] = LatheView ? kBlank : kMillViews[i];
  ViewerEventCount = CurrentEventCount();
  return OpenViewer();
}

void CGraphicsView::ViewerKeyLoop() {
  MessagePump.DrainMessages();
  // Bounded by the operator: every pass reads one key, and the closing keys end it.
  for (;;) {
    if (!NumberEntry) InputLine.HidePrompt(0);
    const int key = MessagePump.ReadKey();
    GetSysStat().NoteKey(key);
    if (!HandleViewerKey(key)) return;
  }
}

bool CGraphicsView::HandleViewerKey(int key) {
  const int count = ViewerEventCount;
  CSoftkeyBar& softkeys = GetMainWindow().Softkeys;
  if (key == 0) {  // the program is quitting: the quit stays queued
    CloseViewer();
    return false;
  }
  if (IsLeavingKey(key)) {
    CloseAndRepost(key);
    return false;
  }
  // BACK closes only outside pan/zoom; inside, it reaches the switch below and just leaves that
  // mode. Testing GlWindow here lets the pan and zoom cases use the pointer unchecked.
  if (key == kCloseKey || (key == KEY_BACK && !PanZoomMode) || !GlWindow) {
    CloseViewer();
    return false;
  }
  if (PanZoomMode) {
    switch (key) {
      case kF1: SetZoomOne(); FitView(); Redraw(); return true;
      case kF2: GlWindow->PanDown(); Redraw(); return true;
      case kF3: GlWindow->PanUp(); Redraw(); return true;
      case kF4: GlWindow->PanLeft(); Redraw(); return true;
      case kF5: GlWindow->PanRight(); Redraw(); return true;
      case kF6: GlWindow->ZoomIn(); Redraw(); return true;
      case kF7: GlWindow->ZoomOut(); Redraw(); return true;
      case kF8:
      case KEY_BACK:
        RestoreSoftkeyFont();
        softkeys.SetLabels(ViewerKeys);
        PanZoomMode = 0;
        return true;
      default: break;
    }
  } else {
    switch (key) {
      case kF1:
        softkeys.SetLabels(PanZoomKeys);
        ShowArrowSoftkeys();
        PanZoomMode = 1;
        // Ends a pending number entry; otherwise digits typed in pan/zoom mode would fall through
        // to the input line below.
        NumberEntry = 0;
        return true;
      case kF2: WholeView(); return true;
      case kF3:
        // Without this, an empty program would step from 0 to event 1, which does not exist.
        if (count == 0) return true;
        if (!EventSheet.IsVisible()) ShowEventList();
        UnhighlightSelected();
        // Wraps past the end: with 3 events the selection runs 0, 1, 2, 3, 1.
        SelectedEvent = SelectedEvent + 1 > count ? 1 : SelectedEvent + 1;
        ShowSelection();
        return true;
      case kF4: {
        InputLine.SetPromptById(736);
        char offered[16];
        std::snprintf(offered, sizeof offered, "%d", count);
        InputLine.SetValueText(offered);
        InputLine.ShowPrompt(0);
        NumberEntry = 1;
        return true;
      }
      case kF5: case kF6: case kF7: case kF8:
        if (LatheView) return true;
        SetZoomOne();
        // Relies on the codes kF5 to kF8 being consecutive: kF7 gives 2.
        ViewType = key - kF5;  // 0 top, 1 side, 2 front, 3 isometric
        FitView();
        SetViewType();
        Redraw();
        return true;
      default: break;
    }
  }
  // Keys not handled above reach the input line only while a number is being entered. A false
  // result from the edit keeps the entry open for more keys.
  if (!NumberEntry || !InputLine.EditValueDefault(key, "1234567890", 20)) return true;
  TString typed;
  InputLine.GetValue(typed);
  if (!EventSheet.IsVisible()) ShowEventList();
  UnhighlightSelected();
  const int number = std::atoi(typed.GetText());
  // Too large a number picks the last event: 12 typed with 8 events gives 8. Empty text makes atoi
  // return 0, which selects nothing.
  SelectedEvent = number > count ? count : number;
  ShowSelection();
  return true;
}

void CGraphicsView::ShowProgramSimple() {
  if (StartSimpleViewer()) SimpleKeyLoop();
}

bool CGraphicsView::StartSimpleViewer() {
  if (RefuseLongProgram()) return false;
  LatheView = SysStat::IsLathe() ? 1 : 0;
  for (int i = 0; i < 7; ++i) ViewerKeys[i] = kBlank;
  ViewerKeys[7] = 11;
  return OpenViewer();
}

void CGraphicsView::SimpleKeyLoop() {
  // Bounded by the operator, as the viewer's loop.
  for (;;) {
    const int key = MessagePump.ReadKey();
    GetSysStat().NoteKey(key);
    if (!HandleSimpleKey(key)) return;
  }
}

bool CGraphicsView::HandleSimpleKey(int key) {
  if (IsLeavingKey(key)) {
    CloseAndRepost(key);
    return false;
  }
  // These keys close without a repost, so the calling screen is sent nothing from here. The
  // remaining keys are ignored.
  if (key == 0 || key == kF8 || key == KEY_BACK || key == kCloseKey) {
    CloseViewer();
    return false;
  }
  return true;
}
