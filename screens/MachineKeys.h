#pragma once
// The machine keys that work on every screen: exit, cursor park, message pop-up, coolant selection,
// spindle-speed override, the three-position switch lamps and the handwheel resolution.

#include "platform/WinTypes.h"

#include <atomic>

// Set by the start-up just before the first dispatch, cleared when the key loop has returned.
extern unsigned char ControlRunning;
// Set by the exit key; the screensaver thread ends itself when it sees it.
extern unsigned char ExitRequested;

// What the machine keys and the key loop act on. The running control's host reaches the board, the main window and the
// worker threads; a test puts in its own.
class MachineKeyHost {
 public:
  virtual ~MachineKeyHost() = default;
  virtual void StopWorkerThreads();
  virtual void SignalPositionEvent();
  virtual void ClearSyncUp();
  virtual void Pause(DWORD milliseconds);
  virtual void ParkCursor();
  virtual void ClearAbortCode();
  virtual int GetInputIconType();
  virtual void SetInputIcon(int type);
  virtual void ReshowMessage();
  virtual void HideMessage();
  virtual bool IsLatheModel();
  virtual double GetCurrProgRPM();
  virtual double GetCurrCalcRPM();
  virtual int GetSpindleOverride();
  virtual void SetSpindleOverride(int percent);
  virtual int ToggleHandwheelCourseFine();
  virtual void RedrawDro();
  // Returns when a key is released (the coolant key on the front panel).
  virtual void WaitKeyUp();
  // The selection thread's wait for the release: true when the event came, false after the time.
  virtual bool WaitSelectionEvent(HANDLE event, DWORD milliseconds);
  // 1 off, 2 pump, 3 mister.
  virtual void SetCoolantMode(int choice);
  // The key loop's side.
  virtual int ReadKey();
  virtual bool IsScreensaverOff();
  virtual void ServoAbort();
  virtual void ShowMessage(int kind, int id);
};

// The host in use; the running control's unless a test has put in its own.
MachineKeyHost& GetMachineKeyHost();
void SetMachineKeyHost(MachineKeyHost* host);

// 1 for the exit key 19; 0 when the key goes on to the screen table.
int HandleMachineKey(int key);
void StepSpindleOverride(int key);
void SelectCoolantMode();
DWORD LampSelectThread(LPVOID unused);

// The last choice of the selection thread (1, 2 or 3).
extern std::atomic<int> CoolantChoice;
