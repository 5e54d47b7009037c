#include "board/Slave.h"

#include "board/LogText.h"
#include "platform/Handles.h"
#include "platform/Hardware.h"

#include <cstring>
#include <limits>
#include <stdexcept>

CSlave::CSlave()
    : EmulatedBlock(std::make_unique<BYTE[]>(kEmulatedBlockSize)),
      host_(&DefaultSlaveHost()),
      clock_(&SystemBoardClock()) {
  // Until Init finds a board the object works on its own zeroed block, so no query reads a bad address.
  Block = reinterpret_cast<SlaveSharedBlock*>(EmulatedBlock.get());
  InitializeCriticalSection(&BoardLock);
  PositionEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  EmulatorWork = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  StatusWork = CreateEvent(nullptr, FALSE, FALSE, nullptr);
}

CSlave::~CSlave() {
  DeleteCriticalSection(&BoardLock);
  CloseHandle(PositionEvent);
  CloseHandle(EmulatorWork);
  CloseHandle(StatusWork);
}

CSlave& GetSlave() {
  static CSlave slave;
  return slave;
}

void CSlave::Lock() { EnterCriticalSection(&BoardLock); }

void CSlave::Unlock() { LeaveCriticalSection(&BoardLock); }

void CSlave::Log(const std::string& line) {
  if (!line.empty() && Logging()) LogAlways(line);
}

void CSlave::LogAlways(std::string line) {
  if (line.empty() || line.back() != '\n') line += '\n';
  host_->Log(line);
}

bool CSlave::ProbeSyncUp() {
  const WORD sync = Block->SyncUp;
  return sync == kSyncAnswerWord || sync == kSyncReadyWord || sync == kSyncRunWord || sync == kSyncFourthWord;
}

int CSlave::ClearSyncUp() {
  Block->SyncUp = 0;
  return 0;
}

int CSlave::Init() {
  Present = 0;
  ForgetCommandedPosition();
  // A window that faults counts as no board there; the next address is still tried.
  for (const DWORD address : kMemoryWindowAddresses) {
    try {
      Block = reinterpret_cast<SlaveSharedBlock*>(MapMemoryWindow(address, kSlaveBlockSize));
      Present = ProbeSyncUp() ? 1 : 0;
    } catch (const HardwareFault&) {
      Present = 0;
    }
    if (Present) break;
  }
  if (!Present) {
    Block = reinterpret_cast<SlaveSharedBlock*>(EmulatedBlock.get());
    InitEmulatedBlock();
    Notice = "No Hardware found.\nUsing Emulator.";
  }
  const int result = Handshake();
  // A running emulator starts again on the fresh block: its reset asks for the handshake it answers.
  if (!Present && EmulatorStarted) StartEmulator();
  return result;
}

int CSlave::Handshake() {
  Lock();
  if (Block->SyncUp != kSyncReadyWord) {
    clock_->Sleep(1000);
    if (Block->SyncUp != kSyncReadyWord) {
      Unlock();
      return 4;
    }
  }
  Block->SyncUp = kSyncAnswerWord;
  Unlock();
  return 0;
}

void CSlave::InitEmulatedBlock() {
  std::memset(EmulatedBlock.get(), 0, kEmulatedBlockSize);
  Block->SyncUp = kSyncReadyWord;
  WakeEmulator();
}

int CSlave::Resync() {
  Log("REDO-SYNCUP\n");
  Block->SyncUp = 0;
  WakeEmulator();
  clock_->Sleep(2000);
  return Init();
}

void CSlave::SetClock(BoardClock& clock) {
  const std::lock_guard hold(EmulatorPaceLock);
  clock_ = &clock;
  // Another clock counts from another start.
  Pace.Restart();
}

bool CSlave::StartEmulator() { return StartEmulator(true); }

bool CSlave::StartEmulatorOnce() { return StartEmulator(false); }

bool CSlave::StartEmulator(bool again) {
  if (Present) return false;
  const std::lock_guard hold(EmulatorPaceLock);
  if (EmulatorStarted && !again) return true;
  EmulatorStarted = Emulator.Start(EmulatedBlock.get());
  // The built-in board starts with its axes at zero.
  ForgetCommandedPosition();
  Pace.Restart();
  return EmulatorStarted;
}

bool CSlave::IsEmulatorAtRest() { return Emulator.IsAtRest(); }

