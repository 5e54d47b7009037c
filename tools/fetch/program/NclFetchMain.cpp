#include "platform/CommandLine.h"
#include "tools/fetch/NclFetch.h"

#include <cstdio>
#include <string>

// The request line comes as one text, "NclFetch in.gcd, 103, C:\OUT\LIST.NC, 100, 0, 0".
int main() {
  std::string error;
  const int result = RunNclFetch(GetCommandLine(), error);
  if (result != eFetched) std::fprintf(stderr, "%s\n", error.c_str());
  return result;
}
