#pragma once
// The main window as the display of the status object and the worker threads.

#include "board/MachineDisplay.h"

class CMainWindow;

class CMainWindowDisplay final : public CMachineDisplay {
public:
  explicit CMainWindowDisplay(CMainWindow& window) : window(window) {}

  HWND GetWindow() override;
  void ShowUnits(bool metric) override;
  void ShowAxisMode(bool twoAxis) override;
  void ShowToolNumber(int tool) override;
  void ShowFeedOverride(int percent) override;
  void RedrawDro() override;
  void ToggleDroAbsInc() override;
  bool IsDroDistanceToGo() override;
  void UpdateDro(const double targets[3], const double positions[3]) override;
  void GetDroPositions(double& x, double& y, double& z) override;
  void SetDroOffsets(double x, double y, double z) override;
  void SetDroDisplayOffsets(const double offsets[3]) override;
  bool IsRunTimeCounting() override;
  void DecreaseRunTime(double seconds, int feedOverride) override;

private:
  CMainWindow& window;
};

// The main window shows the status, the read-out and the event messages from now on.
void InstallMainWindowDisplay(CMainWindow& window);
