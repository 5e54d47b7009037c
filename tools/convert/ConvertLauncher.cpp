/*
 * Passes a conversion request to one of two converter programs and returns that program's exit
 * status. The command line is parsed first, the code pair then picks the program name, and the
 * request is formatted anew for the starter. The starter is a parameter, so the routing can run
 * without launching a process.
 */
#include "tools/convert/ConvertLauncher.h"

#include <cstdint>

#include "converters/ConvertCodes.h"
#include "platform/Handles.h"
#include "platform/Processes.h"
#include "platform/Sync.h"

namespace {
constexpr DWORD kWaitStep = 1000;
}  // namespace

std::string ConverterProgramFor(int sourceCode, int targetCode) {
  switch (targetCode) {
    case eCodeProgramText:
      // The source matters only here: eCodeKwaMill to program text gives QENQEL, while a source
      // outside these three gives QENInput.
      if (sourceCode == eCodeKwaMill || sourceCode == eCodeKwbMill || sourceCode == eCodeKwtLathe) return "QENQEL";
      return "QENInput";
    case eCodeKwaMill:
    case eCodeKwbMill:
    case eCodeCamMill:
    case eCodeCamMillSecond:
    case eCodeKwtLathe:
    case eCodeCamLatheTarget:
      return "QENQEL";
    default:
      return {};
  }
}

int StartConverterAndWait(const std::string& program, const std::string& request) {
  // The name stands for the executable in the installation folder; no shell, one argument.
  const char* arguments[] = {program.c_str(), request.c_str(), nullptr};
  const std::intptr_t started = _spawnv(_P_NOWAIT, program.c_str(), arguments);
  if (started == -1 || started == 0) return -1;
  HANDLE process = reinterpret_cast<HANDLE>(started);
  // Only a timeout repeats the wait; a failed wait leaves the loop too.
  while (WaitForSingleObject(process, kWaitStep) == WAIT_TIMEOUT) {
  }
  DWORD code = eConvertNoInput;
  if (!GetExitCodeProcess(process, &code)) code = eConvertNoInput;
  CloseHandle(process);
  return static_cast<int>(code);
}

int RunConvertLauncher(const std::string& commandLine, const ConverterStarter& start) {
  const std::optional<ConvertRequest> request = ParseConvertRequest(commandLine);
  if (!request) return eConvertNoInput;
  const std::string program = ConverterProgramFor(request->sourceCode, request->targetCode);
  if (program.empty()) return eConvertNoInput;
  const int status = start(program, FormatConvertRequest(*request));
  // A starter answers below zero when nothing ran, so -1 becomes eConvertNoInput.
  return status < 0 ? eConvertNoInput : status;
}
