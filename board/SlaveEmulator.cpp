#include "board/SlaveEmulator.h"

#include <cctype>
#include <cstring>

#include "board/EmulatorPace.h"

namespace {

constexpr char kBanner[] = "DEMO V.2.0";
constexpr double kMillimetresPerCount = 0.00015625;
// The abort request that stops the axes and leaves the spindle turning.
constexpr BYTE kAbortLeavingSpindleOn = 255;

bool IsMoveNumber(BYTE number) { return number <= 3 || (number >= 11 && number <= 13); }
// The feed moves and the thread passes: what cuts, with the spindle turning. A rapid cuts nothing.
bool IsCutNumber(BYTE number) { return number != 0 && (IsMoveNumber(number) || number == 8 || number == 9); }

}  // namespace

bool SlaveEmulator::Start(BYTE* block) {
  std::lock_guard turn(turns_);
  if (!block) return false;
  bytes_ = block;
  block_ = reinterpret_cast<SlaveSharedBlock*>(block);
  ResetBlock();
  for (std::size_t axis = 0; axis < 3; ++axis) SetPrivateWord(kBacklashSeedOffsets[axis], 1513);
  SetPositionLock(1);
  axes_ = EmulatorAxes();
  for (int axis = 0; axis < 3; ++axis) SetAxisPosition(axis, 0);
  motion_.Reset();
  queue_.Clear();
  g5Waiting_ = false;
  spindleRpm_ = 0;
  spindleTurning_ = false;
  trialRun_ = false;
  commandCurrent_ = false;
  threadInfeed_ = false;
  threadPassToStart_ = false;
  return true;
}

void SlaveEmulator::ResetBlock() {
  SlaveSharedBlock& b = *block_;
  b.SyncUp = kSyncReadyWord;
  b.TestMode = 0;
  b.Proceed = 0;
  b.StopContinue = 0;
  b.ServosOn = 0;
  b.MAbortFromServo = 0;
  b.ServoAbortFromMaster = 0;
  b.FeedrateOverride = 170;
  b.CurrProgRPM = 0;
  b.CurrCalcPRM = 0;
  // A machine reports the gear that is in; an offline station has the first one in.
  b.GEARINFO = 1;
  b.XAbs = 0;
  b.YAbs = 0;
  b.ZAbs = 0;
  SetTickCount(0);
  SetPositionLock(1);
  for (std::size_t i = 0; i <= 12; ++i) b.FirmwareID[i] = i < sizeof(kBanner) - 1 ? kBanner[i] : 0;
  for (std::size_t axis = 0; axis < 3; ++axis) SetPrivateWord(kBacklashFactorOffsets[axis], WORD(axis + 2));
}

void SlaveEmulator::Step() {
  std::lock_guard turn(turns_);
  if (!block_) return;
  bool running = false;
  CheckSyncAndCount(running);
  if (!running) return;
  TakeCommand();
  DispatchCommand();
  MoveAxes();
  WriteOutputs();
  NoteEndedCommand();
}

bool SlaveEmulator::IsAtRest() {
  std::lock_guard turn(turns_);
  if (!block_) return false;
  const SlaveSharedBlock& b = *block_;
  const BYTE servos = b.ServosOn;
  return b.SyncUp == kSyncRunWord && b.Proceed != 1 && queue_.IsEmpty() && motion_.ended &&
         b.InstStopAndClear == 0 && b.ServoAbortFromMaster == 0 && (servos == 1 || servos == 2) &&
         motion_.increments == EmulatorVector{};
}

void SlaveEmulator::KeepLog(bool on) {
  std::lock_guard turn(turns_);
  keepLog_ = on;
  if (!on) log_.clear();
}

std::vector<EmulatedCommand> SlaveEmulator::TakeLog() {
  std::lock_guard turn(turns_);
  std::vector<EmulatedCommand> taken;
  taken.swap(log_);
  return taken;
}

