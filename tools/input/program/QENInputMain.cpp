#include <cstdio>
#include <string>

#include "converters/RefusalReport.h"
#include "platform/CommandLine.h"
#include "tools/input/GCodeInput.h"

// The request line comes as one text: "QENInput in.nc, 103, out.qen, 100, <window>, <two-axis flag>".
int main() {
  std::string error;
  const int status = RunGCodeInput(GetCommandLine(), error);
  if (!error.empty()) std::fprintf(stderr, "QENInput: %s\n", error.c_str());
  // The requester shows why the file was refused; its own screen holds the reason only a moment.
  WriteRefusalReport(GetCommandLine(), status, error);
  return status;
}
