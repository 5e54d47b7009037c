/*
 * Turns one machine operation, such as a rapid, a drill cycle, a helix or a tool change, into a
 * run of single board commands. A rapid starts from the position last commanded, which
 * CurrentLocation supplies and reads back from the board only when it isn't known. Commands go out
 * through helpers such as MoveLinear, or are written straight into the shared block between
 * WaitOnProceed and Unlock, with SendCommand as the last write. Fixture, speed and hesitation
 * values changed for one step are put back afterwards, and an abort cuts cycles and helices short.
 */
#include "board/Slave.h"

#include "board/DrillCycleSteps.h"
#include "board/LogText.h"
#include "geometry/GeoTolerance.h"
#include "geometry/Turns.h"

#include <cmath>

namespace {

using turns::kTwoPi;
// In millimetres, like the points: how far a chord may lie off the true arc, a quarter of a
// thousandth of an inch.
constexpr double kHelixChordHeight = 0.00635;
constexpr double kMostHelixSegments = 1000000;

std::string JoinXYZ(const double v[3]) {
  LogText text;
  text << v[0] << ", " << v[1] << ", " << v[2];
  return text.str();
}

}  // namespace

void CSlave::CurrentLocation(double location[3], double fixtureOffset[3], int& source) {
  // Never the position polled while a command may still be on its way to the board: right after a
  // command is handed over, and before the board reports it busy, that is where the board was.
  source = 1;
  if (!CommandedKnown) {
    TakeCommandedPositionFromBoard();
    source = 2;
  }
  for (int axis = 0; axis < 3; ++axis) location[axis] = LastCommand[axis];
  // These offsets belong to the fixture of the last command, not to CurrentFixture, so location
  // plus offset still gives the true place after a fixture change.
  host_->GetFixtureOffset(LastCommandFixture, fixtureOffset[0], fixtureOffset[1], fixtureOffset[2]);
}

// The counts include the tool offset, so it comes off again: 10 mm on the board with an offset of
// 2 is noted as 8. No fixture offset is taken out, hence fixture 0. The wait comes first because
// counts read in motion aren't where the queue will end.
void CSlave::TakeCommandedPositionFromBoard() {
  WaitUntilBoardIdle();
  Lock();
  const LONG counts[3] = {Block->XAbs, Block->YAbs, Block->ZAbs};
  Unlock();
  const double toolOffset[3] = {XToolOffset, YToolOffset, ZToolOffset};
  for (int axis = 0; axis < 3; ++axis) LastCommand[axis] = CountsToMM(counts[axis]) - toolOffset[axis];
  LastCommandFixture = 0;
  CommandedKnown = true;
}

// Returns nothing, so a caller can't tell an idle board from a wait given up. The wait also ends
// on an abort, a stop request or giveUp, after kIdleWithoutThruMs without a command even if Thru
// never comes, and when TIMECNT has stood still for longer than kProceedTimeoutMs.
void CSlave::WaitUntilBoardIdle(const std::function<bool()>& giveUp) {
  DWORD lastBoardTime = Block->TIMECNT;
  DWORD lastSign = clock_->GetTickCount();
  bool quiet = false;
  DWORD quietSince = lastSign;
  for (;;) {
    Lock();
    const bool taken = Block->Proceed == 0;
    // With the handwheels active, a current command doesn't count as running and Thru isn't
    // needed.
    const bool handwheels = Block->G5ACTIVE != 0;
    const bool running = Block->CommandPresent != 0 && !handwheels;
    // Between two queued commands a board may show none current for a moment: only Thru says the queue
    // is empty too.
    const bool outOfWork = Block->Thru != 0 || handwheels;
    const bool aborted = Block->MAbortFromServo != 0;
    const DWORD boardTime = Block->TIMECNT;
    const bool stopped = Block->StopContinue == 0;
    Unlock();
    if (taken && !running && outOfWork) return;
    if (aborted || IsMotionAborted() || host_->IsStopRequested() || (giveUp && giveUp())) return;
    const DWORD now = clock_->GetTickCount();
    if (taken && !running) {
      if (!quiet) quietSince = now;
      quiet = true;
      // Unsigned subtraction keeps the span right when the tick count wraps past zero.
      if (now - quietSince >= kIdleWithoutThruMs) return;
    } else {
      quiet = false;
    }
    if (boardTime != lastBoardTime) {
      lastBoardTime = boardTime;
      lastSign = now;
    } else if (now - lastSign > kProceedTimeoutMs) {
      return;
    }
    clock_->Sleep(stopped ? 10 : 1);
  }
}

