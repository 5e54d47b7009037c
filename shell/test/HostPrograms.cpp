/*
 * Starts host programs with posix_spawn on translated drive paths. A batch file goes to /bin/sh
 * and is reaped by a detached thread, while a plain program runs in its own folder and holds the
 * caller until it ends.
 */
#include "shell/test/HostPrograms.h"

#include "platform/DrivePaths.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <thread>

extern char** environ;

namespace {

bool Spawn(const std::string& program, char* const* argv, const std::string& folder, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // posix_spawn returns its error number instead of setting errno, so 0 is the success case.
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0;
}

}  // namespace

bool StartBatchFileWithShell(const std::string& batchFile) {
  const std::string path = TranslatePath(batchFile);
  if (!std::filesystem::is_regular_file(path)) return false;
  std::string shell = "/bin/sh";
  char* argv[] = {shell.data(), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  if (!Spawn(shell, argv, "", pid)) return false;
  // The batch file runs on beside the control; its end is collected so it leaves no zombie.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

bool RunHostProgramAndWait(const std::string& program) {
  const std::filesystem::path path = TranslatePath(program);
  std::string name = path.string();
  char* argv[] = {name.data(), nullptr};
  pid_t pid = 0;
  if (!Spawn(name, argv, path.parent_path().string(), pid)) return false;
  int status = 0;
  // A signal can interrupt the wait before the program has ended, so EINTR alone leads to another
  // try.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}
