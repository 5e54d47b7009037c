/*
 * Runs one firmware download from the first look at the board to the final report. A Download
 * object lives for one call: Run attaches the shared block, or a buffer when the hardware faults,
 * and lets the sync word decide whether the image is sent. TransferImage then hands over block
 * after block, with FlashFlag passing the turn between the two sides. A failure sets its bit in
 * the error collector and, inside the transfer, also throws a TransferFailure that Run catches and
 * logs. The collected bits are the result.
 */
#include "tools/update/FlashDownloader.h"

#include "board/BoardClock.h"
#include "board/SlaveSharedBlock.h"
#include "framework/TMessagePump.h"
#include "framework/TWin.h"
#include "platform/Font.h"
#include "platform/Hardware.h"
#include "platform/TextFile.h"
#include "tools/update/TransparentText.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr WORD kSyncReady = kSyncReadyWord;
constexpr WORD kSyncFailedBefore = 0x9966;
constexpr WORD kSyncDownloadMode = 0x6699;
constexpr WORD kSyncEmulation = 0xDB77;
constexpr WORD kSyncTakeOver = kSyncAnswerWord;
// The same value as kSyncDownloadMode: read at the start it ends the run, but here it is written
// as the answer to a board whose earlier update failed.
constexpr WORD kSyncRetry = 0x6699;
constexpr BYTE kFlashBlockReady = 1;
constexpr BYTE kFlashDone = 255;
constexpr int kCommandTries = 5;
constexpr COLORREF kGrey = RGB(187, 187, 187);
constexpr int kRaisedEdge = 5;

// A failure of the transfer: its error bit is set where it is thrown.
struct TransferFailure {
  const char* text;
};

// The small popup that shows the block being sent; every text goes into one rectangle of it.
class BlockWindow final : public TWin {
 public:
  BlockWindow() {
    SetStyle(WS_POPUP | WS_CLIPCHILDREN);
    SetEdge(kRaisedEdge);
    SetFont("Arial", 14, 400, 0);
    SetCaption("SLAVE Flash Downloader - Block");
  }
  void Show(const char* text, bool centred) {
    // DT_VCENTER works only together with DT_SINGLELINE, which ignores line breaks. The two-line
    // text with name and size therefore needs the other format.
    SetTextFormat(centred ? DT_CENTER | DT_VCENTER | DT_SINGLELINE : DT_LEFT | DT_WORDBREAK);
    SetTextA(text, kTransparent);
    // The transfer keeps this thread busy, so waiting messages are handled here or the new text
    // would not be painted in time.
    MessagePump.DrainMessages();
  }
  void Redraw() override {
    // A text can be set before the window exists, and then there is nothing to draw on.
    if (!GetHwnd()) return;
    HDC dc = ::GetDC(GetHwnd());
    RECT client{};
    GetClientRect(GetHwnd(), &client);
    HBRUSH brush = CreateSolidBrush(backgroundColor);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    DrawEdge(dc, &client, static_cast<UINT>(edge), BF_RECT | BF_ADJUST);
    RECT text{10, 10, 180, 39};
    DrawPrepared(dc, windowText.GetW() ? windowText.GetW() : u"", &text);
    ::ReleaseDC(GetHwnd(), dc);
  }
};

class Download {
 public:
  Download(UpdateErrorCollector& errors, BoardClock& clock, const FlashDownloadSetup& setup)
      : errors_(errors), clock_(clock), setup_(setup) {}

