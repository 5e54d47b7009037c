#pragma once
// A board of the test's own behind the "sim" hardware backend for the I/O check program: the test
// folder's hardware file, a window at the board's first address and a recording stand-in for the
// program's message boxes.

#include "board/SlaveSharedBlock.h"
#include "platform/HardwareSimulator.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestFolder.h"
#include "tools/checkio/CheckIONotices.h"

#include <filesystem>
#include <string>
#include <vector>

class RecordingNotices : public CheckIONotices {
 public:
  void ShowError(int kind, int textId) override { shown.push_back({kind, textId}); }
  struct Shown {
    int kind;
    int textId;
    bool operator==(const Shown&) const = default;
  };
  std::vector<Shown> shown;
};

struct SimulatedBoard {
  explicit SimulatedBoard(const std::string& purpose) : folder(purpose), simulator(file.string()) {}

  SlaveSharedBlock* Attach(DWORD address, WORD sync) {
    simulator.AttachWindow(address, true);
    auto* block = reinterpret_cast<SlaveSharedBlock*>(simulator.Window(address));
    block->SyncUp = sync;
    return block;
  }
  BYTE* Bytes(DWORD address = 0xD0000) { return simulator.Window(address); }

  qen::test::TestFolder folder;
  const std::filesystem::path file = folder / "board.sim";
  ScopedEnvironment hardware{"QEN_HARDWARE", "sim:" + file.string()};
  HardwareSimulator simulator;
};
