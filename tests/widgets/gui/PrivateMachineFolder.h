#pragma once
// A machine root of the test program's own, with the program working in its C:\QEN. CTest runs many
// test programs at once in one build folder: the settings file, the error log and the programs one of
// them reads or writes must never be another's half-written file.

#include <unistd.h>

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

// Idempotent; call it before the configuration or any window is made.
inline void UsePrivateMachineFolder() {
  static const std::filesystem::path root = [] {
    StartFolder();
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("qen-gui-machine-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path / "A");
    std::filesystem::create_directories(path / "C" / "QEN");
    setenv("QEN_ROOT", path.c_str(), 1);
    std::filesystem::current_path(path / "C" / "QEN");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::current_path(StartFolder(), ignored);
      std::filesystem::remove_all(root, ignored);
    });
    return path;
  }();
}

}  // namespace qen::test
