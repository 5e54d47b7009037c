#pragma once
// The board's I/O ports and its dual-port memory window. Which hardware stands behind them is chosen
// by QEN_HARDWARE: "none" (the default: every access faults), "sim:<file>" (a shared-memory file that
// a simulator program serves, see HardwareSimulator.h; a relative file lies in the installation folder)
// or "linux" (real ports and /dev/mem; root only).

#include "platform/WinTypes.h"

#include <stdexcept>

// Raised where the original machine took a processor exception: no I/O permission, no board.
struct HardwareFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One 8-bit IN from a port of the board's range 0x300-0x307.
BYTE _inp(WORD port);
// One 8-bit OUT to a port of the board's range 0x300-0x307.
void _outp(WORD port, BYTE value);

// The physical memory window at 0xD0000 or 0xB0000 (16 KiB each) made addressable; the pointer stays
// valid until the process ends. Throws HardwareFault when no board memory is there.
BYTE* MapMemoryWindow(DWORD physicalAddress, DWORD length);

// The board's address range, shared by every backend.
constexpr WORD kFirstBoardPort = 0x300;
constexpr WORD kBoardPortCount = 8;
constexpr DWORD kMemoryWindowSize = 0x4000;
constexpr DWORD kMemoryWindowAddresses[] = {0xD0000, 0xB0000};
