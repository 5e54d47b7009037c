/*
 * Runs the control's background work on five threads that share one board object, one status
 * object and a host for what is shown. Each static thread routine gets the WorkerThreads object as
 * its argument and works in passes until the threads-stop flag is up. The handles live in the
 * status object, and one that is set means a thread not yet joined: Create, Join and the
 * destructor go by that. Stopping raises the flag, wakes the waiting threads and joins them; the
 * activity event is closed only after the screensaver's join.
 */
#include "board/WorkerThreads.h"

#include "board/Slave.h"
#include "board/StatusWatcher.h"
#include "board/SysStat.h"
#include "platform/Handles.h"
#include "platform/Sync.h"
#include "platform/Threads.h"
#include "platform/Time.h"

#include <algorithm>
#include <utility>

namespace {

// The order in which the threads are joined, with the names their logs give them.
struct StoppedThread {
  int worker;
  const char* name;
};
constexpr StoppedThread kStopOrder[] = {{SysStat::eScreensaverThread, "SCREENSAVER THREAD"},
                                        {SysStat::eBoardPollThread1, "SLAVE POLL THREAD 1"},
                                        {SysStat::eBoardPollThread2, "SLAVE POLL THREAD 2"},
                                        {SysStat::eDroThread, "DRO THREAD"},
                                        {SysStat::eStatusThread, "STATUS THREAD"}};

}  // namespace

WorkerThreads::WorkerThreads(CSlave& slave, SysStat& status, WorkerThreadHost& host)
    : slave(slave), status(status), host(&host) {}

WorkerThreads& GetWorkerThreads() {
  static WorkerThreadHost host;
  static WorkerThreads threads(GetSlave(), GetSysStat(), host);
  return threads;
}

// False both when the worker already has a thread and when none could be created. The thread stays
// suspended until its priority is set, so none of its routine runs at the default one.
bool WorkerThreads::Create(int worker, DWORD (*routine)(LPVOID), int priority) {
  SysStat::WorkerThread& thread = status.GetWorker(worker);
  if (thread.handle) return false;
  thread.handle = CreateThread(nullptr, 0, routine, this, CREATE_SUSPENDED, &thread.id);
  if (!thread.handle) return false;
  SetThreadPriority(thread.handle, priority);
  ResumeThread(thread.handle);
  return true;
}

void WorkerThreads::Start() {
  host->NoteForegroundWindow();
  // The flag and the manual-reset event may still hold an earlier stop request; left so, the new
  // threads would end at once.
  status.SetThreadsStop(false);
  ResetEvent(stopEvent.get());
  if (Create(SysStat::eStatusThread, StatThread, THREAD_PRIORITY_NORMAL)) slave.GetClock().Sleep(20);
  Create(SysStat::eDroThread, DroThread, THREAD_PRIORITY_NORMAL);
  Create(SysStat::eBoardPollThread2, SlavePollThread, THREAD_PRIORITY_LOWEST);
  Create(SysStat::eBoardPollThread1, SlavePollThread, THREAD_PRIORITY_LOWEST);
  Create(SysStat::eScreensaverThread, ScreensaverThread, THREAD_PRIORITY_NORMAL);
  host->StartConverterApi();
  host->RestoreForegroundWindow();
}

WorkerThreads::~WorkerThreads() {
  // A thread never stopped, or left running by Stop, reads the board and the status object, which
  // outlive this one: it is stopped and joined now, however long it takes.
  bool running = false;
  for (int worker = 0; worker < SysStat::eWorkerCount; ++worker) running = running || status.GetWorker(worker).handle;
  if (!running) return;
  AskToStop();
  for (const StoppedThread& thread : kStopOrder) Join(thread.worker, nullptr);
  CloseActivityEvent();
}

// A joined thread's handle is cleared, so Start can create the worker again. After a timeout it
// stays set, which keeps Start from making a second thread and lets the destructor wait once more.
bool WorkerThreads::Join(int worker, const char* name) {
  SysStat::WorkerThread& thread = status.GetWorker(worker);
  if (!thread.handle) return true;
  const DWORD limit = name ? kJoinMilliseconds : INFINITE;
  if (WaitForSingleObject(thread.handle, limit) != WAIT_OBJECT_0) {
    host->Log(std::string(name) + " did not end; it is left running.\n");
    return false;
  }
  CloseHandle(thread.handle);
  thread.handle = nullptr;
  thread.id = 0;
  return true;
}

// The flag goes up before anything is signalled: a thread woken first could find it still down and
// go back to waiting.
void WorkerThreads::AskToStop() {
  status.SetThreadsStop(true);
  SetEvent(stopEvent.get());
  // Counts as activity: a blank screen wakes, and the screensaver's wait ends.
  status.NoteActivity();
  // The read-out thread may wait for a position that no board will report any more.
  slave.SignalPositionEvent();
}

