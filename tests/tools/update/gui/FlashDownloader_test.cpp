/*
 * Runs FlashDownloader against a simulated board in shared memory, with a clock whose sleeps call
 * back into the test. Each sleep gives the board a tick, so downloader and board take turns in one
 * thread, and certain sleep lengths mark the moments when a window can be read. The tests set the
 * board's sync word and the image file, then compare the returned error bits, the collector's log
 * and warnings, the report text and the blocks the board took.
 */
#include "tests/support/Screenshot.h"
#include "tests/tools/update/gui/UpdateFixture.h"
#include "tools/update/FlashDownloader.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// Windows are found by these captions, so they must equal the downloader's titles exactly.
constexpr const char* kReportCaption = "SLAVE Flash Downloader - Errors & Warnings";
constexpr const char* kBlockCaption = "SLAVE Flash Downloader - Block";

class FlashDownloaderTest : public UpdateFixture {
 protected:
  // Runs a download with the board ticking at every sleep; notes the report and the image line shown.
  unsigned Download(FlashBoard* board) {
    // The handler stays in the clock after this method returns, so the pointer is copied and does
    // not refer to the parameter.
    clock.onSleep = [&, board](DWORD milliseconds) {
      // Without a board there is nothing to tick, and the sleeps only serve to read the windows.
      if (board) board->Tick();
      // The image line is on screen during the three-second sleep, the report during the sleep of
      // kReportMilliseconds. If no report is shown, its text stays empty.
      if (milliseconds == 3000) imageLine = WindowText(kBlockCaption);
      if (milliseconds == UpdateErrorCollector::kReportMilliseconds) report = WindowText(kReportCaption);
    };
    return FlashDownloader(*errors, clock);
  }

  // Held by pointer so that a test can replace it with a fresh collector between downloads.
  std::unique_ptr<UpdateErrorCollector> errors = std::make_unique<UpdateErrorCollector>();
  std::string report;
  std::string imageLine;
};

TEST_F(FlashDownloaderTest, AReadyBoardTakesTheWholeImageBlockByBlock) {
  const std::vector<char> image = WriteImage(FlashDownloadSetup::kImageSize, "MILL 4.72");
  SlaveSharedBlock* block = AttachBoard(0xCC33);
  FlashBoard board(block);
  EXPECT_EQ(Download(&board), 0u);
  EXPECT_EQ(board.commands, 1) << "the download command 'O' 18 was sent once";
  EXPECT_EQ(board.blocksTaken, FlashDownloadSetup::kBlockCount);
  EXPECT_EQ(std::memcmp(image.data(), board.flash.data(), image.size()), 0) << "the flash holds the image";
  // The answer is the ready word 0xCC33 with its two bytes swapped.
  EXPECT_EQ(block->SyncUp, 0x33CC) << "the sync word was answered";
  EXPECT_EQ(block->FlashFlag, 255) << "the end of the download is marked";
  EXPECT_EQ(imageLine, "MILL 4.72\nImage = 131072 (128KB).");
  EXPECT_EQ(errors->Warnings(), 0u);
  EXPECT_TRUE(report.empty()) << "no report without errors or warnings";
}

