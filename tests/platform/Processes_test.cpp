/*
 * Starts real programs through the Windows-style process calls and checks what comes back: exit
 * codes, command lines, error values and effects on shared events, settings files and ports. The
 * second process is a test child whose first argument names its task and whose exit code is the
 * answer. Programs points the program lookup at the installation folder, and TwoWriters adds a
 * temporary machine root to that. Named events and temporary files carry this process's id, which
 * keeps test runs going on at the same time apart. UniqueHandle owns the process handles, so they
 * are closed even when an ASSERT leaves a test early.
 */
#include "platform/Hardware.h"
#include "platform/HardwareSimulator.h"
#include "platform/LastError.h"
#include "platform/Processes.h"
#include "platform/Profile.h"
#include "platform/Sync.h"

#include "tests/platform/MachineFolders.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const char kChild[] = "QENTestChild";

// The test child is built into the installation folder, whichever way the tests are started.
class Programs : public ::testing::Test {
 protected:
  ScopedEnvironment install_{"QEN_INSTALL_DIR", QEN_INSTALL_DIR};
};
using TwoProcesses = Programs;

std::string TempFile(const std::string& what) {
  return (std::filesystem::temp_directory_path() / ("qen-proc-" + std::to_string(GetCurrentProcessId()) + "-" + what))
      .string();
}

