/*
 * Passes the write on to ReplaceFileContents, after refusing a length its DWORD cannot hold, which
 * the cast would cut short.
 */
#include "framework/WholeFile.h"

#include "platform/Files.h"
#include "platform/LastError.h"

#include <limits>

bool ReplaceWholeFile(const std::string& windowsPath, const char* bytes, std::size_t length) {
  if (length > std::numeric_limits<DWORD>::max()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return ReplaceFileContents(windowsPath.c_str(), bytes, static_cast<DWORD>(length)) != FALSE;
}
