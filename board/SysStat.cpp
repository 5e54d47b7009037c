/*
 * Carries machine state outward: a setter such as SetFeedOverride stores the value, passes it to
 * the board through GetSlave and shows it if a display exists. Choosing a tool reads its record
 * from the tool table and ends in SetAxisOffsets, which gives display and board their offsets; the
 * reference and nose-offset queries use the same table and current tool. The stop-flag counter and
 * the fixture source each have their own mutex, while single values shared between threads are
 * atomic. GetMachineDisplay may return null, so its result is tested before use.
 */
#include "board/SysStat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "board/MachineDisplay.h"
#include "board/Slave.h"
#include "framework/TempDrive.h"
#include "framework/VersionText.h"
#include "geometry/GeoPosition.h"
#include "platform/Files.h"
#include "platform/Sync.h"

namespace {

// Constructed on first use, exactly once even if two threads arrive together. The stop flags live
// here, outside the SysStat object.
CBitFlagCounter& StopFlagCounter() {
  static CBitFlagCounter counter;
  return counter;
}

// Highest tool number that SetTool and CompensateToolChange accept. ValidToolOrCurrent in the
// header repeats the 99, so both must change together and stay below CToolTable::kSize.
constexpr int kMaxTool = 99;


}  // namespace

// A bit that is already set is counted again: Set(3) twice leaves mask 3, a count of 2 for bits 0
// and 1, and a total of 4.
void CBitFlagCounter::Set(int bits) {
  std::lock_guard<std::mutex> guard(lock);
  mask |= static_cast<unsigned>(bits);
  // The argument shifts right arithmetically, as the counter always did.
  for (int bit = 0; bit < 32 && bits != 0; ++bit, bits >>= 1) {
    if ((bits & 1) == 0) continue;
    ++counters[bit];
    ++total;
  }
}

// One call drops the whole count of a bit, however often it was set: after three Set(1) calls,
// Reset(1) takes 3 off the total.
void CBitFlagCounter::Reset(int bits) {
  std::lock_guard<std::mutex> guard(lock);
  mask &= ~static_cast<unsigned>(bits);
  // A negative argument never shifts down to 0, so the bound of 32 ends the loop for it; an
  // argument of 2 ends after two passes.
  for (int bit = 0; bit < 32 && bits != 0; ++bit, bits >>= 1) {
    if ((bits & 1) == 0) continue;
    total -= counters[bit];
    counters[bit] = 0;
  }
}

void CBitFlagCounter::Clear() {
  std::lock_guard<std::mutex> guard(lock);
  std::fill(std::begin(counters), std::end(counters), static_cast<unsigned short>(0));
  total = 0;
  mask = 0;
}

// One matching bit is enough for true; an argument of 0 gives false.
bool CBitFlagCounter::Test(int bits) const {
  std::lock_guard<std::mutex> guard(lock);
  return (mask & static_cast<unsigned>(bits)) != 0;
}

unsigned CBitFlagCounter::GetTotal() const {
  std::lock_guard<std::mutex> guard(lock);
  return total;
}

unsigned short CBitFlagCounter::GetCount(int bit) const {
  std::lock_guard<std::mutex> guard(lock);
  // The mask keeps the index inside the 32 counters, so bit 33 reads counter 1.
  return counters[bit & 31];
}

SysStat::SysStat() = default;

SysStat::~SysStat() { shuttingDown = 1; }

SysStat& GetSysStat() {
  static SysStat instance;
  return instance;
}

std::string SysStat::GetVersionText() const { return BuildVersionText(); }

bool SysStat::IsHandwheelFine() const { return GetSlave().GetHandwheelCourseFine(); }

std::string SysStat::GetFirmwareVersion() const {
  // Building a std::string from a null pointer is undefined, so a null ID is turned into empty
  // text.
  const char* firmware = GetSlave().GetFirmwareID();
  return firmware != nullptr ? firmware : "";
}

int SysStat::GetFeedRate() const { return GetSlave().GetLastFeedRate(); }

int SysStat::GetMaxFeed() const { return GetSlave().GetMaxFeed(); }

void SysStat::SetMetric() {
  metric = 1;
  GetSlave().MetricDisplayModeOn();
  if (CMachineDisplay* display = GetMachineDisplay()) display->ShowUnits(true);
}

void SysStat::SetInch() {
  metric = 0;
  GetSlave().InchDisplayModeOn();
  if (CMachineDisplay* display = GetMachineDisplay()) display->ShowUnits(false);
}

void SysStat::ToggleUnits() {
  if (IsMetric()) SetInch();
  else SetMetric();
  // Comes after SetInch or SetMetric, so the redraw finds the new unit already stored.
  if (CMachineDisplay* display = GetMachineDisplay()) display->RedrawDro();
}

