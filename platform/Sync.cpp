/*
 * Builds Win32-style events, waits and critical sections from C++ primitives. An event handle
 * leads to a LocalEvent or, when a name was given, to a NamedEvent, and setting, resetting and
 * waiting find the object again through that handle. The general wait tests its objects under the
 * hub's mutex and sleeps on the hub's condition variable; a set that includes a shared event is
 * also polled. Critical sections are separate from all this: each is a recursive mutex inside the
 * caller's own storage, usable only between InitializeCriticalSection and DeleteCriticalSection.
 */
#include "platform/Sync.h"

#include "platform/KernelObject.h"
#include "platform/LastError.h"
#include "platform/NamedEvent.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// A type of its own, so that the cast in ChangeEvent accepts events but refuses other
// LocalSignals, such as threads.
class LocalEvent final : public LocalSignal {
 public:
  using LocalSignal::LocalSignal;
};

// How often a wait that includes another process's event looks at it again.
constexpr auto kSharedPollInterval = std::chrono::milliseconds(2);

// The storage is raw bytes in which placement new built the mutex; std::launder makes the cast
// pointer valid for reaching it.
std::recursive_mutex& MutexOf(LPCRITICAL_SECTION section) {
  return *std::launder(reinterpret_cast<std::recursive_mutex*>(section->storage));
}

HANDLE AttachNamed(LPCSTR name, bool create, bool manualReset, bool initialState) {
  NamedEvent::Outcome outcome{};
  auto event = NamedEvent::Attach(name, create, manualReset, initialState, outcome);
  switch (outcome) {
    case NamedEvent::Outcome::Created: SetLastError(ERROR_SUCCESS); break;
    // The last error is set on success too, because it is how a caller of CreateEvent tells an
    // existing event from a new one.
    case NamedEvent::Outcome::Opened: SetLastError(create ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS); break;
    case NamedEvent::Outcome::NotFound: SetLastError(ERROR_FILE_NOT_FOUND); break;
    case NamedEvent::Outcome::Failed: SetLastError(ERROR_NOT_ENOUGH_MEMORY); break;
  }
  return event ? NewHandle(std::move(event)) : nullptr;
}

// Every object signalled at one moment: the hub is held, and the shared events are locked in name
// order so that two processes doing this never wait for each other.
bool TryAcquireAll(const std::vector<std::shared_ptr<Waitable>>& objects) {
  std::vector<NamedEvent*> shared;
  std::vector<LocalSignal*> local;
  for (const auto& object : objects) {
    if (auto* named = dynamic_cast<NamedEvent*>(object.get())) {
      shared.push_back(named);
    } else {
      // This cast is unchecked: it relies on every Waitable that is not a NamedEvent being a
      // LocalSignal. A new kind of Waitable needs its own branch.
      local.push_back(static_cast<LocalSignal*>(object.get()));
    }
  }
  std::sort(shared.begin(), shared.end(), [](auto* a, auto* b) { return a->Name() < b->Name(); });
  shared.erase(std::unique(shared.begin(), shared.end()), shared.end());
  for (auto* event : shared) event->Lock();
  const bool all = std::all_of(local.begin(), local.end(), [](auto* s) { return s->IsSignalled(); }) &&
                   std::all_of(shared.begin(), shared.end(), [](auto* e) { return e->IsSignalledLocked(); });
  // Signals are taken only after the whole set has proved signalled; otherwise a failed attempt
  // could use up an auto-reset event without ending the wait.
  if (all) {
    for (auto* signal : local) signal->TakeSignal();
    for (auto* event : shared) event->TakeSignalLocked();
  }
  for (auto* event : shared) event->Unlock();
  return all;
}

// The action is a generic lambda, compiled once for each event type, so the two need no common
// base that declares Set and Reset.
template <typename Action>
BOOL ChangeEvent(HANDLE event, Action action) {
  const auto object = LookUpHandle(event);
  if (auto* local = dynamic_cast<LocalEvent*>(object.get())) {
    action(*local);
    return TRUE;
  }
  if (auto* named = dynamic_cast<NamedEvent*>(object.get())) {
    action(*named);
    return TRUE;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

DWORD WaitForObjects(const std::vector<std::shared_ptr<Waitable>>& objects, bool waitAll, DWORD milliseconds) {
  // The limit is turned into a point in time once, so wake-ups that find nothing signalled do not
  // lengthen the wait.
  const WaitDeadline deadline = DeadlineAfter(milliseconds);
  // A lone shared event waits by its own means, without the hub's mutex or the polling below.
  if (objects.size() == 1 && objects[0]->IsShared()) {
    return objects[0]->WaitShared(deadline) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  }
  const bool anyShared = std::any_of(objects.begin(), objects.end(), [](auto& o) { return o->IsShared(); });
  WaitHub& hub = TheWaitHub();
  std::unique_lock lock(hub.mutex);
  for (;;) {
    if (waitAll) {
      if (TryAcquireAll(objects)) return WAIT_OBJECT_0;
    } else {
      // The lowest index wins and only its signal is taken: with objects 1 and 3 signalled, the
      // answer is WAIT_OBJECT_0 + 1 and object 3 is left alone.
      for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->TryAcquire()) return WAIT_OBJECT_0 + static_cast<DWORD>(i);
      }
    }
    const auto now = std::chrono::steady_clock::now();
    // Checked after the objects were tried, so a limit of 0 still makes one attempt and can
    // succeed.
    if (deadline && now >= *deadline) return WAIT_TIMEOUT;
    if (anyShared) {
      const auto next = now + kSharedPollInterval;
      // Sleeping releases the mutex. With 5 ms left this sleeps for at most 2 ms, with 1 ms left
      // for at most 1 ms.
      hub.changed.wait_until(lock, deadline ? std::min(next, *deadline) : next);
    } else if (deadline) {
      hub.changed.wait_until(lock, *deadline);
    } else {
      hub.changed.wait(lock);
    }
  }
}

}  // namespace

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
  if (name && *name) return AttachNamed(name, true, manualReset, initialState);
  SetLastError(ERROR_SUCCESS);
  return NewHandle(std::make_shared<LocalEvent>(manualReset, initialState));
}

HANDLE OpenEvent(DWORD, BOOL, LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return AttachNamed(name, false, false, false);
}

BOOL SetEvent(HANDLE event) {
  return ChangeEvent(event, [](auto& e) { e.Set(); });
}

BOOL ResetEvent(HANDLE event) {
  return ChangeEvent(event, [](auto& e) { e.Reset(); });
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &object, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !objects) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<Waitable>> waitables;
  // Handles are all resolved before the wait begins, so one bad handle fails the call with no
  // signal taken. The shared pointers keep the objects alive during the wait.
  for (DWORD i = 0; i < count; ++i) {
    auto waitable = LookUpHandleAs<Waitable>(objects[i]);
    if (!waitable) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    waitables.push_back(std::move(waitable));
  }
  return WaitForObjects(waitables, waitAll, milliseconds);
}

void InitializeCriticalSection(LPCRITICAL_SECTION section) { new (section->storage) std::recursive_mutex; }

void DeleteCriticalSection(LPCRITICAL_SECTION section) { MutexOf(section).~recursive_mutex(); }

void EnterCriticalSection(LPCRITICAL_SECTION section) { MutexOf(section).lock(); }

// Also succeeds for the thread that already owns the section, which then has one more level to
// leave.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) { return MutexOf(section).try_lock(); }

void LeaveCriticalSection(LPCRITICAL_SECTION section) { MutexOf(section).unlock(); }
