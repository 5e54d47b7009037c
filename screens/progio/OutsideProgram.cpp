/*
 * Starts an outside program and waits for its exit code, and supplies the screensaver hold and the
 * progress popup that callers put around such a run.
 */
#include "screens/progio/OutsideProgram.h"

#include <cstdint>

#include "board/SysStat.h"
#include "platform/Handles.h"
#include "platform/Processes.h"
#include "platform/Sync.h"
#include "platform/Window.h"
#include "widgets/MainWindow.h"

namespace {
constexpr DWORD kWaitStep = 1000;
constexpr int kPopupText = 1047;
constexpr int kRaisedEdge = 5;
}  // namespace

DWORD RunOutsideProgram(const char* program, const char* name, const std::string& argument, DWORD notStarted,
                        const std::function<void(HANDLE process)>& eachStep) {
  const std::intptr_t started = _spawnl(_P_NOWAIT, program, name, argument.c_str(), nullptr);
  if (started == -1) return notStarted;
  HANDLE process = reinterpret_cast<HANDLE>(started);
  // Only a timeout keeps the loop going; a failed wait ends it as well. A program that ends within
  // the first second never causes an eachStep call.
  while (WaitForSingleObject(process, kWaitStep) == WAIT_TIMEOUT) {
    if (eachStep) eachStep(process);
  }
  // Preset so that a failed exit code query also returns notStarted.
  DWORD code = notStarted;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return code;
}

CScreensaverHold::CScreensaverHold() : wasOn(GetSysStat().IsScreensaverEnabled()) {
  GetSysStat().SetScreensaverEnabled(false);
}

void CScreensaverHold::Release() {
  if (wasOn) GetSysStat().SetScreensaverEnabled(true);
  // Makes a second release do nothing, so the destructor cannot switch the screensaver on again
  // after an early Release.
  wasOn = false;
}

CConverterPopup::CConverterPopup(int x, int y) {
  // Without a main window there is no parent, so no window is created and Show does nothing.
  if (!MainWindowExists()) return;
  window.SetStyle(WS_POPUP);
  window.SetParentWin(&GetMainWindow().InfoWindow);
  window.SetFont("Arial", 18, 400, 0);
  window.SetEdge(kRaisedEdge);
  window.SetTextFromRes(kPopupText, 1);
  window.SetPos(x, y);
  window.SetSize(kWidth, kHeight);
  window.Create();
}

void CConverterPopup::Show() {
  if (window.GetHwnd()) window.Show();
}

std::string CConverterPopup::HandleText() const {
  return std::to_string(reinterpret_cast<std::uintptr_t>(window.GetHwnd()));
}
