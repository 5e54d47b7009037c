#pragma once
// For a benchmark that starts QEN as a child program: a machine root of its own and a private X server,
// both named in the environment the child inherits, and the root removed at the end.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "tests/support/XvfbServer.h"

namespace qenbench {

class QenDisplay {
 public:
  explicit QenDisplay(const std::string& name)
      : root_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(root_);
    setenv("DISPLAY", server_.DisplayName().c_str(), 1);
    setenv("QEN_ROOT", root_.c_str(), 1);
  }
  ~QenDisplay() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  QenDisplay(const QenDisplay&) = delete;
  QenDisplay& operator=(const QenDisplay&) = delete;

 private:
  std::filesystem::path root_;
  qen::test::XvfbServer server_{640, 480};
};

}  // namespace qenbench
