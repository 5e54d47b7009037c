/*
 * Starts programs with posix_spawn behind the Windows and C runtime process calls, and reports how
 * they end. The Windows-style calls find the program in the installation folder and pass their
 * command line on through an environment variable, while StartHostProgram runs a given path
 * directly. Both routes meet in SpawnExecutable, which wraps the new pid in a waitable object and
 * gives it a watcher thread. That thread records the exit code and signals the object, and the
 * wait hub's mutex guards this state for the threads that wait, query or terminate.
 */
#include "platform/Processes.h"

#include "platform/DrivePaths.h"
#include "platform/Installation.h"
#include "platform/KernelObject.h"
#include "platform/LastError.h"
#include "platform/x11/XDisplay.h"

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdarg>
#include <memory>
#include <thread>
#include <vector>

extern char** environ;

namespace {

std::string Lower(std::string text) {
  // The cast keeps bytes above 127 from reaching tolower as negative values, for which its
  // behaviour is undefined.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A started program: its end is a signal, its exit code kept. One thread per program waits for it.
class ProcessObject final : public LocalSignal {
 public:
  explicit ProcessObject(pid_t pid) : LocalSignal(true, false), pid_(pid) {}

  // The thread holds its own reference, so the object outlives the caller's handles and the child
  // is still reaped after they are closed. Call it once per object, since a pid can be waited for
  // successfully only once.
  void WatchForEnd(std::shared_ptr<ProcessObject> self) {
    std::thread([self] {
      int status = 0;
      // A signal can interrupt waitpid before the child has ended, so that case just waits again.
      while (waitpid(self->pid_, &status, 0) < 0 && errno == EINTR) {
      }
      self->Ended(status);
    }).detach();
  }

  DWORD ExitCode() {
    std::lock_guard lock(TheWaitHub().mutex);
    return IsSignalled() ? exitCode_ : STILL_ACTIVE;
  }

  bool Terminate(UINT exitCode) {
    std::lock_guard lock(TheWaitHub().mutex);
    if (IsSignalled()) return false;
    // Stored under the mutex before the kill, so that Ended, which takes the same mutex, finds it
    // and reports this code instead of the SIGKILL.
    terminatedWith_ = exitCode;
    return kill(pid_, SIGKILL) == 0;
  }

  pid_t Pid() const { return pid_; }

 private:
  // Turns the wait status into an exit code. After Terminate(5) the code is 5, a normal exit keeps
  // its own 0 to 255, and a program that dies from SIGSEGV (11) gets 128 + 11 = 139.
  void Ended(int status) {
    {
      std::lock_guard lock(TheWaitHub().mutex);
      if (terminatedWith_) {
        exitCode_ = *terminatedWith_;
      } else if (WIFEXITED(status)) {
        exitCode_ = static_cast<DWORD>(WEXITSTATUS(status));
      } else {
        // Killed by a signal: reported as a shell does.
        exitCode_ = 128u + static_cast<DWORD>(WTERMSIG(status));
      }
    }
    // Signalled only after the code is stored, so whoever sees the signal reads the final code.
    Set();
  }

  pid_t pid_;
  DWORD exitCode_ = STILL_ACTIVE;
  std::optional<UINT> terminatedWith_;
};

// When process is null, error holds the Windows error code that tells why.
struct Started {
  std::shared_ptr<ProcessObject> process;
  DWORD error = ERROR_SUCCESS;
};

// Starts an executable with its arguments in a host folder (null: this program's own); a command line
// given becomes its GetCommandLine.
Started SpawnExecutable(const std::string& executable, std::vector<std::string> arguments,
                        const std::string* commandLine, const char* hostFolder, bool newProcessGroup) {
  std::vector<char*> argv;
  // argv points into the strings of arguments, so that vector must stay unchanged until
  // posix_spawn returns.
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable) {
    // An inherited line belongs to this program, so it is dropped; otherwise a child started
    // without a command line would take it for its own.
    if (std::string_view(*variable).rfind("QEN_COMMAND_LINE=", 0) != 0) environment.emplace_back(*variable);
  }
  if (commandLine) environment.push_back("QEN_COMMAND_LINE=" + *commandLine);
  // Filled only once environment is complete, because a later push_back could move the strings and
  // leave these pointers dangling.
  std::vector<char*> envp;
  for (auto& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Changes the folder in the child only; this program's current folder stays as it is.
  if (hostFolder) posix_spawn_file_actions_addchdir_np(&actions, hostFolder);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The child starts with default signal handling whatever this program changed.
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigdefault(&attributes, &all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (newProcessGroup) {
    // Group 0 makes the child the leader of a new group named by its own pid, so a Ctrl+C in the
    // terminal sent to this program's group does not reach it.
    posix_spawnattr_setpgroup(&attributes, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  // The signal and group settings above take effect only through these flags.
  posix_spawnattr_setflags(&attributes, flags);
  pid_t pid = 0;
  // posix_spawn returns the error number itself and does not report it through errno, so result is
  // what gets translated.
  const int result = posix_spawn(&pid, executable.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0) return {nullptr, LastErrorFromErrno(result)};
  auto process = std::make_shared<ProcessObject>(pid);
  process->WatchForEnd(process);
  return {process, ERROR_SUCCESS};
}

// Starts the program a Windows command line names, with that exact line for its GetCommandLine.
Started StartProgram(const std::string& programName, const std::string& commandLine, const char* hostFolder,
                     bool newProcessGroup) {
  const auto executable = ResolveProgram(programName);
  if (!executable) return {nullptr, ERROR_FILE_NOT_FOUND};
  std::vector<std::string> arguments = SplitCommandLine(commandLine);
  // A child expects at least argv[0], so an empty command line falls back to the program's name.
  if (arguments.empty()) arguments.push_back(programName);
  return SpawnExecutable(*executable, std::move(arguments), &commandLine, hostFolder, newProcessGroup);
}

Started StartCommandLine(const std::string& commandLine) {
  const auto words = SplitCommandLine(commandLine);
  if (words.empty()) return {nullptr, ERROR_FILE_NOT_FOUND};
  return StartProgram(words[0], commandLine, nullptr, false);
}

// With _P_WAIT it blocks and returns the exit code; any other mode returns at once with a handle
// that the caller has to close. A failure sets errno to ENOENT whatever the cause, and the last
// error holds the detail.
std::intptr_t SpawnStarted(int mode, Started started) {
  if (!started.process) {
    errno = ENOENT;
    SetLastError(started.error);
    return -1;
  }
  if (mode == _P_WAIT) {
    WaitHub& hub = TheWaitHub();
    {
      std::unique_lock lock(hub.mutex);
      // The wait gives up the mutex while it sleeps, which lets the watcher thread record the end.
      // The block closes before ExitCode is called, because that takes the same mutex.
      hub.changed.wait(lock, [&] { return started.process->IsSignalled(); });
    }
    return static_cast<std::intptr_t>(started.process->ExitCode());
  }
  return reinterpret_cast<std::intptr_t>(NewHandle(std::move(started.process)));
}

}  // namespace

// Drops the folder and a final .exe, then looks for the name in the installation folder whatever
// its case. "C:\Tools\Setup.EXE" becomes "setup" and matches a file called "Setup", but not one
// called "setup.exe".
std::optional<std::string> ResolveProgram(const std::string& programName) {
  std::string name = programName;
  const std::size_t separator = name.find_last_of("\\/:");
  if (separator != std::string::npos) name.erase(0, separator + 1);
  // Needs more than four characters, so a name that is just ".exe" is not cut down to nothing.
  if (name.size() > 4 && Lower(name.substr(name.size() - 4)) == ".exe") name.resize(name.size() - 4);
  if (name.empty()) return std::nullopt;
  const std::string folder = InstallationFolder();
  std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(folder.c_str()), closedir);
  if (!directory) return std::nullopt;
  const std::string wanted = Lower(name);
  while (const dirent* entry = readdir(directory.get())) {
    if (Lower(entry->d_name) != wanted) continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat info {};
    // A match that is a folder or cannot be executed is passed over, as another entry may differ
    // only in case.
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0) return path;
  }
  return std::nullopt;
}

BOOL CreateProcess(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                   DWORD creationFlags, LPVOID, LPCSTR currentDirectory, LPSTARTUPINFO,
                   LPPROCESS_INFORMATION processInformation) {
  // The line the child sees is the command line if there is one, otherwise the application name.
  // The program comes from the application name first and only then from the line's first word.
  const std::string line = commandLine ? commandLine : (applicationName ? applicationName : "");
  std::string program;
  if (applicationName) {
    program = applicationName;
  } else if (const auto words = SplitCommandLine(line); !words.empty()) {
    program = words[0];
  }
  const std::string folder = currentDirectory ? TranslatePath(currentDirectory) : "";
  const Started started = StartProgram(program, line, currentDirectory ? folder.c_str() : nullptr,
                                       creationFlags & CREATE_NEW_PROCESS_GROUP);
  if (!started.process) {
    SetLastError(started.error);
    return FALSE;
  }
  if (processInformation) {
    // Both handles refer to the same object, so waiting on either one waits for the program's end,
    // and the caller closes each of them.
    processInformation->hProcess = NewHandle(started.process);
    processInformation->hThread = NewHandle(started.process);
    processInformation->dwProcessId = static_cast<DWORD>(started.process->Pid());
    processInformation->dwThreadId = static_cast<DWORD>(started.process->Pid());
  }
  return TRUE;
}

UINT WinExec(LPCSTR commandLine, UINT) {
  const Started started = StartCommandLine(commandLine ? commandLine : "");
  if (!started.process) return started.error;
  // As on Windows, the call returns once the program is ready for messages, so that a broadcast made
  // right after reaches it: here, once it has a top-level window. A program that ends, or makes no
  // window within the time-out, is not waited for any longer; a caller without a display does not wait.
  if (qen::x11::LayerIfOpen()) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWinExecReadyTimeoutSeconds);
    const DWORD processId = static_cast<DWORD>(started.process->Pid());
    // Takes the mutex afresh for each check, so the watcher thread can record the end between two
    // polls.
    const auto ended = [&] {
      std::lock_guard lock(TheWaitHub().mutex);
      return started.process->IsSignalled();
    };
    while (!ended() && !qen::x11::HasTopLevelWindowOf(processId) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // WinExec reports success by any value above 31.
  return 33;
}

// Joins the arguments with single spaces and adds no quotes, so an argument such as "a b" reaches
// the program as two words unless the caller has quoted it.
std::intptr_t _spawnv(int mode, const char* program, const char* const* arguments) {
  std::string line;
  for (std::size_t i = 0; arguments && arguments[i]; ++i) {
    if (i > 0) line += ' ';
    line += arguments[i];
  }
  return SpawnStarted(mode, StartProgram(program ? program : "", line, nullptr, false));
}

// The list must end with a null pointer. Reading stops there, or after 1024 further arguments, in
// which case a terminator is added for _spawnv.
std::intptr_t _spawnl(int mode, const char* program, const char* argument0, ...) {
  std::vector<const char*> arguments{argument0};
  va_list list;
  va_start(list, argument0);
  // Bounded as the C runtime's argument table is.
  for (int i = 0; arguments.back() && i < 1024; ++i) arguments.push_back(va_arg(list, const char*));
  va_end(list);
  if (arguments.back()) arguments.push_back(nullptr);
  return _spawnv(mode, program, arguments.data());
}

HINSTANCE ShellExecute(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT) {
  if ((operation && Lower(operation) != "open") || !file) return reinterpret_cast<HINSTANCE>(ERROR_FILE_NOT_FOUND);
  std::string line = file;
  if (line.find_first_of(" \t") != std::string::npos) line = '"' + line + '"';
  if (parameters && *parameters) line += std::string(" ") + parameters;
  const std::string folder = directory ? TranslatePath(directory) : "";
  const Started started = StartProgram(file, line, directory ? folder.c_str() : nullptr, false);
  if (!started.process) return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(started.error));
  // ShellExecute reports success by any value above 32.
  return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(42));
}

// The path is used as given, without a search of the installation folder, and arguments must begin
// with the program's own argv[0]. The caller closes the returned handle.
HANDLE StartHostProgram(const std::string& executable, const std::vector<std::string>& arguments,
                        const char* hostFolder) {
  Started started = SpawnExecutable(executable, arguments, nullptr, hostFolder, false);
  if (!started.process) {
    SetLastError(started.error);
    return nullptr;
  }
  return NewHandle(std::move(started.process));
}

// Succeeds for a running program too, with STILL_ACTIVE (259) as the code. A normal exit gives at
// most 255, so an ended program shows 259 only if it was terminated with that code.
BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode) {
  const auto process = LookUpHandleAs<ProcessObject>(handle);
  if (!process || !exitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exitCode = process->ExitCode();
  return TRUE;
}

BOOL TerminateProcess(HANDLE handle, UINT exitCode) {
  const auto process = LookUpHandleAs<ProcessObject>(handle);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Also fails when the program has already ended, which leaves its recorded exit code untouched.
  if (!process->Terminate(exitCode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}
