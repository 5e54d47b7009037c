/*
 * Checks events, named events, process start ticks, critical sections and threads against the
 * Win32 rules for them. Most waits use a timeout of zero to read a state without blocking, but
 * such a read also takes the signal of an auto-reset event, so the order of the checks is part of
 * each test. INFINITE is used where another thread is sure to bring the signal.
 */
#include "platform/LastError.h"
#include "platform/NamedEvent.h"
#include "platform/Sync.h"
#include "platform/Threads.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <limits>
#include <string>
#include <thread>

namespace {

// The process id keeps two runs of the tests at the same time from sharing an event. Within one
// run each test passes its own word, so a name left held by one cannot change another's result.
std::string UniqueName(const char* what) {
  return std::string("qen-test-") + what + "-" + std::to_string(GetCurrentProcessId());
}

TEST(Events, ResetModesDecideWhatASecondWaitSees) {
  struct Case {
    const char* name;
    BOOL manualReset;
    const char* eventName;
    DWORD secondWait;
  };
  // The table stores only the c_str() pointers, so both strings must live as long as the loop.
  const std::string named = UniqueName("modes");
  const std::string namedAuto = UniqueName("modes-auto");
  const Case cases[] = {
      {"manual", TRUE, nullptr, WAIT_OBJECT_0},
      {"auto", FALSE, nullptr, WAIT_TIMEOUT},
      {"named manual", TRUE, named.c_str(), WAIT_OBJECT_0},
      {"named auto", FALSE, namedAuto.c_str(), WAIT_TIMEOUT},
  };
  for (const Case& c : cases) {
    UniqueHandle event(CreateEvent(nullptr, c.manualReset, FALSE, c.eventName));
    ASSERT_TRUE(event) << c.name;
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT) << c.name;
    EXPECT_TRUE(SetEvent(event.get())) << c.name;
    // This wait takes the signal of an auto-reset event, so the next one times out. A manual-reset
    // event stays signalled until ResetEvent, so there the next wait succeeds as well.
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0) << c.name;
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), c.secondWait) << c.name;
    EXPECT_TRUE(ResetEvent(event.get())) << c.name;
    EXPECT_EQ(WaitForSingleObject(event.get(), 1), WAIT_TIMEOUT) << c.name;
  }
}

TEST(Events, WaitForMultipleAnswersTheFirstSignalledIndex) {
  UniqueHandle a(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  UniqueHandle b(CreateEvent(nullptr, TRUE, TRUE, nullptr));
  UniqueHandle c(CreateEvent(nullptr, TRUE, TRUE, UniqueName("multi").c_str()));
  const HANDLE all[] = {a.get(), b.get(), c.get()};
  // a is unset while b and c are set, so the lowest signalled index is 1. Once b is reset the
  // answer moves to 2.
  EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 0), WAIT_OBJECT_0 + 1);
  ResetEvent(b.get());
  EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 0), WAIT_OBJECT_0 + 2);
  EXPECT_EQ(WaitForMultipleObjects(3, all, TRUE, 0), WAIT_TIMEOUT);
  SetEvent(a.get());
  SetEvent(b.get());
  // A satisfied wait for all names no single object: it answers WAIT_OBJECT_0.
  EXPECT_EQ(WaitForMultipleObjects(3, all, TRUE, 0), WAIT_OBJECT_0);
}

