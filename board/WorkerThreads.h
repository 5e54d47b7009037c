#pragma once
// The worker threads of the machine status object: the status thread, the read-out (DRO) thread, two
// board-poll threads that drive the emulator when no board answers, and the screensaver thread. They
// are created suspended, given their priority and resumed; they end on the threads-stop flag and are
// waited for, never killed, since each may hold the board lock.

#include "board/WorkerThreadHost.h"

#include "platform/WinTypes.h"

#include <atomic>

class CSlave;
class SysStat;

class WorkerThreads {
 public:
  WorkerThreads(CSlave& slave, SysStat& status, WorkerThreadHost& host);

  // The control's start-up puts in a host that reaches its widgets, before the threads start.
  void SetHost(WorkerThreadHost& threadHost) { host = &threadHost; }

  // Starts every thread that does not run yet, then the diagnostic server.
  void Start();
  // Asks every thread to end, wakes those that wait, and waits for each; a thread that does not end in
  // time is left alone and logged. Then the diagnostic server stops.
  void Stop();

  static DWORD StatThread(LPVOID self);
  static DWORD DroThread(LPVOID self);
  static DWORD SlavePollThread(LPVOID self);
  static DWORD ScreensaverThread(LPVOID self);

  // How long Stop waits for each thread.
  static constexpr DWORD kJoinMilliseconds = 2000;

 private:
  void RunDroLoop();
  void RunScreensaverLoop();
  bool Create(int worker, DWORD (*routine)(LPVOID), int priority);
  bool Join(int worker, const char* name);

  CSlave& slave;
  SysStat& status;
  WorkerThreadHost* host;
  std::atomic<HANDLE> activityEvent{nullptr};
};

// The control's threads, on the one board object and status object.
WorkerThreads& GetWorkerThreads();
