#pragma once
// The machine root every test process gets before its first test (tests/support/OwnMachine.cpp), and
// the folder a GUI test's pictures go to.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qen::test {

// The folder the program started in, where pictures for a person to look at go.
inline const std::filesystem::path& StartFolder() {
  static const std::filesystem::path folder = std::filesystem::current_path();
  return folder;
}

inline std::string PicturePath(const std::string& fileName) { return (StartFolder() / fileName).string(); }

// The process works in its machine's C:\QEN from now on, as the control does; idempotent. Call it before
// the configuration or any window is made.
inline void UsePrivateMachineFolder() {
  static const bool working = [] {
    StartFolder();
    const char* root = std::getenv("QEN_ROOT");
    if (root == nullptr || *root == 0) return false;
    std::filesystem::current_path(std::filesystem::path(root) / "C" / "QEN");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::current_path(StartFolder(), ignored);
    });
    return true;
  }();
  (void)working;
}

}  // namespace qen::test
