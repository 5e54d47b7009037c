#pragma once
// The I/O check program's own access to the motion board through its dual-port memory: finding the
// board, the sync handshake, mailbox commands, the fault byte, the input and output bytes, the indexer
// command, the spindle frequency reference and the board's EEPROM image. One lock guards the block
// for every thread of the program.

#include "board/BoardClock.h"
#include "board/SlaveSharedBlock.h"
#include "platform/Sync.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <cstddef>

class CheckIONotices;

// Byte offsets of the block that have no name in the shared layout.
namespace CheckIOBlock {
constexpr std::size_t kFrequencyReference = 226;  // 16-bit word, 0 to 4095
constexpr std::size_t kJogSticks = 257;
constexpr std::size_t kSpindleSwitch = 264;
constexpr std::size_t kIndexerStatus = 265;
constexpr std::size_t kMachineInputsA = 266;
constexpr std::size_t kMachineInputsB = 267;
constexpr std::size_t kIndexerCommand = 270;
constexpr std::size_t kOutputs = 271;
}  // namespace CheckIOBlock

// Text ids of the board's messages.
enum CheckIOBoardText { eTextNoHandshake = 49, eTextNoBoard = 50, eTextEepromReadFailed = 54, eTextEepromOpenFailed = 55 };

class CISA_Servo {
 public:
  static constexpr DWORD kFirstBase = 0xD0000;
  static constexpr DWORD kSecondBase = 0xB0000;

  CISA_Servo();
  ~CISA_Servo();
  CISA_Servo(const CISA_Servo&) = delete;
  CISA_Servo& operator=(const CISA_Servo&) = delete;

  void SetClock(BoardClock& clock) { clock_ = &clock; }
  void SetNotices(CheckIONotices& notices) { notices_ = &notices; }
  CheckIONotices& Notices() { return *notices_.load(); }

  // 0 ready, 4 no handshake, -1 no board (its message shown).
  int Detect();
  void ClearSync();
  void Lock();
  void Unlock();

  // 0, or 4 when the board has not taken the previous command within 10 s.
  int SendCommand(char group, int number);
  // Returns holding the lock once the mailbox is free.
  void WaitMailbox();
  bool IsMailboxFree();
  void SendS31(WORD word);
  void SendO19(WORD word);
  void SendO19Typed(WORD word, BYTE type);
  void SendG4(WORD word);
  void Stop();
  void Continue();
  bool IsStopped();
  bool IsThru();
  bool IsZHandwheelOn();
  // 0 when the board took the abort, -1 when it never did.
  int ServoAbort();

  BYTE ReadFault();
  void ClearFault();
  void SetFrequency(int word);
  WORD GetFrequency();
  void SetOutputs(BYTE value);
  BYTE GetOutputs();
  void SetIndexerCommand(BYTE value);
  BYTE GetProductCode();
  bool IsEepromRequested();
  void LoadEeprom(const char* folder);
  bool IsPresent() const { return present_ != 0; }
  DWORD GetBase() const { return base_; }
  // The block for direct reads of the input bytes; null while no board was found.
  const BYTE* GetBlock() const { return bytes_; }
  // One byte of the block, read under the lock (0 without a board).
  BYTE ReadByte(std::size_t offset);

 private:
  bool Probe(DWORD address);
  void SendWithParameters(char group, int number);
  // 'O' 19 with the speed and, when given, its type; the lock is held for the given time after.
  void SendSpindleSpeed(WORD word, const BYTE* type, DWORD holdMilliseconds);
  SlaveSharedBlock& Block() { return *reinterpret_cast<SlaveSharedBlock*>(bytes_); }
  void WriteByte(std::size_t offset, BYTE value);

  BYTE* bytes_ = nullptr;
  DWORD base_ = kFirstBase;
  BYTE present_ = 0;
  CRITICAL_SECTION lock_;
  unsigned waitCounter_ = 0;
  BoardClock* clock_;
  // The fault watch tells through it while the GUI thread may change it.
  std::atomic<CheckIONotices*> notices_;
};

// The program's one board object.
CISA_Servo& GetIsaServo();
