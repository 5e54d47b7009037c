#pragma once
// The board object: the host side of the motion-controller board. It finds the board's dual-port
// memory, synchronises with the firmware or falls back to the built-in emulator, guards the block
// with one recursive lock, posts commands through the mailbox and turns the board's fields into
// positions, status and run events.

#include "board/BoardClock.h"
#include "board/EmulatorPace.h"
#include "board/RunEventData.h"
#include "board/SlaveAbortMonitor.h"
#include "board/SlaveEmulator.h"
#include "board/SlaveHost.h"
#include "board/SlaveInterface.h"
#include "board/SlaveSharedBlock.h"
#include "geometry/GeoPosition.h"
#include "platform/Sync.h"

#include <atomic>
#include <functional>
#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

enum class DrillCycleKind;

// A command the built-in board finished, with the number of the program event last sent before it (0
// before the first) and where the axes stood at its end, in millimetres.
struct EmulatedMove {
  char group = 0;
  int number = 0;
  int eventNumber = 0;
  double x = 0, y = 0, z = 0;
};

class CSlave : public CSlaveInterface {
 public:
  CSlave();
  ~CSlave();
  CSlave(const CSlave&) = delete;
  CSlave& operator=(const CSlave&) = delete;

  // What the board object asks of the control, and its time source; the control's own by default.
  void SetHost(SlaveHost& host) { host_ = &host; }
  void SetClock(BoardClock& clock);
  BoardClock& GetClock() { return *clock_; }

  // Core.
  void Lock();
  void Unlock();
  bool ProbeSyncUp();
  int ClearSyncUp();
  int Init();
  int Resync();
  void InitEmulatedBlock();
  bool IsPresent() const { return Present != 0; }
  SlaveSharedBlock* GetSharedBlock() { return Block; }
  // Starts the built-in board on a fresh block, again if it ran before.
  bool StartEmulator();
  // Starts the built-in board unless it runs: both poll threads ask, and a second start would wipe
  // what the host wrote into the block since the first, a GO or a command.
  bool StartEmulatorOnce();
  // One tick of the built-in board, whatever the time.
  bool StepEmulator();
  // The ticks the clock owes the built-in board since it last asked (one every 12 ms of motion time),
  // however many threads ask and however often; returns how many were given.
  unsigned PaceEmulator();
  // The built-in board runs with nothing to do: its poll threads may wait for work instead of polling.
  bool IsEmulatorAtRest();
  // Waits up to the time on the clock for the host to give the built-in board work: a command in the
  // mailbox, a stop, an abort or a new handshake.
  void WaitForEmulatorWork(DWORD milliseconds);
  // Waits up to the time on the clock for anything that may change what the status thread watches on
  // the built-in board: what wakes its poll threads, the host's GO and STOP, or a poll thread that found
  // work without a wake. True when woken.
  bool WaitForStatusWork(DWORD milliseconds);
  // While kept, the built-in board's finished commands are collected with their event numbers;
  // turning it off drops what was collected.
  void KeepEmulatorLog(bool on);
  std::vector<EmulatedMove> TakeEmulatorLog();
  const std::string& GetNotice() const { return Notice; }
  static int MMToCounts(double mm);
  static int InchToCounts(double inch);
  static double CountsToMM(int counts);
  static double CountsToInch(int counts);
  void Beep();
  int GetAbortTextId() const;
  int GetMaxFeed() const { return MaxFeed; }
  void SetMaxFeed(int feed) { MaxFeed = feed; }
  // 1 after a servo abort or instant stop, 0 after servo go; cycles and the run thread stop on it.
  bool IsMotionAborted() const { return MotionAborted.load() != 0; }
  // The axes moved, or may move, without a command of the host that says where to (a jog, the
  // handwheels, an abort, a preset): the next rapid takes its start from the board's registers once the
  // board is idle and has taken every command, instead of from the end of the last command sent.
  void ForgetCommandedPosition() { CommandedKnown = false; }

