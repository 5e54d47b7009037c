/*
 * Carries out the test menu's actions that leave, hide or exercise the control. ShowWindowsDesktop
 * moves the main frame aside until an exit key arrives, the two confirm functions ask before
 * posting the exit key, and the others show test boxes with a servo command or run a helper
 * program.
 */
#include "shell/testmenu/MaintenanceActions.h"

#include "board/KeydeckLink.h"
#include "board/Slave.h"
#include "framework/TMessagePump.h"
#include "platform/Display.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "platform/WindowTypes.h"
#include "settings/CConfig.h"
#include "shell/RunControl.h"
#include "shell/testmenu/HostPrograms.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

namespace {

constexpr int kExitKey = 19;
constexpr int kConfirmExitMessage = 9206;
enum BoxKind { eWarning = 0, eSevere = 1, eCritical = 2, eInfo = 3 };

void PostExitKey() { PostMessage(GetMainWindow().Frame.GetHwnd(), WM_KEYDOWN, kExitKey, 0); }

}  // namespace

void WaitDesktopExitKey() {
  // Other keys are read and dropped; 'B' is compared by its character code, 66.
  for (;;) {
    const int key = MessagePump.ReadKey();
    if (key == kExitKey || key == 'B' || key == 322) return;
  }
}

void ShowWindowsDesktop(const char* title) {
  const HWND popup = CreateWindowEx(0, "STATIC", title, WS_POPUP, 1, 1, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (popup) ShowWindow(popup, SW_SHOW);
  CKeydeckLink* link = GetKeydeckLink();
  if (link) link->EnterWindowsMode();
  const HWND frame = GetMainWindow().Frame.GetHwnd();
  // Moves the frame to 1024, 1024. SWP_NOSIZE makes the two zero sizes ignored, so the frame keeps
  // its size here and on the way back.
  SetWindowPos(frame, nullptr, 1024, 1024, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(frame, SW_SHOW);
  WaitDesktopExitKey();
  // Undoes EnterWindowsMode before the frame comes back; with no link both calls are skipped.
  if (link) link->EnterControlMode();
  SetWindowPos(frame, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(frame, SW_SHOW);
  BringWindowToTop(frame);
  ShowWindow(frame, SW_SHOW);
  if (popup) DestroyWindow(popup);
}

void ConfirmExitAndShutdown() {
  int key = 0;
  { key = CErrorMessage(eSevere, kConfirmExitMessage).GetKey(); }
  // 112 is F1; any other key returns without writing the configuration or shutting down.
  if (key != 112) return;
  PostExitKey();
  GetConfig().WriteConfig("QENConfig.ini");
  ShutdownWindows();
}

void ConfirmExitProgram() {
  int key = 0;
  { key = CErrorMessage(eSevere, kConfirmExitMessage).GetKey(); }
  if (key == 112) PostExitKey();
}

void ErrorHandlerTest() {
  static constexpr struct {
    int kind;
    const char* title;
  } kBoxes[] = {{eWarning, "Test Warnings"}, {eSevere, "Test Severe Errors"}, {eCritical, "Test Critical Errors"},
                {eInfo, "Test Info Errors"}};
  for (const auto& box : kBoxes) {
    // The box is destroyed at the end of each pass, before the next one is constructed.
    const CErrorMessage shown(box.kind, box.title, "Explaination", "Solution");
  }
  CSlave& slave = GetSlave();
  slave.SetCommand('S', 90);
  slave.ServoGo();
  Sleep(1000);
}

void RunDebug() {
  if (!RunHostProgramAndWait("c:/qen/debug")) return;
  const HWND frame = GetMainWindow().Frame.GetHwnd();
  SetForegroundWindow(frame);
  BringWindowToTop(frame);
}
