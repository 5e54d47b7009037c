#pragma once
// A private Xvfb on a free display number. It ends with this object, and with the test process
// even when that dies without cleaning up.

#include <chrono>
#include <string>
#include <sys/types.h>

namespace qen::test {

struct XvfbStart {
  // The server program, looked up in PATH when it has no folder.
  std::string program = "Xvfb";
  // A loaded machine (every core compiling, dozens of tests starting servers) can take long to bring
  // a server up; each attempt waits this long for its display number.
  std::chrono::milliseconds deadline = std::chrono::seconds(60);
  // The first attempt lets the server pick a free display; the others name one far from the busy low
  // numbers.
  int attempts = 3;
};

class XvfbServer {
 public:
  // Starts Xvfb with one screen of width x height x 24. Throws std::runtime_error when no attempt
  // came up, naming for each how it ended (exit status, the server's own last words).
  XvfbServer(int width, int height, const XvfbStart& start = {});
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // ":<number>", the value for DISPLAY.
  const std::string& DisplayName() const { return displayName_; }
  void Stop();

 private:
  pid_t pid_ = -1;
  std::string displayName_;
};

}  // namespace qen::test
