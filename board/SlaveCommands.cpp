/*
 * Turns moves, M codes, spindle speeds, offsets and settings into commands in the block shared
 * with the board. PostLocked is the common path: a caller builds its log line and passes a
 * function that fills the block once the board can take a command. Program moves are first noted
 * in LastCommand, then shifted by the tool and fixture offsets, then converted to counts. The
 * modal setters only store values, which WriteMoveFields copies into the block with a later move.
 * Whatever makes the last commanded point meaningless calls ForgetCommandedPosition.
 */
#include "board/Slave.h"

#include "board/LogText.h"
#include "geometry/Turns.h"

#include <cmath>

namespace {

using turns::kPi;

// Codes 4, 5, 8 and 16 fall outside, so a G8 or G16 leaves FeedRateType in the block as it stands.
bool IsFeedMoveCode(int code) { return code <= 3 || (code >= 9 && code <= 13); }

}  // namespace

// WaitOnProceed comes back with the lock held, which is why an Unlock but no Lock stands here. The
// fill function must run between the two: earlier it could overwrite the fields of a command the
// board has not taken yet. It runs before this method returns, so it may capture the caller's
// locals by reference. The result is 0 in every case and says nothing about how the board fared.
int CSlave::PostLocked(char group, int number, const std::string& logLine, const std::function<void()>& fill) {
  Log(logLine);
  WaitOnProceed();
  if (fill) fill();
  // Group and number follow the data fields, and SendCommand comes last, so the command is
  // complete before it is announced.
  Block->CommandGroup = static_cast<BYTE>(group);
  Block->CommandNumber = static_cast<BYTE>(number);
  SendCommand();
  Unlock();
  return 0;
}

void CSlave::WriteMoveFields(int code) {
  // A modal speed of 0 means none was set: the block keeps its speed and type, and LastSentRpm
  // stays too.
  if (ModalRpm != 0) {
    Block->SpindleSpeed = static_cast<WORD>(ModalRpm);
    Block->SpindleSpeedType = static_cast<BYTE>(ModalSpeedType);
    LastSentRpm = ModalRpm;
  }
  if (IsFeedMoveCode(code)) Block->FeedRateType = ModalFeedType;
}

// Takes the program's numbers, so callers run it before ApplyOffsets changes them. Mask bits 1, 2
// and 4 stand for X, Y and Z; an axis without its bit keeps its earlier value.
void CSlave::RecordLastCommand(int mask, double x, double y, double z) {
  if (mask & 1) LastCommand[0] = x;
  if (mask & 2) LastCommand[1] = y;
  if (mask & 4) LastCommand[2] = z;
  LastCommandFixture = CurrentFixture;
  // A move of some axes leaves the others where they were, known or not.
  if ((mask & 7) == 7) CommandedKnown = true;
}

// Changes the arguments in place, first by the tool offset and then by the fixture offset. Each
// log line shows the value before its own addition: X 10 with a tool offset of 2 and a fixture
// offset of 100 logs 10, then 12, and ends as 112. Offsets of zero are not logged. Arc callers run
// it a second time for the centre, so that centre and end point shift together.
void CSlave::ApplyOffsets(double& x, double& y, double& z) {
  double* values[3] = {&x, &y, &z};
  const char axes[3] = {'X', 'Y', 'Z'};
  const double tool[3] = {XToolOffset, YToolOffset, ZToolOffset};
  LogText toolLines;
  for (int axis = 0; axis < 3; ++axis) {
    if (tool[axis] == 0) continue;
    toolLines << "APPLIED " << axes[axis] << "OFFSET " << tool[axis] << " TO " << *values[axis] << "\n";
    *values[axis] += tool[axis];
  }
  if (!toolLines.str().empty()) Log(toolLines.str());
  double fixture[3];
  host_->GetFixtureOffset(CurrentFixture, fixture[0], fixture[1], fixture[2]);
  LogText fixtureLines;
  for (int axis = 0; axis < 3; ++axis) {
    if (fixture[axis] == 0) continue;
    fixtureLines << "APPLIED FIXTURE " << axes[axis] << "OFFSET " << fixture[axis] << " TO " << *values[axis] << "\n";
    *values[axis] += fixture[axis];
  }
  if (!fixtureLines.str().empty()) Log(fixtureLines.str());
}