void CSlave::WaitForEmulatorWork(DWORD milliseconds) {
  clock_->WaitForEvent(EmulatorWork, milliseconds);
  // The ticks of the wait would have changed nothing but the time counters. Given now, they would run
  // the work that ended it as if it had come when the wait began: the pace starts again instead, with
  // the tick that takes the work.
  const std::lock_guard hold(EmulatorPaceLock);
  Pace.Restart();
  Pace.TicksDue(clock_->GetMotionTickCount());
  StepEmulator();
  // Work the host wrote into the block without a wake: the status thread looks at once too.
  if (!Emulator.IsAtRest()) SetEvent(StatusWork);
}

bool CSlave::WaitForStatusWork(DWORD milliseconds) { return clock_->WaitForEvent(StatusWork, milliseconds); }

void CSlave::WakeEmulator() {
  SetEvent(EmulatorWork);
  SetEvent(StatusWork);
}

unsigned CSlave::PaceEmulator() {
  const std::lock_guard hold(EmulatorPaceLock);
  const unsigned due = Pace.TicksDue(clock_->GetMotionTickCount());
  for (unsigned tick = 0; tick < due; ++tick) StepEmulator();
  return due;
}

bool CSlave::StepEmulator() {
  Emulator.Step();
  const std::lock_guard hold(EmulatorLogLock);
  if (KeepingEmulatorLog) {
    for (const EmulatedCommand& command : Emulator.TakeLog()) {
      const int eventNumber = command.servoIndex == 0 ? 0 : RingEventNumbers[command.servoIndex % RunEventRing::kEntries];
      EmulatorLog.push_back({command.group, command.number, eventNumber, command.end[0], command.end[1], command.end[2]});
    }
  }
  return true;
}

void CSlave::KeepEmulatorLog(bool on) {
  const std::lock_guard hold(EmulatorLogLock);
  KeepingEmulatorLog = on;
  Emulator.KeepLog(on);
  EmulatorLog.clear();
}

std::vector<EmulatedMove> CSlave::TakeEmulatorLog() {
  const std::lock_guard hold(EmulatorLogLock);
  std::vector<EmulatedMove> taken;
  taken.swap(EmulatorLog);
  return taken;
}

int CSlave::MMToCounts(double mm) { return static_cast<int>(mm * 6400); }
int CSlave::InchToCounts(double inch) { return static_cast<int>(inch * 162560); }
double CSlave::CountsToMM(int counts) { return counts * 0.00015625; }
double CSlave::CountsToInch(int counts) { return counts * 6.151574803149606e-6; }

void CSlave::Beep() {
  if (!Present) return;
  try {
    _outp(0x301, 0);
  } catch (const HardwareFault&) {
    // The port went away with the board; a beep is not worth more.
  }
}

void CSlave::WaitOnProceed() {
  WaitTries = 0;
  // A board that keeps the mailbox while it runs or holds a feed stop is alive: its time counter
  // moves. Only one whose counter stands still for the board's time-out has stopped answering.
  DWORD lastBoardTime = Block->TIMECNT;
  DWORD lastSign = clock_->GetTickCount();
  for (;;) {
    const int tries = WaitTries.load();
    WaitTries = tries == std::numeric_limits<int>::max() ? 1 : tries + 1;
    Lock();
    if (IsMailboxFreeOrAborted()) return;
    const DWORD now = clock_->GetTickCount();
    if (const DWORD boardTime = Block->TIMECNT; boardTime != lastBoardTime) {
      lastBoardTime = boardTime;
      lastSign = now;
    } else if (now - lastSign > kProceedTimeoutMs) {
      ReportProceedTimeout();
      return;
    }
    Unlock();
    if (Block->StopContinue == 0) {
      clock_->Sleep(10);
    } else {
      clock_->Sleep(WaitTries.load() % 2 == 1 ? 1 : 0);
    }
  }
}

// Called under the lock. The board is taken as having faulted: the status thread stops the servos and
// shows the fault, and the run stops, instead of the control freezing on a mailbox nobody empties.
void CSlave::ReportProceedTimeout() {
  LogAlways("WAIT ON PROCEED TIMED OUT: THE BOARD DOES NOT TAKE ITS COMMANDS");
  Status.Aborted = 1;
  AbortTextId = 8000 + kProceedTimeoutFault;
  MotionAborted = 1;
  ForgetCommandedPosition();
  host_->NoteBoardAbort();
  WaitTries = 0;
}

