#include "shell/testmenu/HostPrograms.h"

#include "platform/DrivePaths.h"
#include "platform/Handles.h"
#include "platform/Processes.h"
#include "platform/Sync.h"

#include <filesystem>

bool StartBatchFileWithShell(const std::string& batchFile) {
  const std::string path = TranslatePath(batchFile);
  if (!std::filesystem::is_regular_file(path)) return false;
  // The batch file runs on beside the control; the platform layer collects its end.
  UniqueHandle started(StartHostProgram("/bin/sh", {"/bin/sh", path}, nullptr));
  return static_cast<bool>(started);
}

bool RunHostProgramAndWait(const std::string& program) {
  const std::filesystem::path path = TranslatePath(program);
  const std::string folder = path.parent_path().string();
  UniqueHandle started(StartHostProgram(path.string(), {path.string()}, folder.c_str()));
  if (!started) return false;
  WaitForSingleObject(started.get(), INFINITE);
  return true;
}
