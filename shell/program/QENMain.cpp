#include "framework/ProgramEntry.h"
#include "platform/DrivePaths.h"
#include "platform/Files.h"
#include "shell/RunControl.h"

#include <filesystem>
#include <system_error>

int ProgramMain() { return RunControl(); }

// The control works in C:\QEN, as on its own machine: settings, logs and programs land there.
int main() {
  std::error_code ignored;
  std::filesystem::create_directories(TranslatePath("C:\\QEN"), ignored);
  SetCurrentDirectory("C:\\QEN");
  return WinMain(nullptr, nullptr, nullptr, 1);
}
