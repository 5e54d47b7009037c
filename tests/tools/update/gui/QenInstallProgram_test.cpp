// The update program run whole, as the control starts it: it flashes the firmware image into a board of
// the test's own, then starts the control again.

#include "tests/support/ChildProcess.h"
#include "tests/tools/update/gui/UpdateFixture.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The board works at its own pace beside the program, as a real one does.
class RunningBoard {
 public:
  explicit RunningBoard(SlaveSharedBlock* block) : board_(block), thread_([this] { Work(); }) {}
  ~RunningBoard() {
    stop_ = true;
    thread_.join();
  }
  template <typename Look>
  auto Read(Look look) {
    std::lock_guard lock(mutex_);
    return look(board_);
  }

 private:
  void Work() {
    while (!stop_) {
      {
        std::lock_guard lock(mutex_);
        board_.Tick();
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  FlashBoard board_;
  std::mutex mutex_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class QenInstallProgramTest : public UpdateFixture {};

TEST_F(QenInstallProgramTest, FlashesTheFirmwareAndStartsTheControlAgain) {
  const std::vector<char> image = WriteImage(FlashDownloadSetup::kImageSize, "MILL 5.00");
  SlaveSharedBlock* block = AttachBoard(0xCC33);
  RunningBoard board(block);
  const std::string program = (fs::path(QEN_INSTALL_DIR) / "QENInstall").string();
  qen::test::ChildProcess install(program, {"SLAVE"});
  ASSERT_TRUE(install.Started());

  // Every status line stays two seconds: the download begins after about twenty.
  EXPECT_TRUE(qen::test::PumpUntil([&] { return FindWindow(nullptr, "QEN SLAVE Upgrade - Copying Files...") != nullptr; },
                                   120000));
  ASSERT_TRUE(qen::test::PumpUntil(
      [&] { return board.Read([](FlashBoard& b) { return b.blocksTaken; }) == FlashDownloadSetup::kBlockCount; }, 120000))
      << "the board did not get every block";
  ASSERT_TRUE(qen::test::PumpUntil([&] { return block->FlashFlag == 255; }, 30000)) << "the end of the download";
  // The restarted control finds no board and runs on its emulator.
  simulator.AttachWindow(FlashDownloadSetup::kBlockAddress, false);
  EXPECT_TRUE(board.Read([&](FlashBoard& b) { return std::memcmp(b.flash.data(), image.data(), image.size()) == 0; }));
  EXPECT_EQ(board.Read([](FlashBoard& b) { return b.commands; }), 1);

  HWND control = nullptr;
  ASSERT_TRUE(qen::test::PumpUntil([&] { return (control = FindWindow(nullptr, "QEN Main Window")) != nullptr; }, 120000))
      << "the control was not started again";
  EXPECT_EQ(install.Wait(), 0);
  PostMessage(control, WM_CLOSE, 0, 0);
  EXPECT_TRUE(qen::test::PumpUntil([] { return FindWindow(nullptr, "QEN Main Window") == nullptr; }, 120000))
      << "the restarted control did not end";

  std::ostringstream log;
  log << std::ifstream(machine.QenFolder() / "QENInstall.txt").rdbuf();
  EXPECT_NE(log.str().find("Started: qen.exe in c:/qen"), std::string::npos) << log.str();
}

}  // namespace