// Common path of G0, G1, G10 and G11. The log line is built before the wait in PostLocked, so its
// time and feed rate are those at the moment of the call, while its coordinates already include
// the offsets.
int CSlave::MoveLinear(int code, double x, double y, double z, int axisMask) {
  RecordLastCommand(axisMask, x, y, z);
  // G10 and G11 carry board or relative coordinates, not the program's.
  if (code != 0 && code != 1) ForgetCommandedPosition();
  if (code == 0 || code == 1) ApplyOffsets(x, y, z);
  LogText line;
  line << static_cast<DWORD>(Block->TIMECNT) << " G" << code;
  if (axisMask & 1) line << " x=" << x;
  if (axisMask & 2) line << " y=" << y;
  if (axisMask & 4) line << " z=" << z;
  line << " FR=" << static_cast<WORD>(Block->FeedRate) << " Axis=" << axisMask;
  if (ModalSpeedType == 1) {
    line << " tooloff=" << CountsToMM(Block->ToolOffset) << " css= ";
  } else {
    line << " rpm= ";
  }
  line << ModalRpm << " Evt " << GetExecutingEventNumber() << " SN:" << NextSequenceNumber() << "\n";
  return PostLocked('G', code, line.str(), [&] {
    // Replaces the low four bits and keeps the upper twelve: 0x0123 with axis mask 7 becomes
    // 0x0127. The end fields below are filled for all three axes whatever the mask says.
    Block->AxisMask = static_cast<WORD>((static_cast<WORD>(Block->AxisMask) & 0xFFF0) | (axisMask & 0xF));
    Block->XEnd = MMToCounts(x);
    Block->YEnd = MMToCounts(y);
    Block->ZEnd = MMToCounts(z);
    WriteMoveFields(code);
  });
}

int CSlave::LinearMove(double x, double y, double z) { return MoveLinear(1, x, y, z, 7); }

int CSlave::MoveG10(double x, double y, double z) { return MoveLinear(10, x, y, z, 7); }

int CSlave::MoveIncremental(double x, double y, double z, int fourthFlag) {
  // Bit 8 joins the three axis bits when the flag is set. RecordLastCommand ignores it, as it
  // looks at bits 1, 2 and 4 only.
  return MoveLinear(11, x, y, z, fourthFlag ? 15 : 7);
}

// Half a turn is 512 units, so 90 degrees give 256 with fraction 0. For -30 degrees the value is
// -85.33: the whole part becomes -86 and the fraction two thirds of 2^32.
void CSlave::ToBoardAngle(double radians, SHORT& whole, DWORD& fraction) {
  // The board reads whole + fraction / 2^32: below zero the whole part steps down and the fraction
  // counts up from it.
  const double value = radians * 512 / kPi;
  double below = std::floor(value);
  double part = (value - below) * 4294967296.0;
  // A value a hair under a whole number leaves a fraction that rounds up to a whole unit.
  if (part >= 4294967296.0) {
    below += 1;
    part = 0;
  }
  whole = static_cast<SHORT>(below);
  fraction = static_cast<DWORD>(part);
}

// Common path of G2, G3, G12 and G13. The plane comes from the angles last stored by
// SetPlaneAngles, in degrees. The axis mask only steers RecordLastCommand here; the block's
// AxisMask is left alone. Only G2 and G3 carry program coordinates, so only they get the offsets.
int CSlave::MoveArc(int code, double x, double y, double z, double xc, double yc, double zc, int axisMask) {
  RecordLastCommand(axisMask, x, y, z);
  if (code != 2 && code != 3) ForgetCommandedPosition();
  if (code == 2 || code == 3) {
    ApplyOffsets(x, y, z);
    ApplyOffsets(xc, yc, zc);
  }
  LogText line;
  line << " G" << code << " x=" << x << " y=" << y << " z=" << z << " xc=" << xc << " yc=" << yc << " zc=" << zc
       << " ba=" << BearingAngle << " ia=" << InclinationAngle << " SN:" << NextSequenceNumber() << "\n";
  SHORT bearingWhole, inclinationWhole;
  DWORD bearingFraction, inclinationFraction;
  ToBoardAngle(BearingAngle * kPi / 180, bearingWhole, bearingFraction);
  ToBoardAngle(InclinationAngle * kPi / 180, inclinationWhole, inclinationFraction);
  return PostLocked('G', code, line.str(), [&] {
    Block->XEnd = MMToCounts(x);
    Block->YEnd = MMToCounts(y);
    Block->ZEnd = MMToCounts(z);
    Block->XCenter = MMToCounts(xc);
    Block->YCenter = MMToCounts(yc);
    Block->ZCenter = MMToCounts(zc);
    Block->BearingAngleInt = bearingWhole;
    Block->BearingAngleFraction = bearingFraction;
    Block->InclinationAngleInt = inclinationWhole;
    Block->InclinationAngleFract = inclinationFraction;
    WriteMoveFields(code);
  });
}

