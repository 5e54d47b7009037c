#pragma once
// The update program's surroundings for a test: a machine with its drive A:, a clock that only counts
// (its sleeps let the test act as the board or look at the screen), and a board of the test's own behind
// the simulated memory window that takes a firmware download.

#include "board/BoardClock.h"
#include "board/SlaveSharedBlock.h"
#include "framework/TWin.h"
#include "platform/HardwareSimulator.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestFolder.h"
#include "tools/update/FlashDownloader.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

class CountingClock final : public BoardClock {
 public:
  void Sleep(DWORD milliseconds) override {
    now += milliseconds;
    if (onSleep) onSleep(milliseconds);
  }
  DWORD GetTickCount() override { return now; }

  DWORD now = 0;
  std::function<void(DWORD)> onSleep;
};

// The board's side of a download: it takes the command 'O' 18 and every block announced by the flash
// flag into its flash memory; it can abort instead of taking one block.
class FlashBoard {
 public:
  explicit FlashBoard(SlaveSharedBlock* block) : block_(block), flash(FlashDownloadSetup::kImageSize) {}

  void Tick() {
    if (block_->Proceed == 1 && block_->CommandGroup == 'O' && block_->CommandNumber == 18) {
      ++commands;
      block_->Proceed = 0;
    }
    if (block_->FlashFlag != 1 || blocksTaken >= FlashDownloadSetup::kBlockCount) return;
    if (blocksTaken + 1 == abortAtBlock) {
      block_->MAbortFromServo = 1;
      return;
    }
    std::memcpy(flash.data() + blocksTaken * FlashDownloadSetup::kBlockSize,
                BlockBytes(block_) + FlashDownloadSetup::kBlockWindowOffset, FlashDownloadSetup::kBlockSize);
    ++blocksTaken;
    block_->FlashFlag = 0;
  }

  SlaveSharedBlock* block_;
  std::vector<BYTE> flash;
  int blocksTaken = 0;
  int commands = 0;
  int abortAtBlock = 0;  // 1-based; 0 never
};

class UpdateFixture : public qen::test::GuiTest {
 protected:
  // Puts a board behind the window whose sync word reads the given value.
  SlaveSharedBlock* AttachBoard(WORD sync) {
    simulator.AttachWindow(FlashDownloadSetup::kBlockAddress, true);
    auto* block = reinterpret_cast<SlaveSharedBlock*>(simulator.Window(FlashDownloadSetup::kBlockAddress));
    block->SyncUp = sync;
    return block;
  }

  // An image of the given size whose bytes count up, named at offset 288 when a name is given.
  std::vector<char> WriteImage(std::size_t size, const char* name = "") {
    std::vector<char> image(size);
    for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<char>(i * 7 + i / 256);
    if (size > FlashDownloadSetup::kNameOffset + 16) {
      std::memset(image.data() + FlashDownloadSetup::kNameOffset, 0, 16);
      std::memcpy(image.data() + FlashDownloadSetup::kNameOffset, name, std::strlen(name));
    }
    std::ofstream(machine.Path() / "A" / "SLAVE.BIN", std::ios::binary).write(image.data(), image.size());
    return image;
  }

  qen::test::MachineRoot machine{"update"};
  qen::test::TestFolder folder{"update-board"};
  const std::string file = (folder / "board.sim").string();
  ScopedEnvironment hardware{"QEN_HARDWARE", "sim:" + file};
  HardwareSimulator simulator{file};
  CountingClock clock;
};

// The text of this process's framework window with that caption, empty without one.
inline std::string WindowText(const char* caption) {
  TWin* window = TWin::ObjectFromHwnd(FindWindow(nullptr, caption));
  return window && window->GetTextA() ? window->GetTextA() : "";
}
