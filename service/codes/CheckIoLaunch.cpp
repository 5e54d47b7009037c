/*
 * Asks the operator whether to start the I/O check program and, on yes, starts it and tells the
 * control to end. OnTrigger calls LaunchCheckIO, which finds the program, creates the process and
 * queues an exit key for the main frame. Only after a successful start does the screen queue the
 * exit key again and save the settings; a failed start shows a box and the control keeps running.
 */
#include "service/codes/CheckIoLaunch.h"

#include "framework/CErrorLog.h"
#include "framework/KeyCodes.h"
#include "platform/Display.h"
#include "platform/Processes.h"
#include "platform/WinKernel.h"
#include "platform/WinUser.h"
#include "service/codes/ServiceCodePanel.h"
#include "service/codes/ServiceScreens.h"
#include "service/codes/ServiceTexts.h"
#include "settings/CConfig.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

#include <string>
#include <vector>

namespace {

constexpr int kQuestion = 1341, kExplanation = 1343, kStarting = 1047;
constexpr const char* kProgram = "QECheckIO";

// PostMessage queues the key and returns without waiting for it to be handled, so the code after a
// call still runs.
void PostExitKey() { PostMessage(GetMainWindow().Frame.GetHwnd(), WM_KEYDOWN, KEY_EXIT, 0); }

int ReportMissing() {
  const CErrorMessage box(CErrorMessage::eWarning, "!!!", "\nError.  Cannot find QECHECKIO.EXE",
                          "Please report problem to ZUL.");
  return 0;
}

}  // namespace

CControlInputOutputScreen ControlInputOutputBehaviour;

int LaunchCheckIO() {
  const auto program = ResolveProgram(kProgram);
  if (!program) {
    ErrorLog.Log("I/O check program not found in the installation folder\n");
    return ReportMissing();
  }
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcess wants a command line it may write to, so the path is copied into a buffer of its
  // own, with the closing zero added by hand.
  std::vector<char> commandLine(program->begin(), program->end());
  commandLine.push_back('\0');
  const BOOL started = CreateProcess(program->c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                                     CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process);
  if (started) {
    // Closing the handles does not stop the new process; it only gives up this program's hold on
    // it, which is not needed further.
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  Sleep(10);
  ErrorLog.Log((std::string(started ? "Started " : "Could not start ") + *program + "\n").c_str());
  // A program that was found but did not start is reported with the same box, and 0 keeps the
  // caller from ending the control.
  if (!started) return ReportMissing();
  MessageBeep(0xFFFFFFFF);
  PostExitKey();
  Sleep(100);
  MessageBeep(0xFFFFFFFF);
  return 1;
}

void CControlInputOutputScreen::InitProc() { ServiceCodePanel.ShowYesNoQuestion(kQuestion, kExplanation); }

int CControlInputOutputScreen::Enter(TString*, TString*) { return ScreenResult::Handled; }

int CControlInputOutputScreen::OnTrigger(int key) {
  // F1 is the yes. The key after it and F8 leave with nothing started, and other keys are
  // swallowed so that the question stays up.
  if (key == KEY_F1 + 1 || key == KEY_F8) return ScreenResult::PassOn;
  if (key != KEY_F1) return ScreenResult::Handled;
  CMainWindow& main = GetMainWindow();
  main.HideMessage();
  main.ShowMessageById(kStarting, kPopupCentred, 0);
  main.Sheet1.HideWidget();
  if (LaunchCheckIO() == 1) {
    PostExitKey();
    // The settings go to their own file; the event options file is not theirs.
    GetConfig().WriteConfig("QENConfig.ini");
  }
  // Reached after a failed start as well, so the screen is left either way.
  return ScreenResult::PassOn;
}

void CControlInputOutputScreen::Leave() {
  ServiceCodePanel.HideText();
  GetMainWindow().HideMessage();
}

void FillCheckIoLaunchScreen() { FillServiceScreen(ServiceCode_ControlInputOutput, ControlInputOutputBehaviour); }
