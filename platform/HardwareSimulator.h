#pragma once
// The far side of the "sim" hardware backend: a test or simulator program opens the same file that the
// control names in QEN_HARDWARE=sim:<file> and stands behind the ports and memory windows.

#include "platform/WinTypes.h"

#include <string>

struct SimulatedHardware;

class HardwareSimulator {
 public:
  // Opens the file, creating and sizing it when it is new; throws std::runtime_error on failure.
  explicit HardwareSimulator(const std::string& file);
  ~HardwareSimulator();
  HardwareSimulator(const HardwareSimulator&) = delete;
  HardwareSimulator& operator=(const HardwareSimulator&) = delete;

  // The last byte the control wrote to a port (0 before any write).
  BYTE ReadOutput(WORD port) const;
  // The byte the control's next IN from this port reads.
  void SetInput(WORD port, BYTE value);
  // Wires a key matrix behind the port (columns driven by the control's OUT, rows read by its IN).
  void WireKeyMatrix(WORD port);
  // Presses or releases the key at a column (0-7) and row (0-7) of the matrix.
  void SetMatrixKey(int column, int row, bool pressed);
  // Puts a board's memory behind one window address (0xD0000 or 0xB0000), or takes it away; the control's
  // MapMemoryWindow faults at an address without one.
  void AttachWindow(DWORD physicalAddress, bool attached);
  // The window's memory as the board sees it.
  BYTE* Window(DWORD physicalAddress) const;

 private:
  SimulatedHardware* shared_;
};
