#pragma once
// What the status, read-out and screensaver threads need of the display side of the control: the main
// window that takes their pseudo-keys, the status lamps, the front panel's lamps and the read-out.
// The defaults post keys to the window noted at the threads' start and reach the main window's read-out
// and run-time field once the main window exists; tests put in their own.

#include "platform/Handles.h"
#include "platform/WinTypes.h"

#include <string>

class WorkerThreadHost {
 public:
  virtual ~WorkerThreadHost() = default;

  // A pseudo-key for the GUI thread, as a WM_KEYDOWN with lParam 0 to the main window.
  virtual void PostKey(int key);
  virtual void Log(const std::string& line);

  // The front panel's status lamp: green for servos on, red for stopped.
  virtual void SetStatusLamp(bool green);
  // The two test-light rectangles of the status strip; index 0 heartbeat, 1 busy.
  virtual bool ShowTestLight();
  virtual void FillTestLight(int index, DWORD rgb);
  virtual void DrawTestLightBars();

  virtual bool IsEscapePressed();
  // Waits up to the time for the front panel's MODE key; true while it is held.
  virtual bool WaitModeKey(DWORD milliseconds);

  // The read-out: distance to go shown, and the values to show.
  virtual bool IsDroDistanceToGo();
  virtual void UpdateDro(const double targets[3], const double positions[3]);
  virtual void GetDroMachinePosition(double position[3]);
  virtual void SetDroDisplayOffsets(const double offsets[3]);

  // The run screen's remaining-time display, held at 100 % feed override.
  virtual bool IsRunTimeCounting();
  virtual void DecreaseRunTime(double seconds);

  // The front panel's lamps and screensaver output.
  virtual int GetLampStates();
  virtual void SetLampStates(int mask);
  virtual void ScreensaverOn();
  virtual void ScreensaverOff();

  // The window in front when the threads start is put in front again once they run.
  virtual void NoteForegroundWindow();
  virtual void RestoreForegroundWindow();

  // The diagnostic server that the threads' start brings up.
  virtual void StartConverterApi();
  virtual void StopServer();

  HWND mainWindow = nullptr;

 protected:
  HWND NotedForegroundWindow() const { return foreground; }

 private:
  HWND foreground = nullptr;
  // The status thread waits on the front panel's MODE key a hundred times a second: the named event is
  // looked up again once a second, so a driver started or restarted meanwhile is found, and not at
  // every wait.
  UniqueHandle modeKey;
  DWORD modeKeyLookedUpAt = 0;
  bool modeKeyLookedUp = false;
};
