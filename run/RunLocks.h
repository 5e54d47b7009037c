#pragma once
// The two locks that the run screens, the run thread, the preprocessing thread and the tool-path
// window share.

#include "platform/Sync.h"

class CLock {
 public:
  CLock() { InitializeCriticalSection(&section); }
  // The section lives as long as the program; the global locks are never destroyed before exit.
  virtual ~CLock() = default;
  CLock(const CLock&) = delete;
  CLock& operator=(const CLock&) = delete;

  void Lock() {
    EnterCriticalSection(&section);
    ++depth;
  }
  void Unlock() {
    --depth;
    LeaveCriticalSection(&section);
  }
  int GetDepth() const { return depth; }

 private:
  CRITICAL_SECTION section;
  int depth = 0;
};

// Holds a lock for a scope.
class CLockHold {
 public:
  explicit CLockHold(CLock& lock) : lock(lock) { lock.Lock(); }
  ~CLockHold() { lock.Unlock(); }
  CLockHold(const CLockHold&) = delete;
  CLockHold& operator=(const CLockHold&) = delete;

 private:
  CLock& lock;
};

// Guards the pointer to the tool-path window of the run screens.
extern CLock PathWindowLock;
// Guards the stored file position of the executing record and every read of the run file that the
// drawing does beside the executor.
extern CLock RunFileLock;