  unsigned Run() {
    progress_.SetCaption("SLAVE Flash Downloader - Progress");
    progress_.SetBackgroundColor(kGrey);
    progress_.SetFont("Arial", 14, 400, 0);
    progress_.SetTextA("Flash Update...", kTransparent);
    progress_.ShowAt(50, 75, 425, 110);
    MessagePump.DrainMessages();
    // Must come before the sync word is read: it leaves block_ pointing either at the board or at
    // the buffer.
    AttachBoard();
    const WORD sync = block_->SyncUp;
    bool transfer = true;
    char line[128];
    switch (sync) {
      case kSyncEmulation:
        Log("No Slave Hardware: Emulating Download...");
        [[fallthrough]];
      case kSyncReady:
        // The block is cleared before the answer is written, since clearing it afterwards would
        // wipe the answer out again.
        std::memset(BlockBytes(block_), 0, kSlaveBlockSize);
        block_->SyncUp = kSyncTakeOver;
        clock_.Sleep(1000);
        block_->MAbortFromServo = 0;
        SendDownloadCommand();
        break;
      case kSyncFailedBefore:
        std::snprintf(line, sizeof line, "cram[ syncup ] = %0x (retry needed).", sync);
        Log(line);
        errors_.SetWarning(UpdateErrorCollector::eRetryNeeded);
        // This path neither clears the block nor sends 'O' 18; after the answer and a second's
        // wait it goes straight to the transfer.
        block_->SyncUp = kSyncRetry;
        clock_.Sleep(1000);
        break;
      case kSyncDownloadMode:
        errors_.SetError(UpdateErrorCollector::eDownloadMode);
        std::snprintf(line, sizeof line, "cram[ syncup ] = %0x. You MUST POWER DOWN and UPDATE again.", sync);
        Log(line);
        transfer = false;
        break;
      default:
        errors_.SetError(UpdateErrorCollector::eNotReady);
        std::snprintf(line, sizeof line, "cram[ syncup ] = %0x.", sync);
        Log(line);
        transfer = false;
        break;
    }
    if (transfer) {
      try {
        TransferImage();
      } catch (const TransferFailure& failure) {
        Log(failure.text);
      }
    }
    // A missing board has set its error bit, so an emulated run also ends with the report and a
    // non-zero result.
    if (errors_.Errors() != 0 || errors_.Warnings() != 0) errors_.ShowReport(clock_);
    return errors_.Errors();
  }

 private:
  void AttachBoard() {
    try {
      block_ = reinterpret_cast<SlaveSharedBlock*>(MapMemoryWindow(FlashDownloadSetup::kBlockAddress, kSlaveBlockSize));
      // The value is thrown away: the read is made inside the try so that a fault on touching the
      // memory is caught here and not later in Run.
      static_cast<void>(static_cast<WORD>(block_->SyncUp));
    } catch (const HardwareFault&) {
      errors_.SetError(UpdateErrorCollector::eHardwareNotFound);
      emulation_.assign(FlashDownloadSetup::kEmulationBufferSize, 0);
      block_ = reinterpret_cast<SlaveSharedBlock*>(emulation_.data());
      // Gives Run a sync value of its own to switch on, so the emulated run takes the same path as
      // a board that is ready.
      block_->SyncUp = kSyncEmulation;
    }
  }

  void Log(const char* text) {
    errors_.AddLogLine(text);
    errors_.ShowLog(progress_);
  }

  // Up to five tries of 'O' 18; the download goes on whether the board took it or not.
  void SendDownloadCommand() {
    for (int attempt = 0; attempt < kCommandTries; ++attempt) {
      // Cleared before each try, so a non-zero word after the second's wait belongs to this try
      // and calls for the next one.
      block_->MAbortFromServo = 0;
      block_->CommandGroup = 'O';
      block_->CommandNumber = 18;
      // Set last, after the group and number are in place, so the command is complete when it is
      // released.
      block_->Proceed = 1;
      clock_.Sleep(1000);
      if (block_->MAbortFromServo == 0) return;
    }
  }