TEST(Events, WaitAllTakesAutoResetSignalsOnlyWhenAllAreThere) {
  UniqueHandle autoEvent(CreateEvent(nullptr, FALSE, TRUE, nullptr));
  UniqueHandle manual(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  const HANDLE both[] = {autoEvent.get(), manual.get()};
  // manual is unset, so the wait for all fails and must leave the signal of autoEvent in place.
  // The single wait after it proves that by taking the signal.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(autoEvent.get(), 0), WAIT_OBJECT_0) << "signal was taken by a failed wait-all";
}

TEST(Events, BadArgumentsFailTheWait) {
  struct Case {
    const char* name;
    DWORD count;
    HANDLE handle;
    DWORD error;
  };
  const Case cases[] = {
      {"no objects", 0, nullptr, ERROR_INVALID_PARAMETER},
      {"too many", MAXIMUM_WAIT_OBJECTS + 1, nullptr, ERROR_INVALID_PARAMETER},
      {"unknown handle", 1, reinterpret_cast<HANDLE>(0x7777), ERROR_INVALID_HANDLE},
      {"null handle", 1, nullptr, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    // At least one element is made, so data() points at real storage even for a count of zero. In
    // the "too many" case the handles are null as well, yet the expected error is the one for the
    // count, so the count has to be checked before the handles.
    std::vector<HANDLE> handles(std::max<DWORD>(c.count, 1), c.handle);
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(c.count, handles.data(), FALSE, 0), WAIT_FAILED) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  EXPECT_FALSE(SetEvent(reinterpret_cast<HANDLE>(0x7777)));
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x7777)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Events, AWaitingThreadWakesWhenAnotherSetsTheEvent) {
  for (const bool named : {false, true}) {
    UniqueHandle event(CreateEvent(nullptr, FALSE, FALSE, named ? UniqueName("wake").c_str() : nullptr));
    UniqueHandle other(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    // The setter may run before or after the wait begins. The event keeps its signal until a wait
    // takes it, so both orders end the same way.
    std::thread setter([&] { SetEvent(event.get()); });
    const HANDLE both[] = {other.get(), event.get()};
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, INFINITE), WAIT_OBJECT_0 + 1) << named;
    setter.join();
    // The first wait used up the auto-reset signal, so the second wait needs a new one.
    std::thread single([&] { SetEvent(event.get()); });
    EXPECT_EQ(WaitForSingleObject(event.get(), INFINITE), WAIT_OBJECT_0) << named;
    single.join();
  }
}