int CSlave::ArcCw(double x, double y, double z, double xc, double yc, double zc) {
  return MoveArc(2, x, y, z, xc, yc, zc, 7);
}

int CSlave::ArcCcw(double x, double y, double z, double xc, double yc, double zc) {
  return MoveArc(3, x, y, z, xc, yc, zc, 7);
}

int CSlave::ArcCwIncremental(double x, double y, double z, double xc, double yc, double zc) {
  return MoveArc(12, x, y, z, xc, yc, zc, 7);
}

int CSlave::ArcCcwIncremental(double x, double y, double z, double xc, double yc, double zc) {
  return MoveArc(13, x, y, z, xc, yc, zc, 7);
}

int CSlave::SendG09(double x, double y, double xc, double yc) {
  RecordLastCommand(7, x, y, 0);
  double z = 0, zc = 0;
  ApplyOffsets(x, y, z);
  ApplyOffsets(xc, yc, zc);
  LogText line;
  line << " G09 x=" << x << " y=" << y << " xc=" << xc << " yc=" << yc << " SN:" << NextSequenceNumber() << "\n";
  return PostLocked('G', 9, line.str(), [&] {
    Block->XEnd = MMToCounts(x);
    Block->YEnd = MMToCounts(y);
    Block->XCenter = MMToCounts(xc);
    Block->YCenter = MMToCounts(yc);
    WriteMoveFields(9);
  });
}

int CSlave::SendG16(double x, double y, double pitch, double yc) {
  RecordLastCommand(7, x, y, 0);
  // The X centre starts as the end X only to give ApplyOffsets a value. G16 sends no X centre, and
  // its pitch goes out in ZEnd without any offset, being a distance and not a position.
  double z = 0, xc = x, zc = 0;
  ApplyOffsets(x, y, z);
  ApplyOffsets(xc, yc, zc);
  LogText line;
  line << " G16 " << " x=" << x << " y=" << y << " yc=" << yc << " pitch=" << pitch << " SN:" << NextSequenceNumber()
       << "\n";
  return PostLocked('G', 16, line.str(), [&] {
    Block->XEnd = MMToCounts(x);
    Block->YEnd = MMToCounts(y);
    Block->ZEnd = MMToCounts(pitch);
    Block->YCenter = MMToCounts(yc);
    WriteMoveFields(16);
  });
}

// Borrows fields for values that are not coordinates: the inside flag goes into NoHesitation,
// which ExactStopOn and ExactStopOff also write, the pitch into ZEnd and the start word into
// ZCenter.
int CSlave::SendG08(double x, double y, double pitch, double xc, double yc, int start, int inside) {
  RecordLastCommand(7, x, y, 0);
  double z = 0, zc = 0;
  ApplyOffsets(x, y, z);
  ApplyOffsets(xc, yc, zc);
  LogText line;
  line << (inside == 1 ? " G08 (inside)" : " G08 (outside)") << " x=" << x << " y=" << y << " xc=" << xc
       << " yc=" << yc << " pitch=" << pitch << " SN:" << NextSequenceNumber() << "\n start= 0x";
  line.Hex(static_cast<unsigned>(start));
  // The start word packs two numbers, the lower 16 bits and the part above them: 262145 is 4 *
  // 65536 + 1 and logs as "1 out of 4".
  line << "(" << start % 65536 << " out of " << start / 65536 << ")\n";
  return PostLocked('G', 8, line.str(), [&] {
    Block->NoHesitation = static_cast<BYTE>(inside);
    Block->XEnd = MMToCounts(x);
    Block->YEnd = MMToCounts(y);
    Block->ZEnd = MMToCounts(pitch);
    Block->XCenter = MMToCounts(xc);
    Block->YCenter = MMToCounts(yc);
    // Goes in unconverted, because the board gets the packed word and not a length.
    Block->ZCenter = start;
    WriteMoveFields(8);
  });
}