  // Mailbox.
  // Returns with the lock held once the mailbox is free or the board aborted. A board whose time
  // counter (TIMECNT) has not moved for kProceedTimeoutMs while its mailbox stays full is reported as a
  // board fault ("Handshake Timeout"); a busy board that keeps its mailbox but counts on is waited for.
  void WaitOnProceed();
  static constexpr DWORD kProceedTimeoutMs = 10000;
  static constexpr int kProceedTimeoutFault = 9;
  // A board that has taken every command and runs none for this long is idle, even when it has not
  // raised its Thru flag again since the host cleared it.
  static constexpr DWORD kIdleWithoutThruMs = 100;
  bool IsMailboxFreeOrAborted();
  int SendCommand();
  int SetCommand(char group, int number);
  // The direct path with the command's fields written by fill once the mailbox is free; 4 when the board
  // kept its mailbox for 10 seconds, and then nothing is written.
  int SetCommandFilled(char group, int number, const std::function<void()>& fill);
  int SetCommandWithLength(char group, int number, double length);
  int GetWaitTries() const { return WaitTries; }

  // Machine-control commands.
  int ExactStopOn() override;
  int ExactStopOff() override;
  int SetEventInfo(int eventNumber, int eventType, const char* name, int value, const char* comment) override;
  int SetFeedRate(double rate) override;
  int SetSpindleSpeed(int rpm) override;
  int SetModalRpm(int rpm) override;
  int SetModalSpeedType(int type) override;
  int SetModalFeedType(int type) override;
  int LinearMove(double x, double y, double z) override;
  int ArcCw(double x, double y, double z, double xc, double yc, double zc) override;
  int ArcCcw(double x, double y, double z, double xc, double yc, double zc) override;
  int SendG08(double x, double y, double pitch, double xc, double yc, int start, int inside) override;
  int SendG09(double x, double y, double xc, double yc) override;
  int Dwell(int p) override;
  int SendG16(double x, double y, double pitch, double yc) override;
  int SetPlaneAngles(double bearing, double inclination) override;
  int SendMCode(int number) override;
  int ProgramStop(const char* text) override;
  int SendOCode(int number) override;
  int SelectFixture(int fixture) override;
  int CancelFixture() override;
  int SelectFixtureG54() override { return SelectFixture(1); }
  int SelectFixtureG55() override { return SelectFixture(2); }
  int SelectFixtureG56() override { return SelectFixture(3); }
  int SelectFixtureG57() override { return SelectFixture(4); }
  int SelectFixtureG58() override { return SelectFixture(5); }
  int SelectFixtureG59() override { return SelectFixture(6); }
  int MisterOn() override;
  int CoolantOn() override;
  int CoolantOff() override;
  int SpindleOff() override;
  int SpareOperation1() override { return 0; }
  int SpareOperation2() override { return 0; }
  int SpareQuery() { return 0; }
  int PulseIndexer() override;
  int MoveLinear(int code, double x, double y, double z, int axisMask);
  int MoveArc(int code, double x, double y, double z, double xc, double yc, double zc, int axisMask);
  int MoveG10(double x, double y, double z);
  int MoveIncremental(double x, double y, double z, int fourthFlag);
  int ArcCwIncremental(double x, double y, double z, double xc, double yc, double zc);
  int ArcCcwIncremental(double x, double y, double z, double xc, double yc, double zc);
  static void ToBoardAngle(double radians, SHORT& whole, DWORD& fraction);
  int PresetAxis(int axis, double value);
  int SetStonewall(double x, double y, double z);
  int SetXSoftLimits(double a, double b);
  int SetYSoftLimits(double a, double b);
  int SetZSoftLimits(double a, double b);
  int TrialRunOn();
  int TrialRunOff();
  int SetSpindleSpeedO26(int rpm);
  int SetSpindleSpeedAndType(int rpm, int type);
  int SetMaxRpm(int rpm);
  int SetMaxErr(double length);
  int SetLubeOn(int value);
  int SetLubeCycle(int value);
  int SetBacklash(char axis, double length);
  double GetBacklash(char axis);
  int AllowMoveWithSpindleOff();
  int DisallowMoveWithSpindleOff();
  int HandwheelsOn();
  int EnableHandwheels(int feedOverridePercent);
  int SetXOffset(double value);
  int SetYOffset(double value);
  int SetZOffset(double value);
  double GetXOffset() const { return XToolOffset; }
  double GetYOffset() const { return YToolOffset; }
  double GetZOffset() const { return ZToolOffset; }
  int SetToolDiameterOffsetForCss(double diameterOffset);
  void ApplyOffsets(double& x, double& y, double& z);

