#include "board/BoardClock.h"
#include "framework/ProgramEntry.h"
#include "platform/CommandLine.h"
#include "tools/update/UpdateProgram.h"

int ProgramMain() {
  UpdateProgram program(SystemBoardClock(), UpdateSetup{});
  return program.RunUpdate(GetCommandLine());
}

// "QENInstall MASTER" installs the system from the update disk, "QENInstall SLAVE" flashes the board.
int main() { return WinMain(nullptr, nullptr, nullptr, 1); }