void WorkerThreads::CloseActivityEvent() {
  // Closed only once its thread has ended, so no one signals a closed event.
  if (status.GetWorker(SysStat::eScreensaverThread).handle || !activityEvent) return;
  // The status object is given null before the handle is closed, and the exchange leaves null here
  // too, so a second call finds nothing to close.
  status.SetActivityEvent(nullptr);
  CloseHandle(activityEvent.exchange(nullptr));
}

// Each join has its own limit, so five stuck threads hold this up for 5 * 2000 ms, ten seconds in
// all.
void WorkerThreads::Stop() {
  AskToStop();
  for (const StoppedThread& thread : kStopOrder) {
    Join(thread.worker, thread.name);
    if (thread.worker == SysStat::eScreensaverThread) CloseActivityEvent();
  }
  host->StopServer();
}

DWORD WorkerThreads::StatThread(LPVOID self) {
  auto& threads = *static_cast<WorkerThreads*>(self);
  StatusWatcher watcher(threads.slave, threads.status, *threads.host);
  watcher.Begin();
  while (!threads.status.ShouldThreadsStop()) {
    watcher.CheckStopKey();
    watcher.PollOnce();
    watcher.Rest();
  }
  return 0;
}

DWORD WorkerThreads::DroThread(LPVOID self) {
  auto& threads = *static_cast<WorkerThreads*>(self);
  DroUpdater updater(threads.slave, threads.status, *threads.host);
  while (updater.PassOnce()) {
  }
  return 0;
}

DroUpdater::DroUpdater(CSlave& slave, SysStat& status, WorkerThreadHost& host)
    : slave(slave), status(status), host(host) {
  lastNoted = slave.GetClock().GetTickCount();
  lastRunTimeUpdate = lastNoted;
}

bool DroUpdater::PassOnce() {
  if (status.ShouldThreadsStop()) return false;
  double position[3];
  slave.WaitPosition(position[0], position[1], position[2]);
  // AskToStop signals the position event too, so the wait can end without a position from the
  // board; the flag is checked again before anything is shown.
  if (status.ShouldThreadsStop()) return false;
  // Machine motion counts as activity for the screensaver.
  status.NoteActivity();
  ShowPosition(position);
  BoardClock& clock = slave.GetClock();
  // Noted only when no earlier change is still pending and more than 50 ms have passed.
  if (!status.HasPositionChange() && clock.GetTickCount() - lastNoted > 50) {
    status.NotePositionChange();
    lastNoted = clock.GetTickCount();
  }
  if (SysStat::IsLathe()) {
    double machine[3];
    host.GetDroMachinePosition(machine);
    status.CheckLatheLimits(2 * machine[0], machine[2]);
  }
  clock.Sleep(100);
  CountRunTimeDown();
  return true;
}

// On a lathe X is doubled after the offsets come off: an end of 3.0 with X offset 1.0 and nose
// offset 0.25 gives 2 * (3.0 - 1.0 - 0.25) = 3.5, or 4.0 for tool kinds 5 and 12, whose X nose
// offset is dropped. Without distance to go the targets stay zero.
void DroUpdater::ShowPosition(const double position[3]) {
  double targets[3] = {0, 0, 0};
  if (host.IsDroDistanceToGo()) {
    slave.GetCommandedEndPosition(targets[0], targets[1], targets[2]);
    if (SysStat::IsLathe()) {
      double nx, nz;
      status.GetToolNoseOffset(&nx, &nz, status.GetTool());
      const int kind = status.GetToolKind(status.GetTool());
      if (kind == 5 || kind == 12) nx = 0;
      targets[0] = 2 * (targets[0] - slave.GetXOffset() - nx);
      targets[1] = targets[1] - slave.GetYOffset() - nz;
    } else {
      targets[2] -= slave.GetZOffset();
    }
  }
  if (status.ProgramUsesFixtures()) {
    double offsets[3];
    status.GetFixtureOffset(&offsets[0], &offsets[1], &offsets[2], status.GetFixture());
    for (double& offset : offsets) offset = -offset;
    host.SetDroDisplayOffsets(offsets);
  }
  host.UpdateDro(targets, position);
}

// Time gathers over several passes until more than a second is due. At a feed override of 100,
// 1100 ms take off 100 * 1100 * 0.00001 = 1.1 s; at 50, 0.55 s. While the display is not counting,
// lastRunTimeUpdate stands still, so after a pause of two seconds or more the first pass only
// restarts the interval.
void DroUpdater::CountRunTimeDown() {
  if (!host.IsRunTimeCounting()) return;
  const DWORD now = slave.GetClock().GetTickCount();
  const DWORD elapsed = now - lastRunTimeUpdate;
  // A longer gap (the machine was busy elsewhere) is not counted: the remaining time is an estimate.
  if (elapsed > 1000 && elapsed < 2000) host.DecreaseRunTime(status.GetFeedOverride() * elapsed * 0.00001);
  if (elapsed > 1000) lastRunTimeUpdate = now;
}