// Error n sets bit n - 1 of the result: error 5 gives 0x10, and errors 1 and 7 together give 0x01
// + 0x40 = 0x41. An image size of 0 stands for no file, and an abort at block 100 leaves 99 blocks
// taken.
TEST_F(FlashDownloaderTest, EveryFailureEndsInItsErrorBitsLogAndReport) {
  struct Case {
    const char* what;
    bool board;
    WORD sync;
    std::size_t imageSize;
    int abortAtBlock;
    unsigned errorBits;
    int blocksTaken;
    const char* log;
    const char* reportErrors;
  } cases[] = {
      {"a board in download mode", true, 0x6699, FlashDownloadSetup::kImageSize, 0, 0x10, 0,
       "1. cram[ syncup ] = 6699. You MUST POWER DOWN and UPDATE again.\n",
       "Error 5: Slave is in Download Mode. You must POWER OFF and re-update.\n"},
      {"a board that is not ready", true, 0x1234, FlashDownloadSetup::kImageSize, 0, 0x02, 0,
       "1. cram[ syncup ] = 1234.\n", "Error 2: Slave not ready (syncup value incorrect).\n"},
      {"an image one byte short", true, 0xCC33, FlashDownloadSetup::kImageSize - 1, 0, 0x08, 0,
       "1. Image is the wrong size.\n", "Error 4: Read from image file failed.\n"},
      {"an image one byte long", true, 0xCC33, FlashDownloadSetup::kImageSize + 1, 0, 0x08, 0,
       "1. Image is the wrong size.\n", "Error 4: Read from image file failed.\n"},
      {"no image on the disk", true, 0xCC33, 0, 0, 0x04, 0, "1. fopen() returned NULL.\n",
       "Error 3: Can't open download image file (A:SLAVE.BIN)\n"},
      {"a board that aborts at block 100", true, 0xCC33, FlashDownloadSetup::kImageSize, 100, 0x20, 99,
       "1. Slave Abort detected.\n", "Error 6: Slave aborted the operation.\n"},
      {"no board at all", false, 0, FlashDownloadSetup::kImageSize, 0, 0x41, 0,
       "1. No Slave Hardware: Emulating Download...\n2. Could not reset the Slave Hardware. Exiting...\n",
       "Error 1: Slave hardware not found.\nError 7: Slave reset after download failed.\n"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    // Each case starts from nothing: a new collector makes the log count from 1 again, and the
    // report, the board's window and the image of the case before are removed. Without this the
    // last case would still find a board.
    errors = std::make_unique<UpdateErrorCollector>();
    report.clear();
    simulator.AttachWindow(FlashDownloadSetup::kBlockAddress, false);
    std::filesystem::remove(machine.Path() / "A" / "SLAVE.BIN");
    if (test.imageSize > 0) WriteImage(test.imageSize);
    std::unique_ptr<FlashBoard> board;
    if (test.board) {
      board = std::make_unique<FlashBoard>(AttachBoard(test.sync));
      board->abortAtBlock = test.abortAtBlock;
    }
    EXPECT_EQ(Download(board.get()), test.errorBits);
    EXPECT_EQ(board ? board->blocksTaken : 0, test.blocksTaken);
    EXPECT_STREQ(errors->Log(), test.log);
    EXPECT_EQ(report, std::string("Errors And Warnings:\n---------------------\n") + test.reportErrors +
                          "---------------------\nNo warnings were found.\n\nWait 15 seconds to return.\n");
  }
}

// 0x9966 asks for a retry, unlike the byte-swapped 0x6699, which is an error. The result stays 0,
// yet the one warning is enough to bring up the report. An image written without a name is shown
// as NO SLAVE.
TEST_F(FlashDownloaderTest, ARetryAfterAFailedUpdateIsReportedAsAWarning) {
  WriteImage(FlashDownloadSetup::kImageSize);
  SlaveSharedBlock* block = AttachBoard(0x9966);
  FlashBoard board(block);
  EXPECT_EQ(Download(&board), 0u);
  EXPECT_EQ(errors->Warnings(), 1u);
  EXPECT_EQ(board.commands, 0) << "a retry goes straight to the transfer";
  EXPECT_EQ(board.blocksTaken, FlashDownloadSetup::kBlockCount);
  EXPECT_EQ(imageLine, "NO SLAVE\nImage = 131072 (128KB).");
  EXPECT_STREQ(errors->Log(), "1. cram[ syncup ] = 9966 (retry needed).\n");
  EXPECT_EQ(report,
            "Errors And Warnings:\n---------------------\nNo errors were found.\n---------------------\n"
            "Warning 1: Slave needed a retry (a previous update failed).\n\nWait 15 seconds to return.\n");
}

// No board is attached, so errors 1 and 7 both appear and the report has eight lines, one of them
// empty.
TEST_F(FlashDownloaderTest, TheReportShowsEveryLineWhole) {
  WriteImage(FlashDownloadSetup::kImageSize);
  qen::test::Screenshot shot;
  clock.onSleep = [&](DWORD milliseconds) {
    // The other sleeps pass by, so the one picture is taken while the report is up.
    if (milliseconds != UpdateErrorCollector::kReportMilliseconds) return;
    // Pending paint messages are handled first, so the capture holds the finished text.
    qen::test::PumpPending();
    shot = qen::test::CaptureWindow(FindWindow(nullptr, kReportCaption));
  };
  EXPECT_EQ(FlashDownloader(*errors, clock), 0x41u);
  shot.SavePng(qen::test::OutputPath("flash-report.png"));
  // Without a picture the bounds below would mean nothing, so the test stops here.
  ASSERT_GT(shot.Height(), 0) << "the report was shown";
  const RECT text = shot.Bounds(RECT{0, 0, shot.Width(), shot.Height()}, RGB(0, 0, 0), 60);
  // From the first line to the last there are seven steps of at least 14 pixels, so the text must
  // be more than 98 pixels high.
  EXPECT_GT(text.bottom - text.top, 7 * 14) << "all eight lines show";
  EXPECT_LT(text.bottom, shot.Height() - 1) << "the last line is not cut";
  EXPECT_LT(text.right, shot.Width() - 1) << "no line is cut at the right";
}

}  // namespace
