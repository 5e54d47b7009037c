#pragma once
// Starting the system's programs. A program name (any case, with or without ".exe", ".\" or a drive
// path) stands for the executable of that name in the installation folder; nothing else is started,
// and no shell is involved: the program splits its command line itself (CommandLine.h).

#include "platform/CommandLine.h"
#include "platform/Handles.h"
#include "platform/KernelTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct STARTUPINFO {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  BYTE* lpReserved2;
  HANDLE hStdInput, hStdOutput, hStdError;
};
using LPSTARTUPINFO = STARTUPINFO*;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

constexpr DWORD CREATE_NEW_PROCESS_GROUP = 0x00000200;
constexpr int _P_WAIT = 0;
constexpr int _P_NOWAIT = 1;

// The executable a program name stands for, when the installation folder has it.
std::optional<std::string> ResolveProgram(const std::string& programName);

// The program is `applicationName` or, when that is null, the first word of the command line.
BOOL CreateProcess(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                   LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                   LPCSTR currentDirectory, LPSTARTUPINFO startupInfo, LPPROCESS_INFORMATION processInformation);
// Above 31 when the program started; ERROR_FILE_NOT_FOUND when it is not there. Returns once the program
// has a top-level window (it then hears broadcasts), has ended, or kWinExecReadyTimeoutSeconds passed.
constexpr int kWinExecReadyTimeoutSeconds = 10;
UINT WinExec(LPCSTR commandLine, UINT showCommand);
// As the C runtime: the command line is the arguments joined by blanks, unquoted. _P_WAIT answers the
// exit code, _P_NOWAIT a process handle; -1 (errno set) when nothing started.
std::intptr_t _spawnv(int mode, const char* program, const char* const* arguments);
std::intptr_t _spawnl(int mode, const char* program, const char* argument0, ...);
// "open" (or null) of a program with its parameters; above 32 when it started.
HINSTANCE ShellExecute(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                       INT showCommand);
// A program of the host computer, not of the installation, by its host path, with its arguments (the
// first is its name), in a host folder (null: this program's own). A handle to wait on; null when it did
// not start. Only the service screens start one, by a path from the configuration.
HANDLE StartHostProgram(const std::string& executable, const std::vector<std::string>& arguments,
                        const char* hostFolder);
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
BOOL TerminateProcess(HANDLE process, UINT exitCode);