TEST(NamedEvents, ASecondCreateOpensTheFirstAndKeepsItsState) {
  const std::string name = UniqueName("second");
  UniqueHandle first(CreateEvent(nullptr, TRUE, TRUE, name.c_str()));
  // Both creates return a handle, so the last error is what tells a new event from one that was
  // already there.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // This create asks for an unset auto-reset event. Both wishes are ignored, because the name
  // already stands for a set manual-reset one.
  UniqueHandle second(CreateEvent(nullptr, FALSE, FALSE, name.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(second);
  EXPECT_EQ(WaitForSingleObject(second.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(second.get(), 0), WAIT_OBJECT_0) << "manual reset came from the first create";
  ResetEvent(first.get());
  EXPECT_EQ(WaitForSingleObject(second.get(), 0), WAIT_TIMEOUT);
}

TEST(NamedEvents, OpenFindsOnlyEventsThatAreHeld) {
  const std::string name = UniqueName("open");
  SetLastError(0);
  EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  {
    UniqueHandle created(CreateEvent(nullptr, TRUE, FALSE, name.c_str()));
    UniqueHandle opened(OpenEvent(EVENT_ALL_ACCESS, FALSE, name.c_str()));
    ASSERT_TRUE(opened);
    // Set through one handle and seen through the other: both stand for the same event. It is
    // still set when the block ends and both handles close.
    SetEvent(opened.get());
    EXPECT_EQ(WaitForSingleObject(created.get(), 0), WAIT_OBJECT_0);
  }
  EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, name.c_str()), nullptr) << "the last close removes the name";
  UniqueHandle fresh(CreateEvent(nullptr, TRUE, FALSE, name.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // The former event was left set, so an unset one here shows that the create made a new object
  // and did not revive the old.
  EXPECT_EQ(WaitForSingleObject(fresh.get(), 0), WAIT_TIMEOUT);
}

// A named event knows its holders by pid and start, so a pid given to a new process after its holder died
// does not keep the old event, and its old state, alive.
TEST(NamedEvents, AProcessIsKnownByItsPidAndItsStart) {
  const std::uint64_t self = ProcessStartTicks(getpid());
  ASSERT_NE(self, 0u);
  EXPECT_EQ(ProcessStartTicks(getpid()), self);
  EXPECT_LE(ProcessStartTicks(getppid()), self) << "the parent started first";
  double uptime = 0;
  std::ifstream("/proc/uptime") >> uptime;
  // Start ticks count from boot, so dividing them by the ticks per second gives seconds that
  // compare with the first number in /proc/uptime. At 100 ticks a second, 250000 ticks mean a
  // start 2500 seconds after boot.
  const double startedAt = static_cast<double>(self) / static_cast<double>(sysconf(_SC_CLK_TCK));
  EXPECT_LE(startedAt, uptime + 1);
  EXPECT_GT(startedAt, uptime - 600) << "this test process started minutes ago at most";
  // Zero is the answer for a pid that no process has, which is why the test's own start must not
  // be zero.
  EXPECT_EQ(ProcessStartTicks(std::numeric_limits<pid_t>::max()), 0u);
}

TEST(CriticalSections, AreRecursiveForTheOwnerAndExcludeOthers) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EnterCriticalSection(&section);
  // The try is made on a new thread, because the owner's own try would succeed through recursion.
  // The join comes before entered is read, so the two threads never touch it at once, and a thread
  // that got in leaves again itself.
  auto otherGetsIn = [&] {
    bool entered = false;
    std::thread([&] {
      entered = TryEnterCriticalSection(&section);
      if (entered) LeaveCriticalSection(&section);
    }).join();
    return entered;
  };
  EXPECT_FALSE(otherGetsIn());
  LeaveCriticalSection(&section);
  // Two enters need two leaves: after the first leave the section is still held.
  EXPECT_FALSE(otherGetsIn());
  LeaveCriticalSection(&section);
  EXPECT_TRUE(otherGetsIn());
  DeleteCriticalSection(&section);
}

// Shared by a test and the thread it starts. The thread waits on go, and the destructor closes go,
// so a test must see the thread end before its probe leaves scope. The results are atomic because
// both threads touch them.
struct ThreadProbe {
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> ran{false};
  std::atomic<DWORD> seenId{0};
  ~ThreadProbe() { CloseHandle(go); }
};

// Both results are stored before the wait on go. The exit code of 42 cannot be mistaken for
// STILL_ACTIVE, which stands for a thread that has not ended.
DWORD WINAPI_Probe(LPVOID parameter) {
  auto* probe = static_cast<ThreadProbe*>(parameter);
  probe->ran = true;
  probe->seenId = GetCurrentThreadId();
  WaitForSingleObject(probe->go, INFINITE);
  return 42;
}

TEST(Threads, ASuspendedThreadRunsOnlyAfterResume) {
  ThreadProbe probe;
  DWORD id = 0;
  UniqueHandle thread(CreateThread(nullptr, 0, WINAPI_Probe, &probe, CREATE_SUSPENDED, &id));
  ASSERT_TRUE(thread);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_EQ(WaitForSingleObject(thread.get(), 0), WAIT_TIMEOUT);
  EXPECT_FALSE(probe.ran);
  EXPECT_TRUE(SetThreadPriority(thread.get(), THREAD_PRIORITY_BELOW_NORMAL));
  EXPECT_EQ(GetThreadPriority(thread.get()), THREAD_PRIORITY_BELOW_NORMAL);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread.get(), &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // ResumeThread answers the suspend count from before the call: 1 for the suspended thread, then
  // 0 for one already running.
  EXPECT_EQ(ResumeThread(thread.get()), 1u);
  EXPECT_EQ(ResumeThread(thread.get()), 0u);
  SetEvent(probe.go);
  EXPECT_EQ(WaitForSingleObject(thread.get(), INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(probe.ran);
  EXPECT_EQ(probe.seenId, id);
  EXPECT_TRUE(GetExitCodeThread(thread.get(), &code));
  EXPECT_EQ(code, 42u);
}

TEST(Threads, AThreadOutlivesItsClosedHandle) {
  ThreadProbe probe;
  HANDLE thread = CreateThread(nullptr, 0, WINAPI_Probe, &probe, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  UniqueHandle watcher(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  const HANDLE both[] = {watcher.get(), thread};
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);
  SetEvent(probe.go);
  // A thread's handle is signalled when the thread ends, so it can stand in one wait beside
  // events. watcher is never set, which leaves index 1 as the only possible answer.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
  EXPECT_TRUE(CloseHandle(thread));
  EXPECT_EQ(ResumeThread(thread), static_cast<DWORD>(-1));
}

}  // namespace
