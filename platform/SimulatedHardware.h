#pragma once
// Layout of the "sim" hardware file, mapped by the control and by the simulator alike.

#include "platform/Hardware.h"

#include <atomic>
#include <cstring>
#include <string>

#include <sys/stat.h>

struct SimulatedHardware {
  static constexpr char kMagic[8] = {'Q', 'E', 'N', 'S', 'I', 'M', '0', '1'};
  char magic[8];
  BYTE outputs[kBoardPortCount];  // written by the control
  BYTE inputs[kBoardPortCount];   // written by the simulator
  BYTE windowAttached[std::size(kMemoryWindowAddresses)];
  alignas(64) BYTE windows[std::size(kMemoryWindowAddresses)][kMemoryWindowSize];
  // A key matrix behind one port: a read of that port also shows the rows of each pressed key whose
  // column the last byte written to the port drives (bit c drives column c).
  BYTE matrixPort;  // port - 0x300 + 1; 0 while no matrix is wired
  BYTE matrixRows[8];

  // Maps the file, creating and sizing it when needed; nullptr with errno set on failure. `opened`
  // receives the status of the file that was mapped.
  static SimulatedHardware* Open(const std::string& file, struct stat* opened = nullptr);
  static void Close(SimulatedHardware* shared);

  // -1 when the address is none of the board's window addresses.
  static int WindowIndex(DWORD physicalAddress);
};

// The ports are single bytes written by one process and read by another.
inline BYTE LoadShared(const BYTE& byte) {
  return std::atomic_ref<BYTE>(const_cast<BYTE&>(byte)).load(std::memory_order_acquire);
}
inline void StoreShared(BYTE& byte, BYTE value) { std::atomic_ref<BYTE>(byte).store(value, std::memory_order_release); }