// Splits a rapid so that X and Y travel at the higher of the two Z levels. From Z 2 to Z 10 it
// lifts first and then crosses at 10; from 10 to 2 it crosses at 10 and then goes down. The last
// argument of MoveLinear picks the axes: 1 for X, 2 for Y, 4 for Z, so 3 crosses and 7 moves all
// three.
int CSlave::RapidMove(double x, double y, double z) {
  double c[3], fc[3], ft[3];
  int source;
  CurrentLocation(c, fc, source);
  host_->GetFixtureOffset(CurrentFixture, ft[0], ft[1], ft[2]);
  if (Block->XYOnly != 0) return MoveLinear(0, x, y, z, 7);
  const double target[3] = {x, y, z};
  bool differs[3];
  // Fixture offsets are part of the comparison: 10 with offset 5 and 5 with offset 10 are the same
  // place, while equal program numbers under different fixtures can still need a move.
  for (int axis = 0; axis < 3; ++axis) differs[axis] = c[axis] + fc[axis] != target[axis] + ft[axis];
  if (!differs[0] && !differs[1] && !differs[2]) {
    if (Logging()) {
      const double at[3] = {c[0] + fc[0], c[1] + fc[1], c[2] + fc[2]};
      LogText text;
      text << "Discarded G0 because we are already at " << JoinXYZ(at) << "\n"
           << "And Fixture Offsets are " << JoinXYZ(ft) << "\n"
           << (source == 1 ? "Location Source: Last Command Sent ( Slave is executing another command ).\n"
                           : "Location Source: Slave Registers ( the Slave is stopped ).\n");
      LogAlways(text.str());
    }
    return 0;
  }
  if (z + ft[2] > c[2] + fc[2]) {
    MoveLinear(0, c[0], c[1], z, 4);
    if (differs[0] || differs[1]) MoveLinear(0, x, y, z, 3);
  } else {
    if (differs[0] || differs[1]) MoveLinear(0, x, y, c[2], 3);
    if (differs[2]) MoveLinear(0, x, y, z, 4);
  }
  return 0;
}

// Field l counts repetitions beyond the first: 0 drills once, 2 drills three times, and a negative
// value sends nothing.
int CSlave::RunCycle(const SlaveCycleRecord& cycle, DrillCycleKind kind) {
  const int code = DrillCycleCode(kind);
  if (Logging()) {
    LogText line;
    line << "Processing G" << code << ": xe = " << cycle.xe << ", ye = " << cycle.ye << ", ze = " << cycle.ze
         << ", r = " << cycle.r << ", zr = " << cycle.zr << ",l = " << cycle.l;
    if (code == 82) line << ",p = " << cycle.p;
    if (code == 83) line << ",q = " << cycle.q << ",i = " << cycle.i << ",j = " << cycle.j << ",k = " << cycle.k;
    line << "\n";
    LogAlways(line.str());
  }
  // Looks for an abort before each step; returning false tells the step walker to stop, and the
  // repetitions end with it. Every move names xe and ye, so once the tool is there only Z has a
  // way to go.
  const auto run = [this, &cycle](const DrillCycleStep& step) {
    if (IsMotionAborted()) return false;
    switch (step.kind) {
      case DrillCycleStep::Kind::eRapid:
        RapidMove(cycle.xe, cycle.ye, step.z);
        break;
      case DrillCycleStep::Kind::eFeed:
        LinearMove(cycle.xe, cycle.ye, step.z);
        break;
      case DrillCycleStep::Kind::eDwell:
        Dwell(step.value);
        break;
      case DrillCycleStep::Kind::eOCode:
        SendOCode(step.value);
        break;
      case DrillCycleStep::Kind::eExactStop:
        ExactStopOn();
        break;
    }
    return true;
  };
  for (int repetition = 0; repetition <= cycle.l; ++repetition) {
    if (!ForEachDrillCycleStep(cycle, kind, run)) break;
  }
  return 0;
}

int CSlave::CycleG81(SlaveCycleRecord cycle) { return RunCycle(cycle, DrillCycleKind::eG81); }
int CSlave::CycleG82(SlaveCycleRecord cycle) { return RunCycle(cycle, DrillCycleKind::eG82); }
int CSlave::CycleG83(SlaveCycleRecord cycle) { return RunCycle(cycle, DrillCycleKind::eG83); }
int CSlave::CycleG84(SlaveCycleRecord cycle) { return RunCycle(cycle, DrillCycleKind::eG84); }
int CSlave::CycleG85(SlaveCycleRecord cycle) { return RunCycle(cycle, DrillCycleKind::eG85); }

