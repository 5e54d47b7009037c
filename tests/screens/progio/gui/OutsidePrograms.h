#pragma once
// The outside programs of the program I/O screens, stood in for by small scripts in an installation
// folder of the test's own, and a recorder of what the screens told and asked the operator.

#include "platform/WinTypes.h"
#include "screens/progio/FileManagement.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace qen::test {

// What an action told, showed, asked and waited, in order; prompts get the answers in turn (no
// when they run out).
struct DialogueRecorder {
  std::vector<std::string> said;
  std::vector<bool> answers;
  FileDialogue Dialogue() {
    return FileDialogue{
        [this](int id) { said.push_back("tell " + std::to_string(id)); },
        [this](int id) {
          said.push_back("ask " + std::to_string(id));
          const bool yes = !answers.empty() && answers.front();
          if (!answers.empty()) answers.erase(answers.begin());
          return yes;
        },
        [this](int id) { said.push_back("show " + std::to_string(id)); },
        [this](int kind, int id) { said.push_back("error " + std::to_string(kind) + " " + std::to_string(id)); },
        [this](DWORD milliseconds) { said.push_back("pause " + std::to_string(milliseconds)); },
    };
  }
};

// The build's installation folder seen through links, where a test adds the outside programs.
class OwnInstallation {
 public:
  OwnInstallation() {
    if (const char* real = std::getenv("QEN_INSTALL_DIR"); real && *real) {
      for (const auto& entry : std::filesystem::directory_iterator(real))
        std::filesystem::create_symlink(entry.path(), folder.Path() / entry.path().filename());
    }
    environment = std::make_unique<ScopedEnvironment>("QEN_INSTALL_DIR", folder.Path().string());
  }
  // A program that writes its command line into "command.txt" of its working folder, runs the given
  // shell lines and ends with the code.
  void AddProgram(const std::string& name, int exitCode, const std::string& lines = "") const {
    const std::filesystem::path program = folder / name;
    // The link to a built program goes, never the program behind it.
    std::filesystem::remove(program);
    std::ofstream(program) << "#!/bin/sh\nprintf '%s' \"$QEN_COMMAND_LINE\" > command.txt\n"
                           << lines << "exit " << exitCode << "\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  }
  void RemoveProgram(const std::string& name) const { std::filesystem::remove(folder / name); }

 private:
  TestFolder folder{"install"};
  std::unique_ptr<ScopedEnvironment> environment;
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace qen::test
