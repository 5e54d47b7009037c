/*
 * Stands in for the machine while key handling is tested. Actions are appended to one list as
 * short texts, so a test can compare their order as well as their arguments, while queries answer
 * from public fields that the test sets beforehand. Some setters change just their field and leave
 * no entry in the list.
 */
#pragma once
// A machine-key host that records what the keys and the key loop do; the coolant selection runs on a
// clock of its own that each wait advances.

#include "screens/MachineKeys.h"

#include <string>
#include <vector>

class RecordingMachineKeyHost : public MachineKeyHost {
 public:
  void StopWorkerThreads() override { calls.push_back("stop threads"); }
  void SignalPositionEvent() override { calls.push_back("signal position"); }
  void ClearSyncUp() override { calls.push_back("clear sync"); }
  void Pause(DWORD milliseconds) override { calls.push_back("pause " + std::to_string(milliseconds)); }
  void ParkCursor() override { calls.push_back("park"); }
  void ClearAbortCode() override { calls.push_back("clear abort"); }
  int GetInputIconType() override { return icon; }
  // Stores the type as well as logging it, so a later GetInputIconType returns what the code under
  // test last set.
  void SetInputIcon(int type) override { icon = type; calls.push_back("icon " + std::to_string(type)); }
  void ReshowMessage() override { calls.push_back("reshow"); }
  void HideMessage() override { calls.push_back("hide"); }
  bool IsLatheModel() override { return lathe; }
  double GetCurrProgRPM() override { return programmed; }
  double GetCurrCalcRPM() override { return current; }
  int GetSpindleOverride() override { return override; }
  void SetSpindleOverride(int percent) override { override = percent; }
  // Flips the flag and returns the new state: 1 after the first call, 0 after the second.
  int ToggleHandwheelCourseFine() override { return fine = !fine; }
  void RedrawDro() override { calls.push_back("redraw"); }
  void WaitKeyUp() override {}
  // Returns true once the release time falls within the wait, without moving the clock. With
  // releaseAt 250 and waits of 100, the clock goes to 100 and 200, and the third call returns
  // true. The default of 0 ends the first wait at once.
  bool WaitSelectionEvent(HANDLE, DWORD milliseconds) override {
    if (now + milliseconds >= releaseAt) return true;
    now += milliseconds;
    return false;
  }
  void SetCoolantMode(int choice) override { coolant = choice; }
  int ReadKey() override { return 0; }
  bool IsScreensaverOff() override { return !screensaver; }
  void ServoAbort() override { calls.push_back("servo abort"); }
  void ShowMessage(int kind, int id) override {
    calls.push_back("message " + std::to_string(kind) + " " + std::to_string(id));
  }

  std::vector<std::string> calls;
  int icon = 0;
  bool lathe = false;
  double programmed = 0;
  double current = 0;
  int override = 100;
  bool fine = false;
  DWORD now = 0;
  DWORD releaseAt = 0;
  int coolant = 0;
  bool screensaver = false;
};
