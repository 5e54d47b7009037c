#include "framework/ProgramEntry.h"
#include "platform/DrivePaths.h"
#include "platform/Files.h"
#include "tools/checkio/CheckIOProgram.h"

#include <filesystem>
#include <system_error>

int ProgramMain() { return RunCheckIO(); }

// The I/O check program works in C:\QEN beside the control, whose settings it reads.
int main() {
  std::error_code ignored;
  std::filesystem::create_directories(TranslatePath("C:\\QEN"), ignored);
  SetCurrentDirectory("C:\\QEN");
  return WinMain(nullptr, nullptr, nullptr, 1);
}