// After the axes moved, so that a move's note holds its end point.
void SlaveEmulator::NoteEndedCommand() {
  if (!commandCurrent_ || !motion_.ended) return;
  commandCurrent_ = false;
  if (!keepLog_) return;
  const EmulatorCommand& command = motion_.command;
  log_.push_back({static_cast<char>(std::toupper(command.group)), command.number, command.servoIndex, axes_.reported});
}

void SlaveEmulator::CheckSyncAndCount(bool& running) {
  const WORD sync = block_->SyncUp;
  if (sync == kSyncReadyWord) {
    block_->SyncUp = kSyncRunWord;
    motion_.Stop();
    queue_.Clear();
    SetTickCount(0);
    return;
  }
  if (sync != kSyncRunWord) return;
  SetTickCount(TickCount() + 1);
  // The board's time counter: the host takes a counter that stands still for a board that stopped.
  block_->TIMECNT = static_cast<DWORD>(block_->TIMECNT) + 1;
  running = true;
}

void SlaveEmulator::TakeCommand() {
  if (queue_.IsFull() || block_->Proceed != 1) return;
  g5Waiting_ = false;
  block_->G5ACTIVE = 0;
  EmulatorCommand command;
  ReadMailbox(command);
  queue_.Push(command);
  block_->Proceed = 0;
}

void SlaveEmulator::ReadMailbox(EmulatorCommand& c) const {
  const SlaveSharedBlock& b = *block_;
  c.group = b.CommandGroup;
  c.number = b.CommandNumber;
  c.hesitation = b.NoHesitation;
  c.servoIndex = static_cast<WORD>(b.ServoIndexLow);
  c.feed = static_cast<WORD>(b.FeedRate);
  c.endX = b.XEnd * kMillimetresPerCount;
  c.endY = b.YEnd * kMillimetresPerCount;
  c.endZ = b.ZEnd * kMillimetresPerCount;
  c.centerX = b.XCenter * kMillimetresPerCount;
  c.centerY = b.YCenter * kMillimetresPerCount;
  c.centerZ = b.ZCenter * kMillimetresPerCount;
  c.axisMask = static_cast<WORD>(b.AxisMask) & 15u;
  c.spindleSpeed = static_cast<WORD>(b.SpindleSpeed);
  c.bearingInt = static_cast<SHORT>(b.BearingAngleInt);
  c.bearingFraction = static_cast<DWORD>(b.BearingAngleFraction);
  c.inclinationInt = static_cast<SHORT>(b.InclinationAngleInt);
  c.inclinationFraction = static_cast<DWORD>(b.InclinationAngleFract);
}

void SlaveEmulator::DispatchCommand() {
  const bool idle = queue_.IsEmpty() && motion_.ended;
  block_->Thru = idle ? 1 : 0;
  if (idle) {
    motion_.increments = {};
    return;
  }
  if (motion_.ended) {
    motion_.command = queue_.Pop();
    // The last step of the move before is not this command's: one that moves nothing (a thread pass's
    // G8 and G9, an S or Q command) would otherwise repeat it and leave the axes off their targets.
    motion_.increments = {};
    commandCurrent_ = true;
    block_->ServoIdxNow = static_cast<WORD>(motion_.command.servoIndex);
    StartCommand();
  }
  TickCommand();
}

