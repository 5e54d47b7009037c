#pragma once
// Folders of a test's own. CTest runs every test case as a process of its own, many at once, and
// several build trees may be tested on one machine at the same time: a folder named after the process
// and the running test is never shared, and nothing lands in the default machine folder beside the
// installation, which every test program of a build tree would share.

#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace qen::test {

// A fresh, empty folder under the system's temporary folder, removed with the object.
class TestFolder {
 public:
  explicit TestFolder(const std::string& purpose)
      : path_(std::filesystem::temp_directory_path() / UniqueName(purpose)) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  static std::string UniqueName(const std::string& purpose) {
    static int serial = 0;
    std::string name = "qen-" + purpose + "-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
      name += std::string("-") + test->name();
    }
    return name;
  }

  std::filesystem::path path_;
};

// The process works in the given folder while the object lives.
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~WorkingFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

  // Where the process worked before, the build tree's test folder for files a person may look at.
  const std::filesystem::path& Previous() const { return previous_; }

 private:
  std::filesystem::path previous_;
};

// A machine of the test's own: QEN_ROOT names a fresh root with the drives A: and C: and the folder
// C:\QEN, so settings, logs and board files written through drive paths stay with the test.
class MachineRoot {
 public:
  explicit MachineRoot(const std::string& purpose = "machine")
      : folder_(purpose), root_("QEN_ROOT", folder_.Path().string()) {
    std::filesystem::create_directories(folder_ / "A");
    std::filesystem::create_directories(folder_.Path() / "C" / "QEN");
  }

  const std::filesystem::path& Path() const { return folder_.Path(); }
  // C:\QEN on the host.
  std::filesystem::path QenFolder() const { return folder_.Path() / "C" / "QEN"; }

 private:
  TestFolder folder_;
  ScopedEnvironment root_;
};

}  // namespace qen::test
