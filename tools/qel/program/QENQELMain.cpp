#include <cstdio>
#include <string>

#include "platform/CommandLine.h"
#include "tools/qel/QelConvert.h"

// The request line comes as one text: "QENQEL in.kwb, 102, out.qen, 100, <window>, <flag>".
int main() {
  std::string error;
  const int status = RunQelConvert(GetCommandLine(), error);
  if (!error.empty()) std::fprintf(stderr, "QENQEL: %s\n", error.c_str());
  return status;
}