void SlaveEmulator::StartCommand() {
  EmulatorCommand& command = motion_.command;
  switch (std::toupper(command.group)) {
    case 'G':
      motion_.ended = false;
      block_->ServosOn = 1;
      // A move carries the speed the spindle runs at, as the board takes it.
      if (command.spindleSpeed != 0 && IsMoveNumber(command.number)) spindleRpm_ = command.spindleSpeed;
      // A run starts the spindle with a cut at the speed it programmed; out of a run the operator
      // starts it at the machine, and a trial run cuts nothing.
      if (IsCutNumber(command.number) && block_->RunMode != 0 && !trialRun_ && spindleRpm_ != 0) {
        spindleTurning_ = true;
      }
      switch (command.number) {
        case 0:
          motion_.speed = motion_.rapidSpeed;
          motion_.latestMoveSpeed = motion_.speed;
          motion_.SetupLinearMove(*block_);
          break;
        case 1:
        case 11: {
          double feed = command.feed;
          if (feed < motion_.lowestFeed) feed = motion_.lowestFeed;
          if (feed > motion_.rapidSpeed) feed = motion_.rapidSpeed;
          motion_.speed = feed;
          motion_.latestMoveSpeed = feed;
          motion_.SetupLinearMove(*block_);
          break;
        }
        case 2:
        case 12:
        case 3:
        case 13:
          motion_.speed = command.feed;
          motion_.latestMoveSpeed = motion_.speed;
          motion_.SetupArcMove(command.number == 3 || command.number == 13 ? 1 : 0);
          break;
        case 4:
          SetTickCount(0);
          break;
        case 5:
          motion_.increments = {};
          motion_.baseIncrements = {};
          g5Waiting_ = true;
          block_->G5ACTIVE = 1;
          break;
        case 8:
        case 9:
          StartThreadCommand();
          break;
        default:
          break;
      }
      break;
    case 'M':
      motion_.ended = false;
      motion_.increments = {};
      switch (command.number) {
        case 0:
          // A program stop and a tool change stop the spindle; M10 is the stop that leaves it turning.
          spindleTurning_ = false;
          block_->Thru = 1;
          block_->StopContinue = 0;
          block_->ServosOn = 1;
          break;
        case 1:
          block_->ServosOn = 1;
          break;
        case 2:
          block_->ServosOn = 0;
          block_->StopContinue = 0;
          break;
        case 3:
          block_->ServosOn = 1;
          block_->StopContinue = 0;
          break;
        case 4:
          block_->Thru = 1;
          block_->ServosOn = 1;
          break;
        case 5:
          spindleRpm_ = 0;
          spindleTurning_ = false;
          break;
        default:
          break;
      }
      break;
    case 'Q':
      motion_.ended = false;
      if (command.number >= 1 && command.number <= 4) SetTickCount(0);
      break;
    default:
      break;
  }
}

void SlaveEmulator::TickCommand() {
  switch (std::toupper(motion_.command.group)) {
    case 'G':
      TickGCommand();
      break;
    case 'M':
      TickMCommand();
      break;
    case 'O':
      ActOCommand();
      break;
    case 'Q':
      TickQCommand();
      break;
    case 'S':
      ActSCommand();
      break;
    default:
      block_->MAbortFromServo = '7';
      motion_.ended = true;
      break;
  }
}

void SlaveEmulator::TickGCommand() {
  switch (motion_.command.number) {
    case 0:
    case 1:
    case 11:
      motion_.ApplyFeedOverride(block_->FeedrateOverride);
      motion_.StepLinearMove(*block_, axes_, PositionLock());
      break;
    case 2:
    case 3:
    case 12:
    case 13:
      motion_.StepArcMove(*block_, axes_, PositionLock());
      break;
    case 4:
      // The host gives the dwell in milliseconds; each of our ticks is a pace tick of the clock.
      motion_.increments = {};
      if (TickCount() * EmulatorPace::kTickMilliseconds > motion_.command.feed) motion_.ended = true;
      break;
    case 5:
      if (!g5Waiting_) motion_.ended = true;
      break;
    case 8:
    case 9:
      TickThreadCommand();
      break;
    default:
      motion_.ended = true;
      break;
  }
}

void SlaveEmulator::StartThreadCommand() {
  const EmulatorCommand& command = motion_.command;
  const double z = motion_.target[2];
  threadInfeed_ = command.number == 8;
  threadPassToStart_ = false;
  const EmulatorVector to = threadInfeed_ ? EmulatorVector{command.centerX, command.centerY, z}
                                          : EmulatorVector{command.endX, command.endY, z};
  motion_.SetupStraightMove(*block_, to, motion_.rapidSpeed);
}

