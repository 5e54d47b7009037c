/*
 * Answers two questions about the computer itself: whether it may be shut down, and how much
 * memory it has. A shutdown request is logged first, then checked against the environment and the
 * flags, and only then handed to the system's program. Memory figures come from parsing the text
 * of /proc/meminfo, kept apart from reading the file so that any text can be parsed.
 */
#include "platform/Host.h"

#include "platform/LastError.h"

#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

extern char** environ;

namespace {

// Virtual address space of a 64-bit process, as Windows reports its user part.
constexpr std::size_t kVirtualSpace = std::size_t{1} << 47;

bool StartShutdownProgram(bool reboot) {
  for (const char* program : {"/usr/sbin/shutdown", "/sbin/shutdown"}) {
    // Only the first executable path is tried; if starting it fails, the second is not attempted.
    if (access(program, X_OK) != 0) continue;
    std::vector<char*> argv = {const_cast<char*>(program), const_cast<char*>(reboot ? "-r" : "-h"),
                               const_cast<char*>("now"), nullptr};
    pid_t pid = 0;
    // True means that the program was started, not that the shutdown has succeeded.
    return posix_spawn(&pid, program, nullptr, nullptr, argv.data(), environ) == 0;
  }
  return false;
}

}  // namespace

BOOL ExitWindowsEx(UINT flags, DWORD reason) {
  const char* allow = std::getenv("QEN_ALLOW_POWEROFF");
  const bool allowed = allow && std::strcmp(allow, "1") == 0;
  std::fprintf(stderr, "ExitWindowsEx flags 0x%X reason 0x%X: %s\n", flags, reason,
               allowed ? "shutting this computer down" : "ignored (QEN_ALLOW_POWEROFF is not 1)");
  // EWX_LOGOFF is 0 and EWX_FORCE is not in this mask, so either alone is refused even when
  // powering off is allowed.
  if (!allowed || (flags & (EWX_SHUTDOWN | EWX_REBOOT | EWX_POWEROFF)) == 0) {
    SetLastError(ERROR_PRIVILEGE_NOT_HELD);
    return FALSE;
  }
  // Reboot wins when flags are combined: 0x3 passes "-r", while 0x1 or 0x8 passes "-h".
  if (!StartShutdownProgram((flags & EWX_REBOOT) != 0)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}

MEMORYSTATUS MemoryStatusFromMeminfo(const std::string& meminfo) {
  std::istringstream lines(meminfo);
  std::string name;
  std::size_t total = 0, available = 0, free = 0, swapTotal = 0, swapFree = 0;
  bool sawAvailable = false;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    unsigned long long kilobytes = 0;
    // Lines without a name followed by a number are skipped. The name keeps its colon, which the
    // comparisons below expect.
    if (!(fields >> name >> kilobytes)) continue;
    const std::size_t bytes = static_cast<std::size_t>(kilobytes) * 1024u;
    if (name == "MemTotal:") total = bytes;
    if (name == "MemFree:") free = bytes;
    if (name == "MemAvailable:") available = bytes, sawAvailable = true;
    if (name == "SwapTotal:") swapTotal = bytes;
    if (name == "SwapFree:") swapFree = bytes;
  }
  // Without a MemAvailable line, free memory stands in for it; the flag tells a missing line from
  // a reported zero.
  if (!sawAvailable) available = free;
  MEMORYSTATUS status{};
  status.dwLength = sizeof status;
  status.dwTotalPhys = total;
  status.dwAvailPhys = available;
  // The division rounds down, so the load rounds up: 3000 of 9000 available gives 100 - 33 = 67. A
  // zero total, as from empty text, gives 0 instead of dividing by zero.
  status.dwMemoryLoad = total ? static_cast<DWORD>(100 - available * 100 / total) : 0;
  status.dwTotalPageFile = total + swapTotal;
  status.dwAvailPageFile = available + swapFree;
  status.dwTotalVirtual = kVirtualSpace;
  status.dwAvailVirtual = kVirtualSpace;
  return status;
}

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
  std::ifstream in("/proc/meminfo");
  *status = MemoryStatusFromMeminfo(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}