// Sends the helix as straight G1 chords. Angles are counted back from the end point, and height
// runs evenly from zc, which serves as the starting Z, to z. The record is a copy, so adding
// offsets to it leaves the caller's values alone.
int CSlave::Helix(SlaveHelixRecord helix) {
  // In program coordinates, as every other command notes its end: the offsets are added once, on the
  // way to the board.
  const double programEnd[3] = {helix.x, helix.y, helix.z};
  ApplyOffsets(helix.x, helix.y, helix.z);
  ApplyOffsets(helix.xc, helix.yc, helix.zc);
  const double dz = helix.z - helix.zc;
  const double radius = std::hypot(helix.x - helix.xc, helix.y - helix.yc);
  const double step = ChordStepAngle(radius, kHelixChordHeight);
  // Whole chords of at most the step angle that end exactly at the end point; at least one.
  const double turns = std::fabs(helix.revs);
  // Without a usable step angle, each started turn gets one chord. The negated test below also
  // turns a NaN count into 1, and the cap is applied before the conversion because a double beyond
  // int's range can't be converted.
  double count = step > 0 ? std::ceil(turns * kTwoPi / step) : std::ceil(turns);
  if (!(count >= 1)) count = 1;
  if (count > kMostHelixSegments) count = kMostHelixSegments;
  const int segments = static_cast<int>(count);
  // Only the code gives the direction; the sign of revs is dropped. For code 6, half a turn and an
  // end at angle 0, total is -pi, so the path starts at pi and falls through pi/2 to 0.
  const double total = (helix.code == 6 ? -1 : 1) * turns * kTwoPi;
  const double endAngle = std::atan2(helix.y - helix.yc, helix.x - helix.xc);
  const double startAngle = endAngle - total;
  ExactStopOff();
  if (Logging()) {
    LogText line;
    line << " G" << helix.code << " x=" << helix.x << " y=" << helix.y << " z=" << 0.0 << " xc=" << helix.xc
         << " yc=" << helix.yc << " zc=" << dz << " revs=" << helix.revs << " SN:" << NextSequenceNumber() << "\n";
    LogAlways(line.str());
  }
  if (ModalRpm != 0) {
    WaitOnProceed();
    Block->SpindleSpeed = static_cast<WORD>(ModalRpm);
    LastSentRpm = ModalRpm;
    Unlock();
  }
  for (int segment = 1; segment <= segments; ++segment) {
    // The last chord takes the end point itself, so rounding in the sine and cosine can't shift
    // where the helix ends.
    double point[3] = {helix.x, helix.y, helix.z};
    if (segment < segments) {
      const double fraction = static_cast<double>(segment) / segments;
      const double angle = startAngle + total * fraction;
      point[0] = helix.xc + radius * std::cos(angle);
      point[1] = helix.yc + radius * std::sin(angle);
      point[2] = helix.zc + dz * fraction;
    }
    if (IsMotionAborted()) break;
    WaitOnProceed();
    // Clears bit 8, selects X, Y and Z and keeps the other bits: 0x18 becomes 0x17.
    Block->AxisMask = static_cast<WORD>((static_cast<WORD>(Block->AxisMask) & ~WORD(8)) | 7);
    Block->XEnd = MMToCounts(point[0]);
    Block->YEnd = MMToCounts(point[1]);
    Block->ZEnd = MMToCounts(point[2]);
    Block->CommandGroup = 'G';
    Block->CommandNumber = 1;
    SendCommand();
    Unlock();
  }
  RecordLastCommand(7, programEnd[0], programEnd[1], programEnd[2]);
  // Chords left unsent: the axes stop short of the end.
  if (IsMotionAborted()) ForgetCommandedPosition();
  return 0;
}

