#include "platform/Threads.h"

#include "platform/KernelObject.h"
#include "platform/LastError.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace {

HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));

// Windows priorities as nice values. Raising needs privileges this process may not have; the thread
// then runs at its current nice value, which is the best this computer gives.
void ApplyPriority(pid_t tid, int priority) {
  const int nice = std::clamp(-2 * priority, -20, 19);
  setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice);
}

class ThreadObject final : public LocalSignal {
 public:
  ThreadObject(LPTHREAD_START_ROUTINE start, LPVOID parameter, bool suspended)
      : LocalSignal(true, false), start_(start), parameter_(parameter), suspendCount_(suspended ? 1 : 0) {}

  // Runs on the new thread: says who it is, waits while suspended, runs, and signals its end.
  void Run() {
    WaitHub& hub = TheWaitHub();
    {
      std::unique_lock lock(hub.mutex);
      tid_ = static_cast<pid_t>(syscall(SYS_gettid));
      hub.changed.notify_all();
      hub.changed.wait(lock, [this] { return suspendCount_ == 0; });
      if (priority_ != THREAD_PRIORITY_NORMAL) ApplyPriority(tid_, priority_);
    }
    const DWORD code = start_(parameter_);
    {
      std::lock_guard lock(hub.mutex);
      exitCode_ = code;
    }
    Set();
  }

  pid_t AwaitTid() {
    WaitHub& hub = TheWaitHub();
    std::unique_lock lock(hub.mutex);
    hub.changed.wait(lock, [this] { return tid_ != 0; });
    return tid_;
  }

  DWORD Resume() {
    WaitHub& hub = TheWaitHub();
    std::lock_guard lock(hub.mutex);
    const DWORD previous = suspendCount_;
    if (suspendCount_ > 0 && --suspendCount_ == 0) hub.changed.notify_all();
    return previous;
  }

  void SetPriority(int priority) {
    std::lock_guard lock(TheWaitHub().mutex);
    priority_ = priority;
    if (suspendCount_ == 0 && !IsSignalled()) ApplyPriority(tid_, priority);
  }

  int Priority() {
    std::lock_guard lock(TheWaitHub().mutex);
    return priority_;
  }

  DWORD ExitCode() {
    std::lock_guard lock(TheWaitHub().mutex);
    return IsSignalled() ? exitCode_ : STILL_ACTIVE;
  }

 private:
  LPTHREAD_START_ROUTINE start_;
  LPVOID parameter_;
  DWORD suspendCount_;
  int priority_ = THREAD_PRIORITY_NORMAL;
  pid_t tid_ = 0;
  DWORD exitCode_ = 0;
};

// Threads that other code made (the main thread, std::thread) have a priority too.
thread_local int foreignThreadPriority = THREAD_PRIORITY_NORMAL;

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, std::size_t, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto thread = std::make_shared<ThreadObject>(start, parameter, (creationFlags & CREATE_SUSPENDED) != 0);
  try {
    std::thread([thread] { thread->Run(); }).detach();
  } catch (const std::system_error&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const pid_t tid = thread->AwaitTid();
  if (threadId) *threadId = static_cast<DWORD>(tid);
  return NewHandle(std::move(thread));
}

DWORD ResumeThread(HANDLE handle) {
  const auto thread = LookUpHandleAs<ThreadObject>(handle);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  return thread->Resume();
}

BOOL SetThreadPriority(HANDLE handle, int priority) {
  if (handle == kCurrentThread) {
    foreignThreadPriority = priority;
    ApplyPriority(static_cast<pid_t>(syscall(SYS_gettid)), priority);
    return TRUE;
  }
  const auto thread = LookUpHandleAs<ThreadObject>(handle);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  thread->SetPriority(priority);
  return TRUE;
}

int GetThreadPriority(HANDLE handle) {
  if (handle == kCurrentThread) return foreignThreadPriority;
  const auto thread = LookUpHandleAs<ThreadObject>(handle);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return THREAD_PRIORITY_ERROR_RETURN;
  }
  return thread->Priority();
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
  const auto thread = LookUpHandleAs<ThreadObject>(handle);
  if (!thread || !exitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exitCode = thread->ExitCode();
  return TRUE;
}

HANDLE GetCurrentThread() { return kCurrentThread; }
