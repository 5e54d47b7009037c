#include "board/WorkerThreads.h"
#include "framework/ProgramEntry.h"
#include "platform/DrivePaths.h"
#include "platform/FileReplace.h"
#include "platform/Files.h"
#include "platform/Installation.h"
#include "service/codes/ServiceScreens.h"
#include "service/dserver/ConverterApi.h"
#include "shell/RunControl.h"

#include <filesystem>
#include <system_error>

int ProgramMain() { return RunControl(); }

// The control works in C:\QEN, as on its own machine: settings, logs and programs land there. A new
// machine folder gets the shipped file-type table once; an existing one is the machine's own.
int main() {
  std::error_code ignored;
  const std::filesystem::path machine = TranslatePath("C:\\QEN");
  std::filesystem::create_directories(machine, ignored);
  // Copies that a save cut short by a kill or a power cut left beside settings and programs.
  RemoveStaleCopies(machine.string());
  const std::filesystem::path types = std::filesystem::path(InstallationFolder()) / "QENCONVERTER.INI";
  std::filesystem::copy_file(types, machine / "QENCONVERTER.INI", std::filesystem::copy_options::skip_existing,
                             ignored);
  SetCurrentDirectory("C:\\QEN");
  // The worker threads bring the diagnostic server up and down with them.
  static ControlThreadHost threadHost;
  GetWorkerThreads().SetHost(threadHost);
  InstallServiceCodeScreens();
  return WinMain(nullptr, nullptr, nullptr, 1);
}
