/*
 * Gives a test its own directory tree for the emulated drives, with helpers that write and read
 * files by their path below the root.
 */
#pragma once
// A temporary machine root with drives A: and C:, the process working in C:\QEN, for one test.

#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class MachineFolders : public ::testing::Test {
 protected:
  std::string Host(const std::string& relative) const { return (root_ / relative).string(); }
  void Write(const std::string& relative, const std::string& content) const {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << content;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Members are built in this order: the root must exist before its path is taken and before the
  // working folder enters it.
  qen::test::MachineRoot machine_;
  std::filesystem::path root_ = machine_.Path();
  qen::test::WorkingFolder working_{machine_.QenFolder()};
};
