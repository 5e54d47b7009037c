#pragma once
// The worker threads of the machine status object: the status thread, the read-out (DRO) thread, two
// board-poll threads that drive the emulator when no board answers, and the screensaver thread. They
// are created suspended, given their priority and resumed; they end on the threads-stop flag and are
// waited for, never killed, since each may hold the board lock.

#include "board/WorkerThreadHost.h"

#include "platform/Handles.h"
#include "platform/Sync.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <functional>

class CSlave;
class SysStat;

// The read-out thread's work: each pass waits for the board's next position and puts it, with the
// targets and the fixture offsets, on the read-out. Times come from the board's clock.
class DroUpdater {
 public:
  DroUpdater(CSlave& slave, SysStat& status, WorkerThreadHost& host);
  // One pass of the loop; false when the threads are to stop.
  bool PassOnce();

 private:
  void ShowPosition(const double position[3]);
  void CountRunTimeDown();

  CSlave& slave;
  SysStat& status;
  WorkerThreadHost& host;
  DWORD lastNoted;
  DWORD lastRunTimeUpdate;
};

// A board-poll thread's work: while no board answers, it starts the built-in board and then, every
// 10 ms, gives it the ticks the clock owes it, so that emulated motion keeps the clock's time however
// many threads poll.
class BoardPoller {
 public:
  BoardPoller(CSlave& slave, SysStat& status);
  // The thread's start.
  void Begin();
  // One pass of the loop; false when the threads are to stop.
  bool PassOnce();

  // How long a pass waits on a built-in board at rest before it looks again: what the host writes into
  // the block without a command is taken within the read-out's refresh.
  static constexpr DWORD kRestMilliseconds = 100;
  // Passes in a row that found the board at rest before the poll waits for work.
  static constexpr int kRestingPassesBeforeWait = 10;

 private:
  CSlave& slave;
  SysStat& status;
  int restingPasses = 0;
};

// The screensaver's work after its start: each pass waits on the activity event and blanks the display
// after twenty minutes without activity, blinks the front panel's lamps while blank, and wakes on the
// next key or position update.
class Screensaver {
 public:
  static constexpr DWORD kIdleMilliseconds = 1200000;

  // The wait is the platform's wait on an event; tests put their own clock behind it.
  using Wait = std::function<DWORD(HANDLE event, DWORD milliseconds)>;
  Screensaver(CSlave& slave, SysStat& status, WorkerThreadHost& host, HANDLE activityEvent, Wait wait);

  // One wait and what follows it; false when the threads are to stop.
  bool PassOnce();
  bool IsBlanked() const { return blanked; }
  DWORD GetTimeout() const { return timeout; }

 private:
  void Wake();
  void Blank();
  void Blink();

  CSlave& slave;
  SysStat& status;
  WorkerThreadHost& host;
  HANDLE activityEvent;
  Wait wait;
  DWORD timeout = kIdleMilliseconds;
  bool blanked = false;
  int keptLamps;
};

class WorkerThreads {
 public:
  WorkerThreads(CSlave& slave, SysStat& status, WorkerThreadHost& host);
  ~WorkerThreads();
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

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
  void RunScreensaverLoop();
  bool Create(int worker, DWORD (*routine)(LPVOID), int priority);
  // Without a name, waits until the thread ends; with one, logs it and leaves it after the time.
  bool Join(int worker, const char* name);
  void AskToStop();
  void CloseActivityEvent();

  CSlave& slave;
  SysStat& status;
  WorkerThreadHost* host;
  std::atomic<HANDLE> activityEvent{nullptr};
  // Set by Stop: ends the screensaver's wait through the start-up at once.
  UniqueHandle stopEvent{CreateEvent(nullptr, TRUE, FALSE, nullptr)};
};

// The control's threads, on the one board object and status object.
WorkerThreads& GetWorkerThreads();
