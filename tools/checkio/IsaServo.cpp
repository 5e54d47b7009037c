/*
 * Talks to the motion board through a memory window that both sides read and write. Detect must
 * find the window first; while bytes_ is null the other calls leave the block alone and return a
 * default. A command is a group, a number and sometimes a parameter, handed over by setting
 * Proceed to 1, and the next one waits until Proceed is 0 again. The critical section can be
 * entered again by the thread that holds it, and Continue and SendG4 depend on that.
 */
#include "tools/checkio/IsaServo.h"

#include "platform/Files.h"
#include "platform/Handles.h"
#include "platform/Hardware.h"
#include "tools/checkio/CheckIONotices.h"
#include "tools/checkio/DebugLog.h"

#include <atomic>
#include <cstdio>

namespace {

constexpr int kErrorKind = 1;
constexpr DWORD kCommandTimeoutMilliseconds = 10000;

bool IsPresenceWord(WORD sync) {
  // Any of the four words shows that a board is there; Detect then asks for the ready word in
  // particular.
  return sync == kSyncAnswerWord || sync == kSyncReadyWord || sync == kSyncRunWord || sync == kSyncFourthWord;
}

}  // namespace

CISA_Servo::CISA_Servo() : clock_(&SystemBoardClock()), notices_(&MessageBoxNotices()) {
  InitializeCriticalSection(&lock_);
}

CISA_Servo::~CISA_Servo() { DeleteCriticalSection(&lock_); }

CISA_Servo& GetIsaServo() {
  static CISA_Servo servo;
  return servo;
}

void CISA_Servo::Lock() { EnterCriticalSection(&lock_); }
void CISA_Servo::Unlock() { LeaveCriticalSection(&lock_); }

bool CISA_Servo::Probe(DWORD address) {
  // A window that faults counts as no board at that address.
  try {
    BYTE* window = MapMemoryWindow(address, kSlaveBlockSize);
    if (!IsPresenceWord(reinterpret_cast<SlaveSharedBlock*>(window)->SyncUp)) return false;
    // Set only after the word has matched, so a failed probe leaves the earlier window and base as
    // they were.
    bytes_ = window;
    base_ = address;
    return true;
  } catch (const HardwareFault&) {
    return false;
  }
}

int CISA_Servo::Detect() {
  base_ = kFirstBase;
  // The second address is tried only when the first shows no board.
  present_ = Probe(kFirstBase) || Probe(kSecondBase) ? 1 : 0;
  if (!present_) {
    bytes_ = nullptr;
    notices_.load()->ShowError(kCriticalKind, eTextNoBoard);
    return -1;
  }
  Lock();
  // A board that is not ready yet gets one more second. On result 4 the window stays set, so
  // ClearSync can still reach the board afterwards.
  if (Block().SyncUp != kSyncReadyWord) {
    clock_->Sleep(1000);
    if (Block().SyncUp != kSyncReadyWord) {
      // Released before the message, which returns only when it is closed; other threads would
      // wait for the lock all that time.
      Unlock();
      notices_.load()->ShowError(kCriticalKind, eTextNoHandshake);
      return 4;
    }
  }
  Block().SyncUp = kSyncAnswerWord;
  Unlock();
  return 0;
}

void CISA_Servo::ClearSync() {
  if (bytes_) Block().SyncUp = 0;
}

int CISA_Servo::SendCommand(char group, int number) {
  if (!bytes_) return 4;
  const DWORD start = clock_->GetTickCount();
  while (Block().Proceed != 0) {
    clock_->Sleep(10);
    if (clock_->GetTickCount() - start > kCommandTimeoutMilliseconds) return 4;
  }
  Block().CommandGroup = static_cast<BYTE>(group);
  Block().CommandNumber = static_cast<BYTE>(number);
  // Written last, because it hands the group and number to the board.
  Block().Proceed = 1;
  clock_->Sleep(200);
  return 0;
}

// A reported fault counts as free, so that a waiting sender is not held up by a command the
// faulted board may leave untaken.
bool CISA_Servo::IsMailboxFree() { return !bytes_ || Block().MAbortFromServo != 0 || Block().Proceed == 0; }

