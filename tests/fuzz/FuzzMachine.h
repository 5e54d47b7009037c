#pragma once
// The machine a fuzz target runs on: a fresh root with drives A: and C:, the installation folder and
// the working folder C:\QEN, all under the system's temporary folder, for the life of the process.
// Each input becomes a file there before the code under test reads it.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace qen::fuzz {

class FuzzMachine {
 public:
  FuzzMachine() : root_(std::filesystem::temp_directory_path() / ("qen-fuzz-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "A");
    std::filesystem::create_directories(Qen());
    std::filesystem::create_directories(Install());
    setenv("QEN_ROOT", root_.c_str(), 1);
    setenv("QEN_INSTALL_DIR", Install().c_str(), 1);
    std::filesystem::current_path(Qen());
  }
  ~FuzzMachine() {
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    std::filesystem::remove_all(root_, ignored);
  }

  // C:\QEN on the host, where the control keeps its settings and programs.
  std::filesystem::path Qen() const { return root_ / "C" / "QEN"; }
  std::filesystem::path Install() const { return root_ / "install"; }

  static void Put(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
  }

 private:
  std::filesystem::path root_;
};

}  // namespace qen::fuzz
