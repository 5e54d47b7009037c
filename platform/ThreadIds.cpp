/*
 * Answers with the kernel's own thread and process ids as DWORDs.
 */
#include "platform/WinTypes.h"

#include <sys/syscall.h>
#include <unistd.h>

DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