void SysStat::ToggleDroAbsInc() {
  if (CMachineDisplay* display = GetMachineDisplay()) display->ToggleDroAbsInc();
}

// The request is kept twice: in stopRequest for IsStopRequested, and as the lowest stop flag for
// TestStopFlags. ClearStopFlags empties only the flags, so stopRequest stays until
// ClearStopRequest.
void SysStat::RequestStop() {
  stopRequest = 1;
  SetStopFlags(1);
}

void SysStat::ClearStopRequest() {
  stopRequest = 0;
  ResetStopFlags(1);
}

void SysStat::SetStopFlags(int bits) { StopFlagCounter().Set(bits); }

void SysStat::ResetStopFlags(int bits) { StopFlagCounter().Reset(bits); }

void SysStat::ClearStopFlags() { StopFlagCounter().Clear(); }

bool SysStat::TestStopFlags(int bits) const { return StopFlagCounter().Test(bits); }

// There is one slot and no queue: a second post before the first is taken replaces its id and
// kind.
void SysStat::PostPendingMessage(int kind, int id) {
  pendingId = id;
  pendingKind = kind;
  // The flag goes last, so the GUI thread never sees it before the id and the kind.
  pendingFlag.store(1, std::memory_order_release);
}

bool SysStat::TakePendingMessage(int& kind, int& id) {
  // The acquire pairs with the release store in PostPendingMessage. When nothing is pending, the
  // caller's kind and id stay unchanged.
  if (pendingFlag.load(std::memory_order_acquire) == 0) return false;
  kind = pendingKind;
  id = pendingId;
  pendingFlag.store(0, std::memory_order_release);
  return true;
}

void SysStat::NoteKey(int key) {
  lastKey = key;
  keySeen = 1;
  NoteActivity();
}

void SysStat::NoteActivity() {
  ++activityCounter;
  // The handle is loaded once, so the one tested is the one signalled. With no event set, the
  // activity is still counted.
  if (HANDLE event = activityEvent.load()) SetEvent(event);
}

void SysStat::ShowAxisModeText() {
  if (CMachineDisplay* display = GetMachineDisplay()) display->ShowAxisMode(IsTwoAxisMill());
}

void SysStat::SetMachineMode(int mode) {
  // A two-axis model entering a three-axis mode only notes it: its board stays as it is.
  const bool onlyStore = !IsLathe() && productModel.axisCount == 2 && (mode == 1 || mode == 3);
  // Stored only now because the IsLathe test above must see the mode being left. The IsTwoAxisMill
  // test below needs the new one: only mode 2 sends TwoAxisModeOn, any other mode that gets there
  // sends ThreeAxisModeOn.
  MachineMode = mode;
  if (onlyStore) return;
  if (IsTwoAxisMill()) GetSlave().TwoAxisModeOn();
  else GetSlave().ThreeAxisModeOn();
  ShowAxisModeText();
}

// A lathe stays a lathe: this method and SetTwoAxisMode move it between modes 3 and 4 without
// telling the board, whereas a mill moves between 1 and 2 and the board follows.
void SysStat::SetThreeAxisMode() {
  if (IsLathe()) {
    MachineMode = 3;
  } else {
    MachineMode = 1;
    GetSlave().ThreeAxisModeOn();
  }
  ShowAxisModeText();
}

void SysStat::SetTwoAxisMode() {
  if (IsLathe()) {
    MachineMode = 4;
  } else {
    MachineMode = 2;
    GetSlave().TwoAxisModeOn();
  }
  ShowAxisModeText();
}

void SysStat::SetFeedOverride(int percent) {
  // Board, display and stored value all get the clamped figure: 0 becomes 1 and 200 becomes 150.
  const int clamped = std::clamp(percent, 1, 150);
  feedOverride = clamped;
  GetSlave().SetFeedrateOverride(clamped);
  if (CMachineDisplay* display = GetMachineDisplay()) display->ShowFeedOverride(clamped);
}

// From 9 or below the override jumps to 10 whatever the step; from 10 a step of 5 gives 15.
void SysStat::IncreaseFeedOverride(int step) { SetFeedOverride(feedOverride > 9 ? feedOverride + step : 10); }

// May go below zero here, as in 5 - 10; SetFeedOverride lifts the result to 1.
void SysStat::DecreaseFeedOverride(int step) { SetFeedOverride(feedOverride - step); }

void SysStat::TrialRunOn() {
  GetSlave().TrialRunOn();
  trialRun = 1;
}

void SysStat::TrialRunOff() {
  GetSlave().TrialRunOff();
  trialRun = 0;
}

void SysStat::GetStonewall(double* x, double* y, double* z) const {
  *x = stonewall[0];
  *y = stonewall[1];
  *z = stonewall[2];
}

