/*
 * Steers the board by writing single fields of the shared block, for the greater part without a
 * command. SetByteLocked and SetByteUnlocked carry the plain switches, and the getters read fields
 * back, in part under the same lock. The abort and stop methods also drop the commanded position
 * and wake the emulator; AbortWait then polls until the board has cleared the request. JogTo is
 * the exception that sends a real move, through MoveLinear.
 */
#include "board/Slave.h"

#include "board/LogText.h"

namespace {

// One entry per ten percent in steps of 17, so 100 percent is 170, the value ServoReset writes,
// and 150 percent is 255.
constexpr BYTE kFeedOverrideSteps[16] = {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255};

}  // namespace

// Logs before taking the lock, so the lock is held for the write alone. A null log line means the
// change goes unlogged.
int CSlave::SetByteLocked(BoardField<BYTE>& field, BYTE value, const char* logLine) {
  if (logLine) Log(logLine);
  Lock();
  field = value;
  Unlock();
  return 0;
}

int CSlave::SetByteUnlocked(BoardField<BYTE>& field, BYTE value, const char* logLine) {
  if (logLine) Log(logLine);
  field = value;
  return 0;
}

int CSlave::ServoGo() {
  Log("SERVO_GO");
  Lock();
  // Cleared under the same lock that sets StopContinue, so no other holder of the lock sees one
  // without the other.
  MotionAborted = 0;
  Block->StopContinue = 1;
  ServoGoSinceLastLook = true;
  Unlock();
  // The status lamp turns green at once, even while the status thread rests.
  SetEvent(StatusWork);
  return 0;
}

int CSlave::ServoStop() {
  SetByteLocked(Block->StopContinue, 0, "SERVO_STOP");
  SetEvent(StatusWork);
  return 0;
}

int CSlave::ServoReset() {
  Log("SERVO RESET");
  ForgetCommandedPosition();
  WaitOnProceed();
  Block->FeedrateOverride = 170;
  Block->NoHesitation = 1;
  Status.EventChanged = 1;
  Block->ServoIdxNow = 0;
  Unlock();
  return 0;
}

// Raises the request and returns without waiting; AbortWait does the waiting. The position in the
// log is the cached one, fetched before the lock is taken.
int CSlave::ServoAbort() {
  double at[3], zTool;
  GetCachedPosition(at[0], at[1], at[2], zTool);
  LogText line;
  line << "SABORT at " << " x=" << at[0] << " y=" << at[1] << " z=" << at[2];
  LogAlways(line.str());
  Lock();
  MotionAborted = 1;
  ForgetCommandedPosition();
  Block->ServoAbortFromMaster = 1;
  WakeEmulator();
  Unlock();
  // Starts a new episode, so the abort monitor writes a report for the next abort it takes.
  AbortMonitor.ReportCount = 0;
  return 0;
}

// Returns 0 once the board has set the request back to zero. It gives up with -1 after ten sleeps
// of 100, or earlier when the host asks for a stop. The report count is reset either way.
int CSlave::AbortWait() {
  clock_->Sleep(50);
  int result = 0;
  for (int polls = 0; GetServoAbortFromMaster() != 0; ++polls) {
    if (polls >= 10) {
      result = -1;
      break;
    }
    clock_->Sleep(100);
    if (host_->IsStopRequested()) {
      result = -1;
      break;
    }
  }
  AbortMonitor.ReportCount = 0;
  return result;
}

int CSlave::ServoAbortAndWait() {
  ServoAbort();
  return AbortWait();
}

int CSlave::ServoAbortLeaveSpindleOn() {
  double at[3], zTool;
  GetCachedPosition(at[0], at[1], at[2], zTool);
  LogText line;
  line << "SABORT LEAVE SPINDLE ON at " << " x=" << at[0] << " y=" << at[1] << " z=" << at[2];
  LogAlways(line.str());
  Lock();
  MotionAborted = 1;
  ForgetCommandedPosition();
  // 255 instead of the 1 of ServoAbort is what tells the board to leave the spindle running.
  Block->ServoAbortFromMaster = 255;
  WakeEmulator();
  Unlock();
  return AbortWait();
}

int CSlave::GetServoAbortFromMaster() {
  Lock();
  const int value = Block->ServoAbortFromMaster;
  Unlock();
  return value;
}

int CSlave::InstantStop() {
  Log("INSTANT STOP\n");
  Lock();
  MotionAborted = 1;
  ForgetCommandedPosition();
  Block->InstStopAndClear = 1;
  WakeEmulator();
  Unlock();
  return 0;
}

// Holds the lock from start to end, so no other command can slip in between the steps. It first
// waits for a free mailbox or an abort, then up to 100 sleeps for an earlier stop request to be
// cleared, and goes ahead after that even if it is not. StopContinue drops only after the new
// request has had a short time to be seen.
int CSlave::JogInstantStop() {
  Log("JOG INSTANT STOP\n");
  Lock();
  ForgetCommandedPosition();
  clock_->Sleep(10);
  while (!IsMailboxFreeOrAborted()) clock_->Sleep(0);
  for (int i = 0; i < 100 && Block->InstStopAndClear != 0; ++i) clock_->Sleep(3);
  Block->InstStopAndClear = 1;
  WakeEmulator();
  clock_->Sleep(3);
  Block->StopContinue = 0;
  Unlock();
  return 0;
}