  // Host-side sequences.
  int RapidMove(double x, double y, double z) override;
  int CycleG81(SlaveCycleRecord cycle) override;
  int CycleG82(SlaveCycleRecord cycle) override;
  int CycleG83(SlaveCycleRecord cycle) override;
  int CycleG84(SlaveCycleRecord cycle) override;
  int CycleG85(SlaveCycleRecord cycle) override;
  int Helix(SlaveHelixRecord helix) override;
  int ToolChange(int tool, double position[3]) override;
  void ToolChangeStop(int tool, int flag);
  int MoveToToolChangePosition() override;
  int RapidAtToolChangeZ(double x, double y);
  int AdjustLatheToolPosition(int tool);

  // Positions, status and the run-event ring.
  void GetPosition(double& x, double& y, double& z);
  void PollStatus(CSlaveStatus& status);
  void UpdateStatus();
  // Copies taken under the lock: the record's texts are rewritten by the status thread.
  void GetStatus(CSlaveStatus& status);
  void WaitPosition(double& x, double& y, double& z);
  void SignalPositionEvent();
  void GetCachedPosition(double& x, double& y, double& z, double& zToolOffset) const;
  void GetCachedPoint(CGeoPosition& position, double& zToolOffset) const;
  void GetCommandedEndPosition(double& x, double& y, double& z);
  int GetExecutingEventNumber() const;
  void GetExecutingEventData(CRunEventData& data);
  CRunEventData* GetDisplayedEventData() { return &Displayed; }
  void ClearExecutingEventChanged();
  void ClearServoIdxNow();
  void ClearAbort();
  void ClearInfoByte();
  int PushEventData(const CRunEventData& data);
  bool PopEventData(CRunEventData& data);
  int ResetEventRing();
  int GetRingOverflows() const { return Ring.Overflows; }

