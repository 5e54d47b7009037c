#pragma once
// A worker that repeats one piece of work every period on a thread of its own at idle priority, as
// the I/O check program's poll and fault-watch threads do. It is stopped by its flag and joined, never
// killed: the work may hold the board lock.

#include "platform/WinTypes.h"

#include <atomic>
#include <functional>

class PollThread {
 public:
  PollThread() = default;
  PollThread(const PollThread&) = delete;
  PollThread& operator=(const PollThread&) = delete;
  ~PollThread() { Stop(); }

  // Starts the thread unless it runs: created suspended, idle priority, resumed, then Sleep(0).
  void Start(DWORD periodMilliseconds, std::function<void()> work);
  // Sets the flag, wakes the thread and waits until it has ended, meanwhile serving messages other
  // threads send to this one.
  void Stop();
  bool IsRunning() const { return thread != nullptr; }

 private:
  static DWORD Run(LPVOID self);

  HANDLE thread = nullptr;
  HANDLE wake = nullptr;
  std::atomic<bool> stopping{false};
  DWORD period = 0;
  std::function<void()> work;
};