// Looks at the mailbox under the lock and gives the lock back before each sleep, so other threads
// can reach the block in between. Each caller must unlock once after its own writes.
void CISA_Servo::WaitMailbox() {
  waitCounter_ = 0;
  for (;;) {
    // Zero is skipped on overflow, as it stands for no wait in progress.
    if (++waitCounter_ == 0) waitCounter_ = 1;
    Lock();
    if (IsMailboxFree()) {
      waitCounter_ = 0;
      return;
    }
    Unlock();
    if (Block().StopContinue == 0) {
      clock_->Sleep(10);
    } else {
      // While the board runs, the wait is short and alternates: odd rounds sleep 1 ms, even rounds
      // 0. A stopped board is looked at every 10 ms.
      clock_->Sleep(waitCounter_ % 2 == 1 ? 1 : 0);
    }
  }
}

// The mailbox must be free and the lock held on entry; the lock stays held.
void CISA_Servo::SendWithParameters(char group, int number) {
  Block().CommandGroup = static_cast<BYTE>(group);
  Block().CommandNumber = static_cast<BYTE>(number);
  Block().Proceed = 1;
}

void CISA_Servo::SendS31(WORD word) {
  if (!bytes_) return;
  WaitMailbox();
  // The parameter is shared with other commands, so it is written only after WaitMailbox and
  // before Proceed is set.
  Block().FeedRate = word;
  SendWithParameters('S', 31);
  Unlock();
}

void CISA_Servo::SendSpindleSpeed(WORD word, const BYTE* type, DWORD holdMilliseconds) {
  if (!bytes_) return;
  WaitMailbox();
  Block().SpindleSpeed = word;
  if (type) Block().SpindleSpeedType = *type;
  SendWithParameters('O', 19);
  // Sleeps with the lock held, which keeps other threads that take the lock from changing the
  // block during that time.
  if (holdMilliseconds) clock_->Sleep(holdMilliseconds);
  Unlock();
}

void CISA_Servo::SendO19(WORD word) { SendSpindleSpeed(word, nullptr, 10); }

void CISA_Servo::SendO19Typed(WORD word, BYTE type) { SendSpindleSpeed(word, &type, 0); }

void CISA_Servo::SendG4(WORD word) {
  if (!bytes_) return;
  WaitMailbox();
  // The dwell borrows the feed word for its own parameter, so the feed is kept here and put back
  // below.
  const WORD saved = Block().FeedRate;
  Block().FeedRate = word;
  SendWithParameters('G', 4);
  Unlock();
  clock_->Sleep(1);
  // The mailbox is free again once the board has taken the dwell: the feed goes back.
  WaitMailbox();
  Block().FeedRate = saved;
  Unlock();
}

void CISA_Servo::Stop() {
  if (!bytes_) return;
  Lock();
  Block().StopContinue = 0;
  Unlock();
}

void CISA_Servo::Continue() {
  if (!bytes_) return;
  Lock();
  // SendG4 takes the lock a second time on this thread. Its unlocks undo only its own entries, so
  // the outer one lasts until StopContinue is 1.
  if (Block().ZHANDON == 0 && Block().G5ACTIVE != 0) SendG4(1);
  Block().StopContinue = 1;
  Unlock();
}

bool CISA_Servo::IsStopped() { return bytes_ && Block().StopContinue == 0; }
bool CISA_Servo::IsThru() { return bytes_ && Block().Thru != 0; }
bool CISA_Servo::IsZHandwheelOn() { return bytes_ && Block().ZHANDON != 0; }

int CISA_Servo::ServoAbort() {
  if (!bytes_) return -1;
  Lock();
  Block().ServoAbortFromMaster = 1;
  Unlock();
  clock_->Sleep(50);
  // The board answers by clearing the flag. After the first 50 ms there are up to eleven looks
  // with ten sleeps of 100 ms between them, so giving up takes about 1.05 s.
  for (int looks = 0; ReadByte(offsetof(SlaveSharedBlock, ServoAbortFromMaster)) != 0; ++looks) {
    if (looks == 10) return -1;
    clock_->Sleep(100);
  }
  return 0;
}