// Starts a command line with CreateProcess, waits for its end and returns the exit code. A failed
// start is recorded as a test failure and gives 0xFFFFFFFF, which matches none of the codes the
// callers expect.
DWORD RunAndWait(const std::string& commandLine) {
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // CreateProcess takes a writable command line, so it gets a copy rather than the caller's
  // constant string.
  std::string line = commandLine;
  if (!CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    ADD_FAILURE() << "did not start: " << commandLine << " error " << GetLastError();
    return 0xFFFFFFFF;
  }
  // The caller of CreateProcess owns both handles, the thread's as well, although only the process
  // is waited for.
  UniqueHandle process(info.hProcess);
  UniqueHandle thread(info.hThread);
  EXPECT_EQ(WaitForSingleObject(process.get(), INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(process.get(), &code));
  return code;
}

TEST(CommandLines, SplitAsTheWindowsRuntimeDoes) {
  struct Case {
    const char* line;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"  prog   a\tb  ", {"prog", "a", "b"}},
      {"\"C:\\Program Files\\x.exe\" arg", {"C:\\Program Files\\x.exe", "arg"}},
      {"prog \"a b\" c", {"prog", "a b", "c"}},
      {"prog a\\\\b", {"prog", "a\\\\b"}},
      {"prog a\\\"b", {"prog", "a\"b"}},
      {"prog \"a\\\\\" b", {"prog", "a\\", "b"}},
      {"prog \"a\"\"b\"", {"prog", "a\"b"}},
      {"prog \"\"", {"prog", ""}},
      {"prog a\\", {"prog", "a\\"}},
      {"prog in.kwb, 102, out.qen, 100, 77, 0", {"prog", "in.kwb,", "102,", "out.qen,", "100,", "77,", "0"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.expected) << c.line;
}

TEST_F(Programs, NamesResolveToTheInstallationFolderOnly) {
  struct Case {
    const char* name;
    bool found;
  };
  // Case, a missing .exe and any drive or folder in front make no difference, since the program is
  // looked up by its last part. A script, an empty name or a folder is not a program.
  const Case cases[] = {
      {"QENTestChild", true},
      {"qentestchild.EXE", true},
      {".\\QENTestChild", true},
      {"C:\\QEN\\QENTESTCHILD.exe", true},
      {"A:/QENTestChild.exe", true},
      {"NONE", false},
      {"Cmd", false},
      {"A:/QENUpdate.bat", false},
      {"", false},
      {"..\\bin", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveProgram(c.name).has_value(), c.found) << c.name;
  // However the caller spelt it, the path ends in the name as it is on disk, without .exe.
  EXPECT_EQ(std::filesystem::path(*ResolveProgram("qentestchild")).filename(), kChild);
}

TEST_F(Programs, ExitCodesComeBack) {
  // These codes fit into the eight bits that a POSIX exit status carries.
  for (int code : {0, 2, 7, 200}) {
    EXPECT_EQ(RunAndWait(std::string(kChild) + " exit " + std::to_string(code)), static_cast<DWORD>(code));
    EXPECT_EQ(_spawnl(_P_WAIT, kChild, kChild, "exit", std::to_string(code).c_str(), nullptr), code);
  }
  // With _P_NOWAIT the result is a process handle instead of an exit code. The caller has to close
  // it, and -1 means that nothing was started.
  const std::intptr_t handle = _spawnl(_P_NOWAIT, "qentestchild.exe", "qentestchild.exe", "exit", "9", nullptr);
  ASSERT_NE(handle, -1);
  UniqueHandle process(reinterpret_cast<HANDLE>(handle));
  EXPECT_EQ(WaitForSingleObject(process.get(), INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(process.get(), &code));
  EXPECT_EQ(code, 9u);
}

TEST_F(Programs, TheChildSeesItsCommandLineExactly) {
  const std::string file = TempFile("args");
  // The double blank, the blank before a comma and the quote in the middle of an argument show
  // whether the line was rebuilt on its way to the child.
  const std::string line = std::string(kChild) + " args " + file + "  in path, 102 ,\"quoted arg\"";
  EXPECT_EQ(RunAndWait(line), 0u);
  std::ifstream in(file);
  std::stringstream seen;
  seen << in.rdbuf();
  // The child writes its raw command line first and then one bracketed line per argument. The raw
  // line keeps both blanks and the quotes, while ,"quoted arg" is split off as the single argument
  // ,quoted arg.
  EXPECT_EQ(seen.str(), line + "\n[" + kChild + "]\n[args]\n[" + file + "]\n[in]\n[path,]\n[102]\n[,quoted arg]\n");
  std::filesystem::remove(file);
}

TEST_F(Programs, SpawnJoinsArgumentsWithoutQuoting) {
  const std::string file = TempFile("spawn");
  // "a b" is passed as one argument but arrives without quotes, so the child's raw line cannot be
  // told from one with two arguments.
  EXPECT_EQ(_spawnl(_P_WAIT, kChild, kChild, "args", file.c_str(), "a b", nullptr), 0);
  std::ifstream in(file);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, std::string(kChild) + " args " + file + " a b");
  std::filesystem::remove(file);
}

TEST_F(Programs, MissingProgramsDoNotStart) {
  SetLastError(0);
  // The calls report failure in different ways: WinExec returns the error code itself, _spawnl
  // returns -1, CreateProcess returns FALSE and sets the last error, and ShellExecute returns a
  // value of 32 or less.
  EXPECT_EQ(WinExec("NONE", 10), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(_spawnl(_P_WAIT, "Cmd", "Cmd", "/c", "A:/QENUpdate.bat", nullptr), -1);
  char line[] = "A:/QENUpdate.bat";
  PROCESS_INFORMATION info{};
  EXPECT_FALSE(CreateProcess(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_LE(reinterpret_cast<std::uintptr_t>(ShellExecute(nullptr, "open", "NoSuchProgram", nullptr, nullptr, 1)), 32u);
}

TEST_F(Programs, WinExecAndShellExecuteStartPrograms) {
  const std::string name = "qen-test-started-" + std::to_string(GetCurrentProcessId());
  // The event must exist before the child starts, because the child opens it by name and does not
  // create it.
  UniqueHandle event(CreateEvent(nullptr, TRUE, FALSE, name.c_str()));
  // WinExec hands back no process handle, so the event is what proves that the child ran. Results
  // above 31 mean success.
  EXPECT_GT(WinExec((std::string(kChild) + " event-set " + name).c_str(), 10), 31u);
  EXPECT_EQ(WaitForSingleObject(event.get(), INFINITE), WAIT_OBJECT_0);
  // Without this reset the manual-reset event would still be signalled, and the second wait would
  // pass even if ShellExecute had started nothing.
  ResetEvent(event.get());
  EXPECT_GT(reinterpret_cast<std::uintptr_t>(
                ShellExecute(nullptr, "open", "QENTESTCHILD.EXE", ("event-set " + name).c_str(), nullptr, 1)),
            32u);
  EXPECT_EQ(WaitForSingleObject(event.get(), INFINITE), WAIT_OBJECT_0);
}

TEST_F(Programs, TerminateEndsAProgramWithTheGivenCode) {
  const std::intptr_t handle = _spawnl(_P_NOWAIT, kChild, kChild, "sleep", nullptr);
  ASSERT_NE(handle, -1);
  UniqueHandle process(reinterpret_cast<HANDLE>(handle));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(process.get(), &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // A timeout of zero only polls: the process is still running, so its handle is not signalled.
  EXPECT_EQ(WaitForSingleObject(process.get(), 0), WAIT_TIMEOUT);
  EXPECT_TRUE(TerminateProcess(process.get(), 5));
  EXPECT_EQ(WaitForSingleObject(process.get(), INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(process.get(), &code));
  EXPECT_EQ(code, 5u);
  // The process has already ended with 5, so a second attempt must report failure.
  EXPECT_FALSE(TerminateProcess(process.get(), 6));
}

TEST_F(TwoProcesses, NamedEventsReachAnotherProcess) {
  struct Case {
    const char* name;
    BOOL manualReset;
    DWORD afterChildWaited;  // what this process sees once the child has waited on the signal
  };
  // A manual-reset event stays signalled after the child's wait, so this process still sees it. An
  // auto-reset event is used up by that one wait, which leaves a timeout here.
  const Case cases[] = {{"manual", TRUE, WAIT_OBJECT_0}, {"auto", FALSE, WAIT_TIMEOUT}};
  for (const Case& c : cases) {
    const std::string name = std::string("qen-test-2p-") + c.name + "-" + std::to_string(GetCurrentProcessId());
    UniqueHandle event(CreateEvent(nullptr, c.manualReset, FALSE, name.c_str()));
    // The child waits; this process sets.
    const std::intptr_t waiter = _spawnl(_P_NOWAIT, kChild, kChild, "event-wait", name.c_str(), "60000", nullptr);
    ASSERT_NE(waiter, -1) << c.name;
    UniqueHandle process(reinterpret_cast<HANDLE>(waiter));
    // The child may not have reached its wait yet. That does no harm, because the signal stays
    // until a wait takes it, so both orders end the same way.
    EXPECT_TRUE(SetEvent(event.get()));
    EXPECT_EQ(WaitForSingleObject(process.get(), INFINITE), WAIT_OBJECT_0) << c.name;
    // The child does not use 99 in this mode, so a code that was never filled in cannot pass for a
    // success.
    DWORD code = 99;
    GetExitCodeProcess(process.get(), &code);
    EXPECT_EQ(code, 0u) << c.name;
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), c.afterChildWaited) << c.name;
    // The child sets; this process waits, together with an event of its own.
    ResetEvent(event.get());
    UniqueHandle local(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    EXPECT_EQ(_spawnl(_P_WAIT, kChild, kChild, "event-set", name.c_str(), nullptr), 0) << c.name;
    // The local event is never set and stands first, so the result WAIT_OBJECT_0 + 1 shows that
    // the shared event ended the wait.
    const HANDLE both[] = {local.get(), event.get()};
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, INFINITE), WAIT_OBJECT_0 + 1) << c.name;
  }
}

TEST_F(TwoProcesses, AnEventLeftByAKilledProcessIsGone) {
  // The dead holder's name is first touched by OpenEvent in one pass and by CreateEvent in the
  // other, as either call may be the one that meets the leftover.
  for (const bool openFirst : {true, false}) {
    const std::string name =
        "qen-test-orphan-" + std::to_string(openFirst) + "-" + std::to_string(GetCurrentProcessId());
    const std::string readyName = name + "-ready";
    UniqueHandle ready(CreateEvent(nullptr, TRUE, FALSE, readyName.c_str()));
    const std::intptr_t holder =
        _spawnl(_P_NOWAIT, kChild, kChild, "event-hold", name.c_str(), readyName.c_str(), nullptr);
    ASSERT_NE(holder, -1);
    UniqueHandle process(reinterpret_cast<HANDLE>(holder));
    // Killing the child before it has reported would prove nothing, since its event might not
    // exist yet.
    ASSERT_EQ(WaitForSingleObject(ready.get(), INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(TerminateProcess(process.get(), 1));
    EXPECT_EQ(WaitForSingleObject(process.get(), INFINITE), WAIT_OBJECT_0);
    if (openFirst) {
      SetLastError(0);
      EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, name.c_str()), nullptr);
      EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    }
    UniqueHandle fresh(CreateEvent(nullptr, TRUE, FALSE, name.c_str()));
    // A name still in use would give ERROR_ALREADY_EXISTS, so success means that the event was
    // made anew.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << openFirst;
    // The holder created its event signalled and this one starts unsignalled, so a timeout shows
    // that no old state came through.
    EXPECT_EQ(WaitForSingleObject(fresh.get(), 0), WAIT_TIMEOUT) << "the dead holder's signal survived";
  }
}

TEST_F(TwoProcesses, AWaiterKilledInItsWaitLeavesTheEventWorking) {
  const std::string name = "qen-test-killed-waiter-" + std::to_string(GetCurrentProcessId());
  // Auto-reset matters here: one set releases one waiter, so a signal spent on the dead child
  // would be missing for the live one. The same event serves all three rounds, so damage from one
  // round shows in the next.
  UniqueHandle event(CreateEvent(nullptr, FALSE, FALSE, name.c_str()));
  for (int round = 0; round < 3; ++round) {
    const std::intptr_t waiter = _spawnl(_P_NOWAIT, kChild, kChild, "event-wait", name.c_str(), "60000", nullptr);
    ASSERT_NE(waiter, -1);
    UniqueHandle process(reinterpret_cast<HANDLE>(waiter));
    // Gives the child time to reach its wait; the test only gets weaker if it has not.
    EXPECT_EQ(WaitForSingleObject(process.get(), 200), WAIT_TIMEOUT) << round;
    EXPECT_TRUE(TerminateProcess(process.get(), 1));
    EXPECT_EQ(WaitForSingleObject(process.get(), INFINITE), WAIT_OBJECT_0);
    // A dead waiter must neither hang the set nor keep a live waiter from its signal.
    EXPECT_TRUE(SetEvent(event.get())) << round;
    EXPECT_EQ(_spawnl(_P_WAIT, kChild, kChild, "event-wait", name.c_str(), "60000", nullptr), 0) << round;
  }
}

// The child program is found through the installation folder, while the settings file both
// processes write lies in the temporary machine root.
class TwoWriters : public MachineFolders {
 protected:
  ScopedEnvironment install_{"QEN_INSTALL_DIR", QEN_INSTALL_DIR};
};

TEST_F(TwoWriters, SettingsWrittenByTwoProcessesAtOnceAreAllKept) {
  const int count = 40;
  // The child is started without waiting, so that its 40 writes can overlap the 40 below. The
  // prefixes differ, which makes 80 separate keys, and an update that overwrote the other
  // process's work would show as a missing one.
  const std::intptr_t other =
      _spawnl(_P_NOWAIT, kChild, kChild, "ini-write", ".\\race.ini", "child", std::to_string(count).c_str(), nullptr);
  ASSERT_NE(other, -1);
  UniqueHandle process(reinterpret_cast<HANDLE>(other));
  for (int i = 0; i < count; ++i) {
    EXPECT_TRUE(WritePrivateProfileString("S", ("own" + std::to_string(i)).c_str(), "1", ".\\race.ini"));
  }
  EXPECT_EQ(WaitForSingleObject(process.get(), INFINITE), WAIT_OBJECT_0);
  DWORD code = 99;
  GetExitCodeProcess(process.get(), &code);
  EXPECT_EQ(code, 0u);
  for (const char* prefix : {"own", "child"}) {
    for (int i = 0; i < count; ++i) {
      const std::string key = prefix + std::to_string(i);
      // The default 0 differs from the written 1, so a lost key cannot look like a kept one.
      EXPECT_EQ(GetPrivateProfileInt("S", key.c_str(), 0, ".\\race.ini"), 1u) << key << " was lost";
    }
  }
}

TEST_F(Programs, AThreadSignallingWhileTheProgramExitsLetsItEndCleanly) {
  const std::intptr_t child = _spawnl(_P_NOWAIT, kChild, kChild, "signal-at-exit", nullptr);
  ASSERT_NE(child, -1);
  UniqueHandle process(reinterpret_cast<HANDLE>(child));
  // Bounded only so that a hung child fails the test instead of holding the run.
  if (WaitForSingleObject(process.get(), 120000) != WAIT_OBJECT_0) {
    TerminateProcess(process.get(), 9);
    FAIL() << "the program did not end";
  }
  DWORD code = 99;
  GetExitCodeProcess(process.get(), &code);
  // The child returns 2 if its worker did not get going, and a crash during shutdown would give
  // some other code, so 0 covers both the start and the end.
  EXPECT_EQ(code, 0u);
}

TEST_F(TwoProcesses, PortsReachAnotherProcessThroughTheSimulatedBoard) {
  const std::string file = TempFile("ports");
  // The port calls find the board through this variable, and the simulator object is given the
  // same file. It has to be set before a child starts, because the child takes its environment
  // from this process.
  ScopedEnvironment hardware("QEN_HARDWARE", "sim:" + file);
  HardwareSimulator simulator(file);
  EXPECT_EQ(_spawnl(_P_WAIT, kChild, kChild, "port-out", "0x305", "0x5A", nullptr), 0);
  EXPECT_EQ(simulator.ReadOutput(0x305), 0x5A);
  simulator.SetInput(0x301, 0x77);
  // The child returns the byte it read as its exit code.
  EXPECT_EQ(_spawnl(_P_WAIT, kChild, kChild, "port-in", "0x301", nullptr), 0x77);
  // Port calls made in this process reach the same board as those of the child.
  _outp(0x307, 0xAA);
  EXPECT_EQ(simulator.ReadOutput(0x307), 0xAA);
  std::filesystem::remove(file);
  // Hides the sim setting until the end of the test; the two guards are undone in reverse order.
  // The child turns a HardwareFault into exit code 255.
  ScopedEnvironment none("QEN_HARDWARE", "none");
  EXPECT_EQ(_spawnl(_P_WAIT, kChild, kChild, "port-in", "0x301", nullptr), 255) << "no hardware faults";
}

}  // namespace