bool CSlave::IsMailboxFreeOrAborted() {
  if (Block->MAbortFromServo != 0) {
    // The board dropped what it had queued: its axes stand where the abort found them.
    ForgetCommandedPosition();
    AbortMonitor.Take(*Block, *host_, *clock_);
    host_->NoteBoardAbort();
    WaitTries = 0;
    return true;
  }
  return Block->Proceed == 0;
}

int CSlave::SendCommand() {
  Block->ServoIndexLow = static_cast<WORD>(LastRingIndex);
  const int n = Status.NextSequenceNumber;
  Status.NextSequenceNumber = static_cast<WORD>(n + 1 > 9999 ? 1 : n + 1);
  Block->ServoIndexHigh = static_cast<WORD>(n);
  Block->Proceed = 1;
  WakeEmulator();
  if (Logging()) {
    LogText line;
    line << static_cast<DWORD>(Block->TIMECNT) << " Buffers Loaded: " << static_cast<BYTE>(Block->BuffersLoaded)
         << " Event SN=" << n << " sent. Wait on Proceed took " << WaitTries.load() << " tries.\n";
    LogAlways(line.str());
  }
  WaitTries = 0;
  return n;
}

bool CSlave::WaitForFreeMailbox() {
  const DWORD start = clock_->GetTickCount();
  while (Block->Proceed != 0) {
    clock_->Sleep(10);
    if (clock_->GetTickCount() - start > 10000) return false;
  }
  return true;
}

int CSlave::SetCommand(char group, int number) { return SetCommandFilled(group, number, nullptr); }

int CSlave::SetCommandFilled(char group, int number, const std::function<void()>& fill) {
  // The fields a command carries are written only once the board has read the previous command.
  if (!WaitForFreeMailbox()) return 4;
  // Service commands preset, calibrate and home the axes behind the run path's back.
  ForgetCommandedPosition();
  if (fill) fill();
  if (Logging()) {
    LogText line;
    line << "SetCommand: " << group << number << " SN:" << NextSequenceNumber() << "\n";
    LogAlways(line.str());
  }
  Block->CommandNumber = static_cast<BYTE>(number);
  Block->CommandGroup = static_cast<BYTE>(group);
  SendCommand();
  clock_->Sleep(200);
  return 0;
}

double CSlave::DisplayLengthToCountsFactor() { return host_->IsMetric() ? 6400.0 : 162560.0; }

int CSlave::SetCommandWithLength(char group, int number, double length) {
  const LONG counts = static_cast<LONG>(length * DisplayLengthToCountsFactor());
  return SetCommandFilled(group, number, [&] { Block->XEnd = counts; });
}

void CSlave::GetPosition(double& x, double& y, double& z) {
  x = CachedPosition[0];
  y = CachedPosition[1];
  z = CachedPosition[2];
  if (Block->XAbsNew == 0 && Block->YAbsNew == 0 && Block->ZAbsNew == 0) return;
  Lock();
  const LONG counts[3] = {Block->XAbs, Block->YAbs, Block->ZAbs};
  Block->ZAbsNew = 0;
  Block->YAbsNew = 0;
  Block->XAbsNew = 0;
  // Under the lock: GetStatus copies the record from other threads.
  Status.PositionChanged = 1;
  Unlock();
  x = CountsToMM(counts[0]);
  y = CountsToMM(counts[1]);
  z = CountsToMM(counts[2]);
}

void CSlave::PollStatus(CSlaveStatus& status) {
  double fresh[3];
  GetPosition(fresh[0], fresh[1], fresh[2]);
  Lock();
  UpdateStatus();
  TakePosition(fresh);
  status = Status;
  Unlock();
}

void CSlave::TakePosition(const double fresh[3]) {
  if (Status.PositionChanged &&
      (fresh[0] != CachedPosition[0] || fresh[1] != CachedPosition[1] || fresh[2] != CachedPosition[2])) {
    std::memcpy(CachedPosition, fresh, 3 * sizeof fresh[0]);
    SignalPositionEvent();
    Status.PositionChanged = 0;
  }
}

