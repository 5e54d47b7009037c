/*
 * Connects code that knows only display interfaces and message callbacks to the main window.
 * InstallMainWindowDisplay registers one CMainWindowDisplay and the box functions, and its methods
 * then pass status, read-out and run-time updates on to the panels. Boxes use the main frame, and
 * an event message from another thread is posted to the status object instead of being opened
 * there.
 */
#include "widgets/MainWindowDisplay.h"

#include <cstdio>
#include <string>

#include "board/SysStat.h"
#include "events/EventMessage.h"
#include "platform/Dialog.h"
#include "run/RunMessage.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

namespace {
// A box belongs to the GUI thread; a worker thread's message waits for the key loop's next key.
void ShowEventMessageBox(int kind, int textId, int number, const std::string& detail) {
  const HWND frame = GetMainWindow().Frame.GetHwnd();
  // The frame's creating thread is compared with the calling one, which tells whether a box may be
  // opened here.
  if (GetWindowThreadProcessId(frame, nullptr) != GetCurrentThreadId()) {
    GetSysStat().PostPendingMessage(kind, textId);
    return;
  }
  // A negative number means there is none, so zero is shown as a value. ShowRunMessageBox differs:
  // there zero means no number.
  if (number < 0) {
    CErrorMessage box(kind, textId);
  } else {
    CErrorMessage box(kind, textId, number, detail);
  }
}

// The parameters run text, number, kind, while the event box takes kind first; mixing them up
// would still compile, as all are integers.
int ShowRunMessageBox(int textId, int number, int kind) {
  if (number != 0) return CErrorMessage(kind, textId, number).GetKey();
  return CErrorMessage(kind, textId).GetKey();
}

int ShowRunRefusalBox(int textId, const char* place) {
  return CErrorMessage(CErrorMessage::eErrorAndEscape, textId, place).GetKey();
}

void ShowRunTextBoxOnWindow(const char* text, const char* caption) {
  MessageBox(GetMainWindow().Frame.GetHwnd(), text, caption, MB_OK);
}
}  // namespace

void InstallMainWindowDisplay(CMainWindow& window) {
  // Built on the first call and bound to that window for good, because a reference cannot be
  // rebound. Being static, it outlives this call, so the registered pointer stays valid.
  static CMainWindowDisplay display(window);
  SetMachineDisplay(&display);
  SetEventMessageWindow(ShowEventMessageBox);
  SetRunMessageWindow({ShowRunMessageBox, ShowRunTextBoxOnWindow, ShowRunRefusalBox});
}

HWND CMainWindowDisplay::GetWindow() { return window.Frame.GetHwnd(); }

void CMainWindowDisplay::ShowUnits(bool metric) {
  if (metric) window.ShowMetricUnits();
  else window.ShowInchUnits();
}

void CMainWindowDisplay::ShowAxisMode(bool twoAxis) {
  if (twoAxis) window.ShowTwoAxisMode();
  else window.ShowThreeAxisMode();
}

void CMainWindowDisplay::ShowToolNumber(int tool) { window.ShowToolNumber(tool); }

// Updates the override number and bar but not the feed value beside them, which ShowFeed works
// out.
void CMainWindowDisplay::ShowFeedOverride(int percent) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", percent);
  window.FeedStrip.GetField(COverrideStrip::eOverrideValue).SetTextA(text, TRANSPARENT);
  window.FeedStrip.SetBar(percent);
}

void CMainWindowDisplay::RedrawDro() { window.BigDro.Draw(); }

void CMainWindowDisplay::ToggleDroAbsInc() { window.BigDro.ToggleAllAbsInc(); }

bool CMainWindowDisplay::IsDroDistanceToGo() { return window.BigDro.IsDistanceToGo(); }

void CMainWindowDisplay::UpdateDro(const double targets[3], const double positions[3]) {
  window.BigDro.SetTargets(targets[0], targets[1], targets[2]);
  window.BigDro.SetPositions(positions[0], positions[1], positions[2]);
}

void CMainWindowDisplay::GetDroPositions(double& x, double& y, double& z) { window.BigDro.GetPositions(x, y, z); }

void CMainWindowDisplay::SetDroOffsets(double x, double y, double z) { window.BigDro.SetOffsets(x, y, z); }

void CMainWindowDisplay::SetDroDisplayOffsets(const double offsets[3]) {
  window.BigDro.SetDisplayOffsets(offsets[0], offsets[1], offsets[2]);
}

bool CMainWindowDisplay::IsRunTimeCounting() { return window.RunTimeCounting != 0; }

// ShowRunTime stores the reduced time and holds it at zero, so 0.5 seconds left less 1 gives 0.
// The seconds taken off must be counted at 100 percent feed, like the stored time.
void CMainWindowDisplay::DecreaseRunTime(double seconds, int feedOverride) {
  window.ShowRunTime(window.RunTimeLeft - seconds, feedOverride);
}
