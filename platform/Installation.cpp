/*
 * Takes a non-empty QEN_INSTALL_DIR unchanged, else the executable's folder, or "." when the /proc
 * link cannot be read.
 */
#include "platform/Installation.h"

#include <cstdlib>
#include <filesystem>

std::string InstallationFolder() {
  if (const char* folder = std::getenv("QEN_INSTALL_DIR"); folder && *folder) return folder;
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : executable.parent_path().string();
}