void SlaveEmulator::TickThreadCommand() {
  if (threadPassToStart_) {
    // The infeed's last step was taken on the tick before; the pass starts where it ended.
    threadPassToStart_ = false;
    const EmulatorCommand& command = motion_.command;
    const EmulatorVector end = {command.endX, command.endY, motion_.target[2]};
    // The pitch rides in the Z end field; the speed is the one the command carries, else the one the
    // spindle turns at.
    const double rpm = command.spindleSpeed != 0 ? command.spindleSpeed : spindleRpm_;
    motion_.SetupStraightMove(*block_, end, motion_.ThreadSpeed(end, command.endZ, rpm));
  }
  // A spindle-synchronised move runs at its own speed, whatever the feed override.
  motion_.StepLinearMove(*block_, axes_, PositionLock());
  if (threadInfeed_ && motion_.ended) {
    threadInfeed_ = false;
    threadPassToStart_ = true;
    motion_.ended = false;
  }
}

void SlaveEmulator::TickMCommand() {
  switch (motion_.command.number) {
    case 0:
    case 4:
      if (block_->StopContinue == 1) motion_.ended = true;
      break;
    case 1:
    case 3:
      if (static_cast<WORD>(block_->ServoIdxNow) == 0) motion_.ended = true;
      break;
    case 2:
      block_->ServosOn = 0;
      block_->StopContinue = 0;
      motion_.ended = true;
      break;
    default:
      motion_.ended = true;
      break;
  }
}

void SlaveEmulator::ActOCommand() {
  const BYTE number = motion_.command.number;
  motion_.increments = {};
  if (number == 0) {
    for (int axis = 0; axis < 3; ++axis) {
      SetAxisPosition(axis, 0);
      motion_.target[axis] = 0;
    }
  } else if (number <= 3) {
    const int axis = number - 1;
    SetAxisPosition(axis, motion_.command.endX);
    motion_.target[axis] = motion_.command.endX;
  } else if (number == 16 || number == 17) {
    trialRun_ = number == 16;
    if (trialRun_) spindleTurning_ = false;
  }
  motion_.ended = true;
}

void SlaveEmulator::TickQCommand() {
  const BYTE number = motion_.command.number;
  if (number == 0) {
    block_->ServosOn = 0;
    motion_.ended = true;
  } else if (number <= 4) {
    block_->ServosOn = 3;
    if (TickCount() >= 3000) {
      block_->ServosOn = 0;
      motion_.ended = true;
    }
  } else if (number == 5 || number == 6) {
    SetPositionLock(number == 6 ? 1 : 0);
    motion_.ended = true;
  } else if (number >= 14 && number <= 16) {
    motion_.ended = true;
  } else if (number >= 17 && number <= 19) {
    const std::size_t axis = number - 17;
    block_->BacklashValue =
        LONG(PrivateWord(kBacklashSeedOffsets[axis])) * LONG(PrivateWord(kBacklashFactorOffsets[axis]));
    motion_.ended = true;
  } else if (number == 20) {
    // The servo reset is done once the servos are reset: staying current, it would hold every
    // command queued behind it and, once the queue is full, the mailbox.
    block_->ServosOn = 3;
    motion_.ended = true;
  } else if (number >= 21 && number <= 23) {
    // Stays current until the servos go off or the block re-synchronises.
  } else {
    block_->MAbortFromServo = '6';
    block_->ServosOn = 0;
    block_->StopContinue = 0;
    motion_.ended = true;
  }
}

void SlaveEmulator::ActSCommand() {
  if (motion_.command.number == 0) {
    SetAxisPosition(0, 0);
    motion_.target[0] = 0;
  } else if (motion_.command.number == 4) {
    SetAxisPosition(2, 0);
  } else {
    ActOptionCommand(motion_.command.number);
  }
  motion_.ended = true;
}

// The set-up commands whose option the block shows: the board keeps what they set, as the real one
// keeps it in its image.
void SlaveEmulator::ActOptionCommand(int number) {
  SlaveSharedBlock& b = *block_;
  const BYTE sensors = b.SENSFLGC;
  const WORD directions = b.DIRASAVE;
  switch (number) {
    case 13: b.SENSFLGC = static_cast<BYTE>(sensors | 0x01); break;
    case 14: b.SENSFLGC = static_cast<BYTE>(sensors & ~0x01); break;
    case 15: b.SENSFLGC = static_cast<BYTE>(sensors | 0x02); break;
    case 16: b.SENSFLGC = static_cast<BYTE>(sensors & ~0x02); break;
    case 25: b.DIRASAVE = static_cast<WORD>(directions ^ 0x40); break;
    case 30: b.DIRASAVE = static_cast<WORD>(directions ^ 0x80); break;
    case 35: b.DIRASAVE = static_cast<WORD>(directions ^ 0x100); break;
    case 42: b.NOMOVE = 1; break;
    case 43: b.NOMOVE = 0; break;
    case 52: b.LIMSWON = 1; break;
    case 53: b.LIMSWON = 0; break;
    case 63: b.SPND2XON = 1; break;
    case 64: b.SPND2XON = 0; break;
    default: break;
  }
}