BYTE CISA_Servo::ReadFault() { return ReadByte(offsetof(SlaveSharedBlock, MAbortFromServo)); }

void CISA_Servo::ClearFault() { WriteByte(offsetof(SlaveSharedBlock, MAbortFromServo), 0); }

void CISA_Servo::SetFrequency(int word) {
  // Logged even without a board, and cut to the 16 bits that are stored: -1 appears as 65535.
  DebugLog("frequency  = %d\n", word & 0xFFFF);
  if (!bytes_) return;
  Lock();
  std::atomic_ref<WORD>(*reinterpret_cast<WORD*>(bytes_ + CheckIOBlock::kFrequencyReference))
      .store(static_cast<WORD>(word), std::memory_order_release);
  Unlock();
}

WORD CISA_Servo::GetFrequency() {
  if (!bytes_) return 0;
  return std::atomic_ref<WORD>(*reinterpret_cast<WORD*>(bytes_ + CheckIOBlock::kFrequencyReference))
      .load(std::memory_order_acquire);
}

void CISA_Servo::SetOutputs(BYTE value) { WriteByte(CheckIOBlock::kOutputs, value); }
BYTE CISA_Servo::GetOutputs() { return ReadByte(CheckIOBlock::kOutputs); }
void CISA_Servo::SetIndexerCommand(BYTE value) { WriteByte(CheckIOBlock::kIndexerCommand, value); }
BYTE CISA_Servo::GetProductCode() { return bytes_ ? static_cast<BYTE>(Block().ProductCode) : 0; }
// 255 is what LoadEeprom writes after a complete load, so a board already served does not count as
// asking.
bool CISA_Servo::IsEepromRequested() { return bytes_ && Block().REEEP != 0 && Block().REEEP != 255; }

BYTE CISA_Servo::ReadByte(std::size_t offset) {
  if (!bytes_) return 0;
  Lock();
  const BYTE value = std::atomic_ref<BYTE>(bytes_[offset]).load(std::memory_order_acquire);
  Unlock();
  return value;
}

void CISA_Servo::WriteByte(std::size_t offset, BYTE value) {
  if (!bytes_) return;
  Lock();
  std::atomic_ref<BYTE>(bytes_[offset]).store(value, std::memory_order_release);
  Unlock();
}

void CISA_Servo::LoadEeprom(const char* folder) {
  char name[MAX_PATH + 32];
  // The folder must end with its separator: "C:/QEN/" and product code 7 give
  // "C:/QEN/QENEEPROM_7.BIN".
  std::snprintf(name, sizeof name, "%sQENEEPROM_%d.BIN", folder, static_cast<int>(GetProductCode()));
  clock_->Sleep(250);
  UniqueHandle file(CreateFile(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    notices_.load()->ShowError(kErrorKind, eTextEepromOpenFailed);
    // Without a file the sync word is cleared and, 2 s later, the search and handshake are run
    // again from the start.
    ClearSync();
    clock_->Sleep(2000);
    Detect();
    clock_->Sleep(2000);
    return;
  }
  clock_->Sleep(200);
  BYTE image[kEepromImageSize];
  DWORD count = 0;
  // The count is compared as well, because ReadFile also succeeds on a file that is too short.
  const bool read = ReadFile(file.get(), image, kEepromImageSize, &count, nullptr) && count == kEepromImageSize;
  if (bytes_) {
    Lock();
    // A short read leaves the board's image as it was rather than half replaced.
    if (read) {
      for (std::size_t i = 0; i < kEepromImageSize; ++i)
        std::atomic_ref<BYTE>(bytes_[kEepromImageOffset + i]).store(image[i], std::memory_order_release);
    }
    Block().MXRPMSAVE = 0;
    // Marked as loaded only after the whole image is in place; after a failed read the request
    // stays as it was.
    if (read) Block().REEEP = 255;
    Unlock();
  }
  if (!read) notices_.load()->ShowError(kErrorKind, eTextEepromReadFailed);
}