// Only the first axis with a direction moves: (0, -1, 5) jogs Y toward -20000 and ignores Z. With
// no direction at all the move has an empty axis mask.
int CSlave::JogStart(int dx, int dy, int dz) {
  const int directions[3] = {dx, dy, dz};
  for (int axis = 0; axis < 3; ++axis) {
    if (directions[axis] != 0) return JogTo(axis, directions[axis] * 20000.0);
  }
  return JogTo(-1, 0.0);
}

// Takes the lock and keeps it while ServoGo and MoveLinear take it again, so it has to be a lock
// that one thread can enter repeatedly. The other axes get their present position, and the mask
// names just the jogged one.
int CSlave::JogTo(int axis, double target) {
  WaitOnProceed();
  double point[3];
  GetPosition(point[0], point[1], point[2]);
  Block->StopContinue = 1;
  int mask = 0;
  if (axis >= 0 && axis < 3) {
    mask = 1 << axis;
    point[axis] = target;
  }
  ServoGo();
  const int result = MoveLinear(1, point[0], point[1], point[2], mask);
  // A jog runs toward the end of travel until it is stopped.
  ForgetCommandedPosition();
  Unlock();
  HandwheelsOn();
  return result;
}

int CSlave::SetMAbortFromServo(int code) {
  Lock();
  Block->MAbortFromServo = static_cast<BYTE>(code);
  Unlock();
  return 0;
}

int CSlave::SetCoolantModePump() { return SetByteUnlocked(Block->PUMPMODE, 1, "COOLANT ON"); }
int CSlave::SetCoolantModeMister() { return SetByteUnlocked(Block->PUMPMODE, 255, "COOLANT ON"); }
int CSlave::SetCoolantModeOff() { return SetByteUnlocked(Block->PUMPMODE, 0, "COOLANT OFF"); }
int CSlave::SetAccessoryDefaultPump() { return SetByteUnlocked(Block->MISTORPUMP, 1, "ACCESSORY KEY DEFAULT PUMP"); }
int CSlave::SetAccessoryDefaultMister() {
  return SetByteUnlocked(Block->MISTORPUMP, 255, "ACCESSORY KEY DEFAULT MISTER");
}

int CSlave::TwoAxisModeOn() {
  if (host_->IsLathe()) return 0;
  // Z is turned by hand from here on.
  ForgetCommandedPosition();
  return SetByteLocked(Block->XYOnly, 1, " TURN ON 2 AXIS MODE.\n");
}

int CSlave::ThreeAxisModeOn() { return SetByteLocked(Block->XYOnly, 0, " TURN ON 3 AXIS MODE.\n"); }

int CSlave::ZHandwheelOn() {
  // Only a two-axis mill uses ZHANDON; any other machine is put into three-axis mode and the field
  // stays untouched.
  if (!host_->IsTwoAxisMill()) return ThreeAxisModeOn();
  TwoAxisModeOn();
  return SetByteLocked(Block->ZHANDON, 1, " ZHANDON = 1. The Z Handwheel is on.");
}

int CSlave::ZHandwheelOff() { return SetByteLocked(Block->ZHANDON, 0, nullptr); }

// Reads and writes under one lock so that two toggles cannot cancel into one, and returns the new
// value.
int CSlave::ToggleHandwheelCourseFine() {
  Lock();
  const BYTE value = Block->HandwheelCourseFine == 0 ? 1 : 0;
  Block->HandwheelCourseFine = value;
  Unlock();
  return value;
}

int CSlave::DovkModeOn() {
  SetByteLocked(Block->TrackingMode, 1, " (Dovk Mode ON)");
  clock_->Sleep(100);
  return 0;
}

int CSlave::TrackingModeOn() { return SetByteLocked(Block->TrackingMode, 2, " (Dovk Mode ON)"); }
int CSlave::DovkModeOff() { return SetByteLocked(Block->TrackingMode, 0, " (Dovk Mode OFF)"); }

int CSlave::SetRunMode() {
  Log("(RUN MODE SET, THRU CLEARED)\n");
  Lock();
  Block->RunMode = 1;
  Block->Thru = 0;
  Unlock();
  return 0;
}

