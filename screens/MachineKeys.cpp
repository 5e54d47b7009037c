/*
 * Turns key codes into actions on the control: exit, messages, coolant, spindle override, lamps
 * and handwheel resolution. The key functions reach the machine through a MachineKeyHost, whose
 * own methods pass the calls on to the slave, the main window and the message pump, and which
 * SetMachineKeyHost can replace. Choosing the coolant takes two threads: SelectCoolantMode waits
 * for the key to come up while LampSelectThread steps through the lamps, and the two share
 * SelectionEvent and CoolantChoice.
 */
#include "screens/MachineKeys.h"

#include "board/KeydeckLink.h"
#include "board/LampTable.h"
#include "board/Slave.h"
#include "board/SysStat.h"
#include "board/WorkerThreads.h"
#include "framework/TMessagePump.h"
#include "platform/Cursor.h"
#include "platform/Handles.h"
#include "platform/Keyboard.h"
#include "platform/Sync.h"
#include "platform/Threads.h"
#include "platform/Time.h"
#include "screens/run/BpRun_Start.h"
#include "settings/CConfig.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

#include <atomic>
#include <cmath>

unsigned char ControlRunning = 0;
unsigned char ExitRequested = 0;
std::atomic<int> CoolantChoice{0};

namespace {

constexpr int kPumpLamp = 7;
constexpr int kMisterLamp = 8;
enum CoolantState { eOff = 1, ePump = 2, eMister = 3 };

// The selection event, null while no selection runs.
std::atomic<HANDLE> SelectionEvent{nullptr};
// Null selects the built-in host. The pointer is not owned here, so a host that is set must
// outlive its use, also by a lamp thread still running.
std::atomic<MachineKeyHost*> Host{nullptr};

void SetLamp(int lamp, bool on) {
  if (on) {
    LampTable[lamp].On();
  } else {
    LampTable[lamp].Off();
  }
}

void ShowCoolantState(int state) {
  SetLamp(kPumpLamp, state == ePump);
  SetLamp(kMisterLamp, state == eMister);
}

void SetThreePositionLamps(bool lamp2, bool lamp1, bool lamp0) {
  SetLamp(2, lamp2);
  SetLamp(1, lamp1);
  SetLamp(0, lamp0);
}

// Lamps 5 and 6 are set from the one answer of the toggle, so exactly one of them is lit
// afterwards.
void ToggleHandwheelResolution(MachineKeyHost& host) {
  const bool fine = host.ToggleHandwheelCourseFine() != 0;
  SetLamp(6, fine);
  SetLamp(5, !fine);
  host.RedrawDro();
}

void ParkAndClearAbort(MachineKeyHost& host) {
  host.ParkCursor();
  host.ClearAbortCode();
}

}  // namespace

