#include "tests/support/XvfbServer.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qen::test {
namespace {

// How one start of the server came out: its display number, or why there is none.
struct Outcome {
  pid_t pid = -1;
  std::string number;
  std::string failure;
};

// A file without a name for the server's messages: a pipe nobody reads after the start would stop a
// talkative server, and nothing is left behind.
int AnonymousFile() {
  std::string path = (std::filesystem::temp_directory_path() / "qen-xvfb-XXXXXX").string();
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd >= 0) unlink(path.c_str());
  return fd;
}

// The server's last words, where its fatal error stands, on one line.
std::string LastWords(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t got;
  lseek(fd, 0, SEEK_SET);
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  constexpr std::size_t kKept = 400;
  if (text.size() > kKept) text = "..." + text.substr(text.size() - kKept);
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text.empty() ? "no message" : "\"" + text + "\"";
}

std::string HowItEnded(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  return "ended";
}

void StopServer(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int tries = 0; tries < 100; ++tries) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Starts the server on the given display (":<n>", or empty for any free one) and waits for the number
// it reports on descriptor 3.
Outcome StartOnce(const XvfbStart& start, const std::string& screen, const std::string& display) {
  Outcome outcome;
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    outcome.failure = std::string("cannot make a pipe: ") + std::strerror(errno);
    return outcome;
  }
  const int messages = AnonymousFile();
  // Keys repeat after 250 ms so that tests of held keys finish quickly.
  std::vector<std::string> arguments = {start.program};
  if (!display.empty()) arguments.push_back(display);
  for (const char* argument : {"-displayfd", "3", "-screen", "0"}) arguments.emplace_back(argument);
  arguments.push_back(screen);
  for (const char* argument : {"-nolisten", "tcp", "-noreset", "-ardelay", "250", "-arinterval", "30"}) {
    arguments.emplace_back(argument);
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  outcome.pid = fork();
  if (outcome.pid < 0) {
    outcome.failure = std::string("cannot fork: ") + std::strerror(errno);
  } else if (outcome.pid == 0) {
    // The server goes when the test process goes, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    dup2(pipeFds[1], 3);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, 1);
    if (messages >= 0) dup2(messages, 2);
    execvp(argv[0], argv.data());
    const std::string why = "cannot run " + start.program + ": " + std::strerror(errno) + "\n";
    [[maybe_unused]] const ssize_t written = write(2, why.data(), why.size());
    _exit(127);
  }
  close(pipeFds[1]);
  std::string number;
  int status = 0;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + start.deadline;
  while (outcome.pid > 0 && number.find('\n') == std::string::npos && !ended) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd wait{pipeFds[0], POLLIN, 0};
    if (poll(&wait, 1, static_cast<int>(std::min<long long>(left.count(), 200))) > 0) {
      char buffer[32];
      const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
      if (got > 0) number.append(buffer, static_cast<std::size_t>(got));
    }
    ended = waitpid(outcome.pid, &status, WNOHANG) == outcome.pid;
  }
  close(pipeFds[0]);
  const std::size_t end = number.find('\n');
  if (outcome.failure.empty() && !ended && end != std::string::npos && end > 0) {
    outcome.number = number.substr(0, end);
  } else if (outcome.failure.empty()) {
    if (ended) {
      outcome.failure = HowItEnded(status);
    } else {
      outcome.failure = "gave no display within " + std::to_string(start.deadline.count()) + " ms";
      StopServer(outcome.pid);
    }
    outcome.pid = -1;
    if (messages >= 0) outcome.failure += ": " + LastWords(messages);
  }
  if (messages >= 0) close(messages);
  return outcome;
}

// A display number for a retry: far from the low numbers every -displayfd server tries first, and
// apart for each process and attempt.
std::string RetryDisplay(int attempt) {
  return ":" + std::to_string(1000 + (static_cast<long>(getpid()) * 37 + attempt * 7919) % 30000);
}

}  // namespace

XvfbServer::XvfbServer(int width, int height, const XvfbStart& start) {
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::string failures;
  for (int attempt = 0; attempt < start.attempts; ++attempt) {
    const std::string display = attempt == 0 ? std::string() : RetryDisplay(attempt);
    const Outcome outcome = StartOnce(start, screen, display);
    if (outcome.failure.empty()) {
      pid_ = outcome.pid;
      displayName_ = ":" + outcome.number;
      return;
    }
    failures += "; attempt " + std::to_string(attempt + 1) + " on " + (display.empty() ? "any display" : display) +
                ": " + outcome.failure;
  }
  throw std::runtime_error("Xvfb did not report its display" + failures);
}

XvfbServer::~XvfbServer() { Stop(); }

void XvfbServer::Stop() {
  StopServer(pid_);
  pid_ = -1;
}

}  // namespace qen::test