int CSlave::ClearRunMode() { return SetByteLocked(Block->RunMode, 0, "RUN MODE OFF)\n"); }
int CSlave::SetDroMode() { return SetByteLocked(Block->DROMODE, 1, "(DRO MODE SET)\n"); }
int CSlave::ClearDroMode() { return SetByteLocked(Block->DROMODE, 0, "DRO MODE OFF)\n"); }
int CSlave::SetToolSup() { return SetByteUnlocked(Block->TOOLSUP, 1, nullptr); }
int CSlave::ClearToolSup() { return SetByteUnlocked(Block->TOOLSUP, 0, nullptr); }
int CSlave::InchDisplayModeOn() { return SetByteLocked(Block->DefaultEnglishMetric, 0, "Inch Display Mode is now ON."); }
int CSlave::MetricDisplayModeOn() {
  return SetByteLocked(Block->DefaultEnglishMetric, 1, "Metric Display Mode is now ON.");
}
int CSlave::EnableSpindleKeys() { return SetByteLocked(Block->KILLSPINDLEKEYS, 0, "SPINDLE KEYS ENABLED\n"); }
int CSlave::DisableSpindleKeys() { return SetByteLocked(Block->KILLSPINDLEKEYS, 1, "SPINDLE KEYS OFF\n"); }

int CSlave::SetFeedrateOverride(int percent) {
  // Callers keep the percent within 0 to 150; anything beyond is held to the table's ends.
  int step = percent / 10;
  if (step < 0) step = 0;
  if (step > 15) step = 15;
  return SetByteLocked(Block->FeedrateOverride, kFeedOverrideSteps[step], nullptr);
}

int CSlave::SetSpindleOverride(int percent) {
  if (percent < 5) percent = 5;
  if (percent > 150) percent = 150;
  // The scale is 1.7 per percent, rounded: 100 becomes 170 and 150 becomes 255, the most a byte
  // holds. GetSpindleOverride divides by 1.7 and gets 100 back from 170.
  int value = static_cast<int>(percent * 1.7 + 0.5);
  if (value > 255) value = 255;
  return SetByteLocked(Block->SpindleRPMOverride, static_cast<BYTE>(value), nullptr);
}

int CSlave::SetEmulateTableMovement(int value) {
  return SetByteLocked(Block->EmulateTableMovement, static_cast<BYTE>(value), nullptr);
}

int CSlave::ClearThru() { return SetByteUnlocked(Block->Thru, 0, nullptr); }

int CSlave::GetSpindleOverride() {
  Lock();
  const int percent = static_cast<int>(Block->SpindleRPMOverride * 0.5882352941176471 + 0.5);
  Unlock();
  return percent;
}

bool CSlave::IsDovkMode() {
  Lock();
  // True for 1 from DovkModeOn as well as for 2 from TrackingModeOn.
  const bool on = (Block->TrackingMode & 3) != 0;
  Unlock();
  return on;
}

double CSlave::GetCurrCalcPRM() {
  Lock();
  const double value = static_cast<WORD>(Block->CurrCalcPRM);
  Unlock();
  return value;
}

double CSlave::GetVelocityOut() {
  Lock();
  const double value = static_cast<WORD>(Block->VelocityOut);
  Unlock();
  return value;
}

double CSlave::GetMaxErrInch() {
  Lock();
  const double value = CountsToInch(static_cast<WORD>(Block->MAXERR));
  Unlock();
  return value;
}

double CSlave::GetMaxErrMM() {
  Lock();
  const double value = CountsToMM(static_cast<WORD>(Block->MAXERR));
  Unlock();
  return value;
}

bool CSlave::IsDoorSwitchOff() const {
  // Read as signed, so 128 to 255 count as negative and mean the switch is in use. 1 means it is
  // off, and any other value leaves the choice to bit 0x10 of CONFIGWD, where a clear bit means
  // off.
  const auto setting = static_cast<signed char>(static_cast<BYTE>(Block->DORSWOFF));
  if (setting < 0) return false;
  if (setting == 1) return true;
  return (static_cast<WORD>(Block->CONFIGWD) & 0x10) == 0;
}

void CSlave::GetCurrentCommand(int& first, int& second) const {
  first = static_cast<signed char>(static_cast<char>(Block->CCURCMD));
  second = static_cast<signed char>(static_cast<char>(Block->CURCMNDT));
}

// The block's 16 characters have no guaranteed end mark, so one is added. The result points into
// this object and is overwritten by the next call.
const char* CSlave::GetFirmwareID() {
  for (int i = 0; i < 16; ++i) FirmwareText[i] = Block->FirmwareID[i];
  FirmwareText[16] = 0;
  return FirmwareText;
}

bool CSlave::IsBusy() {
  Lock();
  // A pending command does not count as busy while the handwheels are active.
  const bool busy = Block->CommandPresent != 0 && Block->G5ACTIVE == 0;
  Unlock();
  return busy;
}

int CSlave::GetSpindleGear() {
  const int info = Block->GEARINFO;
  // Each gear has its own bit, so 4 is gear 3 and 8 is gear 4; no bit or several bits give 0.
  int gear = info == 1 ? 1 : info == 2 ? 2 : info == 4 ? 3 : info == 8 ? 4 : 0;
  if (host_->GetProductModelRow() == 3) gear = 1;
  // A bad value is logged when it differs from the last bad one, which keeps repeated polling from
  // filling the log. Good readings do not reset that memory.
  if (gear == 0 && info != LastGearInfo) {
    LastGearInfo = info;
    char line[64];
    std::snprintf(line, sizeof line, "Gear Error detected. GEARINFO = %02X\n", info);
    LogAlways(line);
  }
  return gear;
}