void MachineKeyHost::StopWorkerThreads() {
  // A run or a program check still going is ended first, while the worker threads still serve the
  // built-in board that the run waits on.
  EndRunScreenThreads();
  GetWorkerThreads().Stop();
}
void MachineKeyHost::SignalPositionEvent() { GetSlave().SignalPositionEvent(); }
void MachineKeyHost::ClearSyncUp() { GetSlave().ClearSyncUp(); }
void MachineKeyHost::Pause(DWORD milliseconds) { Sleep(milliseconds); }
void MachineKeyHost::ParkCursor() {
  // The window that has the keyboard keeps it while the pointer moves.
  HWND keeper = GetFocus();
  // With no focused window to give the keyboard back to, the main frame takes it.
  if (keeper == nullptr) keeper = GetMainWindow().Frame.GetHwnd();
  GetMainWindow().ParkPointer();
  if (keeper != nullptr) SetFocus(keeper);
}
void MachineKeyHost::ClearAbortCode() { GetSlave().SetMAbortFromServo(0); }
int MachineKeyHost::GetInputIconType() { return GetMainWindow().InputLine.GetIconType(); }
void MachineKeyHost::SetInputIcon(int type) { GetMainWindow().InputLine.SetIcon(type); }
void MachineKeyHost::ReshowMessage() { GetMainWindow().ReshowMessage(); }
void MachineKeyHost::HideMessage() { GetMainWindow().HideMessage(); }
bool MachineKeyHost::IsLatheModel() { return GetConfig().IsLathe(); }
double MachineKeyHost::GetCurrProgRPM() { return GetSlave().GetCurrProgRPM(); }
double MachineKeyHost::GetCurrCalcRPM() { return GetSlave().GetCurrCalcPRM(); }
int MachineKeyHost::GetSpindleOverride() { return GetSlave().GetSpindleOverride(); }
void MachineKeyHost::SetSpindleOverride(int percent) { GetSlave().SetSpindleOverride(percent); }
int MachineKeyHost::ToggleHandwheelCourseFine() { return GetSlave().ToggleHandwheelCourseFine(); }
void MachineKeyHost::RedrawDro() { GetMainWindow().BigDro.Draw(); }
void MachineKeyHost::WaitKeyUp() { MessagePump.WaitKeyUp(); }
// A timeout and a failed wait both answer false, which LampSelectThread takes as the key still
// being held.
bool MachineKeyHost::WaitSelectionEvent(HANDLE event, DWORD milliseconds) {
  return WaitForSingleObject(event, milliseconds) == WAIT_OBJECT_0;
}
// A choice of 0, as it stands before any selection, matches none of the three and sends nothing to
// the slave.
void MachineKeyHost::SetCoolantMode(int choice) {
  CSlave& slave = GetSlave();
  if (choice == eOff) slave.SetCoolantModeOff();
  if (choice == ePump) slave.SetCoolantModePump();
  if (choice == eMister) slave.SetCoolantModeMister();
}

int MachineKeyHost::ReadKey() { return MessagePump.ReadKey(); }
bool MachineKeyHost::IsScreensaverOff() {
  const CKeydeckLink* link = GetKeydeckLink();
  return link == nullptr || link->IsScreensaverOff();
}
void MachineKeyHost::ServoAbort() { GetSlave().ServoAbort(); }
void MachineKeyHost::ShowMessage(int kind, int id) { const CErrorMessage box(kind, id); }

MachineKeyHost& GetMachineKeyHost() {
  static MachineKeyHost control;
  MachineKeyHost* host = Host.load();
  return host != nullptr ? *host : control;
}

void SetMachineKeyHost(MachineKeyHost* host) { Host.store(host); }

int HandleMachineKey(int key) {
  MachineKeyHost& host = GetMachineKeyHost();
  switch (key) {
    case 19:
      // The exit flag is up before the worker threads are stopped. This is the one key that
      // answers 1.
      ExitRequested = 1;
      host.StopWorkerThreads();
      host.SignalPositionEvent();
      host.ClearSyncUp();
      host.Pause(500);
      return 1;
    case 27:
    case 333:
      ParkAndClearAbort(host);
      break;
    case 294:
      // Icon 1 is what key 296 sets when it hides the message, so the message comes back only
      // after it was hidden.
      if (host.GetInputIconType() == 1) {
        host.ReshowMessage();
        host.SetInputIcon(0);
      }
      break;
    case 296:
      host.HideMessage();
      host.SetInputIcon(1);
      break;
    case 323: SelectCoolantMode(); break;
    case 324:
    case 341: StepSpindleOverride(key); break;
    case 326: SetThreePositionLamps(true, false, false); break;
    case 335: SetThreePositionLamps(false, true, false); break;
    case 338: SetThreePositionLamps(false, false, true); break;
    case 346: ToggleHandwheelResolution(host); break;
    default: break;
  }
  return 0;
}

