// Loaded into the reference interpreter (LD_PRELOAD) by the oracle test. The interpreter starts once;
// where it opens its placeholder program it becomes a server that forks a copy of itself for each
// program the test names, so every program runs in an interpreter fresh from its start-up while the
// start-up (loading its libraries and its Python) is paid once. Built without sanitizers: it lives in a
// program that has none.
//
// On descriptor 3 (a socket) the test sends a program's path without ".ngc", a line each; the copy
// writes its output to that path's ".out" and ".err" and runs the program, and the server answers
// "exit N" or "signal N" when the copy has ended.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kSocket = 3;
using OpenFile = FILE* (*)(const char*, const char*);

// In a copy: the program it runs in place of the placeholder, whenever the placeholder is opened.
std::string copyProgram;

bool ReadRequest(std::string& line) {
  line.clear();
  for (char c = 0;;) {
    const ssize_t got = read(kSocket, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    if (c == '\n') return true;
    line += c;
  }
}

std::string FileBytes(const std::string& path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char block[4096];
  for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;) bytes.append(block, static_cast<size_t>(got));
  close(fd);
  return bytes;
}

void WriteAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    done += static_cast<size_t>(wrote);
  }
}

// The copy's output begins with what the interpreter wrote while it started, as a lone run's does.
void RedirectOutput(int stream, const std::string& startupOutput, const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) _exit(126);
  WriteAll(fd, startupOutput);
  dup2(fd, stream);
  close(fd);
}

// The tool table is a shared file mapping: what a copy changes in it is put back before the next copy.
void WriteBack(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  WriteAll(fd, bytes);
  close(fd);
}

// A copy ends without the clean-up of its libraries (its Python's would touch, and so copy, every page it
// shares with the server): its output written, its status kept.
void EndAtOnce(int status, void*) {
  std::fflush(nullptr);
  _exit(status);
}

FILE* Serve(OpenFile openFile, const char* mode) {
  std::fflush(stdout);
  std::fflush(stderr);
  const std::string startupOut = FileBytes("startup.out");
  const std::string startupErr = FileBytes("startup.err");
  const char* home = std::getenv("HOME");
  const std::string toolMap = std::string(home != nullptr ? home : ".") + "/.tool.mmap";
  const std::string tools = FileBytes(toolMap);
  for (std::string stem; ReadRequest(stem);) {
    const pid_t copy = fork();
    if (copy == 0) {
      close(kSocket);
      RedirectOutput(1, startupOut, stem + ".out");
      RedirectOutput(2, startupErr, stem + ".err");
      copyProgram = stem + ".ngc";
      on_exit(EndAtOnce, nullptr);
      return openFile(copyProgram.c_str(), mode);
    }
    int status = 0;
    pid_t waited = copy;
    while (copy > 0 && (waited = waitpid(copy, &status, 0)) == -1 && errno == EINTR) {
    }
    WriteBack(toolMap, tools);
    char answer[64];
    if (copy < 0 || waited != copy)
      std::snprintf(answer, sizeof answer, "signal -1\n");
    else if (WIFEXITED(status))
      std::snprintf(answer, sizeof answer, "exit %d\n", WEXITSTATUS(status));
    else
      std::snprintf(answer, sizeof answer, "signal %d\n", WIFSIGNALED(status) ? WTERMSIG(status) : -1);
    WriteAll(kSocket, answer);
  }
  _exit(0);
}

FILE* OpenProgram(const char* name, const char* path, const char* mode) {
  const auto openFile = reinterpret_cast<OpenFile>(dlsym(RTLD_NEXT, name));
  const char* placeholder = std::getenv("QEN_REFERENCE_PLACEHOLDER");
  if (placeholder == nullptr || path == nullptr || std::strcmp(path, placeholder) != 0) return openFile(path, mode);
  if (!copyProgram.empty()) return openFile(copyProgram.c_str(), mode);
  return Serve(openFile, mode);
}

}  // namespace

extern "C" FILE* fopen(const char* path, const char* mode) { return OpenProgram("fopen", path, mode); }
extern "C" FILE* fopen64(const char* path, const char* mode) { return OpenProgram("fopen64", path, mode); }