int CSlave::Dwell(int p) {
  LogText line;
  line << " G4 P" << p << " SN:" << NextSequenceNumber() << "\n";
  WORD previous = 0;
  PostLocked('G', 4, line.str(), [&] {
    // Read inside the fill function, after the wait and under the lock, so it is the feed rate in
    // force right before the dwell replaces it.
    previous = Block->FeedRate;
    Block->FeedRate = static_cast<WORD>(p);
  });
  // The dwell rides in the feed field: the feed goes back once the board has taken the dwell.
  clock_->Sleep(1);
  // Restoring before this wait could change the dwell time while the command is still pending.
  WaitOnProceed();
  Block->FeedRate = previous;
  Unlock();
  return 0;
}

// Sends nothing; the angles are picked up by the arcs that follow, until they are set again.
int CSlave::SetPlaneAngles(double bearing, double inclination) {
  BearingAngle = bearing;
  InclinationAngle = inclination;
  return 0;
}

int CSlave::SendLockedM(int number, const std::string& logLine) { return PostLocked('M', number, logLine); }

int CSlave::SendMCode(int number) {
  // A trial run has to go through without halting, so the two stop codes are dropped and still
  // return 0.
  if ((number == 0 || number == 1) && host_->IsTrialRun()) return 0;
  LogText line;
  line << " M" << number << " SN:" << NextSequenceNumber() << "\n";
  return SendLockedM(number, line.str());
}

namespace {

std::string WithSequence(const char* text, int sequence) {
  LogText line;
  line << text << " SN:" << sequence << "\n";
  return line.str();
}

}  // namespace

int CSlave::CoolantOn() { return SendLockedM(8, WithSequence(" M8 (Coolant Pump on )", NextSequenceNumber())); }
int CSlave::MisterOn() { return SendLockedM(7, WithSequence(" M7 (Mister on )", NextSequenceNumber())); }
int CSlave::CoolantOff() { return SendLockedM(9, WithSequence(" M9 (Coolant off)", NextSequenceNumber())); }
int CSlave::SpindleOff() { return SendLockedM(5, WithSequence(" M5 (Spindle off)", NextSequenceNumber())); }

// Logs the stop, queues an event of type 37 that carries the text, and only then posts the M code.
// The code is M10 instead of M0 when the host keeps the spindle on during a pause, or on a lathe
// whose tool mode is not 0. A null text becomes an empty name.
int CSlave::ProgramStop(const char* text) {
  if (host_->IsTrialRun()) return 0;
  const int number = host_->IsSpindleOnDuringPause() || (host_->IsLathe() && host_->GetToolMode() != 0) ? 10 : 0;
  LogText line;
  line << " M" << number << " SN:" << NextSequenceNumber() << "\n";
  Log(line.str());
  CRunEventData event;
  event.SetCell(CRunEventData::eEventNumber, 0);
  event.SetCell(CRunEventData::eEventType, 37);
  event.Name.Assign(text ? text : "");
  PushEventData(event);
  // The line was logged above, ahead of the event, so the post gets an empty one.
  PostLocked('M', number, std::string());
  for (int i = 0; i < 3; ++i) SendMCode(1);
  return 0;
}

int CSlave::SendOCode(int number) {
  // O0 to O3 preset the axes: the numbers the board counts from change under the commands sent.
  if (number >= 0 && number <= 3) ForgetCommandedPosition();
  LogText line;
  line << " O" << number << " SN:" << NextSequenceNumber() << "\n";
  return PostLocked('O', number, line.str());
}

// The log speaks of M21, but what the board receives is O25.
int CSlave::PulseIndexer() { return PostLocked('O', 25, WithSequence(" M21 (Pulse Indexer)", NextSequenceNumber())); }

// Axis 0, 1 or 2 becomes O1, O2 or O3. The value travels in XEnd whichever axis is meant; the
// command number alone tells them apart.
int CSlave::PresetAxis(int axis, double value) {
  ForgetCommandedPosition();
  LogText line;
  line << " O" << axis + 1 << " " << value << " SN:" << NextSequenceNumber() << "\n";
  return PostLocked('O', axis + 1, line.str(), [&] { Block->XEnd = MMToCounts(value); });
}

