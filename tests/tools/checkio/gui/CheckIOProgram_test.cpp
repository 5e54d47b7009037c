// The built QECheckIO as the control starts it: on the test's board, handing back to a stand-in for
// the control when it ends.

#include "board/SlaveEmulator.h"
#include "platform/Keyboard.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GuiTest.h"
#include "tests/support/Screenshot.h"
#include "tests/tools/checkio/CheckBoard.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace qen::test {
namespace {

namespace fs = std::filesystem;

class CheckIOProgramTest : public GuiTest {
 protected:
  void SetUp() override {
    // The installation as it ships, with a stand-in for the control that notes where it started.
    for (const fs::directory_entry& entry : fs::directory_iterator(QEN_INSTALL_DIR))
      if (entry.path().filename() != "QEN") fs::create_symlink(entry.path(), installation / entry.path().filename());
    {
      std::ofstream script(installation / "QEN");
      script << "#!/bin/sh\npwd > '" << started.string() << ".part' && mv '" << started.string() << ".part' '"
             << started.string() << "'\n";
    }
    fs::permissions(installation / "QEN", fs::perms::owner_all);
  }

  void TearDown() override {
    boardRuns = false;
    if (boardThread.joinable()) boardThread.join();
  }

  std::string ControlFolderSeen() {
    std::ifstream where(started);
    std::string folder;
    std::getline(where, folder);
    return folder;
  }

  static fs::path MachineQenFolder() { return fs::canonical(fs::path(std::getenv("QEN_ROOT")) / "C" / "QEN"); }

  // Screen pixels of the colour anywhere on the display.
  static int OnScreen(COLORREF colour) {
    const Screenshot screen;
    return screen.Count(RECT{0, 0, screen.Width(), screen.Height()}, colour, 8);
  }

  SimulatedBoard board{"checkio-program"};
  TestFolder installation{"checkio-installation"};
  ScopedEnvironment installed{"QEN_INSTALL_DIR", installation.Path().string()};
  const fs::path started = installation / "control-started.txt";
  SlaveEmulator emulator;
  std::thread boardThread;
  std::atomic<bool> boardRuns{true};
};

TEST_F(CheckIOProgramTest, WithoutABoardItSaysSoAndHandsBackToTheControl) {
  ChildProcess checkIO((installation / "QECheckIO").string(), {});
  ASSERT_TRUE(checkIO.Started());
  // The critical box's red caption bar.
  ASSERT_TRUE(PumpUntil([] { return OnScreen(RGB(255, 0, 0)) > 2000; }, 60000)) << "the board's message is shown";
  TypeKey(VK_ESCAPE);
  EXPECT_EQ(checkIO.Wait(), 255) << "the exit code is -1";
  ASSERT_TRUE(fs::exists(started));
  EXPECT_EQ(fs::path(ControlFolderSeen()), MachineQenFolder());
}

// A board as its firmware answers (the literal words, not the names the code gives them): the program
// takes it, answers the handshake and starts it at the 200 Hz reference, noting it in its debug file.
TEST_F(CheckIOProgramTest, ABoardAtItsFirmwareSyncWordStartsAtTheDefaultFrequency) {
  SlaveSharedBlock* block = board.Attach(0xD0000, 0xCC33);
  ChildProcess checkIO((installation / "QECheckIO").string(), {});
  ASSERT_TRUE(checkIO.Started());
  ASSERT_TRUE(PumpUntil([&] { return block->SyncUp == 0x33CC; }, 60000)) << "the handshake is answered";
  const auto frequencyWord = [&] { return *reinterpret_cast<const volatile WORD*>(board.Bytes() + 226); };
  ASSERT_TRUE(PumpUntil([&] { return frequencyWord() == 204; }, 60000)) << "the word is " << frequencyWord();
  const fs::path debugFile = fs::path(std::getenv("QEN_ROOT")) / "C" / "debug.txt";
  std::string logged;
  ASSERT_TRUE(PumpUntil(
      [&] {
        std::ifstream file(debugFile);
        logged.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        return logged.find("frequency  = 204\n") != std::string::npos;
      },
      30000))
      << "the debug file holds: " << logged;
  EXPECT_EQ(OnScreen(RGB(255, 0, 0)), 0) << "no message box";
}

// F8 typed the moment the start screen shows ends the program: no key typed at the screen is lost.
TEST_F(CheckIOProgramTest, ReturnEndsItAndStartsTheControl) {
  SlaveSharedBlock* block = board.Attach(0xD0000, kSyncReadyWord);
  block->ProductCode = 1;
  ChildProcess checkIO((installation / "QECheckIO").string(), {});
  ASSERT_TRUE(checkIO.Started());
  ASSERT_TRUE(PumpUntil([&] { return block->SyncUp == kSyncAnswerWord; }, 60000)) << "the handshake is answered";
  ASSERT_TRUE(emulator.Start(board.Bytes()));
  block->ProductCode = 1;
  boardThread = std::thread([this] {
    while (boardRuns) {
      emulator.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  // The start sequence ends with the servo reset; the start screen follows.
  ASSERT_TRUE(PumpUntil([&] { return block->CommandGroup == 'Q' && block->CommandNumber == 20; }, 60000));
  ASSERT_TRUE(PumpUntil([] { return OnScreen(RGB(255, 255, 255)) > 50000; }, 60000)) << "the list is shown";
  EXPECT_EQ(OnScreen(RGB(255, 0, 0)), 0) << "no message box";
  const int before = OnScreen(RGB(255, 255, 255));
  TypeKey(VK_F8);
  EXPECT_EQ(checkIO.Wait(), 119) << "the key that ended it";
  EXPECT_LT(OnScreen(RGB(255, 255, 255)), before) << "its window is gone";
  EXPECT_EQ(block->SyncUp, 0);
  ASSERT_TRUE(PumpUntil([&] { return fs::exists(started); }, 30000));
  EXPECT_EQ(fs::path(ControlFolderSeen()), MachineQenFolder());
}

}  // namespace
}  // namespace qen::test
