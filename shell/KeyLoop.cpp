/*
 * Passes each key to the machine keys first, and to the screen table only if they let the loop go
 * on and the screen is not blank.
 */
#include "shell/KeyLoop.h"

#include "board/SysStat.h"
#include "screens/MachineKeys.h"

namespace {
constexpr int kPassFailedMessage = 9162;
}  // namespace

bool RunKeyLoopPass(ScreenTable& table, int key) {
  MachineKeyHost& host = GetMachineKeyHost();
  try {
    SysStat& status = GetSysStat();
    status.NoteKey(key);
    if (HandleMachineKey(key) != 0) return false;
    // The key that wakes a blank screen is dropped.
    if (host.IsScreensaverOff()) {
      table.Dispatch(key, GetScreenTexts());
      status.ClearStopRequest();
    }
    int kind = 0;
    int id = 0;
    if (status.TakePendingMessage(kind, id)) host.ShowMessage(kind, id);
  } catch (...) {
    // The axes are stopped before the message appears; the pass still returns true, so the loop
    // reads on.
    host.ServoAbort();
    host.ShowMessage(kCriticalBox, kPassFailedMessage);
  }
  return true;
}

void MainKeyLoop() {
  MachineKeyHost& host = GetMachineKeyHost();
  while (RunKeyLoopPass(MainScreenTable, host.ReadKey())) {
  }
}