int CSlave::SetStonewall(double x, double y, double z) {
  if (!Present) return 0;
  ApplyOffsets(x, y, z);
  // Converted once, so that the log line and the block show the same counts.
  const int counts[3] = {MMToCounts(x), MMToCounts(y), MMToCounts(z)};
  LogText line;
  line << " O7 (Stonewall set) x:" << counts[0] << " y:" << counts[1] << " z:" << counts[2]
       << " SN:" << NextSequenceNumber() << "\n";
  return PostLocked('O', 7, line.str(), [&] {
    Block->XEnd = counts[0];
    Block->YEnd = counts[1];
    Block->ZEnd = counts[2];
  });
}

// Takes the two limits in either order and sends them without tool or fixture offsets. The upper
// one goes into the axis' end field and the lower one into its centre field: 50 and -10 for X put
// 50 mm into XEnd and -10 mm into XCenter, both in counts. The fields come in as references and
// are written only after PostLocked has waited.
int CSlave::SetSoftLimits(int number, const char* text, BoardField<LONG>& upper, BoardField<LONG>& lower, double a,
                          double b) {
  const double larger = a > b ? a : b;
  const double smaller = a > b ? b : a;
  LogText line;
  line << text << smaller << " to " << larger << " SN:" << NextSequenceNumber() << "\n";
  return PostLocked('O', number, line.str(), [&] {
    upper = MMToCounts(larger);
    lower = MMToCounts(smaller);
  });
}

int CSlave::SetXSoftLimits(double a, double b) {
  return SetSoftLimits(12, " O12 (X Soft-limit SET) ", Block->XEnd, Block->XCenter, a, b);
}

int CSlave::SetYSoftLimits(double a, double b) {
  return SetSoftLimits(13, " O13 (Y Soft-limit SET)", Block->YEnd, Block->YCenter, a, b);
}

int CSlave::SetZSoftLimits(double a, double b) {
  return SetSoftLimits(14, " O14 (Z Soft-limit SET)", Block->ZEnd, Block->ZCenter, a, b);
}

int CSlave::TrialRunOn() { return PostLocked('O', 16, WithSequence(" O16 (Trial Run ON)", NextSequenceNumber())); }
int CSlave::TrialRunOff() { return PostLocked('O', 17, WithSequence(" O17 (Trial Run OFF)", NextSequenceNumber())); }

// Repeats the steps of PostLocked by hand because the pause must fall between SendCommand and
// Unlock. ModalRpm follows the new speed, so the next move sends this one again and not an older
// value.
int CSlave::PostSpindleSpeed(int number, int rpm) {
  LogText line;
  line << " O" << number << " RPM: " << rpm << " SN:" << NextSequenceNumber() << "\n";
  Log(line.str());
  WaitOnProceed();
  Block->SpindleSpeed = static_cast<WORD>(rpm);
  ModalRpm = rpm;
  LastSentRpm = rpm;
  Block->CommandGroup = 'O';
  Block->CommandNumber = static_cast<BYTE>(number);
  SendCommand();
  // The board is given time with the speed before another command may follow.
  clock_->Sleep(10);
  Unlock();
  return 0;
}

int CSlave::SetSpindleSpeed(int rpm) { return PostSpindleSpeed(19, rpm); }

int CSlave::SetSpindleSpeedO26(int rpm) { return PostSpindleSpeed(26, rpm); }

int CSlave::SetSpindleSpeedAndType(int rpm, int type) {
  clock_->Sleep(4);
  LogText line;
  line << " O19 RPM: " << rpm << " type: " << type << " SN:" << NextSequenceNumber() << "\n";
  // Noted under the lock while the command is filled in, but acted on only after the post:
  // HandwheelsOn sends a G5 of its own and would otherwise overwrite this command's group and
  // number.
  bool handwheels = false;
  PostLocked('O', 19, line.str(), [&] {
    Block->SpindleSpeed = static_cast<WORD>(rpm);
    Block->SpindleSpeedType = static_cast<BYTE>(type);
    ModalRpm = rpm;
    LastSentRpm = rpm;
    ModalSpeedType = type;
    handwheels = Block->G5ACTIVE != 0;
  });
  if (handwheels) HandwheelsOn();
  return 0;
}

int CSlave::SetMaxRpm(int rpm) {
  LogText line;
  line << " S31 MAX RPM = " << rpm << " SN:" << NextSequenceNumber() << "\n";
  // The FeedRate field serves as the argument of this command, as it does for S34, S38 and S39
  // below.
  return PostLocked('S', 31, line.str(), [&] { Block->FeedRate = static_cast<WORD>(rpm); });
}