  // Control fields, stops and queries.
  int ServoGo() override;
  int ServoStop();
  // Whether the host gave GO since the last call: the status thread takes it before each look, so a GO
  // and its STOP that both fall between two looks are still seen.
  bool TakeServoGoSinceLastLook() { return ServoGoSinceLastLook.exchange(false); }
  bool IsStopped() const { return Block->StopContinue == 0; }
  int ServoReset();
  int ServoAbort();
  int ServoAbortAndWait();
  int ServoAbortLeaveSpindleOn();
  int GetServoAbortFromMaster();
  int InstantStop();
  int JogInstantStop();
  int JogStart(int dx, int dy, int dz);
  // Jogs one axis toward target (board coordinates, mm); JogStart jogs toward the full travel.
  int JogTo(int axis, double target);
  int SetMAbortFromServo(int code);
  int SetCoolantModePump();
  int SetCoolantModeMister() override;
  int SetCoolantModeOff() override;
  int SetAccessoryDefaultPump();
  int SetAccessoryDefaultMister();
  int TwoAxisModeOn();
  int ThreeAxisModeOn();
  int ZHandwheelOn();
  int ZHandwheelOff();
  int ToggleHandwheelCourseFine();
  int DovkModeOn();
  int TrackingModeOn();
  int DovkModeOff();
  int SetRunMode();
  int ClearRunMode();
  int SetDroMode();
  int ClearDroMode();
  int SetToolSup();
  int ClearToolSup();
  int InchDisplayModeOn();
  int MetricDisplayModeOn();
  int EnableSpindleKeys();
  int DisableSpindleKeys();
  int SetFeedrateOverride(int percent);
  int SetSpindleOverride(int percent);
  int SetEmulateTableMovement(int value);
  int ClearThru();
  int GetSpindleOverride();
  bool IsTwoAxisMode() const { return Block->XYOnly == 1; }
  bool IsZHandwheelOn() const { return Block->ZHANDON != 0; }
  bool GetHandwheelCourseFine() const { return Block->HandwheelCourseFine != 0; }
  bool IsDovkMode();
  int GetRunMode() const { return Block->RunMode; }
  int GetDroMode() const { return Block->DROMODE; }
  int GetToolSup() const { return Block->TOOLSUP; }
  bool IsThru() const { return Block->Thru != 0; }
  int GetProductCode() const { return Block->ProductCode; }
  int GetSpindleFeedback() const { return Block->SpindleFeedback; }
  bool IsSpindleOn() const { return Block->SPNDON != 0; }
  bool ReadSpindleOnFlag() const { return Block->SPNDON != 0; }
  double GetFeedRate() const { return static_cast<WORD>(Block->FeedRate); }
  int GetFeedRateType() const { return Block->FeedRateType; }
  int GetSpindleSpeedType() const { return Block->SpindleSpeedType; }
  int GetLastFeedRate() const { return LastFeedRate; }
  int GetCurrProgRPM() const { return static_cast<WORD>(Block->CurrProgRPM); }
  double GetCurrCalcPRM();
  double GetVelocityOut();
  int GetRPMOVRN1() const { return Block->RPMOVRN1; }
  bool IsMoveWithSpindleOffAllowed() const { return Block->NOMOVE == 0; }
  double GetMaxErrInch();
  double GetMaxErrMM();
  int GetLubeOn() const { return static_cast<WORD>(Block->LUBEON); }
  int GetLubeCycle() const { return static_cast<WORD>(Block->LUBECYCLE); }
  bool IsDoorOpen() const { return Block->DoorOpen != 0; }
  bool IsChuckOpen() const { return Block->CHUCKOPEN != 0; }
  bool IsDoorSwitchOff() const;
  void GetCurrentCommand(int& first, int& second) const;
  const char* GetFirmwareID() override;
  // Reads false until the board takes a command just handed over: a wait for the end of a move
  // starts with WaitUntilBoardIdle.
  bool IsBusy();
  // Returns once the board has taken every posted command and runs none, on an abort, a stop request or
  // when giveUp says so, or when the board's time counter stands still for the mailbox's time-out.
  void WaitUntilBoardIdle(const std::function<bool()>& giveUp = {});
  int GetSpindleGear();
  bool GetOilPressureFlag() const { return Block->OILPRESSURE != 0; }

  // EEPROM image.
  bool IsEepromRequested() const { return Block->REEEP != 0; }
  void LoadEeprom(const char* folder);
  void SaveEeprom(const char* folder);
  int GetMaxRpmSave() const { return static_cast<WORD>(Block->MXRPMSAVE); }

  // Diagnostics.
  void DumpSharedBlock();
  void StartDebugLogging();
  void StopDebugLogging();
  bool IsDebugLogging() const { return Block->SlaveDebugLogging != 0; }
  SlaveAbortMonitor& GetAbortMonitor() { return AbortMonitor; }

