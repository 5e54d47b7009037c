#pragma once
// A private Xvfb on a free display number. It ends with this object, and with the test process
// even when that dies without cleaning up.

#include <string>
#include <sys/types.h>

namespace qen::test {

class XvfbServer {
 public:
  // Starts Xvfb with one screen of width x height x 24; throws std::runtime_error when it does not come up.
  XvfbServer(int width, int height);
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
