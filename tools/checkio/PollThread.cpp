/*
 * Runs the given work on a worker thread once per period until Stop sets the flag, signals the
 * event and joins.
 */
#include "tools/checkio/PollThread.h"

#include "platform/Handles.h"
#include "platform/Message.h"
#include "platform/Sync.h"
#include "platform/Threads.h"
#include "platform/Time.h"

void PollThread::Start(DWORD periodMilliseconds, std::function<void()> pollWork) {
  if (thread) return;
  period = periodMilliseconds;
  work = std::move(pollWork);
  stopping = false;
  // Manual reset keeps the event signalled, so a stop that arrives just before the thread waits
  // still ends that wait at once.
  wake = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  thread = CreateThread(nullptr, 0, &PollThread::Run, this, CREATE_SUSPENDED, nullptr);
  if (!thread) {
    CloseHandle(wake);
    wake = nullptr;
    return;
  }
  SetThreadPriority(thread, THREAD_PRIORITY_IDLE);
  ResumeThread(thread);
  Sleep(0);
}

void PollThread::Stop() {
  if (!thread) return;
  stopping = true;
  SetEvent(wake);
  // The work may be waiting for this thread to answer a sent message: keep answering until it ends.
  while (WaitForSingleObject(thread, 10) == WAIT_TIMEOUT) {
    MSG ignored{};
    PeekMessage(&ignored, nullptr, 0, 0, PM_NOREMOVE);
  }
  CloseHandle(thread);
  CloseHandle(wake);
  thread = nullptr;
  wake = nullptr;
}

DWORD PollThread::Run(LPVOID self) {
  auto& poll = *static_cast<PollThread*>(self);
  while (!poll.stopping) {
    // The wait comes first, so the first run follows one period after the start.
    WaitForSingleObject(poll.wake, poll.period);
    if (poll.stopping) break;
    poll.work();
  }
  return 0;
}
