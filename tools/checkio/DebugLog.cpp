#include "tools/checkio/DebugLog.h"

#include "platform/DrivePaths.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

void DebugLog(const char* format, ...) {
  // The GUI thread and the poll threads write it; one line at a time.
  static std::mutex writing;
  const std::lock_guard hold(writing);
  std::FILE* file = std::fopen(TranslatePath("c:\\debug.txt").c_str(), "a+");
  if (!file) return;
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(file, format, arguments);
  va_end(arguments);
  std::fclose(file);
}
