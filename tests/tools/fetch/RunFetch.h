#pragma once
// NclFetch run as its own program, as the operator runs it, with its exit code and standard error.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qen::test {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Finished {
  int exitCode = -1;
  std::string error;
};

// Runs NclFetch with the request line's fields as its arguments; its standard error is kept.
inline Finished RunFetch(const std::vector<std::string>& fields, const fs::path& errorFile) {
  const std::string program = (fs::path(QEN_INSTALL_DIR) / "NclFetch").string();
  std::vector<std::string> arguments = {program};
  arguments.insert(arguments.end(), fields.begin(), fields.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  Finished finished;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return finished;
  int status = 0;
  // The fetch has its own time limits; this bound only keeps a broken build from hanging the test.
  for (int i = 0; i < 6000; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      finished.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      finished.error = ReadAll(errorFile);
      return finished;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return finished;
}

}  // namespace qen::test