int SysStat::SetStonewall(double* x, double* y, double* z) {
  GetSlave().SetStonewall(*x, *y, *z);
  stonewall[0] = *x;
  stonewall[1] = *y;
  stonewall[2] = *z;
  return 0;
}

void SysStat::SelectProgram(int slot) { programSlot = slot; }

void SysStat::SetFixtureUseSource(std::function<bool()> source) {
  std::lock_guard<std::mutex> guard(fixtureUseLock);
  fixtureUseSource = std::move(source);
}

bool SysStat::ProgramUsesFixtures() const {
  std::lock_guard<std::mutex> guard(fixtureUseLock);
  // The source runs with fixtureUseLock held, so it can't be replaced during the call. It must not
  // call back into this method or SetFixtureUseSource, as the mutex is not recursive. Without a
  // source the answer is false.
  return fixtureUseSource && fixtureUseSource();
}

int SysStat::SetTool(int tool) {
  if (tool < 1 || tool > kMaxTool) return 1;
  const CToolRecord& record = toolTable.GetRecord(tool);
  // Must precede SetAxisOffsets, which looks up the nose offset and kind of currentTool.
  currentTool = tool;
  CMachineDisplay* display = GetMachineDisplay();
  if (display != nullptr && !IsRunActive()) display->ShowToolNumber(tool);
  // A lathe passes Z as the second axis and negates both sums: X offset 2.0 with Mod 0.1 goes out
  // as -2.1. A mill passes only Z, sign unchanged.
  if (IsLathe())
    SetAxisOffsets(-(record.GetXOffset() + record.GetXMod()), -(record.GetZOffset() + record.GetZMod()), 0.0);
  else
    SetAxisOffsets(0.0, 0.0, record.GetZOffset() + record.GetZMod());
  return 0;
}

void SysStat::SetAxisOffsets(double x, double y, double z) {
  CSlave& board = GetSlave();
  CMachineDisplay* display = GetMachineDisplay();
  if (IsLathe()) {
    double nx = 0.0;
    double nz = 0.0;
    GetToolNoseOffset(&nx, &nz, currentTool);
    const int kind = GetToolKind(currentTool);
    // For these two kinds GetToolNoseOffset returns minus the radius in X, which must not shift
    // the display or the CSS offset.
    if (kind == 5 || kind == 12) nx = 0.0;
    if (display != nullptr) display->SetDroOffsets(x + nx, y + nz, z);
    // This is the negated X offset of the display: with x = -10 and nx = -0.4 the display gets
    // -10.4 and this call 10.4.
    board.SetToolDiameterOffsetForCss(-x - nx);
  } else if (display != nullptr) {
    display->SetDroOffsets(x, y, z);
  }
  // The axis offsets go to the board without the nose offset.
  board.SetXOffset(x);
  board.SetYOffset(y);
  board.SetZOffset(z);
}

// Shifts a lathe position by the difference between two tools' offsets: going from X offset 1.0 to
// 3.0 turns x = 10 into 8. It does not select the new tool. A mill returns 0 before the number is
// checked, and a bad number on a lathe returns 1; both leave x and z alone.
int SysStat::CompensateToolChange(int newTool, double* x, double* z) {
  if (!IsLathe()) return 0;
  if (newTool < 1 || newTool > kMaxTool) return 1;
  const CToolRecord& next = toolTable.GetRecord(newTool);
  const CToolRecord& current = toolTable.GetRecord(currentTool);
  *x -= (next.GetXOffset() + next.GetXMod()) - (current.GetXOffset() + current.GetXMod());
  *z -= (next.GetZOffset() + next.GetZMod()) - (current.GetZOffset() + current.GetZMod());
  return 0;
}

double SysStat::GetToolRadius() { return toolTable.GetRecord(currentTool).GetDiameter() / 2.0; }

int SysStat::GetToolKind(int tool) { return toolTable.GetRecord(ValidToolOrCurrent(tool)).GetType(); }

// The kind only picks the signs of the radius: at radius 0.4, kind 2 gives x 0.4 and z -0.4. Kind
// 5 gives x -0.4, or 0 for the path, and an unlisted kind gives 0 for both.
void SysStat::NoseOffset(double* nx, double* nz, int tool, bool forPath) {
  const CToolRecord& record = toolTable.GetRecord(ValidToolOrCurrent(tool));
  const double r = record.GetRadius();
  double x = 0.0;
  double z = 0.0;
  switch (record.GetType()) {
    case 1: case 9: case 10: case 13: x = r; z = r; break;
    case 2: x = r; z = -r; break;
    case 3: case 11: x = -r; z = r; break;
    case 4: x = -r; z = -r; break;
    case 5: case 12: x = forPath ? 0.0 : -r; break;
    default: break;
  }
  *nx = x;
  *nz = z;
}

