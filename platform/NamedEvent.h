#pragma once
// An event in POSIX shared memory, found by name by every process. The memory records which processes
// hold it; the last one to close it removes the name, and one left behind by processes that died is
// treated as gone.

#include "platform/KernelObject.h"

#include <sys/types.h>

#include <cstdint>
#include <string>

struct SharedEventState;

// When the process started, in clock ticks since boot; 0 when there is no such process. With the pid it
// names one process, even after the pid has been given to another.
std::uint64_t ProcessStartTicks(pid_t pid);

class NamedEvent final : public Waitable {
 public:
  enum class Outcome { Created, Opened, NotFound, Failed };

  // Opens the named event, creating it (with the given mode and state) when `create` is set.
  static std::shared_ptr<NamedEvent> Attach(const std::string& name, bool create, bool manualReset, bool initialState,
                                            Outcome& outcome);
  ~NamedEvent() override;

  bool TryAcquire() override;
  bool IsShared() const override { return true; }
  bool WaitShared(const WaitDeadline& deadline) override;
  void Set();
  void Reset();

  // Holds the state's lock; used to check several shared events as one step.
  void Lock();
  void Unlock();
  bool IsSignalledLocked() const;
  void TakeSignalLocked();
  const std::string& Name() const { return name_; }

 private:
  NamedEvent(std::string name, SharedEventState* state) : name_(std::move(name)), state_(state) {}

  std::string name_;
  SharedEventState* state_;
};
