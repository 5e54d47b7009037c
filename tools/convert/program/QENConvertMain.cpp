#include "platform/CommandLine.h"
#include "tools/convert/ConvertLauncher.h"

// The launcher shows no window and touches no file: its answer is its exit status.
int main() { return RunConvertLauncher(GetCommandLine()); }