 private:
  bool StartEmulator(bool again);
  bool Logging() { return host_->IsBoardLogging(); }
  // Ends a poll thread's and the status thread's wait for work on the built-in board.
  void WakeEmulator();
  int Handshake();
  // Board log lines end with a line feed; Log writes only while board logging is on.
  void Log(const std::string& line);
  void LogAlways(std::string line);
  int NextSequenceNumber() const { return Status.NextSequenceNumber; }
  // The spindle fields every move carries, and the feed type with the feed moves.
  void WriteMoveFields(int code);
  void RecordLastCommand(int mask, double x, double y, double z);
  // A locked command: its log line, the wait for the mailbox, its fields, then the send.
  int PostLocked(char group, int number, const std::string& logLine, const std::function<void()>& fill = {});
  // The direct path's wait: polls Proceed every 10 ms without the lock; false after 10 seconds.
  bool WaitForFreeMailbox();
  int PostSpindleSpeed(int number, int rpm);
  int SendLockedM(int number, const std::string& logLine);
  int SetSoftLimits(int number, const char* text, BoardField<LONG>& upper, BoardField<LONG>& lower, double a,
                    double b);
  int SetByteLocked(BoardField<BYTE>& field, BYTE value, const char* logLine);
  int SetByteUnlocked(BoardField<BYTE>& field, BYTE value, const char* logLine);
  int AbortWait();
  void ReportProceedTimeout();
  double DisplayLengthToCountsFactor();
  // Where the host's commands leave the axes: the end of the last command sent (source 1), or, when
  // that is not known, the board's registers once it has run every command (source 2).
  void CurrentLocation(double location[3], double fixtureOffset[3], int& source);
  void TakeCommandedPositionFromBoard();
  void KeepCommandedPositionUnderToolOffset(int axis, double before, double after);
  void TakePosition(const double fresh[3]);
  void CompleteHelixSegment(double x, double y, double z);
  int RunCycle(const SlaveCycleRecord& cycle, DrillCycleKind kind);
  std::string EepromName(const char* folder) const;

  int LastRingIndex = 0;
  BYTE Present = 0;
  // Mutable: the const readers of the cached position take it too.
  mutable CRITICAL_SECTION BoardLock;
  HANDLE PositionEvent = nullptr;
  HANDLE EmulatorWork = nullptr;
  // Its own event: the poll threads' wake is taken by one of them.
  HANDLE StatusWork = nullptr;
  CSlaveStatus Status;
  int AbortTextId = 0;
  double CachedPosition[3] = {0, 0, 0};
  // Set where the run changes tools, read by the worker's distance-to-go read-out.
  std::atomic<double> XToolOffset{0};
  std::atomic<double> YToolOffset{0};
  std::atomic<double> ZToolOffset{0};
  // Written by the run thread, read by the screens' feed read-out.
  std::atomic<int> LastFeedRate{0};
  int MaxFeed = 7620;
  WORD MaxRpmSave = 0;
  double BearingAngle = 0;
  double InclinationAngle = 0;
  CRunEventData Displayed;
  int LastSentRpm = 0;
  BYTE ModalFeedType = 0;
  int ModalRpm = 0;
  int ModalSpeedType = 0;
  SlaveSharedBlock* Block = nullptr;
  double LastCommand[3] = {0, 0, 0};
  int LastCommandFixture = 0;
  // LastCommand holds where the commands sent so far leave all three axes. Nothing is commanded at the
  // start: the board's own position holds then.
  std::atomic<bool> CommandedKnown{false};
  int CurrentFixture = 0;
  std::atomic<int> WaitTries{0};  // the status thread shows it on its busy lamp

  std::atomic<BYTE> MotionAborted{0};
  RunEventRing Ring;
  SlaveAbortMonitor AbortMonitor;
  int LastGearInfo = -1;
  char FirmwareText[17] = {};
  std::string Notice;
  std::unique_ptr<BYTE[]> EmulatedBlock;
  SlaveEmulator Emulator;
  std::atomic<bool> EmulatorStarted{false};
  std::atomic<bool> ServoGoSinceLastLook{false};
  // Held while the owed ticks are counted and given, so two poll threads never give the same ones.
  std::mutex EmulatorPaceLock;
  EmulatorPace Pace;
  // Its own lock: the board lock is held while the host waits for the emulator to take a command.
  std::mutex EmulatorLogLock;
  bool KeepingEmulatorLog = false;
  std::array<int, RunEventRing::kEntries> RingEventNumbers{};
  int LastNumberedEvent = 0;
  std::vector<EmulatedMove> EmulatorLog;
  SlaveHost* host_;
  BoardClock* clock_;
};

// The one board object of the control.
CSlave& GetSlave();
