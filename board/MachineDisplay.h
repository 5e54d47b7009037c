#pragma once
// What the status object and the worker threads show on the main window: units, axis mode, tool,
// feed override, the read-out and the run time. The main window puts itself in place once it is built;
// before that (and in programs and tests without a window) only the status object and the board change.

#include "platform/WinTypes.h"

class CMachineDisplay {
public:
  virtual ~CMachineDisplay() = default;

  virtual HWND GetWindow() = 0;
  virtual void ShowUnits(bool metric) = 0;
  virtual void ShowAxisMode(bool twoAxis) = 0;
  virtual void ShowToolNumber(int tool) = 0;
  virtual void ShowFeedOverride(int percent) = 0;

  // The read-out.
  virtual void RedrawDro() = 0;
  virtual void ToggleDroAbsInc() = 0;
  virtual bool IsDroDistanceToGo() = 0;
  virtual void UpdateDro(const double targets[3], const double positions[3]) = 0;
  virtual void GetDroPositions(double& x, double& y, double& z) = 0;
  virtual void SetDroOffsets(double x, double y, double z) = 0;
  virtual void SetDroDisplayOffsets(const double offsets[3]) = 0;

  // The run screen's remaining time.
  virtual bool IsRunTimeCounting() = 0;
  virtual void DecreaseRunTime(double seconds, int feedOverride) = 0;
};

// The display in place, or null while there is none.
CMachineDisplay* GetMachineDisplay();
void SetMachineDisplay(CMachineDisplay* display);