void StepSpindleOverride(int key) {
  if (ControlRunning != 1 || (key != 341 && key != 324)) return;
  MachineKeyHost& host = GetMachineKeyHost();
  double base;
  if (host.IsLatheModel()) {
    base = 100;
    const double programmed = host.GetCurrProgRPM();
    // The base is the calculated speed in percent of the programmed one: 900 against 1000 gives
    // 90. At 0.1 or below the division is left out and 100 stands.
    if (programmed > 0.1) base = host.GetCurrCalcRPM() * 100 / programmed;
    // Rounds to the nearest multiple of 5 so that the steps stay on the grid: 92 becomes 94.5 -
    // 4.5 = 90, and 93 becomes 95.5 - 0.5 = 95.
    base = base + 2.5 - std::fmod(base + 2.5, 5);
  } else {
    base = host.GetSpindleOverride();
  }
  int next = static_cast<int>(base) + (key == 341 ? 5 : -5);
  if (next < 10) next = 10;
  if (next > 150) next = 150;
  host.SetSpindleOverride(next);
}

DWORD LampSelectThread(LPVOID) {
  // The handle is copied once, because SelectCoolantMode sets the shared one back to null when it
  // finishes.
  const HANDLE event = SelectionEvent.load();
  if (event == nullptr) return 0;
  MachineKeyHost& host = GetMachineKeyHost();
  // Each table ends with the state its name starts from, so the selection comes back to that state
  // last.
  static constexpr int kFromPump[3] = {eOff, eMister, ePump};
  static constexpr int kFromMister[3] = {eOff, ePump, eMister};
  static constexpr int kFromNone[3] = {ePump, eMister, eOff};
  const int* cycle = LampTable[kPumpLamp].IsOn() ? kFromPump : LampTable[kMisterLamp].IsOn() ? kFromMister : kFromNone;
  // Starting at 2 makes the first pass show entry 0. From the pump, a release within the first
  // second picks off, and one after a second and a half picks the mister.
  int index = 2;
  bool released = false;
  while (!released) {
    index = (index + 1) % 3;
    ShowCoolantState(cycle[index]);
    released = host.WaitSelectionEvent(event, 1000);
  }
  const int state = cycle[index];
  if (state == ePump || state == eMister) {
    const int lamp = state == ePump ? kPumpLamp : kMisterLamp;
    // Two short blinks confirm the choice, and the lamp is left lit.
    SetLamp(lamp, false);
    host.Pause(100);
    SetLamp(lamp, true);
    host.Pause(50);
    SetLamp(lamp, false);
    host.Pause(100);
    SetLamp(lamp, true);
  }
  CoolantChoice = state;
  return static_cast<DWORD>(state);
}

void SelectCoolantMode() {
  // The event is manual-reset, so a release signalled before the thread begins to wait is still
  // seen. It has to be stored before the thread starts, which reads it first.
  if (SelectionEvent.load() == nullptr) SelectionEvent.store(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  const HANDLE event = SelectionEvent.load();
  if (event == nullptr) return;
  MachineKeyHost& host = GetMachineKeyHost();
  DWORD id = 0;
  const HANDLE thread = CreateThread(nullptr, 0, LampSelectThread, nullptr, CREATE_SUSPENDED, &id);
  if (thread != nullptr) ResumeThread(thread);
  host.WaitKeyUp();
  SetEvent(event);
  bool ended = true;
  if (thread != nullptr) {
    // After the signal the thread has about 250 ms of pauses left, so ten seconds is ample in the
    // normal case.
    ended = WaitForSingleObject(thread, 10000) == WAIT_OBJECT_0;
    CloseHandle(thread);
  }
  ResetEvent(event);
  // A thread that did not end still reads the event: it stays open for it.
  if (ended) CloseHandle(event);
  SelectionEvent.store(nullptr);
  // Read after the wait, since the thread stores its choice just before it returns. When no thread
  // could be created, the earlier choice is sent again.
  host.SetCoolantMode(CoolantChoice);
}
