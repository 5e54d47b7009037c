#include "framework/ProgramEntry.h"
#include "tools/keydeck/KeydeckDriver.h"

int ProgramMain() { return KeydeckMain(); }

// Started by a client that found no driver answering; it reads no arguments.
int main() { return WinMain(nullptr, nullptr, nullptr, 1); }
