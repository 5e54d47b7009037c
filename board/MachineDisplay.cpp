/*
 * Holds the one display pointer of the process in an atomic, so threads may read it while another
 * replaces it.
 */
#include "board/MachineDisplay.h"

#include <atomic>

namespace {
std::atomic<CMachineDisplay*>& Display() {
  static std::atomic<CMachineDisplay*> display{nullptr};
  return display;
}
}  // namespace

CMachineDisplay* GetMachineDisplay() { return Display().load(); }

void SetMachineDisplay(CMachineDisplay* display) { Display().store(display); }
