#include "platform/CommandLine.h"
#include "tools/editor/Blockpad.h"

// "Blockpad C:\MY*PARTS\P1.GCD C:\BlockpadTemp.gcd 0 55": the file, the save target and the corner.
int main() { return RunBlockpad(GetCommandLine()); }