void CSlave::UpdateStatus() {
  SlaveSharedBlock& b = *Block;
  Status.ServoGo = b.StopContinue == 1;
  if (const BYTE code = b.MAbortFromServo; code != 0) {
    ForgetCommandedPosition();
    AbortMonitor.Take(b, *host_, *clock_);
    Status.Aborted = 1;
    AbortTextId = 8000 + code;
    b.MAbortFromServo = 0;
    b.AbortDumpReady = 0;
    AbortMonitor.MoveToLast();
  }
  if (const BYTE info = b.InfoByte; info != 0) Status.Info = info;
  Status.MailboxPosted = b.Proceed & 1;
  const BYTE feedback = b.SpindleFeedback & 7;
  if (feedback != Status.SpindleFeedback) {
    Status.SpindleFeedback = feedback;
    Status.SpindleFeedbackChanged = 1;
  } else {
    Status.SpindleFeedbackChanged = 0;
  }
  Status.Thru = b.Thru != 0;
  if (const WORD index = b.ServoIdxNow; index != 0) {
    if (index != Status.LastServoIdx) {
      Status.LastServoIdx = index;
      Status.EventChanged = 1;
      int entry = index % RunEventRing::kEntries;
      if (entry == 0) entry = 1;
      if (entry != Ring.WriteIndex) Status.Executing = Ring.Entries[entry];
    }
    b.ServoIdxNow = 0;
  }
  if (const WORD sequence = b.SequenceNum; sequence != 0) {
    if (sequence != Status.BoardSequenceNumber) {
      Status.BoardSequenceNumber = sequence;
      Status.BoardSequenceChanged = 1;
    }
    b.SequenceNum = 0;
  }
  CRunEventData& executing = Status.Executing;
  executing.Cells[CRunEventData::eFeedRate].Value = GetLastFeedRate();
  executing.Cells[CRunEventData::eProgRpm].Value = static_cast<WORD>(b.CurrProgRPM);
  executing.Cells[CRunEventData::eFeedOverride].Value = b.FeedrateOverride;
  executing.Cells[CRunEventData::eSpindleOverride].Value = b.SpindleRPMOverride;
}

void CSlave::GetStatus(CSlaveStatus& status) {
  Lock();
  status = Status;
  Unlock();
}

int CSlave::GetExecutingEventNumber() const {
  // The status thread copies the executing entry in under the lock while the run thread logs its moves.
  EnterCriticalSection(&BoardLock);
  const int number = Status.Executing.Cells[CRunEventData::eEventNumber].Value;
  LeaveCriticalSection(&BoardLock);
  return number;
}

void CSlave::GetExecutingEventData(CRunEventData& data) {
  Lock();
  data = Status.Executing;
  Unlock();
}

void CSlave::WaitPosition(double& x, double& y, double& z) {
  WaitForSingleObject(PositionEvent, INFINITE);
  Lock();
  x = CachedPosition[0];
  y = CachedPosition[1];
  z = CachedPosition[2];
  Unlock();
}

void CSlave::SignalPositionEvent() { SetEvent(PositionEvent); }

void CSlave::GetCachedPosition(double& x, double& y, double& z, double& zToolOffset) const {
  // One poll's X, Y and Z together: the status thread replaces them under the lock.
  EnterCriticalSection(&BoardLock);
  x = CachedPosition[0];
  y = CachedPosition[1];
  z = CachedPosition[2];
  zToolOffset = ZToolOffset;
  LeaveCriticalSection(&BoardLock);
}

void CSlave::GetCachedPoint(CGeoPosition& position, double& zToolOffset) const {
  double x, y, z;
  GetCachedPosition(x, y, z, zToolOffset);
  position.SetXYZ(x, y, z);
}

int CSlave::GetAbortTextId() const {
  EnterCriticalSection(&BoardLock);
  const int id = AbortTextId;
  LeaveCriticalSection(&BoardLock);
  return id;
}

void CSlave::ClearExecutingEventChanged() {
  Lock();
  Status.EventChanged = 0;
  Unlock();
}

void CSlave::GetCommandedEndPosition(double& x, double& y, double& z) {
  Lock();
  x = CountsToMM(Block->CMDXEND);
  y = CountsToMM(Block->CMDYEND);
  z = CountsToMM(Block->CMDZEND);
  Unlock();
}

void CSlave::ClearServoIdxNow() {
  Lock();
  Block->ServoIdxNow = 0;
  Unlock();
}