void SysStat::GetToolNoseOffset(double* nx, double* nz, int tool) { NoseOffset(nx, nz, tool, false); }

void SysStat::GetPathNoseOffset(double* nx, double* nz, int tool) { NoseOffset(nx, nz, tool, true); }

void SysStat::GetFixtureOffset(double* x, double* y, double* z, int fixture) {
  *x = *y = *z = 0.0;
  // The outputs are already zero, so a program without fixtures or a number outside 1 to 6 means
  // no shift.
  if (!ProgramUsesFixtures() || fixture < 1 || fixture > 6) return;
  const COffsetRecord& record = fixtureTable.GetRecord(fixture);
  *x = record.GetXOffset();
  *y = record.GetYOffset();
  *z = record.GetZOffset();
}

void SysStat::SetToolMode(int mode) {
  // Any mode is stored, but only 0, 1 and 2 send commands. GetRefPosition tests for mode 1 later.
  toolMode = mode;
  CSlave& board = GetSlave();
  if (mode == 0) {
    board.SetCommand('S', 36);
  } else if (mode == 1) {
    board.SetCommand('S', 37);
    board.SetCommand('S', 51);
  } else if (mode == 2) {
    board.SetCommand('S', 47);
  }
}

double SysStat::GetReference(ReferenceField field) const {
  // atomic_ref needs a non-const object, hence the cast; the load changes nothing. Each field is
  // read whole, but the two limits of a pair are separate loads.
  return std::atomic_ref<double>(const_cast<double&>(referenceValues[field])).load();
}

void SysStat::SetReference(ReferenceField field, double value) {
  std::atomic_ref<double>(referenceValues[field]).store(value);
}

int SysStat::GetRefPosition(double* x, double* y, double* z) {
  *x = GetReference(RefX);
  *y = GetReference(RefY);
  *z = 0.0;
  // The caller still receives the stored X and Y, with Z at 0, beside the nonzero code.
  if (referenceSet == 0) return IsLatheModel() ? 9144 : 9106;
  *z = GetReference(RefZ) - GetSlave().GetZOffset();
  if (IsLatheModel()) {
    // With gang tooling the X reference is where the machine stands.
    if (CMachineDisplay* display = GetMachineDisplay(); display != nullptr && toolMode == 1) {
      // Only X is wanted from the display; the other two land in locals so the stored reference Y
      // survives.
      double machineY = 0.0;
      double machineZ = 0.0;
      display->GetDroPositions(*x, machineY, machineZ);
    }
    double nx = 0.0;
    double nz = 0.0;
    GetToolNoseOffset(&nx, &nz, currentTool);
    // Kinds 5 and 12 keep X without the nose offset, as in SetAxisOffsets. The nose's Z part goes
    // into y, the lathe's second axis.
    const int kind = GetToolKind(currentTool);
    if (kind != 5 && kind != 12) *x += nx;
    *y += nz;
  }
  return 0;
}

int SysStat::GetRefPoint(CGeoPosition& out) {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  const int result = GetRefPosition(&x, &y, &z);
  out.SetXYZ(x, y, z);
  return result;
}

void SysStat::CheckLatheLimits(double xDiameter, double z) {
  CSlave& board = GetSlave();
  if (!IsLathe() || latheLimitsOn == 0 || board.GetRunMode() != 1) return;
  // A value exactly on a limit is inside: with limits 50 and -10, 50 passes and 50.1 does not. X
  // is tested first, so code 12 wins if both axes are outside.
  const auto outside = [](double value, double a, double b) { return value < std::min(a, b) || value > std::max(a, b); };
  int code = 0;
  if (outside(xDiameter, GetReference(LimitX1), GetReference(LimitX2))) code = 12;
  else if (outside(z, GetReference(LimitY1), GetReference(LimitY2))) code = 14;
  if (code == 0) return;
  board.ClearRunMode();
  board.SetMAbortFromServo(code);
}

std::string SysStat::GetRunFilePath() {
  static std::string path = "C:\\TEMP274.dat";
  char folder[MAX_PATH] = {};
  // Returns 0 on failure, or the size needed if the buffer is too small; in both cases path keeps
  // its previous value.
  const UINT length = GetSystemDirectoryA(folder, sizeof folder);
  if (length > 0 && length < sizeof folder) path = std::string(folder) + "\\usrv97p.dll";
  return path;
}

std::string SysStat::GetEditorTempPath() {
  // Read as a C string below, so PickTempDrive has to leave at most three characters and a
  // terminator.
  char drive[4];
  PickTempDrive(drive);
  return std::string(drive) + "BlockpadTemp.gcd";
}
