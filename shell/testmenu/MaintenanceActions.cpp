#include "shell/testmenu/MaintenanceActions.h"

#include "board/KeydeckLink.h"
#include "board/Slave.h"
#include "framework/TMessagePump.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Processes.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "platform/WindowTypes.h"
#include "settings/CConfig.h"
#include "shell/RunControl.h"
#include "shell/testmenu/HostPrograms.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

#include <vector>

namespace {

constexpr int kExitKey = 19;
constexpr int kConfirmExitMessage = 9206;
enum BoxKind { eWarning = 0, eSevere = 1, eCritical = 2, eInfo = 3 };

void PostExitKey() { PostMessage(GetMainWindow().Frame.GetHwnd(), WM_KEYDOWN, kExitKey, 0); }

bool FileExists(const char* path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

void ShowUpdateNotFound() {
  const CErrorMessage box(eWarning, "!!!", "\nThe Update Software was not found on Drive A.",
                          "Put a valid Update Disk in Drive A and try again.");
}

bool StartUpdateProgram(const std::string& commandLine) {
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  const BOOL started = CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP, nullptr,
                                     nullptr, &startup, &process);
  if (started) {
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  Sleep(10);
  return started != 0;
}

}  // namespace

void WaitDesktopExitKey() {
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
  SetWindowPos(frame, nullptr, 1024, 1024, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(frame, SW_SHOW);
  WaitDesktopExitKey();
  if (link) link->EnterControlMode();
  SetWindowPos(frame, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(frame, SW_SHOW);
  BringWindowToTop(frame);
  ShowWindow(frame, SW_SHOW);
  if (popup) DestroyWindow(popup);
}

std::string FindUpdateProgram() {
  if (FileExists("A:/QENInstall.exe")) return "A:/QENInstall.exe";
  if (FileExists("A:/QENUpdate.exe")) return "A:/QENUpdate.exe";
  return {};
}

std::string UpdateCommandLine(const std::string& program, const char* argument) {
  return program + " " + argument;
}

void UpdateSoftwareFromFloppy(const char* argument) {
  {
    const CErrorMessage warning(eWarning, "!!!",
                                "\nThe System Software Update process will\nerase everything you have not saved "
                                "including\n the current program, tool table, and reference positions.",
                                "Press MODE to abort this process,\nor any other key to continue.\n\n");
    if (warning.GetKey() == 333 || warning.GetKey() == 27) return;
  }
  const std::string program = FindUpdateProgram();
  if (!program.empty()) {
    if (StartUpdateProgram(UpdateCommandLine(program, argument))) {
      MessageBeep(0xFFFFFFFF);
      PostExitKey();
      Sleep(100);
      MessageBeep(0xFFFFFFFF);
      return;
    }
  } else if (StartBatchFileWithShell("A:/QENUpdate.bat")) {
    return;
  }
  ShowUpdateNotFound();
}

void ConfirmExitAndShutdown() {
  int key = 0;
  { key = CErrorMessage(eSevere, kConfirmExitMessage).GetKey(); }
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
