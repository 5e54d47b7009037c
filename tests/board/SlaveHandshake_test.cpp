/*
 * The tests run CSlave::Init against a simulated memory window and check how it recognises a
 * board. They plant a sync word, call Init, then read back its result, IsPresent and the word left
 * in the window. The ready word is answered and gives 0; another presence word is left alone and
 * gives 4, with the board still present; a window without a board gives 0 and the emulator.
 * Waiting happens on the test clock, whose sleep hook lets a test play the board's side.
 */
#include "tests/support/SlaveFixture.h"

#include "platform/HardwareSimulator.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestFolder.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A board of the test's own behind the "sim" hardware backend.
class SlaveHandshakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    simulator = std::make_unique<HardwareSimulator>(file.string());
    slave.SetHost(host);
    slave.SetClock(clock);
  }

  // Puts a board at an address whose sync word reads the given value.
  SlaveSharedBlock* Board(DWORD address, WORD sync) {
    simulator->AttachWindow(address, true);
    // The pointer leads into the window itself, so a test sees what Init writes there and can
    // change the word while Init waits.
    auto* board = reinterpret_cast<SlaveSharedBlock*>(simulator->Window(address));
    board->SyncUp = sync;
    return board;
  }

  // Members are built in this order: the folder, the file path inside it, the variable that names
  // that file, and slave last. Teardown runs backwards, so slave is gone before the host, clock
  // and simulator it worked with.
  qen::test::TestFolder folder{"board-handshake"};
  const std::filesystem::path file = folder / "board.sim";
  ScopedEnvironment hardware{"QEN_HARDWARE", "sim:" + file.string()};
  std::unique_ptr<HardwareSimulator> simulator;
  TestClock clock;
  RecordingHost host;
  CSlave slave;
};

TEST_F(SlaveHandshakeTest, ReadyBoardIsAnsweredAtOnce) {
  SlaveSharedBlock* board = Board(0xD0000, kSyncReadyWord);
  EXPECT_EQ(slave.Init(), 0);
  EXPECT_TRUE(slave.IsPresent());
  EXPECT_EQ(board->SyncUp, kSyncAnswerWord);
  EXPECT_EQ(clock.now, 0u);
  EXPECT_TRUE(slave.GetNotice().empty());
}

// The words as the board's firmware writes them, the same ones QECheckIO and the firmware downloader
// meet: every presence word is found, and the ready word is answered.
TEST_F(SlaveHandshakeTest, TheFirmwaresOwnWordsAreTheControlsToo) {
  const struct {
    WORD sync;
    int result;
    WORD after;
  } cases[] = {{0xCC33, 0, 0x33CC}, {0x33CC, 4, 0x33CC}, {0xAA55, 4, 0xAA55}, {0x55AA, 4, 0x55AA}};
  SlaveSharedBlock* board = Board(0xD0000, 0);
  for (const auto& c : cases) {
    board->SyncUp = c.sync;
    // A new CSlave for each word keeps the outcome of one handshake out of the next.
    CSlave fresh;
    fresh.SetHost(host);
    fresh.SetClock(clock);
    EXPECT_EQ(fresh.Init(), c.result) << std::hex << c.sync;
    EXPECT_TRUE(fresh.IsPresent()) << std::hex << c.sync;
    EXPECT_EQ(board->SyncUp, c.after) << std::hex << c.sync;
  }
  EXPECT_EQ(kSyncReadyWord, 0xCC33);
  EXPECT_EQ(kSyncAnswerWord, 0x33CC);
}

TEST_F(SlaveHandshakeTest, BoardAtTheSecondAddressIsFound) {
  SlaveSharedBlock* board = Board(0xB0000, kSyncReadyWord);
  EXPECT_EQ(slave.Init(), 0);
  EXPECT_TRUE(slave.IsPresent());
  EXPECT_EQ(board->SyncUp, kSyncAnswerWord);
}

TEST_F(SlaveHandshakeTest, BoardThatNeverShowsTheReadyWordTimesOutAfterOneRetry) {
  SlaveSharedBlock* board = Board(0xD0000, kSyncRunWord);
  EXPECT_EQ(slave.Init(), 4);
  EXPECT_TRUE(slave.IsPresent());
  EXPECT_EQ(board->SyncUp, kSyncRunWord);
  EXPECT_EQ(clock.now, 1000u);
}

TEST_F(SlaveHandshakeTest, ReadyWordWithinTheRetryPasses) {
  SlaveSharedBlock* board = Board(0xD0000, kSyncRunWord);
  clock.onSleep = [board] { board->SyncUp = kSyncReadyWord; };
  EXPECT_EQ(slave.Init(), 0);
  EXPECT_EQ(board->SyncUp, kSyncAnswerWord);
}

TEST_F(SlaveHandshakeTest, HandshakeRepeatsAfterClearSyncUp) {
  SlaveSharedBlock* board = Board(0xD0000, kSyncReadyWord);
  ASSERT_EQ(slave.Init(), 0);
  slave.ClearSyncUp();
  EXPECT_EQ(board->SyncUp, 0);
  // The board restarts its handshake while the host waits.
  clock.onSleep = [board] { board->SyncUp = kSyncReadyWord; };
  EXPECT_EQ(slave.Resync(), 0);
  // The first Init finds the ready word and does not wait, so the whole 2000 ms belongs to Resync.
  EXPECT_EQ(clock.now, 2000u);
  EXPECT_TRUE(slave.IsPresent());
  EXPECT_EQ(board->SyncUp, kSyncAnswerWord);
  EXPECT_EQ(host.lines.front(), "REDO-SYNCUP\n");
}

TEST_F(SlaveHandshakeTest, NoBoardGivesTheEmulator) {
  struct Case {
    const char* name;
    bool attach;
    WORD sync;
  };
  // The unattached case must come first: Board() attaches the window and nothing here detaches it
  // again.
  for (const Case& c : {Case{"window faults", false, 0}, Case{"window reads all ones", true, 0xFFFF},
                        Case{"window reads zero", true, 0}}) {
    CSlave fresh;
    fresh.SetHost(host);
    fresh.SetClock(clock);
    if (c.attach) Board(0xD0000, c.sync);
    EXPECT_EQ(fresh.Init(), 0) << c.name;
    EXPECT_FALSE(fresh.IsPresent()) << c.name;
    EXPECT_EQ(fresh.GetNotice(), "No Hardware found.\nUsing Emulator.") << c.name;
    EXPECT_EQ(fresh.GetSharedBlock()->SyncUp, kSyncAnswerWord) << c.name;
  }
}

TEST_F(SlaveHandshakeTest, BeepWritesThePanelPortOnlyWithABoard) {
  Board(0xD0000, kSyncReadyWord);
  slave.Init();
  simulator->SetInput(0x301, 0);
  slave.Beep();
  EXPECT_EQ(simulator->ReadOutput(0x301), 0);
}

}  // namespace