int CSlave::SetMaxErr(double length) {
  // The length is in the display unit; the conversion cuts off fractions of a count, and the field
  // holds 16 bits.
  const WORD counts = static_cast<WORD>(static_cast<int>(length * DisplayLengthToCountsFactor()));
  return SetCommandFilled('S', 34, [&] { Block->FeedRate = counts; });
}

int CSlave::SetLubeOn(int value) {
  return SetCommandFilled('S', 38, [&] { Block->FeedRate = static_cast<WORD>(value); });
}

int CSlave::SetLubeCycle(int value) {
  return SetCommandFilled('S', 39, [&] {
    Lock();
    Block->FeedRate = static_cast<WORD>(value);
    Unlock();
  });
}

namespace {

int AxisIndex(char axis) { return axis == 'X' ? 0 : axis == 'Y' ? 1 : axis == 'Z' ? 2 : -1; }

}  // namespace

int CSlave::SetBacklash(char axis, double length) {
  const LONG counts = static_cast<LONG>(length * DisplayLengthToCountsFactor());
  const int index = AxisIndex(axis);
  // X, Y and Z go out as S10, S11 and S12, with the counts in XEnd for each of them.
  if (index >= 0) return SetCommandFilled('S', 10 + index, [&] { Block->XEnd = counts; });
  // No axis: the length is kept in the block as the board's next backlash, and nothing is sent.
  if (WaitForFreeMailbox()) Block->XEnd = counts;
  return 0;
}

double CSlave::GetBacklash(char axis) {
  const int index = AxisIndex(axis);
  if (index >= 0) SetCommand('Q', 17 + index);
  // The board reports in 1/256 of a count, and 6400 counts make a millimetre: a raw value of 25600
  // is 100 counts, or 0.015625 mm. The inch factor is the same step divided by 25.4.
  const double counts = static_cast<LONG>(Block->BacklashValue) / 256.0;
  return host_->IsMetric() ? counts * 0.00015625 : counts * 6.151574803149606e-6;
}

// Sends only when NOMOVE is 1 and returns the value from before, so a result of 1 tells the caller
// that the command went out. DisallowMoveWithSpindleOff mirrors this with 0.
int CSlave::AllowMoveWithSpindleOff() {
  const int old = Block->NOMOVE;
  if (old != 1) return old;
  LogText line;
  line << " S43 Allow move with Spindle OFF. NOMOVE was " << old << " before this command."
       << " SN:" << NextSequenceNumber() << "\n";
  PostLocked('S', 43, line.str());
  return old;
}

int CSlave::DisallowMoveWithSpindleOff() {
  const int old = Block->NOMOVE;
  if (old != 0) return old;
  LogText line;
  line << " S42 Disallow cutting moves when Spindle is OFF. NOMOVE was " << old << " before this command."
       << " SN:" << NextSequenceNumber() << "\n";
  PostLocked('S', 42, line.str());
  return old;
}

int CSlave::HandwheelsOn() {
  if (!host_->HasHandwheels()) return 0;
  // Once the handwheels are on, the axes can be turned away from the last commanded point.
  ForgetCommandedPosition();
  LogText line;
  line << " G5 (Handwheels ON) SPINDLE IS " << (Block->SPNDON != 0 ? "ON" : "OFF") << " SN:" << NextSequenceNumber()
       << "\n";
  return PostLocked('G', 5, line.str(), [&] {
    // Sets the X and Y bits and leaves the others as the last move set them.
    Block->AxisMask = static_cast<WORD>(static_cast<WORD>(Block->AxisMask) | 3);
  });
}

int CSlave::EnableHandwheels(int feedOverridePercent) {
  host_->SetFeedOverride(feedOverridePercent);
  if (!host_->HasHandwheels()) return 0;
  // With a board present G5 is repeated up to 100 times until G5ACTIVE shows; without one, a
  // single try is enough and no message follows.
  const int tries = Present ? 100 : 1;
  for (int i = 0; i < tries && Block->G5ACTIVE == 0; ++i) {
    HandwheelsOn();
    clock_->Sleep(20);
  }
  if (Present && Block->G5ACTIVE == 0) host_->ShowMessage(0, 9158);
  return 0;
}

