/*
 * Runs the control from start-up to its end. The board is initialised before the model is applied
 * because its product code goes into that choice, and the model in turn decides the screen graph,
 * the machine mode and whether lathe tools are loaded. Once the front-panel link is set up, the
 * guarded part dispatches a start trigger and stays in the key loop until the exit key. Both a
 * normal end and a caught failure then go on to write the configuration.
 */
#include "shell/RunControl.h"

#include "board/KeydeckLink.h"
#include "board/LampTable.h"
#include "board/Slave.h"
#include "board/SysStat.h"
#include "events/basic/StrokeFont.h"
#include "framework/ScreenDirectory.h"
#include "platform/Cursor.h"
#include "platform/Host.h"
#include "platform/Time.h"
#include "screens/MachineKeys.h"
#include "screens/setup/LatheToolTableFile.h"
#include "settings/CConfig.h"
#include "shell/CopyProgressPopup.h"
#include "shell/KeyLoop.h"
#include "shell/ScreenGraph.h"
#include "shell/StartupDrain.h"
#include "widgets/AlphaEditor.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"
#include "widgets/StartPassPanel.h"

HANDLE ModeKeyStateEventHandle = nullptr;

namespace {

constexpr int kStartTrigger = 135;
constexpr int kStartFailedMessage = 9163;

void SetMachineModeForModel() {
  const CConfig& config = GetConfig();
  GetSysStat().SetMachineMode(ChooseMachineMode(config.GetAxisCount(), config.IsMill(), config.GetUse2AxisMode()));
}

// Steps from parking the cursor to the end of the key loop.
void RunGuardedPart() {
  CConfig& config = GetConfig();
  CSlave& slave = GetSlave();
  SysStat& status = GetSysStat();
  GetMainWindow().ParkPointer();
  ControlRunning = 1;
  DrainAllButTheExitKey();
  // The start trigger passes through the screen table like a key, before the key loop starts.
  MainScreenTable.Dispatch(kStartTrigger, GetScreenTexts());
  if (config.DefaultToMetric != 0) {
    status.SetMetric();
  } else {
    status.SetInch();
  }
  GetMainWindow().BigDro.RebuildAxes();
  if (slave.IsEepromRequested()) slave.LoadEeprom("C:/QEN/");
  SetStartupLamps();
  MainKeyLoop();
  ControlRunning = 0;
}

}  // namespace

// Only a count of 3 can give modes 1 and 3: a 3-axis mill gets mode 2 if use2AxisMode is 1, else
// mode 1, while a 2-axis lathe gets mode 4.
int ChooseMachineMode(int axisCount, bool isMill, int use2AxisMode) {
  if (axisCount == 3) {
    if (!isMill) return 3;
    return use2AxisMode == 1 ? 2 : 1;
  }
  return isMill ? 2 : 4;
}

void ShutdownWindows() {
  GetSlave().ClearSyncUp();
  // If the request with power-off is refused, a forced shut-down without it is tried.
  if (!ExitWindowsEx(EWX_SHUTDOWN | EWX_FORCE | EWX_POWEROFF, 0)) ExitWindowsEx(EWX_SHUTDOWN | EWX_FORCE, 0);
}

int RunControl() {
  InstallStartPassPanel();
  InstallCopyProgressPopup();
  // The alpha editor shows how wide an engraving text will be.
  CAlphaEditor::SetEngraveWidthFunction(&EngraveTextWidth);
  BuildScreenNameTable();
  SetScreenNameCount();
  // Windows wants this matched by a timeEndPeriod call with the same value.
  timeBeginPeriod(1);
  CSlave& slave = GetSlave();
  slave.Init();
  CConfig& config = GetConfig();
  config.ApplyModel(slave.GetProductCode());
  BuildScreenGraphForModel(MainScreenTable);
  try {
    SetMachineModeForModel();
  } catch (...) {
  }
  // A lathe starts with the tools it had when they were last saved.
  if (config.IsLathe()) LoadLatheToolTable();
  {
    CKeydeckLink link(GetMainWindow().Frame.GetHwnd());
    link.Connect(config.PanelDriver.GetText());
    ModeKeyStateEventHandle = link.GetModeKeyStateEvent();
    SetStartupLamps();
    link.TestHardware();
    GetSysStat().StationMode = slave.IsPresent() ? 1 : 0;
    try {
      RunGuardedPart();
    } catch (...) {
      slave.ServoAbort();
      { const CErrorMessage box(kCriticalBox, kStartFailedMessage); }
      ShutdownWindows();
    }
    config.WriteConfig("QENConfig.ini");
    timeEndPeriod(1);
    // The handle is a copy taken from the link, so it is cleared before the link goes out of
    // scope.
    ModeKeyStateEventHandle = nullptr;
  }
  return 0;
}
