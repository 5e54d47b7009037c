#include "board/WorkerThreads.h"

#include "board/Slave.h"
#include "board/StatusWatcher.h"
#include "board/SysStat.h"
#include "platform/Handles.h"
#include "platform/Sync.h"
#include "platform/Threads.h"
#include "platform/Time.h"

#include <chrono>

namespace {

constexpr DWORD kScreensaverMilliseconds = 1200000;

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

WorkerThreads::WorkerThreads(CSlave& slave, SysStat& status, WorkerThreadHost& host)
    : slave(slave), status(status), host(&host) {}

WorkerThreads& GetWorkerThreads() {
  static WorkerThreadHost host;
  static WorkerThreads threads(GetSlave(), GetSysStat(), host);
  return threads;
}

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
  status.SetThreadsStop(false);
  if (Create(SysStat::eStatusThread, StatThread, THREAD_PRIORITY_NORMAL)) slave.GetClock().Sleep(20);
  Create(SysStat::eDroThread, DroThread, THREAD_PRIORITY_NORMAL);
  Create(SysStat::eBoardPollThread2, SlavePollThread, THREAD_PRIORITY_LOWEST);
  Create(SysStat::eBoardPollThread1, SlavePollThread, THREAD_PRIORITY_LOWEST);
  Create(SysStat::eScreensaverThread, ScreensaverThread, THREAD_PRIORITY_NORMAL);
  host->StartConverterApi();
  host->RestoreForegroundWindow();
}

bool WorkerThreads::Join(int worker, const char* name) {
  SysStat::WorkerThread& thread = status.GetWorker(worker);
  if (!thread.handle) return true;
  if (WaitForSingleObject(thread.handle, kJoinMilliseconds) != WAIT_OBJECT_0) {
    host->Log(std::string(name) + " did not end; it is left running.\n");
    return false;
  }
  CloseHandle(thread.handle);
  thread.handle = nullptr;
  thread.id = 0;
  return true;
}

void WorkerThreads::Stop() {
  status.SetThreadsStop(true);
  if (activityEvent) SetEvent(activityEvent);
  // The read-out thread may wait for a position that no board will report any more.
  slave.SignalPositionEvent();
  if (Join(SysStat::eScreensaverThread, "SCREENSAVER THREAD") && activityEvent) {
    // Closed only once its thread has ended, so no one signals a closed event.
    status.SetActivityEvent(nullptr);
    CloseHandle(activityEvent.exchange(nullptr));
  }
  Join(SysStat::eBoardPollThread1, "SLAVE POLL THREAD 1");
  Join(SysStat::eBoardPollThread2, "SLAVE POLL THREAD 2");
  Join(SysStat::eDroThread, "DRO THREAD");
  Join(SysStat::eStatusThread, "STATUS THREAD");
  host->StopServer();
}

DWORD WorkerThreads::StatThread(LPVOID self) {
  auto& threads = *static_cast<WorkerThreads*>(self);
  StatusWatcher watcher(threads.slave, threads.status, *threads.host);
  watcher.Begin();
  while (!threads.status.ShouldThreadsStop()) {
    watcher.CheckStopKey();
    watcher.PollOnce();
  }
  return 0;
}

DWORD WorkerThreads::DroThread(LPVOID self) {
  static_cast<WorkerThreads*>(self)->RunDroLoop();
  return 0;
}

void WorkerThreads::RunDroLoop() {
  double lastNoted = Seconds();
  double lastRunTimeUpdate = Seconds();
  while (!status.ShouldThreadsStop()) {
    double position[3];
    slave.WaitPosition(position[0], position[1], position[2]);
    if (status.ShouldThreadsStop()) break;
    if (activityEvent) SetEvent(activityEvent);
    double targets[3] = {0, 0, 0};
    if (host->IsDroDistanceToGo()) {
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
    host->UpdateDro(targets, position);
    if (!status.HasPositionChange() && Seconds() - lastNoted > 0.05) {
      status.NotePositionChange();
      lastNoted = Seconds();
    }
    if (SysStat::IsLathe()) {
      double machine[3];
      host->GetDroMachinePosition(machine);
      status.CheckLatheLimits(2 * machine[0], machine[2]);
    }
    slave.GetClock().Sleep(100);
    if (host->IsRunTimeCounting()) {
      const double elapsedMs = (Seconds() - lastRunTimeUpdate) * 1000;
      if (elapsedMs > 1000 && elapsedMs < 2000) {
        host->DecreaseRunTime(status.GetFeedOverride() * elapsedMs * 0.00001);
      }
      if (elapsedMs > 1000) lastRunTimeUpdate = Seconds();
    }
  }
}

DWORD WorkerThreads::SlavePollThread(LPVOID self) {
  auto& threads = *static_cast<WorkerThreads*>(self);
  if (!threads.status.ShouldThreadsStop() && !threads.slave.IsPresent()) threads.slave.StartEmulator();
  while (!threads.status.ShouldThreadsStop()) {
    threads.slave.GetClock().Sleep(10);
    if (!threads.slave.IsPresent()) threads.slave.StepEmulator();
  }
  return 0;
}

DWORD WorkerThreads::ScreensaverThread(LPVOID self) {
  static_cast<WorkerThreads*>(self)->RunScreensaverLoop();
  return 0;
}

void WorkerThreads::RunScreensaverLoop() {
  BoardClock& clock = slave.GetClock();
  // The first half minute belongs to the start-up; the stop request still ends the wait.
  for (int i = 0; i < 300 && !status.ShouldThreadsStop(); ++i) clock.Sleep(100);
  if (status.ShouldThreadsStop()) return;
  int keptLamps = host->GetLampStates();
  activityEvent = CreateEvent(nullptr, TRUE, FALSE, "LocalTriggerEvent");
  if (!activityEvent) {
    host->Log("SCREENSAVER FAILED TO START BECAUSE NO WAITABLE EVENT WAS CREATED BY SYSTAT\n");
    return;
  }
  status.SetActivityEvent(activityEvent);
  ResetEvent(activityEvent);
  DWORD timeout = kScreensaverMilliseconds;
  bool blanked = false;
  while (!status.ShouldThreadsStop()) {
    clock.Sleep(10);
    const DWORD result = WaitForSingleObject(activityEvent, timeout);
    if (status.ShouldThreadsStop()) break;
    if (!status.IsScreensaverEnabled()) continue;
    if (result == WAIT_OBJECT_0) {
      if (blanked) {
        host->ScreensaverOff();
        host->SetLampStates(keptLamps);
        slave.EnableSpindleKeys();
        blanked = false;
      }
      ResetEvent(activityEvent);
      timeout = kScreensaverMilliseconds;
    } else if (result == WAIT_TIMEOUT && !blanked) {
      slave.ServoStop();
      blanked = true;
      timeout = 1000;
      host->ScreensaverOn();
      keptLamps = host->GetLampStates();
      clock.Sleep(200);
    } else if (result == WAIT_TIMEOUT) {
      int kind, id;
      if (status.TakePendingMessage(kind, id)) {
        status.PostPendingMessage(kind, id);
        SetEvent(activityEvent);
      }
      if (timeout > 750) {
        host->SetLampStates(0);
        timeout = 250;
      } else {
        host->SetLampStates(0xFFFF);
        timeout = 1000;
      }
      clock.Sleep(200);
    } else {
      host->Log("SCREENSAVER: WAIT FAILED\n");
    }
  }
  host->Log("SCREENSAVER TERMINATED\n");
}