// Two threads run this, each with its own poller: the count of resting passes is per thread, the
// board is shared.
DWORD WorkerThreads::SlavePollThread(LPVOID self) {
  auto& threads = *static_cast<WorkerThreads*>(self);
  BoardPoller poller(threads.slave, threads.status);
  poller.Begin();
  while (poller.PassOnce()) {
  }
  return 0;
}

BoardPoller::BoardPoller(CSlave& slave, SysStat& status) : slave(slave), status(status) {}

void BoardPoller::Begin() {
  if (!status.ShouldThreadsStop() && !slave.IsPresent()) slave.StartEmulatorOnce();
}

bool BoardPoller::PassOnce() {
  if (status.ShouldThreadsStop()) return false;
  if (slave.IsPresent()) {
    slave.GetClock().Sleep(10);
    return true;
  }
  // A built-in board that has stood at rest for a while is not stepped every 10 ms: the host's next
  // command, stop or abort wakes it at once. A run's short pauses between commands are still polled.
  restingPasses = slave.IsEmulatorAtRest() ? std::min(restingPasses + 1, kRestingPassesBeforeWait) : 0;
  if (restingPasses >= kRestingPassesBeforeWait) {
    slave.WaitForEmulatorWork(kRestMilliseconds);
    return true;
  }
  slave.GetClock().Sleep(10);
  if (!slave.IsPresent()) slave.PaceEmulator();
  return true;
}

DWORD WorkerThreads::ScreensaverThread(LPVOID self) {
  static_cast<WorkerThreads*>(self)->RunScreensaverLoop();
  return 0;
}

void WorkerThreads::RunScreensaverLoop() {
  BoardClock& clock = slave.GetClock();
  // The first half minute belongs to the start-up; the stop request still ends the wait.
  if (!status.ShouldThreadsStop()) clock.WaitForEvent(stopEvent.get(), 30000);
  if (status.ShouldThreadsStop()) return;
  activityEvent = CreateEvent(nullptr, TRUE, FALSE, "LocalTriggerEvent");
  if (!activityEvent) {
    host->Log("SCREENSAVER FAILED TO START BECAUSE NO WAITABLE EVENT WAS CREATED BY SYSTAT\n");
    return;
  }
  status.SetActivityEvent(activityEvent);
  // A named event that already exists keeps its state whatever initial state is asked for; left
  // set, it would end the first wait at once.
  ResetEvent(activityEvent);
  Screensaver screensaver(slave, status, *host, activityEvent, WaitForSingleObject);
  while (screensaver.PassOnce()) {
  }
  host->Log("SCREENSAVER TERMINATED\n");
}

Screensaver::Screensaver(CSlave& slave, SysStat& status, WorkerThreadHost& host, HANDLE activityEvent, Wait wait)
    : slave(slave), status(status), host(host), activityEvent(activityEvent), wait(std::move(wait)),
      keptLamps(host.GetLampStates()) {}

bool Screensaver::PassOnce() {
  if (status.ShouldThreadsStop()) return false;
  // Keeps the loop from spinning: with the screensaver disabled, nothing here resets a set event,
  // and the wait returns at once.
  slave.GetClock().Sleep(10);
  const DWORD result = wait(activityEvent, timeout);
  if (status.ShouldThreadsStop()) return false;
  if (!status.IsScreensaverEnabled()) return true;
  if (result == WAIT_OBJECT_0)
    Wake();
  else if (result == WAIT_TIMEOUT && !blanked)
    Blank();
  else if (result == WAIT_TIMEOUT)
    Blink();
  else
    host.Log("SCREENSAVER: WAIT FAILED\n");
  return true;
}

// Also runs on activity while the screen is lit, where it only clears the counter and the event
// and starts the idle time anew.
void Screensaver::Wake() {
  if (blanked) {
    host.ScreensaverOff();
    host.SetLampStates(keptLamps);
    slave.EnableSpindleKeys();
    blanked = false;
  }
  status.ClearActivityCounter();
  ResetEvent(activityEvent);
  timeout = kIdleMilliseconds;
}

void Screensaver::Blank() {
  slave.ServoStop();
  blanked = true;
  timeout = 1000;
  host.ScreensaverOn();
  // Read before the first Blink changes the lamps, so that Wake does not put back a blink phase.
  keptLamps = host.GetLampStates();
  slave.GetClock().Sleep(200);
}

void Screensaver::Blink() {
  // A message left for the GUI thread wakes the display at the next wait.
  if (status.IsMessagePending()) SetEvent(activityEvent);
  // The timeout doubles as the phase. Blank leaves 1000, so the first blink turns the lamps off
  // and sets 250; the next lights them all and sets 1000. With the sleeps of 200 and 10 ms they
  // are off for about 460 ms and lit for about 1210.
  if (timeout > 750) {
    host.SetLampStates(0);
    timeout = 250;
  } else {
    host.SetLampStates(0xFFFF);
    timeout = 1000;
  }
  slave.GetClock().Sleep(200);
}
