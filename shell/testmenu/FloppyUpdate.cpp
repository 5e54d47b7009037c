/*
 * Runs the update program found on drive A: after the operator agrees, then ends the control.
 * UpdateSoftwareFromFloppy asks first, has FloppyUpdateProgram search the drive, starts the result
 * and posts the exit key to the main frame. A start and both failures, no program and no start, go
 * to the error log; the failures end in the same box and post no exit key.
 */
#include "shell/testmenu/FloppyUpdate.h"

#include "framework/CErrorLog.h"
#include "framework/KeyCodes.h"
#include "platform/Display.h"
#include "platform/DrivePaths.h"
#include "platform/Handles.h"
#include "platform/LastError.h"
#include "platform/Message.h"
#include "platform/Processes.h"
#include "platform/Sync.h"
#include "platform/WinUser.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

#include <filesystem>
#include <system_error>
#include <vector>
#include <unistd.h>

namespace {

// How long the control looks whether the program ended at once, so that its status is logged.
constexpr DWORD kStartLookMilliseconds = 100;

bool IsProgram(const std::filesystem::path& path) {
  std::error_code error;
  // Needs a regular file that this process may execute; the error_code form yields false instead
  // of throwing when the drive cannot be read.
  return std::filesystem::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
  return line;
}

bool OperatorGoesOn() {
  const CErrorMessage warning(CErrorMessage::eWarning, "!!!",
                              "\nThe System Software Update process will\nerase everything you have not saved "
                              "including\n the current program, tool table, and reference positions.",
                              "Press MODE to abort this process,\nor any other key to continue.\n\n");
  return warning.GetKey() != KEY_MODE && warning.GetKey() != KEY_ESC;
}

void ShowUpdateNotFound() {
  const CErrorMessage box(CErrorMessage::eWarning, "!!!", "\nThe Update Software was not found on Drive A.",
                          "Put a valid Update Disk in Drive A and try again.");
}

}  // namespace

std::string FloppyUpdateProgram() {
  // The order is the preference: with both programs on the disk, QENInstall.exe wins.
  for (const char* name : {"A:/QENInstall.exe", "A:/QENUpdate.exe"}) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(TranslatePath(name), error);
    if (!error && IsProgram(path)) return path.string();
  }
  return {};
}

// False covers both the operator's refusal and a failed start. The argument must not be null,
// since it is turned into a std::string.
bool UpdateSoftwareFromFloppy(const char* argument) {
  if (!OperatorGoesOn()) return false;
  const std::string program = FloppyUpdateProgram();
  if (program.empty()) {
    ErrorLog.Log("Software update: no update program on drive A:\n");
    ShowUpdateNotFound();
    return false;
  }
  // The program gets its own path and the argument, and nothing else.
  const std::vector<std::string> arguments{program, argument};
  UniqueHandle process(StartHostProgram(program, arguments, nullptr));
  if (!process) {
    ErrorLog.Log(("Software update: could not start " + Joined(arguments) + " (error " +
                  std::to_string(GetLastError()) + ")\n").c_str());
    ShowUpdateNotFound();
    return false;
  }
  ErrorLog.Log(("Software update: started " + Joined(arguments) + "\n").c_str());
  MessageBeep(0xFFFFFFFF);
  // Posted, not sent, so the key waits in the queue while the look at the new process below still
  // runs.
  PostMessage(GetMainWindow().Frame.GetHwnd(), WM_KEYDOWN, KEY_EXIT, 0);
  // A program still running after 100 ms takes the else branch, so the control can end without
  // waiting for the update.
  if (WaitForSingleObject(process.get(), kStartLookMilliseconds) == WAIT_OBJECT_0) {
    DWORD status = 0;
    GetExitCodeProcess(process.get(), &status);
    ErrorLog.Log(("Software update: " + program + " ended with exit status " + std::to_string(status) + "\n").c_str());
  } else {
    ErrorLog.Log("Software update: the update program runs on; the control ends\n");
  }
  MessageBeep(0xFFFFFFFF);
  return true;
}
