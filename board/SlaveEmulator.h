#pragma once
// The built-in board: when no motion board answers, it serves the emulated block in the board's
// place. It answers the handshake, takes commands from the mailbox into a queue of three, executes
// them tick by tick on three emulated axes and reports in the fields a board fills.

#include "board/EmulatorMotion.h"
#include "board/SlaveSharedBlock.h"

#include <mutex>
#include <vector>

// A command the emulator finished, with where the axes stood at its end.
struct EmulatedCommand {
  char group = 0;
  int number = 0;
  unsigned servoIndex = 0;
  EmulatorVector end{};
};

class SlaveEmulator {
 public:
  // Attaches to the emulated block (1413 bytes) and resets it; false without a block.
  bool Start(BYTE* block);
  // One tick. Ticks and starts from several threads take turns.
  void Step();
  // Running with nothing to do: no command in the mailbox, the queue or under way, no stop or abort
  // asked for, the axes standing. Ticks then change nothing but the time counters.
  bool IsAtRest();
  // While kept, every command that ends is noted, so that a run can be followed move by move after
  // the fact (the position alone shows only where the axes are now); TakeLog hands the notes over.
  void KeepLog(bool on);
  std::vector<EmulatedCommand> TakeLog();

  // The emulator's private area after the block's first 1024 bytes.
  static constexpr std::size_t kTickCountOffset = 1024;
  static constexpr std::size_t kPositionLockOffset = 1198;
  static constexpr std::size_t kBacklashSeedOffsets[3] = {1381, 1395, 1409};
  static constexpr std::size_t kBacklashFactorOffsets[3] = {1383, 1397, 1411};

 private:
  void ResetBlock();
  void CheckSyncAndCount(bool& running);
  void TakeCommand();
  void ReadMailbox(EmulatorCommand& command) const;
  void DispatchCommand();
  void StartCommand();
  void TickCommand();
  void TickGCommand();
  // G8 runs an infeed to the pass's start at rapid, then the pass at the pitch per spindle turn; G9 a
  // rapid retract. Z stays where it stands: on a lathe the pass runs along Y.
  void StartThreadCommand();
  void TickThreadCommand();
  void TickMCommand();
  void ActOCommand();
  void TickQCommand();
  void ActSCommand();
  void ActOptionCommand(int number);
  void MoveAxes();
  void WriteOutputs();
  void SetAxisPosition(int axis, double value);
  void NoteEndedCommand();

  DWORD TickCount() const;
  void SetTickCount(DWORD value);
  bool PositionLock() const;
  void SetPositionLock(WORD value);
  WORD PrivateWord(std::size_t offset) const;
  void SetPrivateWord(std::size_t offset, WORD value);

  std::mutex turns_;
  BYTE* bytes_ = nullptr;
  SlaveSharedBlock* block_ = nullptr;
  EmulatorCommandQueue queue_;
  EmulatorMotion motion_;
  EmulatorAxes axes_;
  bool g5Waiting_ = false;
  unsigned spindleRpm_ = 0;  // the speed the moves programmed, 0 after M5 or an abort
  bool spindleTurning_ = false;  // what the board reports in SPNDON
  bool trialRun_ = false;        // O16 to O17: the run goes through its moves with the spindle standing
  bool commandCurrent_ = false;
  bool threadInfeed_ = false;      // a G8 is on its way to the pass's start
  bool threadPassToStart_ = false;  // the infeed has arrived: the pass starts on the next tick
  bool keepLog_ = false;
  std::vector<EmulatedCommand> log_;
};
