/*
 * Brings the system up behind a splash picture and then prepares the top menu. Entering the init
 * screen discards early keys and starts the worker threads; two test keys there can change the
 * product. The top menu clears the stop request and stop flags both when it is set up and when it
 * is left, so the next screen does not inherit a stop.
 */
#include "shell/InitScreens.h"

#include "board/KeydeckLink.h"
#include "board/Slave.h"
#include "board/SysStat.h"
#include "board/WorkerThreads.h"
#include "framework/CErrorLog.h"
#include "framework/ScreenDirectory.h"
#include "platform/Time.h"
#include "settings/CConfig.h"
#include "shell/AxisModeToggle.h"
#include "shell/ProductSwitch.h"
#include "shell/ScreenGraph.h"
#include "shell/StartupDrain.h"
#include "widgets/MainWindow.h"
#include "widgets/SplashScreen.h"

CInitScreen InitScreen;
CSelectMode SelectMode;

static const ScreenNameRegistration InitScreenRegistration("InitScreen", &InitScreen);
static const ScreenNameRegistration SelectModeRegistration("SelectMode", &SelectMode);

namespace {

void RedrawSplash() { ShowSplash(&GetMainWindow().InfoWindow); }

}  // namespace

void CInitScreen::InitProc() { GetMainWindow().LayoutInitScreen(); }

int CInitScreen::Enter(TString*, TString*) { return StartSystem(); }

int CInitScreen::StartSystem() {
  // The second drain, 10 ms after the first, catches keys that arrive in between, before the
  // worker threads start.
  Sleep(200);
  DrainAllButTheExitKey();
  Sleep(10);
  DrainAllButTheExitKey();
  RedrawSplash();
  GetWorkerThreads().Start();
  return ScreenResult::Handled;
}

// RunControl sets StationMode to 1 when the board is present, so there key 119 only redraws the
// splash. After a switch the screen is laid out again for the new model, and the splash has to be
// drawn again after that.
int CInitScreen::OnTrigger(int key) {
  RedrawSplash();
  // The product of a machine whose board answers is never switched from the keyboard.
  if (key == 118 && !GetSlave().IsPresent()) {
    SwitchProductFamily();
    InitProc();
    RedrawSplash();
  } else if (key == 119 && GetSysStat().StationMode != 1) {
    SwitchMillLathe();
    InitProc();
    RedrawSplash();
  }
  return ScreenResult::Handled;
}

void CInitScreen::Leave() {
  // Without a front-panel link there is no beeper to set, but the frame is moved all the same.
  if (CKeydeckLink* link = GetKeydeckLink()) {
    if (GetConfig().BeepOnValidKeys != 0) {
      link->BeeperOn();
    } else {
      link->BeeperOff();
    }
  }
  GetMainWindow().Frame.Move();
}

void CSelectMode::InitProc() {
  SysStat& status = GetSysStat();
  status.ClearStopRequest();
  status.ClearStopFlags();
  status.SetRunning(true);
  CMainWindow& window = GetMainWindow();
  window.Sheet3.Reset();
  window.LayoutSelectMode();
  CSlave& slave = GetSlave();
  slave.ServoAbortAndWait();
  slave.ClearRunMode();
  slave.ClearDroMode();
  slave.SetModalFeedType(0);
  status.continuousRun = 0;
  status.SelectProgram(0);
  ErrorLog.CheckSize();
}

int CSelectMode::OnTrigger(int key) {
  // The axis mode toggle posts this key; only the layout is repeated, without the servo abort and
  // resets of InitProc.
  if (key == kScreenSwitched) GetMainWindow().LayoutSelectMode();
  return ScreenResult::Handled;
}

void CSelectMode::Leave() {
  GetMainWindow().Popup.Hide();
  SysStat& status = GetSysStat();
  status.ClearStopRequest();
  status.ClearStopFlags();
}
