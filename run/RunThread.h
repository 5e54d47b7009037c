#pragma once
// The run thread: sends the machine to the tool-change position, streams the run file to the board
// through the executor, returns home and reports the end of the run. The run screens start it
// suspended, resume it on GO and stop it only through the run-stopped flag of the status object.

#include <cstdio>
#include <string>

#include "platform/WinTypes.h"

class CSlaveInterface;

// What the run thread asks of the control: the board beside its records, the board's clock, the main
// window's key queue, the messages left for the key loop and the error log. The control's own
// services go to the one board object; tests put their own in its place.
class RunThreadServices {
 public:
  virtual ~RunThreadServices() = default;

  virtual CSlaveInterface& Records() = 0;
  virtual int MoveToToolChangePosition() = 0;
  virtual int SetRunMode() = 0;
  virtual int ClearRunMode() = 0;
  virtual int ServoAbortAndWait() = 0;
  virtual int SpindleOff() = 0;
  // Until the board has taken a command just handed over, IsBusy reads false: a wait for the board
  // starts here. Returns once it has taken every command and runs none, or the run stopped.
  virtual void WaitUntilBoardIdle() = 0;
  virtual bool IsBusy() = 0;
  virtual bool IsThru() = 0;
  virtual void Sleep(DWORD milliseconds) = 0;
  // A pseudo-key for the GUI thread's main window.
  virtual void PostKey(int key) = 0;
  // A message box of the kind with the text id; a worker thread cannot run a modal box, so the key
  // loop shows it after its next key.
  virtual void ShowMessage(int kind, int id) = 0;
  virtual void Log(const char* text) = 0;
};

RunThreadServices& DefaultRunThreadServices();

// The run file of one run screen: its name, the executor's and the drawing's handles and the file
// position after the record being executed.
class CRunFiles {
 public:
  CRunFiles() = default;
  // At exit the locks may be gone before the run screens: no thread is left to guard against.
  ~CRunFiles();
  CRunFiles(const CRunFiles&) = delete;
  CRunFiles& operator=(const CRunFiles&) = delete;

  // Closes both handles and forgets the executing position.
  void Reset();
  // Each closes the handle it replaces. The drawing handle changes and is read under RunFileLock,
  // since the path window reads the file while the run thread opens it.
  void SetRunFile(std::FILE* file);
  void SetDrawFile(std::FILE* file);
  std::FILE* GetRunFile() const { return runFile; }
  std::FILE* GetDrawFile() const;
  // The executor writes it under RunFileLock.
  long* GetPositionStore() { return &executingPosition; }
  long GetExecutingPosition() const;

  // Empty: nothing to run.
  std::string name;

 private:
  std::FILE* runFile = nullptr;
  std::FILE* drawFile = nullptr;
  long executingPosition = 0;
};

// Message ids of the run thread.
constexpr int RunTextNoRunFile = 9062;
constexpr int RunTextThruTimeout = 9133;

// Polls of 100 ms the run thread waits for the board's Thru flag after the return home (30 minutes).
constexpr int RunThruPolls = 18000;

// The whole run from the move to the tool-change position to the end step. Returns the error that
// ended it, 0 for a run that went to its end or was stopped.
int RunThreadBody(CRunFiles& files, RunThreadServices& services);