void CSlave::ClearAbort() {
  Log("MABORT Cleared.\n");
  Lock();
  if (Block->MAbortFromServo != 0) {
    Block->MAbortFromServo = 0;
    Block->AbortDumpReady = 0;
    AbortMonitor.MoveToLast();
  }
  Status.Aborted = 0;
  AbortTextId = 0;
  Unlock();
}

void CSlave::ClearInfoByte() {
  Lock();
  Status.Info = 0;
  Unlock();
}

int CSlave::PushEventData(const CRunEventData& data) {
  Lock();
  const int index = Ring.WriteIndex;
  const int next = RunEventRing::Next(index);
  if (next == Ring.ReadIndex) {
    // The reader is a whole ring behind: its oldest entry gives way, and the loss is told.
    ++Ring.Overflows;
    LogText line;
    line << "RUN EVENT RING OVERFLOW: event type " << Ring.Entries[Ring.ReadIndex].Cells[CRunEventData::eEventType].Value
         << " of event " << Ring.Entries[Ring.ReadIndex].Cells[CRunEventData::eEventNumber].Value << " lost.\n";
    LogAlways(line.str());
    Ring.ReadIndex = RunEventRing::Next(Ring.ReadIndex);
  }
  CRunEventData& entry = Ring.Entries[index];
  entry = data;
  {
    // The emulator's log names a command's event after the board has long moved the ring on. The
    // control's own entries (a tool change, a stop) carry no number: they belong to the event sent last.
    const std::lock_guard hold(EmulatorLogLock);
    if (const int number = data.Cells[CRunEventData::eEventNumber].Value; number != 0) LastNumberedEvent = number;
    RingEventNumbers[index] = LastNumberedEvent;
  }
  entry.SetCell(CRunEventData::eRingIndex, index);
  Ring.WriteIndex = next;
  LastRingIndex = index;
  Unlock();
  return index;
}

// The reader takes the lock too: an overflowing writer moves the read index.
bool CSlave::PopEventData(CRunEventData& data) {
  Lock();
  const bool any = Ring.ReadIndex != Ring.WriteIndex;
  if (any) {
    data = Ring.Entries[Ring.ReadIndex];
    Ring.ReadIndex = RunEventRing::Next(Ring.ReadIndex);
  }
  Unlock();
  return any;
}

int CSlave::ResetEventRing() {
  Lock();
  for (CRunEventData& entry : Ring.Entries) entry.Clear();
  {
    const std::lock_guard hold(EmulatorLogLock);
    LastNumberedEvent = 0;
  }
  Ring.WriteIndex = 1;
  Ring.ReadIndex = 1;
  // An emptied ring has no entry executing and none pushed: the board's next index is news, and
  // commands stop carrying an index that names a cleared entry.
  Status.LastServoIdx = 0;
  LastRingIndex = 0;
  Unlock();
  return 1;
}

int CSlave::SetEventInfo(int eventNumber, int eventType, const char* name, int value, const char* comment) {
  CRunEventData data;
  data.SetCell(CRunEventData::eEventNumber, eventNumber);
  data.SetCell(CRunEventData::eEventType, eventType);
  data.SetCell(CRunEventData::eValue, value);
  data.Name.Assign(name ? name : "");
  data.Comment.Assign(comment ? comment : "");
  PushEventData(data);
  return 0;
}

void CSlave::DumpSharedBlock() {
  char line[96];
  for (const SlaveFieldName& field : kSlaveLayoutListing) {
    const std::string name = field.name;
    if (name == "VelocityOut") {
      std::snprintf(line, sizeof line, "[%04d]      [%04X]     WORD VelocityOut", field.offset, field.offset);
    } else if (name == "XEnd") {
      std::snprintf(line, sizeof line, "[%04d]      [%04X]     DWORD XEnd ", field.offset, field.offset);
    } else {
      std::snprintf(line, sizeof line, "[%04d]      [%04X]     %s  %s", field.offset, field.offset, field.width,
                    field.name);
    }
    LogAlways(line);
  }
}

void CSlave::StartDebugLogging() {
  Log("Slave Debug Logging Started.");
  Block->SlaveDebugLogging = 1;
}

void CSlave::StopDebugLogging() {
  Log("Slave Debug Logging Disabled.");
  Block->SlaveDebugLogging = 0;
}