  void TransferImage() {
    BlockWindow window;
    window.ShowAt(162, 200, 190, 54);
    window.Show("Downloading", true);
    std::unique_ptr<TextFile> file = TextFile::Open(setup_.imagePath, "rb");
    if (!file) {
      errors_.SetError(UpdateErrorCollector::eCannotOpenImage);
      throw TransferFailure{"fopen() returned NULL."};
    }
    // One byte more than an image holds shows an image that is too long.
    std::vector<char> image(2 * FlashDownloadSetup::kImageSize);
    const std::size_t count = file->Read(image.data(), 1, image.size());
    file->Close();
    char name[FlashDownloadSetup::kNameLength + 1] = {};
    // A short file may end inside the name. With 300 bytes only 300 - 288 = 12 are copied, and the
    // zeroed array with its one extra byte keeps the name terminated.
    if (count > FlashDownloadSetup::kNameOffset) {
      std::memcpy(name, image.data() + FlashDownloadSetup::kNameOffset,
                  std::min<std::size_t>(FlashDownloadSetup::kNameLength, count - FlashDownloadSetup::kNameOffset));
    }
    if (name[0] == 0) std::strcpy(name, "NO SLAVE");
    char text[96];
    std::snprintf(text, sizeof text, "%s\nImage = %d (%dKB).", name, static_cast<int>(count),
                  static_cast<int>(count / 1024));
    // Shown for three seconds before the size is checked, so the operator also sees the name and
    // size of a file that is then refused. A right one reads "Image = 131072 (128KB).".
    window.Show(text, false);
    clock_.Sleep(3000);
    window.Show("...", true);
    if (count != static_cast<std::size_t>(FlashDownloadSetup::kImageSize)) {
      errors_.SetError(UpdateErrorCollector::eImageReadFailed);
      throw TransferFailure{"Image is the wrong size."};
    }
    BYTE* windowBytes = BlockBytes(block_) + FlashDownloadSetup::kBlockWindowOffset;
    for (int blockNumber = 1; blockNumber <= FlashDownloadSetup::kBlockCount; ++blockNumber) {
      std::snprintf(text, sizeof text, "Block %d", blockNumber);
      window.Show(text, true);
      // The body runs at least once, so the abort word is looked at before every block, even when
      // the flag is already 0. The wait ends when the flag is cleared or the abort word is set.
      do {
        if (block_->MAbortFromServo != 0) {
          errors_.SetError(UpdateErrorCollector::eSlaveAborted);
          throw TransferFailure{"Slave Abort detected."};
        }
        clock_.Sleep(1);
        // Without a board nobody takes the block, so the flag is cleared here in its place.
        if (!errors_.IsHardwarePresent()) {
          block_->FlashFlag = 0;
          clock_.Sleep(10);
        }
      } while (block_->FlashFlag != 0);
      // The bytes must be in the window before the flag announces them. Block 3 comes from image
      // bytes 512 to 767, and block 512 from 130816 to 131071, the end of the image.
      std::memcpy(windowBytes, image.data() + (blockNumber - 1) * FlashDownloadSetup::kBlockSize,
                  FlashDownloadSetup::kBlockSize);
      block_->FlashFlag = kFlashBlockReady;
      clock_.Sleep(1);
    }
    window.Show("", true);
    int seconds = 0;
    // The last block is still announced here, and the flag has to fall to 0 before the end mark is
    // written. The check is "more than 30", so the wait gives up after the 31st second.
    while (block_->FlashFlag != 0) {
      clock_.Sleep(1000);
      ++seconds;
      std::snprintf(text, sizeof text, "WAITING %d", seconds);
      window.Show(text, true);
      if (seconds > FlashDownloadSetup::kResetWaitSeconds) {
        errors_.SetError(UpdateErrorCollector::eResetFailed);
        throw TransferFailure{"Could not reset the Slave Hardware. Exiting..."};
      }
    }
    block_->FlashFlag = kFlashDone;
    clock_.Sleep(200);
  }

  UpdateErrorCollector& errors_;
  BoardClock& clock_;
  const FlashDownloadSetup& setup_;
  TWin progress_;
  SlaveSharedBlock* block_ = nullptr;
  std::vector<BYTE> emulation_;
};

}  // namespace

// The references are only used during this call, so a default setup made by the caller lives long
// enough.
unsigned FlashDownloader(UpdateErrorCollector& errors, BoardClock& clock, const FlashDownloadSetup& setup) {
  return Download(errors, clock, setup).Run();
}
