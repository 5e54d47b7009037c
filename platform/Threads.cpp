#include "platform/Threads.h"

#include "platform/KernelObject.h"
#include "platform/LastError.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <list>
#include <mutex>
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

  // Runs on the new thread: says who it is, waits while suspended, runs, and keeps the exit code.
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
    std::lock_guard lock(hub.mutex);
    exitCode_ = code;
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

// Every thread started here stays joinable. One whose routine has returned is joined at the next
// start and at exit, so that none is still ending while the exit handlers (the leak check among them)
// look at the process's threads; one still running at exit is left running.
struct StartedThread {
  std::thread thread;
  bool finished = false;
};

struct StartedThreads {
  std::mutex mutex;
  std::list<StartedThread> threads;

  // With the mutex held. A finished thread only has its return left, so the join is short.
  void JoinFinished() {
    for (auto started = threads.begin(); started != threads.end();) {
      if (!started->finished) {
        ++started;
        continue;
      }
      if (started->thread.joinable()) started->thread.join();
      started = threads.erase(started);
    }
  }
};

struct JoinAtExit {
  StartedThreads& started;
  ~JoinAtExit() {
    std::lock_guard lock(started.mutex);
    started.JoinFinished();
  }
};

// Never destroyed: threads still running at exit keep their entries.
StartedThreads& Started() {
  static StartedThreads* const started = new StartedThreads;
  static const JoinAtExit joiner{*started};
  return *started;
}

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
  StartedThreads& started = Started();
  {
    std::lock_guard lock(started.mutex);
    started.JoinFinished();
    StartedThread& entry = started.threads.emplace_back();
    try {
      // Marked finished before the end is signalled, so that a process that ends right after waiting
      // for this thread joins it at exit.
      entry.thread = std::thread([thread, &entry, &started] {
        thread->Run();
        {
          std::lock_guard finishing(started.mutex);
          entry.finished = true;
        }
        thread->Set();
      });
    } catch (const std::system_error&) {
      started.threads.pop_back();
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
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
