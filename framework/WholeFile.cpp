#include "framework/WholeFile.h"

#include "platform/Files.h"
#include "platform/Handles.h"
#include "platform/LastError.h"

bool ReplaceWholeFile(const std::string& windowsPath, const char* bytes, std::size_t length) {
  DeleteFile(windowsPath.c_str());
  bool written = false;
  {
    UniqueHandle file(
        CreateFileA(windowsPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD done = 0;
    written = WriteFile(file.get(), bytes, static_cast<DWORD>(length), &done, nullptr) && done == length &&
              FlushFileBuffers(file.get());
  }
  if (written) return true;
  const DWORD error = GetLastError();
  DeleteFile(windowsPath.c_str());
  SetLastError(error);
  return false;
}
