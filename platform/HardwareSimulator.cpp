/*
 * Plays the board's side of the shared file: what the control writes is read here, and what is set
 * here is what the control reads. The constructor opens the one mapping that all methods use, and
 * the destructor closes it, so pointers from Window() must not be used after that. Ports and
 * addresses are turned into array indexes first, and an unknown one throws std::out_of_range.
 */
#include "platform/HardwareSimulator.h"

#include "platform/SimulatedHardware.h"

#include <cerrno>
#include <stdexcept>

namespace {
std::size_t PortIndex(WORD port) {
  if (port < kFirstBoardPort || port >= kFirstBoardPort + kBoardPortCount) {
    throw std::out_of_range("not a board port: " + std::to_string(port));
  }
  return port - kFirstBoardPort;
}

std::size_t WindowIndexOrThrow(DWORD physicalAddress) {
  const int index = SimulatedHardware::WindowIndex(physicalAddress);
  if (index < 0) throw std::out_of_range("not a board memory window: " + std::to_string(physicalAddress));
  return static_cast<std::size_t>(index);
}
}  // namespace

HardwareSimulator::HardwareSimulator(const std::string& file) : shared_(SimulatedHardware::Open(file)) {
  if (!shared_) throw std::runtime_error("cannot open the hardware file " + file + ": " + std::strerror(errno));
}

HardwareSimulator::~HardwareSimulator() { SimulatedHardware::Close(shared_); }

BYTE HardwareSimulator::ReadOutput(WORD port) const { return LoadShared(shared_->outputs[PortIndex(port)]); }

void HardwareSimulator::SetInput(WORD port, BYTE value) { StoreShared(shared_->inputs[PortIndex(port)], value); }

// Stores the index plus one, because 0 stands for no matrix: port 0x302 is stored as 3. Wiring
// another port replaces the earlier one.
void HardwareSimulator::WireKeyMatrix(WORD port) {
  StoreShared(shared_->matrixPort, static_cast<BYTE>(PortIndex(port) + 1));
}

void HardwareSimulator::SetMatrixKey(int column, int row, bool pressed) {
  if (column < 0 || column > 7 || row < 0 || row > 7) throw std::out_of_range("no such matrix key");
  BYTE& rows = shared_->matrixRows[column];
  // Each column has one byte with a bit per row, so row 3 is 0x08; the other keys of the column
  // keep their state.
  const BYTE bit = static_cast<BYTE>(1 << row);
  StoreShared(rows, static_cast<BYTE>(pressed ? LoadShared(rows) | bit : LoadShared(rows) & ~bit));
}

void HardwareSimulator::AttachWindow(DWORD physicalAddress, bool attached) {
  StoreShared(shared_->windowAttached[WindowIndexOrThrow(physicalAddress)], attached ? 1 : 0);
}

BYTE* HardwareSimulator::Window(DWORD physicalAddress) const {
  return shared_->windows[WindowIndexOrThrow(physicalAddress)];
}
