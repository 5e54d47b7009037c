#pragma once
// A temporary machine root with drives A: and C:, the process working in C:\QEN, for one test.

#include "tests/platform/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

class MachineFolders : public ::testing::Test {
 protected:
  MachineFolders()
      : root_(std::filesystem::temp_directory_path() /
              ("qen-machine-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        environment_("QEN_ROOT", root_.string()),
        oldFolder_(std::filesystem::current_path()) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "A");
    std::filesystem::create_directories(root_ / "C" / "QEN");
    std::filesystem::current_path(root_ / "C" / "QEN");
  }
  ~MachineFolders() override {
    std::filesystem::current_path(oldFolder_);
    std::filesystem::remove_all(root_);
  }

  std::string Host(const std::string& relative) const { return (root_ / relative).string(); }
  void Write(const std::string& relative, const std::string& content) const {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << content;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path root_;
  ScopedEnvironment environment_;
  std::filesystem::path oldFolder_;
};
