/*
 * Runs a host program from its own folder and blocks without a time limit until it ends, dropping
 * its exit status; false means it never started.
 */
#include "shell/testmenu/HostPrograms.h"

#include "platform/DrivePaths.h"
#include "platform/Handles.h"
#include "platform/Processes.h"
#include "platform/Sync.h"

#include <filesystem>

bool RunHostProgramAndWait(const std::string& program) {
  const std::filesystem::path path = TranslatePath(program);
  const std::string folder = path.parent_path().string();
  UniqueHandle started(StartHostProgram(path.string(), {path.string()}, folder.c_str()));
  if (!started) return false;
  WaitForSingleObject(started.get(), INFINITE);
  return true;
}
