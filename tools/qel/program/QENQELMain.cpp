#include <cstdio>
#include <string>

#include "converters/RefusalReport.h"
#include "platform/CommandLine.h"
#include "tools/qel/QelConvert.h"

// The request line comes as one text: "QENQEL in.kwb, 102, out.qen, 100, <window>, <flag>".
int main() {
  std::string error;
  const int status = RunQelConvert(GetCommandLine(), error);
  if (!error.empty()) std::fprintf(stderr, "QENQEL: %s\n", error.c_str());
  // The requester shows why the file was refused; its own screen holds the reason only a moment.
  WriteRefusalReport(GetCommandLine(), status, error);
  return status;
}
