#include "platform/NamedEvent.h"

#include "platform/DrivePaths.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

struct SharedEventState {
  static constexpr std::uint32_t kReady = 0x51454E45;
  static constexpr int kUserSlots = 64;

  std::atomic<std::uint32_t> ready;
  pthread_mutex_t mutex;
  // Bumped by every Set. Waiters sleep on it as a futex: a process-shared condition variable can be
  // left wedged by a waiter that dies, and then every later Set would hang.
  std::atomic<std::uint32_t> sequence;
  std::uint32_t manualReset;
  std::uint32_t signalled;
  std::uint32_t removed;  // the name is gone; an opener that still reached this memory tries again
  struct User {
    pid_t pid;
    std::uint32_t handles;
    std::uint64_t started;  // the process's start ticks: a pid alone may have been reused since
  } users[kUserSlots];
};

static_assert(std::atomic<std::uint32_t>::is_always_lock_free && sizeof(std::atomic<std::uint32_t>) == 4,
              "the futex word must be a plain 32-bit word");

namespace {

// The programs of one machine share its events; a second machine root on the same computer (another
// installation, or a test with its own root) gets events of its own.
std::string MachineTag() {
  std::uint32_t hash = 2166136261u;
  for (const unsigned char c : DriveFolder('C')) hash = (hash ^ c) * 16777619u;
  char text[9];
  std::snprintf(text, sizeof text, "%08x", hash);
  return text;
}

std::string SharedMemoryName(const std::string& name) {
  // The version mark keeps an object of an older layout, left in shared memory, from being read as this one.
  std::string result = "/qen-event2." + MachineTag() + ".";
  for (char c : name) result += (c == '/' || c == '\\') ? '_' : c;
  return result;
}

void LockRobust(pthread_mutex_t* mutex) {
  // A process that died holding the lock left flags that are whole bytes: nothing to repair.
  if (pthread_mutex_lock(mutex) == EOWNERDEAD) pthread_mutex_consistent(mutex);
}

void InitialiseState(SharedEventState* state, bool manualReset, bool initialState) {
  pthread_mutexattr_t mutexAttributes;
  pthread_mutexattr_init(&mutexAttributes);
  pthread_mutexattr_setpshared(&mutexAttributes, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&mutexAttributes, PTHREAD_MUTEX_ROBUST);
  pthread_mutex_init(&state->mutex, &mutexAttributes);
  pthread_mutexattr_destroy(&mutexAttributes);
  state->sequence.store(0, std::memory_order_relaxed);
  state->manualReset = manualReset;
  state->signalled = initialState;
  state->removed = 0;
  state->ready.store(SharedEventState::kReady, std::memory_order_release);
}

// Read again after a fork, whose child is another process with the parent's memory.
std::uint64_t SelfStartTicks() {
  static std::atomic<pid_t> readFor{0};
  static std::atomic<std::uint64_t> ticks{0};
  const pid_t self = getpid();
  if (readFor.load(std::memory_order_acquire) != self) {
    ticks.store(ProcessStartTicks(self), std::memory_order_relaxed);
    readFor.store(self, std::memory_order_release);
  }
  return ticks.load(std::memory_order_relaxed);
}

bool IsSelf(const SharedEventState::User& user) {
  return user.handles != 0 && user.pid == getpid() && user.started == SelfStartTicks();
}

// A recorded process still runs: its pid is there and, where the start can be read, started when it did.
bool IsAlive(const SharedEventState::User& user) {
  if (kill(user.pid, 0) != 0 && errno == ESRCH) return false;
  return user.started == 0 || ProcessStartTicks(user.pid) == user.started;
}

// Forgets processes that have ended; true when some live process still holds the event.
bool PruneUsers(SharedEventState* state) {
  bool anyone = false;
  for (auto& user : state->users) {
    if (user.handles == 0) continue;
    if (IsAlive(user)) {
      anyone = true;
    } else {
      user = {};
    }
  }
  return anyone;
}

bool AddUser(SharedEventState* state) {
  SharedEventState::User* freeSlot = nullptr;
  for (auto& user : state->users) {
    if (IsSelf(user)) {
      ++user.handles;
      return true;
    }
    if (user.handles == 0 && !freeSlot) freeSlot = &user;
  }
  if (!freeSlot) return false;
  *freeSlot = {getpid(), 1, SelfStartTicks()};
  return true;
}

SharedEventState* MapState(int fd) {
  void* memory = mmap(nullptr, sizeof(SharedEventState), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return memory == MAP_FAILED ? nullptr : static_cast<SharedEventState*>(memory);
}

void Unmap(SharedEventState* state) { munmap(state, sizeof(SharedEventState)); }

// Waits a bounded time for the creator to finish setting the state up.
bool AwaitReady(const SharedEventState* state) {
  for (int tries = 0; tries < 1000; ++tries) {
    if (state->ready.load(std::memory_order_acquire) == SharedEventState::kReady) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

timespec MonotonicTimespec(std::chrono::steady_clock::time_point when) {
  const auto since = when.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  return timespec{static_cast<time_t>(seconds.count()),
                  static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count())};
}

}  // namespace

std::uint64_t ProcessStartTicks(pid_t pid) {
  char path[40];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  const int file = open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return 0;
  char text[1024];
  const ssize_t length = read(file, text, sizeof text - 1);
  close(file);
  if (length <= 0) return 0;
  text[length] = 0;
  // The name in parentheses may hold spaces and parentheses: the fields are counted from its last ')'.
  const char* at = std::strrchr(text, ')');
  if (at == nullptr) return 0;
  ++at;
  // Field 3 (the state) follows; the start time is field 22.
  for (int field = 3; field < 22; ++field) {
    while (*at == ' ') ++at;
    while (*at != ' ' && *at != 0) ++at;
    if (*at == 0) return 0;
  }
  char* end = nullptr;
  const unsigned long long ticks = std::strtoull(at, &end, 10);
  return end != at ? ticks : 0;
}

std::shared_ptr<NamedEvent> NamedEvent::Attach(const std::string& name, bool create, bool manualReset,
                                               bool initialState, Outcome& outcome) {
  const std::string shmName = SharedMemoryName(name);
  outcome = Outcome::Failed;
  // Each round either attaches or meets an event being created or removed by another process.
  for (int round = 0; round < 100; ++round) {
    if (create) {
      const int fd = shm_open(shmName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        SharedEventState* state = ftruncate(fd, sizeof(SharedEventState)) == 0 ? MapState(fd) : nullptr;
        close(fd);
        if (!state) {
          shm_unlink(shmName.c_str());
          return nullptr;
        }
        InitialiseState(state, manualReset, initialState);
        AddUser(state);
        outcome = Outcome::Created;
        return std::shared_ptr<NamedEvent>(new NamedEvent(name, state));
      }
      if (errno != EEXIST) return nullptr;
    }
    const int fd = shm_open(shmName.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) {
      if (errno != ENOENT) return nullptr;
      if (!create) {
        outcome = Outcome::NotFound;
        return nullptr;
      }
      continue;
    }
    struct stat info {};
    const bool sized = fstat(fd, &info) == 0 && info.st_size >= static_cast<off_t>(sizeof(SharedEventState));
    SharedEventState* state = sized ? MapState(fd) : nullptr;
    close(fd);
    if (!state) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    if (!AwaitReady(state)) {
      // Its creator died half-way: the name is unusable until removed.
      Unmap(state);
      shm_unlink(shmName.c_str());
      continue;
    }
    LockRobust(&state->mutex);
    if (state->removed) {
      pthread_mutex_unlock(&state->mutex);
      Unmap(state);
      continue;
    }
    bool created = false;
    if (!PruneUsers(state)) {
      // Left behind by processes that have all ended: on Windows the event would be gone.
      if (!create) {
        state->removed = 1;
        shm_unlink(shmName.c_str());
        pthread_mutex_unlock(&state->mutex);
        Unmap(state);
        outcome = Outcome::NotFound;
        return nullptr;
      }
      state->manualReset = manualReset;
      state->signalled = initialState;
      created = true;
    }
    const bool added = AddUser(state);
    pthread_mutex_unlock(&state->mutex);
    if (!added) {
      Unmap(state);
      return nullptr;
    }
    outcome = created ? Outcome::Created : Outcome::Opened;
    return std::shared_ptr<NamedEvent>(new NamedEvent(name, state));
  }
  return nullptr;
}

NamedEvent::~NamedEvent() {
  LockRobust(&state_->mutex);
  for (auto& user : state_->users) {
    if (IsSelf(user)) {
      if (--user.handles == 0) user = {};
      break;
    }
  }
  if (!PruneUsers(state_)) {
    state_->removed = 1;
    shm_unlink(SharedMemoryName(name_).c_str());
  }
  pthread_mutex_unlock(&state_->mutex);
  Unmap(state_);
}

void NamedEvent::Lock() { LockRobust(&state_->mutex); }

void NamedEvent::Unlock() { pthread_mutex_unlock(&state_->mutex); }

bool NamedEvent::IsSignalledLocked() const { return state_->signalled != 0; }

void NamedEvent::TakeSignalLocked() {
  if (!state_->manualReset) state_->signalled = 0;
}

bool NamedEvent::TryAcquire() {
  Lock();
  const bool signalled = IsSignalledLocked();
  if (signalled) TakeSignalLocked();
  Unlock();
  return signalled;
}

bool NamedEvent::WaitShared(const WaitDeadline& deadline) {
  const timespec until = deadline ? MonotonicTimespec(*deadline) : timespec{};
  for (;;) {
    Lock();
    if (IsSignalledLocked()) {
      TakeSignalLocked();
      Unlock();
      return true;
    }
    const std::uint32_t seen = state_->sequence.load(std::memory_order_acquire);
    Unlock();
    if (deadline && std::chrono::steady_clock::now() >= *deadline) return false;
    // Returns at once when a Set came between the unlock and here (the word no longer holds `seen`).
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&state_->sequence), FUTEX_WAIT_BITSET, seen,
            deadline ? &until : nullptr, nullptr, FUTEX_BITSET_MATCH_ANY);
  }
}

void NamedEvent::Set() {
  Lock();
  state_->signalled = 1;
  state_->sequence.fetch_add(1, std::memory_order_release);
  Unlock();
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&state_->sequence), FUTEX_WAKE, INT32_MAX, nullptr, nullptr,
          0);
}

void NamedEvent::Reset() {
  Lock();
  state_->signalled = 0;
  Unlock();
}