int CSlave::ToolChange(int tool, double position[3]) {
  double reference[3];
  // Fails before anything is sent or logged, leaving position untouched.
  if (const int error = host_->GetRefPosition(reference[0], reference[1], reference[2]); error != 0) return error;
  CRunEventData event;
  event.SetCell(CRunEventData::eEventNumber, 0);
  event.SetCell(CRunEventData::eEventType, 43);
  event.SetCell(CRunEventData::eTool, tool);
  LogText name;
  name << host_->GetLanguageText(820) << tool;
  event.Name.Assign(name.str().c_str());
  PushEventData(event);
  ExactStopOn();
  // Where the tool mode is neither 1 nor 2, the approach runs with a modal speed of 1 and type 0;
  // the kept values return before the stop is sent.
  const int keptRpm = ModalRpm;
  const int keptSpeedType = ModalSpeedType;
  const int toolMode = host_->GetToolMode();
  if (toolMode != 1 && toolMode != 2) {
    ModalRpm = 1;
    ModalSpeedType = 0;
  }
  const bool twoAxisMill = host_->IsTwoAxisMill();
  if (host_->IsLathe()) {
    AdjustLatheToolPosition(-1);
  } else if (!twoAxisMill) {
    const int fixture = CurrentFixture;
    // Fixture 0 for this one move, so the reference isn't shifted by the program's fixture.
    CurrentFixture = 0;
    RapidMove(reference[0], reference[1], reference[2]);
    CurrentFixture = fixture;
  }
  ModalRpm = keptRpm;
  ModalSpeedType = keptSpeedType;
  // The moves sent above noted where they leave the axes; on a lathe that is the home moved by the
  // tool's offsets, not the reference itself.
  if (!twoAxisMill) {
    for (int axis = 0; axis < 3; ++axis) position[axis] = reference[axis];
  }
  ToolChangeStop(tool, 1);
  for (int i = 0; i < 4; ++i) SendMCode(1);
  clock_->Sleep(0);
  if (host_->IsLathe()) AdjustLatheToolPosition(tool);
  LastSentRpm = ModalRpm;
  ExactStopOff();
  // Set last: AdjustLatheToolPosition still logs the old tool as the one being left.
  host_->SetTool(tool);
  return 0;
}

// Borrows two fields of the M0 command: NoHesitation carries the tool number, which must fit a
// byte, and FeedRateType is 2. A trial run sends nothing.
void CSlave::ToolChangeStop(int tool, int) {
  if (host_->IsTrialRun()) return;
  LogText line;
  line << " M0 Tool " << tool << " SN:" << NextSequenceNumber() << "\n";
  Log(line.str());
  clock_->Sleep(10);
  WaitOnProceed();
  const BYTE keptHesitation = Block->NoHesitation;
  const BYTE keptFeedType = Block->FeedRateType;
  Block->CommandGroup = 'M';
  Block->CommandNumber = 0;
  Block->NoHesitation = static_cast<BYTE>(tool);
  Block->FeedRateType = 2;
  const int toolMode = host_->GetToolMode();
  if (toolMode != 1 && toolMode != 2) Block->SpindleSpeed = 0;
  SendCommand();
  Unlock();
  clock_->Sleep(10);
  // The borrowed fields may be restored only after the board has taken the command; sooner, it
  // could read the old hesitation value as the tool.
  WaitOnProceed();
  Block->NoHesitation = keptHesitation;
  Block->FeedRateType = keptFeedType;
  Unlock();
}

// On a mill it returns once WaitUntilBoardIdle ends; on a lathe the move is only sent. Machine
// mode 2 has no move at all.
int CSlave::MoveToToolChangePosition() {
  if (host_->GetMachineMode() == 2) return 0;
  if (host_->IsLathe()) {
    AdjustLatheToolPosition(-1);
    return 0;
  }
  double reference[3];
  if (const int error = host_->GetRefPosition(reference[0], reference[1], reference[2]); error != 0) return error;
  const int fixture = CurrentFixture;
  CurrentFixture = 0;
  RapidMove(reference[0], reference[1], reference[2]);
  CurrentFixture = fixture;
  WaitUntilBoardIdle();
  return 0;
}

// Fixture 0 applies to x and y too, not just to the reference Z. The move is sent without waiting
// for it to end.
int CSlave::RapidAtToolChangeZ(double x, double y) {
  double reference[3];
  if (const int error = host_->GetRefPosition(reference[0], reference[1], reference[2]); error != 0) return error;
  const int fixture = CurrentFixture;
  CurrentFixture = 0;
  RapidMove(x, y, reference[2]);
  CurrentFixture = fixture;
  return 0;
}

// Tools 1 to 99 shift the home by their compensation; another number, such as the -1 used before a
// change, means the plain home. In tool mode 1 only the second axis is sent there, and nothing if
// both already match.
int CSlave::AdjustLatheToolPosition(int tool) {
  double home[3];
  host_->GetRefPosition(home[0], home[1], home[2]);
  if (tool >= 1 && tool <= 99) {
    host_->CompensateToolChange(tool, home[0], home[1]);
    if (Logging()) {
      LogText line;
      line << " Adjust Lathe Tool Position from tool " << host_->GetTool() << " to tool " << tool
           << ", Home x,z = " << home[0] << ", " << home[1];
      LogAlways(line.str());
    }
  }
  if (host_->GetToolMode() == 1) {
    double c[3], fc[3];
    int source;
    CurrentLocation(c, fc, source);
    if (c[0] != home[0] || c[1] != home[1]) MoveLinear(0, home[0], home[1], home[2], 2);
  } else {
    RapidMove(home[0], home[1], home[2]);
  }
  return 0;
}
