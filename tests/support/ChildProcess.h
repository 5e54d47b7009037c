#pragma once
// A program started for a test, without a shell; killed if the test leaves it running.

#include <string>
#include <sys/types.h>
#include <vector>

namespace qen::test {

class ChildProcess {
 public:
  // Starts the program with the given arguments, which follow argv[0] (the path, added here); the
  // environment is inherited.
  ChildProcess(const std::string& path, const std::vector<std::string>& arguments);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  bool Started() const { return pid_ > 0; }
  // The exit code, or -1 when the program was killed or did not end in time (it is then killed). The
  // default time is only there to end a hung program: a loaded machine may take long to run one.
  int Wait(int milliseconds = 120000);

 private:
  pid_t pid_ = -1;
};

}  // namespace qen::test
