#include "platform/KernelObject.h"

#include "platform/Handles.h"
#include "platform/LastError.h"

#include <unordered_map>

namespace {

struct HandleTable {
  std::mutex mutex;
  std::unordered_map<HANDLE, std::shared_ptr<KernelObject>> objects;
  std::uintptr_t next = 0x100;
};

// At exit, releases the objects still open (files closed, named events detached) in the order a
// static table's destructor would, while the table itself stays: a thread that is still running
// then finds no handle instead of a destroyed table.
struct CloseAtExit {
  HandleTable& table;
  ~CloseAtExit() {
    std::unordered_map<HANDLE, std::shared_ptr<KernelObject>> open;
    {
      std::lock_guard lock(table.mutex);
      open.swap(table.objects);
    }
    open.clear();
  }
};

HandleTable& Handles() {
  static HandleTable* const table = new HandleTable;
  static const CloseAtExit closer{*table};
  return *table;
}

}  // namespace

bool LocalSignal::TryAcquire() {
  if (!signalled_) return false;
  TakeSignal();
  return true;
}

void LocalSignal::TakeSignal() {
  if (!manualReset_) signalled_ = false;
}

void LocalSignal::Set() {
  WaitHub& hub = TheWaitHub();
  {
    std::lock_guard lock(hub.mutex);
    signalled_ = true;
  }
  hub.changed.notify_all();
}

void LocalSignal::Reset() {
  std::lock_guard lock(TheWaitHub().mutex);
  signalled_ = false;
}

// Never destroyed: a worker thread may still signal an event while the process exits.
WaitHub& TheWaitHub() {
  static WaitHub* const hub = new WaitHub;
  return *hub;
}

WaitDeadline DeadlineAfter(DWORD milliseconds) {
  if (milliseconds == INFINITE) return std::nullopt;
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

HANDLE NewHandle(std::shared_ptr<KernelObject> object) {
  HandleTable& table = Handles();
  std::lock_guard lock(table.mutex);
  // Handle values are small multiples of 4 as on Windows, never reused while the process runs.
  table.next += 4;
  HANDLE handle = reinterpret_cast<HANDLE>(table.next);
  table.objects.emplace(handle, std::move(object));
  return handle;
}

std::shared_ptr<KernelObject> LookUpHandle(HANDLE handle) {
  HandleTable& table = Handles();
  std::lock_guard lock(table.mutex);
  auto found = table.objects.find(handle);
  if (found == table.objects.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return found->second;
}

BOOL CloseHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> object;
  HandleTable& table = Handles();
  {
    std::lock_guard lock(table.mutex);
    auto found = table.objects.find(handle);
    if (found == table.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    object = std::move(found->second);
    table.objects.erase(found);
  }
  // The object may end here, outside the table's lock (a named event detaches from shared memory).
  object.reset();
  return TRUE;
}
