/*
 * Moves one program file over the serial line by starting the transfer program, waiting for it and
 * turning its exit code into a message for the operator. ReceiveFile and SendFile both go through
 * RunTransfer, which holds the wait and the check for a stop; they differ in what they show and in
 * what becomes of the file.
 */
#include "screens/progio/SerialTransfer.h"

#include <cstdint>

#include "board/SysStat.h"
#include "framework/TMessagePump.h"
#include "platform/Files.h"
#include "platform/Handles.h"
#include "platform/Keyboard.h"
#include "platform/Processes.h"
#include "platform/Sync.h"
#include "screens/progio/BrowsePaths.h"
#include "screens/progio/OutsideProgram.h"
#include "settings/CConfig.h"
#include "widgets/MainWindow.h"

namespace {

constexpr int kReceiving = 824;
constexpr int kSending = 1048;
constexpr int kReceived = 1061;
constexpr int kStopped = 9184;
constexpr int kLineUnusable = 9185;
constexpr int kTransferFailed = 9186;

// Handed to TerminateProcess, so it comes back as the exit code and tells a stopped transfer from
// a failed one.
constexpr int kAbortCode = 5;
constexpr int kLineUnusableCode = -1;
constexpr DWORD kReceiveAbortGrace = 500;
constexpr DWORD kSendAbortGrace = 100;
constexpr DWORD kReceivedShown = 500;
constexpr DWORD kStoppedShown = 2000;

// Runs QENComm with the screensaver held off and the queue drained every second; a held Esc or MODE
// key ends it with the abort code. Its exit code, 0 when it did not start.
int RunTransfer(bool receive, const std::string& file, const FileDialogue& talk) {
  talk.show(receive ? kReceiving : kSending);
  const std::string commandLine = SerialCommandLine(receive, file);
  const DWORD code = RunOutsideProgram("QENComm", "QENComm", commandLine, 0, [receive, &talk](HANDLE process) {
    if (GetSysStat().IsStopRequested()) {
      // The pause comes before the kill, so a transfer that ends by itself meanwhile keeps its own
      // exit code.
      talk.pause(receive ? kReceiveAbortGrace : kSendAbortGrace);
      TerminateProcess(process, kAbortCode);
    } else {
      MessagePump.DrainMessages();
    }
  });
  MessagePump.DrainMessages();
  if (MainWindowExists()) SetForegroundWindow(GetMainWindow().Frame.GetHwnd());
  return static_cast<int>(code);
}

}  // namespace

std::string SerialTemporaryFile(const std::string& type, bool receive) {
  // A received ".gcd" in any letter case gives the first name; the same type sent gives
  // "C:\22448067.GCD".
  return (receive && EqualsNoCase(type, ".GCD") ? "C:\\TempRS232" : "C:\\22448067") + type;
}

std::string SerialCommandLine(bool receive, const std::string& file) {
  const CConfig& config = GetConfig();
  // Sending on port 1 at 9600 baud gives "s C:\22448067.GCD COM1 9600". The file is not quoted, so
  // its path must hold no blank.
  return std::string(receive ? "r" : "s") + " " + file + " COM" + std::to_string(config.RS232COMPort) + " " +
         std::to_string(config.RS232BaudRate);
}

int ReceiveFile(const std::string& temporaryFile, const FileDialogue& talk) {
  CScreensaverHold screensaver;
  const int code = RunTransfer(true, temporaryFile, talk);
  screensaver.Release();
  if (code == 0) {
    talk.show(kReceived);
    talk.pause(kReceivedShown);
    talk.show(0);
  } else if (code == kAbortCode) {
    // A half-received file must not stay behind for a later read to take as a whole program.
    DeleteFile(temporaryFile.c_str());
    talk.tell(kStopped);
  } else {
    talk.tell(code == kLineUnusableCode ? kLineUnusable : kTransferFailed);
  }
  return code;
}

void SendFile(const std::string& temporaryFile, const FileDialogue& talk) {
  CScreensaverHold screensaver;
  const int code = RunTransfer(false, temporaryFile, talk);
  if (code == kAbortCode) {
    talk.show(kStopped);
    talk.pause(kStoppedShown);
    talk.show(0);
  } else if (code != 0) {
    talk.tell(code == kLineUnusableCode ? kLineUnusable : kTransferFailed);
  } else {
    talk.show(0);
  }
}
