#pragma once
// What a HANDLE stands for inside the layer: a kernel object, shared by every handle that names it.
// Objects of this process keep their signal state under one process-wide lock (the wait hub), so that a
// wait on several of them sees every change; named events live in shared memory and are polled when
// waited on together with others.

#include "platform/WinTypes.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

using WaitDeadline = std::optional<std::chrono::steady_clock::time_point>;

class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

class Waitable : public KernelObject {
 public:
  // True when the object is signalled; takes the signal of an auto-reset object. Objects of this
  // process are called with the wait hub locked; shared ones lock themselves.
  virtual bool TryAcquire() = 0;
  virtual bool IsShared() const { return false; }
  // Shared objects: waits for the signal and takes it; false at the deadline.
  virtual bool WaitShared(const WaitDeadline&) { return false; }
};

// A signal state of this process: an event, or the end of a thread or process.
class LocalSignal : public Waitable {
 public:
  LocalSignal(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}
  bool TryAcquire() override;
  // With the wait hub locked: the state, and taking an auto-reset signal.
  bool IsSignalled() const { return signalled_; }
  void TakeSignal();
  // Both lock the wait hub and wake its waiters.
  void Set();
  void Reset();

 private:
  bool manualReset_;
  bool signalled_;
};

struct WaitHub {
  std::mutex mutex;
  std::condition_variable changed;
};
WaitHub& TheWaitHub();

WaitDeadline DeadlineAfter(DWORD milliseconds);

// A new handle to the object; CloseHandle releases it.
HANDLE NewHandle(std::shared_ptr<KernelObject> object);
// The object a handle names, or null (with ERROR_INVALID_HANDLE set) for a handle that is not open.
std::shared_ptr<KernelObject> LookUpHandle(HANDLE handle);

template <typename T>
std::shared_ptr<T> LookUpHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookUpHandle(handle));
}
