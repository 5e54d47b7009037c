#pragma once
// The computer the control runs on.

#include "platform/WinTypes.h"

#include <cstddef>
#include <string>

constexpr UINT EWX_LOGOFF = 0x0;
constexpr UINT EWX_SHUTDOWN = 0x1;
constexpr UINT EWX_REBOOT = 0x2;
constexpr UINT EWX_FORCE = 0x4;
constexpr UINT EWX_POWEROFF = 0x8;

constexpr DWORD ERROR_PRIVILEGE_NOT_HELD = 1314;

// Never powers this computer off by itself: the request is logged to stderr and refused
// (ERROR_PRIVILEGE_NOT_HELD) unless QEN_ALLOW_POWEROFF=1, which starts the system's own shutdown
// program (no shell).
BOOL ExitWindowsEx(UINT flags, DWORD reason);

struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  std::size_t dwTotalPhys;
  std::size_t dwAvailPhys;
  std::size_t dwTotalPageFile;
  std::size_t dwAvailPageFile;
  std::size_t dwTotalVirtual;
  std::size_t dwAvailVirtual;
};
using LPMEMORYSTATUS = MEMORYSTATUS*;

// From /proc/meminfo; the page file is memory and swap together, as Windows counts its commit limit.
void GlobalMemoryStatus(LPMEMORYSTATUS status);
// The same from the text of a meminfo file.
MEMORYSTATUS MemoryStatusFromMeminfo(const std::string& meminfo);