int CSlave::SetFeedRate(double rate) {
  // Feed per revolution is sent in 1/4096 steps, so 0.25 becomes 1024; feed per minute goes out as
  // a whole number. A trial run replaces either with a fixed value.
  int value = static_cast<int>(ModalFeedType == 1 ? rate * 4096 : rate);
  if (host_->IsTrialRun()) value = 6350;
  LogText line;
  line << " FR: " << value;
  Log(line.str());
  WaitOnProceed();
  // No command is sent: the value waits in the block for the moves that follow. The wait before it
  // keeps a move still pending from getting the new rate.
  Block->FeedRate = static_cast<WORD>(value);
  LastFeedRate = value;
  Unlock();
  return 0;
}

int CSlave::SetModalRpm(int rpm) {
  LogText line;
  line << " MODAL RPM: " << rpm;
  Log(line.str());
  // Reaches the board with the next move; 0 makes moves leave the spindle fields alone.
  ModalRpm = rpm;
  return 0;
}

int CSlave::SetModalSpeedType(int type) {
  LogText line;
  line << " MODAL Speed Type: " << type << (type == 1 ? " (css ON)\n" : " (css OFF)\n");
  Log(line.str());
  // The request is logged on every machine but kept only on a lathe; elsewhere the type stays as
  // it was. SetModalFeedType does the same.
  if (host_->IsLathe()) ModalSpeedType = type;
  return 0;
}

int CSlave::SetModalFeedType(int type) {
  LogText line;
  line << " MODAL Feed Type: " << type << (type == 1 ? " (Feed Per Revolution)\n" : " (Feed Per Minute)\n");
  Log(line.str());
  if (host_->IsLathe()) ModalFeedType = static_cast<BYTE>(type);
  return 0;
}

int CSlave::ExactStopOn() {
  // Returning early avoids a wait on the board when the field already has the wanted value.
  if (Block->NoHesitation == 0) return 0;
  Log("Exact Stop ON");
  WaitOnProceed();
  Block->NoHesitation = 0;
  Unlock();
  return 0;
}

int CSlave::ExactStopOff() {
  if (Block->NoHesitation == 1) return 0;
  Log("Exact Stop OFF");
  WaitOnProceed();
  Block->NoHesitation = 1;
  Unlock();
  return 0;
}

int CSlave::SelectFixture(int fixture) {
  CRunEventData event;
  event.SetCell(CRunEventData::eEventNumber, 0);
  // Fixture 1 is queued as event type 19, fixture 2 as 20. The new fixture takes effect with the
  // next ApplyOffsets; nothing is sent to the board here.
  event.SetCell(CRunEventData::eEventType, fixture + 18);
  PushEventData(event);
  CurrentFixture = fixture;
  return 0;
}

int CSlave::CancelFixture() {
  CurrentFixture = 0;
  return 0;
}

namespace {

std::string OffsetLine(char axis, double value) {
  LogText line;
  line << axis << "OFFSET=" << value;
  return line.str();
}

}  // namespace

// The axes stay where the commands sent put them; in the new tool's program coordinates that point has
// other numbers.
void CSlave::KeepCommandedPositionUnderToolOffset(int axis, double before, double after) {
  // With X last commanded at 50 and the offset going from 0 to 2, the stored value becomes 48, and
  // 48 + 2 is still the same point.
  LastCommand[axis] += before - after;
}

int CSlave::SetXOffset(double value) {
  LogAlways(OffsetLine('X', value));
  // Must come before the assignment below, while XToolOffset still holds the old value. The Y and
  // Z setters keep the same order.
  KeepCommandedPositionUnderToolOffset(0, XToolOffset, value);
  XToolOffset = value;
  return 0;
}

int CSlave::SetYOffset(double value) {
  LogAlways(OffsetLine('Y', value));
  KeepCommandedPositionUnderToolOffset(1, YToolOffset, value);
  YToolOffset = value;
  return 0;
}

int CSlave::SetZOffset(double value) {
  LogAlways(OffsetLine('Z', value));
  KeepCommandedPositionUnderToolOffset(2, ZToolOffset, value);
  ZToolOffset = value;
  return 0;
}

int CSlave::SetToolDiameterOffsetForCss(double diameterOffset) {
  LogText line;
  line << "Tool Diameter Offset for CSS = " << diameterOffset;
  Log(line.str());
  Block->ToolOffset = MMToCounts(diameterOffset);
  return 0;
}