void SlaveEmulator::MoveAxes() {
  BoardField<BYTE>* newFlags[3] = {&block_->XAbsNew, &block_->YAbsNew, &block_->ZAbsNew};
  switch (block_->ServosOn) {
    case 1:
      if (block_->StopContinue == 0) break;
      for (int axis = 0; axis < 3; ++axis) {
        axes_.integrated[axis] += motion_.increments[axis];
        axes_.reported[axis] = axes_.integrated[axis];
        if (motion_.increments[axis] != 0) *newFlags[axis] = 1;
      }
      break;
    case 0:
      motion_.Stop();
      block_->ServosOn = 2;
      break;
    case 2:
      motion_.Hold(axes_);
      break;
    default:
      break;
  }
}

void SlaveEmulator::WriteOutputs() {
  SlaveSharedBlock& b = *block_;
  b.XAbs = EmulatorCounts(axes_.reported[0]);
  b.YAbs = EmulatorCounts(axes_.reported[1]);
  b.ZAbs = EmulatorCounts(axes_.reported[2]);
  b.VelocityOut = static_cast<WORD>(motion_.latestMoveSpeed);
  if (b.InstStopAndClear != 0) {
    b.ServosOn = 0;
    queue_.Clear();
    b.InstStopAndClear = 0;
  }
  if (b.ServoAbortFromMaster != 0) {
    // An abort stops the spindle too, unless it is the one that leaves it running.
    if (b.ServoAbortFromMaster != kAbortLeavingSpindleOn) {
      spindleRpm_ = 0;
      spindleTurning_ = false;
    }
    queue_.Clear();
    b.ServosOn = 0;
    b.ServoAbortFromMaster = 0;
  }
  b.CommandPresent = motion_.ended ? 0 : 1;
  // The run's end stops the spindle.
  if (b.RunMode == 0) spindleTurning_ = false;
  b.SPNDON = spindleTurning_ ? 1 : 0;
  // The spindle read-out: the programmed speed and the speed it turns at under the override (170 is
  // 100 %), as a board reports them.
  b.CurrProgRPM = static_cast<WORD>(spindleRpm_);
  b.CurrCalcPRM = static_cast<WORD>(spindleRpm_ * static_cast<BYTE>(b.SpindleRPMOverride) / 170);
}

void SlaveEmulator::SetAxisPosition(int axis, double value) {
  axes_.reported[axis] = value;
  if (PositionLock()) axes_.integrated[axis] = value;
  block_->XAbsNew = 1;
  block_->YAbsNew = 1;
  block_->ZAbsNew = 1;
}

DWORD SlaveEmulator::TickCount() const {
  DWORD value;
  std::memcpy(&value, bytes_ + kTickCountOffset, sizeof value);
  return value;
}

void SlaveEmulator::SetTickCount(DWORD value) { std::memcpy(bytes_ + kTickCountOffset, &value, sizeof value); }

bool SlaveEmulator::PositionLock() const { return PrivateWord(kPositionLockOffset) != 0; }

void SlaveEmulator::SetPositionLock(WORD value) { SetPrivateWord(kPositionLockOffset, value); }

WORD SlaveEmulator::PrivateWord(std::size_t offset) const {
  WORD value;
  std::memcpy(&value, bytes_ + offset, sizeof value);
  return value;
}

void SlaveEmulator::SetPrivateWord(std::size_t offset, WORD value) { std::memcpy(bytes_ + offset, &value, sizeof value); }
