#include "run/RunThread.h"

#include "board/MachineDisplay.h"
#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/CErrorLog.h"
#include "geometry/GeoPosition.h"
#include "platform/DrivePaths.h"
#include "platform/WinUser.h"
#include "run/ExecuteRunData.h"
#include "run/RunLocks.h"
#include "run/RunMessage.h"
#include "run/RunProgress.h"

namespace {

constexpr DWORD PollMilliseconds = 100;
constexpr int RunFinishedKey = 68;
constexpr int BoardMessageKind = 2;

class SlaveRunThreadServices final : public RunThreadServices {
 public:
  CSlaveInterface& Records() override { return GetSlave(); }
  int MoveToToolChangePosition() override { return GetSlave().MoveToToolChangePosition(); }
  int SetRunMode() override { return GetSlave().SetRunMode(); }
  int ClearRunMode() override { return GetSlave().ClearRunMode(); }
  int ServoAbortAndWait() override { return GetSlave().ServoAbortAndWait(); }
  int SpindleOff() override { return GetSlave().SpindleOff(); }
  void WaitUntilBoardIdle() override { GetSlave().WaitUntilBoardIdle([] { return RunStopped(); }); }
  bool IsBusy() override { return GetSlave().IsBusy(); }
  bool IsThru() override { return GetSlave().IsThru(); }
  void Sleep(DWORD milliseconds) override { GetSlave().GetClock().Sleep(milliseconds); }
  void PostKey(int key) override {
    if (CMachineDisplay* display = GetMachineDisplay())
      PostMessage(display->GetWindow(), WM_KEYDOWN, static_cast<WPARAM>(key), 0);
  }
  void ShowMessage(int kind, int id) override { GetSysStat().PostPendingMessage(kind, id); }
  void Log(const char* text) override { ErrorLog.LogText(text); }
};

// Nothing moves before the whole program is checked: a refusal near the end of a long file must find
// the machine where it stood. True when the check passed and the run was not stopped meanwhile; a
// failed check leaves no records.
bool WaitForCheckedProgram(RunThreadServices& services) {
  while (!IsPreprocessingDone() && !RunStopped()) services.Sleep(PollMilliseconds);
  return !RunStopped() && GetRunRecordCount() > 0;
}

// Executes the run file; 9062 when the screen named none, 9153 when it does not open.
int ExecuteRunFile(CRunFiles& files, RunThreadServices& services, CGeoPosition& reference) {
  if (files.name.empty()) return RunTextNoRunFile;
  const std::string path = TranslatePath(files.name);
  std::FILE* executor = std::fopen(path.c_str(), "r+b");
  std::FILE* drawing = std::fopen(path.c_str(), "r+b");
  files.SetDrawFile(drawing);
  files.SetRunFile(executor);
  // The board is on its way to the tool-change position: it is stopped before the message shows.
  if (!executor) return RunTextRunFileMissing;
  return ExecuteRunData(executor, files.GetPositionStore(), services.Records(), reference);
}

enum class Exit { End, Error, Abort };

// Back at the tool-change position with the spindle off, waits for the board to finish. The key
// that ends the run is posted unless the run was stopped on the way.
Exit ReturnHome(RunThreadServices& services, int& error) {
  error = services.MoveToToolChangePosition();
  services.SpindleOff();
  services.WaitUntilBoardIdle();
  while (services.IsBusy() && !RunStopped()) services.Sleep(PollMilliseconds);
  if (!services.IsBusy() && !RunStopped()) {
    int polls = 0;
    while (!services.IsThru() && polls < RunThruPolls) {
      services.Sleep(PollMilliseconds);
      ++polls;
    }
    if (!services.IsThru()) {
      services.ServoAbortAndWait();
      services.Log("RUN THREAD ABORTED BY 30 MIN INACTIVITY TIMEOUT\n");
      services.ShowMessage(BoardMessageKind, RunTextThruTimeout);
    }
  }
  bool stopped = RunStopped();
  if (error != 0) {
    services.Log("RUN THREAD ERROR WHILE RETURNING TO HOME\n");
    // The board may still run the program's last moves: it stands before the message shows.
    services.ServoAbortAndWait();
    services.ShowMessage(BoardMessageKind, error);
  } else {
    do {
      services.Sleep(PollMilliseconds);
      stopped = RunStopped();
    } while (!stopped && services.IsBusy());
  }
  if (!stopped) services.PostKey(RunFinishedKey);
  return error == 0 && !stopped ? Exit::End : Exit::Abort;
}

}  // namespace

RunThreadServices& DefaultRunThreadServices() {
  static SlaveRunThreadServices services;
  return services;
}

CRunFiles::~CRunFiles() {
  if (runFile) std::fclose(runFile);
  if (drawFile) std::fclose(drawFile);
}

void CRunFiles::Reset() {
  SetRunFile(nullptr);
  SetDrawFile(nullptr);
  CLockHold hold(RunFileLock);
  executingPosition = 0;
}

void CRunFiles::SetRunFile(std::FILE* file) {
  if (runFile) std::fclose(runFile);
  runFile = file;
}

void CRunFiles::SetDrawFile(std::FILE* file) {
  CLockHold hold(RunFileLock);
  if (drawFile) std::fclose(drawFile);
  drawFile = file;
}

std::FILE* CRunFiles::GetDrawFile() const {
  CLockHold hold(RunFileLock);
  return drawFile;
}

long CRunFiles::GetExecutingPosition() const {
  CLockHold hold(RunFileLock);
  return executingPosition;
}

int RunThreadBody(CRunFiles& files, RunThreadServices& services) {
  SysStat& status = GetSysStat();
  if (!WaitForCheckedProgram(services)) {
    services.Log("RUN THREAD ENDED BEFORE THE PROGRAM WAS CHECKED\n");
    status.ClearRunActive();
    status.SetRunStopped();
    services.Log("RUN THREAD CLOSED\n");
    return 0;
  }
  int error = services.MoveToToolChangePosition();
  services.SetRunMode();
  Exit exit = error != 0 ? Exit::Error : RunStopped() ? Exit::Abort : Exit::End;
  if (exit == Exit::End) {
    CGeoPosition reference;
    status.GetRefPoint(reference);
    services.Log("RUN THREAD STARTED\n");
    error = ExecuteRunFile(files, services, reference);
    services.Log("RUN THREAD DONE\n");
    exit = error != 0 ? Exit::Error : RunStopped() ? Exit::Abort : Exit::End;
  }
  if (exit == Exit::End) exit = ReturnHome(services, error);
  if (exit == Exit::Error) {
    services.ServoAbortAndWait();
    services.Log("RUN THREAD ERROR DETECTED - THREAD ABORTED\n");
    services.ShowMessage(BoardMessageKind, error);
    exit = Exit::Abort;
  }
  if (exit == Exit::Abort) {
    services.ServoAbortAndWait();
    services.Log("RUN THREAD AT ERROR/ABORT EXIT POINT\n");
  }
  status.ClearRunActive();
  services.ClearRunMode();
  status.SetRunStopped();
  services.Log("RUN THREAD CLOSED\n");
  return error;
}
