/*
 * Passes DRO reads and updates on to the machine display, answering false or zeros while there is
 * none, and posts keys to a remembered window. NoteForegroundWindow picks that window if none is
 * known yet; without one PostKey drops the key. The mode key arrives through a named event that
 * WaitModeKey looks up again at intervals.
 */
#include "board/WorkerThreadHost.h"

#include "board/MachineDisplay.h"
#include "board/SlaveHost.h"
#include "board/SysStat.h"
#include "platform/Handles.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Sync.h"
#include "platform/Time.h"
#include "platform/WindowTypes.h"

void WorkerThreadHost::PostKey(int key) {
  if (mainWindow) PostMessage(mainWindow, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
}

void WorkerThreadHost::Log(const std::string& line) { LogBoardLine(line.c_str()); }

void WorkerThreadHost::SetStatusLamp(bool) {}
bool WorkerThreadHost::ShowTestLight() { return false; }
void WorkerThreadHost::FillTestLight(int, DWORD) {}
void WorkerThreadHost::DrawTestLightBars() {}

// The high bit means the key is down now, the low bit that it was pressed since the last query, so
// a short tap between two polls also counts.
bool WorkerThreadHost::IsEscapePressed() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8001) != 0; }

bool WorkerThreadHost::WaitModeKey(DWORD milliseconds) {
  constexpr DWORD kLookUpMilliseconds = 1000;
  const DWORD now = GetTickCount();
  // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 5 is 21 ms. An event
  // created later is found at the next lookup.
  if (!modeKeyLookedUp || now - modeKeyLookedUpAt >= kLookUpMilliseconds) {
    modeKey.reset(OpenEvent(0, FALSE, "ModeKeyStateEvent"));
    modeKeyLookedUp = true;
    modeKeyLookedUpAt = now;
  }
  if (!modeKey) {
    // Keeps the caller's pace while the event does not exist; returning at once would make a
    // polling loop spin.
    Sleep(milliseconds);
    return false;
  }
  return WaitForSingleObject(modeKey.get(), milliseconds) == WAIT_OBJECT_0;
}

bool WorkerThreadHost::IsDroDistanceToGo() {
  CMachineDisplay* display = GetMachineDisplay();
  return display != nullptr && display->IsDroDistanceToGo();
}

void WorkerThreadHost::UpdateDro(const double targets[3], const double positions[3]) {
  if (CMachineDisplay* display = GetMachineDisplay()) display->UpdateDro(targets, positions);
}

void WorkerThreadHost::GetDroMachinePosition(double position[3]) {
  // Zeroed first, so a missing display yields a defined position.
  position[0] = position[1] = position[2] = 0;
  if (CMachineDisplay* display = GetMachineDisplay()) display->GetDroPositions(position[0], position[1], position[2]);
}

void WorkerThreadHost::SetDroDisplayOffsets(const double offsets[3]) {
  if (CMachineDisplay* display = GetMachineDisplay()) display->SetDroDisplayOffsets(offsets);
}

bool WorkerThreadHost::IsRunTimeCounting() {
  CMachineDisplay* display = GetMachineDisplay();
  return display != nullptr && display->IsRunTimeCounting();
}

void WorkerThreadHost::DecreaseRunTime(double seconds) {
  if (CMachineDisplay* display = GetMachineDisplay()) display->DecreaseRunTime(seconds, GetSysStat().GetFeedOverride());
}

int WorkerThreadHost::GetLampStates() { return 0; }
void WorkerThreadHost::SetLampStates(int) {}
void WorkerThreadHost::ScreensaverOn() {}
void WorkerThreadHost::ScreensaverOff() {}
void WorkerThreadHost::NoteForegroundWindow() {
  foreground = GetForegroundWindow();
  // A window already remembered is kept; otherwise the display's own comes first and the
  // foreground window is the fallback.
  if (CMachineDisplay* display = GetMachineDisplay(); !mainWindow && display != nullptr) mainWindow = display->GetWindow();
  if (!mainWindow) mainWindow = foreground;
}

void WorkerThreadHost::RestoreForegroundWindow() {
  if (foreground) SetForegroundWindow(foreground);
}

void WorkerThreadHost::StartConverterApi() {}
void WorkerThreadHost::StopServer() {}
