/*
 * Turns an event's modal state into G-code text. The pieces compare the end state with the
 * previous one, or with the last tool written, to decide which words are due. Moves also update
 * modal.lastWritten, the tool's position in millimetres and in the current fixture's numbers;
 * later arc offsets, climbs and standing checks start from it, so text and position must change
 * together and in order. An approach settles tool and fixture first, then speed, then the moves.
 * WriteRepeatGroup drives whole events through the same pieces, and the transition functions look
 * one event ahead on a copy of the state.
 */
#include "events/EventGCode.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "board/StatusFacts.h"
#include "board/SysStat.h"
#include "events/Event.h"
#include "events/ModalState.h"
#include "events/NumberText.h"
#include "events/ProgramDoc.h"
#include "events/basic/EventRecord.h"
#include "framework/LanguageText.h"
#include "framework/TString.h"
#include "geometry/Clearance.h"
#include "geometry/GeoArcData.h"
#include "geometry/GeoPoint.h"
#include "geometry/GeoPosition.h"
#include "geometry/GeoTolerance.h"

namespace {

// Serves both as the smallest displayed feed that counts as a feed and, in WriteFeedMove, as the X
// and Y travel in millimetres below which a move counts as Z only.
constexpr double kZeroFeed = 0.00001;
// How far above the depth just cut the rapid between two Z passes stops, so that the tool meets
// the material at feed.
constexpr double kZPassRetract = kClearance;

// For text only: modal.lastWritten and the geometry stay in millimetres, so a converted value must
// not be stored back in them.
double ToDisplay(double mm) {
  mm = GetStatusFacts().MmToDisplay(mm);
  return mm;
}

using eventrecord::Program;

bool UsesFixtures() { return Program().USE_FIXTURE != 0 && GetStatusFacts().IsMillModel(); }

void AppendXYZ(TString& stream, const double point[3]) {
  stream.Append(" X").AppendDouble(point[0]).Append(" Y").AppendDouble(point[1]).Append(" Z").AppendDouble(point[2]);
}

// I, J and K are distances from the arc's start to its centre: a start at X10 with its centre at
// X15 gives I5. Both points must already be in the display unit.
void AppendIJK(TString& stream, const double start[3], const double center[3]) {
  stream.Append(" I").AppendDouble(center[0] - start[0]).Append(" J").AppendDouble(center[1] - start[1]);
  stream.Append(" K").AppendDouble(center[2] - start[2]);
}

void PointToDisplay(const double in[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = ToDisplay(in[i]);
}

// The modal state is not changed here, so the word is repeated with each feed or arc move of an
// event whose feed kind differs from the previous one.
void WriteFeedKind(CModalState& modal, TString& stream) {
  if (!GetStatusFacts().HasSpindleOutput() || modal.end.feedKind.value == modal.previous.feedKind.value) return;
  stream.Append(modal.end.feedKind.value == 1 ? "G99\n" : "G98\n");
}

// "F" and the feed; true when the feed is zero (or not a number).
bool WriteFeedWord(TString& stream, double feed) {
  const double shown = ToDisplay(feed);
  stream.Append("F").AppendDouble(shown).Append("\n");
  // The negated comparison is needed: with a feed that is not a number, "shown < kZeroFeed" would
  // be false and the feed would pass as usable. Negative feeds count as zero too.
  return !(shown >= kZeroFeed);
}

// Speed kind 1, written as G96, is a surface speed, so a machine that is not metric gets it in
// feet: 100 becomes about 328. Speeds of other kinds pass unchanged.
double SpeedForMode(const CModalSnapshot& snapshot) {
  double speed = snapshot.spindleSpeed.value;
  if (snapshot.speedKind.value == 1 && !GetStatusFacts().IsMetric()) speed *= kFeetPerMetre;
  return speed;
}

// How far a place in the second fixture lies from the same numbers in the first, on each axis.
void FixtureShift(int from, int to, double shift[3]) {
  double a[3] = {0.0, 0.0, 0.0};
  double b[3] = {0.0, 0.0, 0.0};
  GetSysStat().GetFixtureOffset(&a[0], &a[1], &a[2], from);
  GetSysStat().GetFixtureOffset(&b[0], &b[1], &b[2], to);
  for (int i = 0; i < 3; ++i) shift[i] = b[i] - a[i];
}

// Compares states, not what was written, so it stays true after WriteFixtureChange until the
// states move on to the next event.
bool FixtureChanges(const CModalState& modal) {
  return UsesFixtures() && modal.end.fixture.value != modal.previous.fixture.value;
}

}  // namespace

// Without force, a speed that is zero or the same as before writes nothing; with force even S0 is
// written. The cast drops the fraction: 1250.9 gives S1250.
void WriteSpindleSpeed(CModalState& modal, TString& stream, bool force) {
  const double speed = modal.end.spindleSpeed.value;
  if (force || (speed > 0 && speed != modal.previous.spindleSpeed.value))
    stream.Append("S").AppendInt(static_cast<int>(speed)).Append("\n");
}

bool WriteSpindleModePrefix(CModalState& modal, TString& stream) {
  if (!GetStatusFacts().HasSpindleOutput()) return false;
  const double previous = SpeedForMode(modal.previous);
  const double end = SpeedForMode(modal.end);
  // A change of mode writes S even when the two numbers are equal, because the same number means
  // something else under G96 than under G97.
  if (modal.previous.speedKind.value != modal.end.speedKind.value) {
    stream.Append(modal.end.speedKind.value == 1 ? "G96\n" : "G97\n");
  } else if (end == previous) {
    return false;
  }
  stream.Append("S").AppendInt(static_cast<int>(end)).Append("\n");
  return true;
}

// Call it once per event: the condition stays true afterwards, and a second call would shift
// lastWritten again. Moves meant in the old fixture's numbers must be written before it.
bool WriteFixtureChange(CModalState& modal, TString& stream) {
  if (!FixtureChanges(modal)) return false;
  // Fixture 1 gives G54, fixture 2 gives G55.
  stream.Append("G").AppendInt(modal.end.fixture.value + 53).Append("\n");
  // The tool stays where it stands: in the new fixture's numbers that place is shifted by the offsets.
  double shift[3];
  FixtureShift(modal.previous.fixture.value, modal.end.fixture.value, shift);
  CGeoPosition& at = modal.lastWritten;
  at.SetXYZ(at.x - shift[0], at.y - shift[1], at.z - shift[2]);
  return true;
}

// Takes the tool from the start state, and writes it when it is marked as set there or a change is
// forced. The speed is written in either case; the result tells only whether a tool change was.
bool WriteToolAndSpeed(CModalState& modal, TString& stream) {
  bool wrote = false;
  if (modal.start.tool.set != 0 || modal.forceToolChange != 0) {
    stream.Append("T").AppendInt(modal.start.tool.value).Append(" M06\n");
    modal.forceToolChange = 0;
    // Without this a later event would change to the same tool again, and climb to do it.
    modal.lastToolWritten = modal.start.tool.value;
    wrote = true;
  }
  WriteSpindleSpeed(modal, stream, true);
  return wrote;
}

// Skips a tool that was the last one written, unless a change is forced. Writing uses up the
// forced flag, so one request gives one change.
void WriteToolChange(CModalState& modal, TString& stream) {
  const int tool = modal.end.tool.value;
  if (tool != modal.lastToolWritten) modal.lastToolWritten = tool;
  else if (modal.forceToolChange == 0) return;
  modal.forceToolChange = 0;
  stream.Append("T").AppendInt(tool).Append("\n M06\n");
}

void MakeLineFromState(const CModalState& modal, CGeoLineData& out) {
  out.Set(modal.start.pointX.value, modal.start.pointY.value, modal.start.pointZ.value, modal.end.pointX.value,
          modal.end.pointY.value, modal.end.pointZ.value);
}

// Motion kind 4 passes 0 as the last argument and other kinds pass 1; WriteArcWords writes G2 for
// direction 0 and G3 otherwise.
void MakeArcFromState(const CModalState& modal, CGeoArcData& out) {
  out.Set(modal.start.pointX.value, modal.start.pointY.value, modal.start.pointZ.value, modal.end.pointX.value,
          modal.end.pointY.value, modal.end.pointZ.value, modal.end.centerX.value, modal.end.centerY.value,
          modal.end.centerZ.value, modal.end.motionKind == 4 ? 0 : 1);
}

void WriteRepeatGroup(CModalState& modal, TString& stream, EventList* list, bool exportCode) {
  if (list == nullptr) return;
  CProgramDoc& program = Program();
  SysStat& status = GetSysStat();
  // While this is set, PeekNextState looks for the following event in this list instead of the
  // program's own. It must be reset to null on the way out, also after a stop, or later lookahead
  // would read the expansion.
  program.SetExpansionList(list);
  stream.Append("($REPEAT 1 )\n");
  int stopFlag = 0;
  int firstNumber = 0;
  int repetition = 1;
  const int count = list->Count();
  for (int i = 0; i < count; ++i) {
    // Stop flag 1 is a requested stop, 2 an event that could not be fetched. Both leave the loop
    // early, and the closing "($REPEAT 0 )" is then left out.
    if (status.IsStopRequested()) {
      stopFlag = 1;
      break;
    }
    list->SeekTo(i);
    CEvent* event = list->Current<CEvent>();
    if (list->ErrorFlags() != 0 || event == nullptr) {
      stopFlag = 2;
      break;
    }
    // The copies keep their program numbers, so the first number coming round again marks a new
    // repetition: with 5, 6, 7, 5, 6, 7 the marker for repetition 2 goes before the fourth event.
    if (i == 0) {
      firstNumber = event->GetEventNumber();
    } else if (event->GetEventNumber() == firstNumber) {
      ++repetition;
      stream.Append("($REPEAT ").AppendInt(repetition).Append(" )\n");
    }
    event->ComputeStates(modal);
    // Must follow ComputeStates and replaces the number in the state with the place in this list.
    // Since SeekTo counts from 0, PeekNextState's SeekTo(i + 1) then lands on the next copy.
    modal.start.eventNumber = i + 1;
    event->WriteGCodeHeader(stream);
    event->WriteAuxBegin(stream);
    // Contour starts and cycles carry their list position as event number while they write. The
    // header above already has the program number, which is put back afterwards.
    const int savedNumber = event->GetEventNumber();
    const EventKind kind = event->Kind();
    if (IsContourStartKind(kind) || kind == EventKind::eCycle) event->SetEventNumber(i + 1);
    if (exportCode) event->WriteExportGCode(modal, stream);
    else event->WriteGCode(modal, stream);
    // Error flags left on the list by the event's writing would otherwise make the check at the
    // top of the next turn end the group with stop flag 2.
    list->ClearErrors();
    event->SetEventNumber(savedNumber);
    event->WriteAuxEnd(stream);
    // Comes after all of the event's output, because the writers compare the end state with the
    // previous one.
    modal.Shift();
  }
  program.SetExpansionList(nullptr);
  if (stopFlag != 0) {
    status.SetStopFlags(stopFlag);
    return;
  }
  stream.Append("($REPEAT 0 )\n");
}

void CEvent::WriteGCodeHeader(TString& stream) {
  stream.Append("(Event ").AppendInt(GetEventNumber()).Append(")\n");
  // The text stands inside a parenthesised G-code comment, so it goes through CommentSafeText
  // first.
  if (Program().USE_COMMENTS != 0) stream.Append("($COMMENT ").Append(CommentSafeText(COMMENT.Text()).c_str()).Append(")\n");
  stream.Append("N").AppendInt(GetEventNumber()).Append(" (").Append(LanguageText(GetNameTextId()).c_str()).Append(")\n");
}

// Each decimal digit of the number is a code of its own, written in the order entered: 13 gives
// "M08 M21" on one line. A leading 0 writes nothing, not even the line break.
void CEvent::WriteAuxBegin(TString& stream) {
  const std::string digits = FormatInt(AUXBEG.GetInt());
  if (digits.empty() || digits[0] == '0') return;
  for (char digit : digits) {
    if (digit == '1') stream.Append("M08");
    else if (digit == '2') stream.Append(" M07");
    else if (digit == '3') stream.Append(" M21");
  }
  stream.Append("\n");
}

// Read digit by digit like the begin codes. Digits 1 and 2 both end in M09, which is written once
// for the pair: 124 gives "M09 M05".
void CEvent::WriteAuxEnd(TString& stream) {
  const std::string digits = FormatInt(AUXEND.GetInt());
  if (digits.empty() || digits[0] == '0') return;
  bool coolantOff = false;
  for (char digit : digits) {
    if ((digit == '1' || digit == '2') && !coolantOff) {
      stream.Append(digit == '1' ? "M09" : " M09");
      coolantOff = true;
    } else if (digit == '3') {
      stream.Append(" M21");
    } else if (digit == '4') {
      stream.Append(" M05");
    }
  }
  stream.Append("\n");
}

namespace {
// The tool-path code's writers write the event model's own pieces, so its G-code is the same.
template <class Write>
void WriteThroughModal(ToolPathState& state, std::string& out, Write write) {
  // A state of another type leaves the output string as it was and raises no error.
  auto* modal = dynamic_cast<CModalState*>(&state);
  if (modal == nullptr) return;
  TString piece;
  write(*modal, piece);
  out.append(piece.GetText(), static_cast<std::size_t>(piece.GetLength()));
}
}  // namespace

// The string overloads hand over to the TString overloads of the same name, so lastWritten and the
// zero-feed flag follow these moves as well.
void CEvent::WriteRapidMove(ToolPathState& state, std::string& out, double x, double y, double z) {
  WriteThroughModal(state, out, [&](CModalState& modal, TString& piece) { WriteRapidMove(modal, piece, x, y, z); });
}

void CEvent::WriteFeedMove(ToolPathState& state, std::string& out, double feed, double x, double y, double z,
                           int flag) {
  WriteThroughModal(state, out,
                    [&](CModalState& modal, TString& piece) { WriteFeedMove(modal, piece, feed, x, y, z, flag); });
}

void CEvent::WriteArcMove(ToolPathState& state, std::string& out, double feed, const CGeoArcData& arc,
                          int exactStop) {
  WriteThroughModal(state, out, [&](CModalState& modal, TString& piece) {
    WriteArcMove(modal, piece, feed, arc, exactStop != 0);
  });
}

void CEvent::WriteApproachMove(ToolPathState& state, std::string& out, double clearanceZ, double plungeFeed,
                               double x, double y, double z, int compensation) {
  WriteThroughModal(state, out, [&](CModalState& modal, TString& piece) {
    WriteApproachMove(modal, piece, clearanceZ, plungeFeed, x, y, z, compensation);
  });
}

// Cancels compensation before any tool or fixture change and switches the new code on before the
// rapid to the start, so that it is active for the moves that follow. Code 0 writes neither word.
// When z equals zRapid the rapid already ends at the start and no feed move is written.
void CEvent::WriteApproachMove(CModalState& modal, TString& stream, double zRapid, double feed, double x, double y,
                               double z, int compensationCode) {
  if (compensationCode != 0) stream.Append("G40\n");
  CCoordField zField;
  WriteToolOffsetChange(modal, stream, zField);
  WriteSpindleSpeed(modal, stream, true);
  if (compensationCode != 0) stream.Append("G").AppendInt(compensationCode).Append("\n");
  WriteRapidMove(modal, stream, x, y, zRapid);
  // On a two-axis mill the operator sets Z by hand, so the program pauses here; a trial run goes
  // on without the pause.
  if (GetStatusFacts().IsTwoAxisMill() && !GetStatusFacts().IsTrialRun()) stream.Append("M00 (Set Z)\n");
  if (z != zRapid) WriteFeedMove(modal, stream, feed, x, y, z, 1);
}

// The short way is for a tool that is already at the start, with no tool change due, when just the
// fixture changes. Everything else, including a two-axis mill, gets the full approach.
void CEvent::WriteApproachToCut(CModalState& modal, TString& stream, double zRapid, double feed,
                                const double start[3]) {
  const bool standsThere = !GetStatusFacts().IsTwoAxisMill() && ToolStandsAt(modal, start) &&
                           modal.lastToolWritten == modal.end.tool.value && modal.forceToolChange == 0;
  if (standsThere && FixtureChanges(modal)) WriteGoingOnWhereToolStands(modal, stream, zRapid, feed, start);
  else WriteApproachMove(modal, stream, zRapid, feed, start[0], start[1], start[2], 0);
}

// Without a fixture change, or between fixtures with equal offsets, the tool stays in place and
// just words are written. A due tool change needs the full approach. Otherwise the tool climbs,
// changes fixture and comes back to the start in the new numbers.
void CEvent::WriteGoingOnWhereToolStands(CModalState& modal, TString& stream, double zRapid, double feed,
                                         const double start[3]) {
  if (!FixtureChanges(modal)) {
    WriteToolAndSpeed(modal, stream);
    return;
  }
  if (modal.lastToolWritten != modal.end.tool.value || modal.forceToolChange != 0) {
    WriteApproachMove(modal, stream, zRapid, feed, start[0], start[1], start[2], 0);
    return;
  }
  double shift[3];
  FixtureShift(modal.previous.fixture.value, modal.end.fixture.value, shift);
  // The present height in the new fixture's numbers. It must be taken before
  // WriteToolOffsetChange, which overwrites lastWritten.
  const double stood = modal.lastWritten.z - shift[2];
  // Where the fixtures' offsets are one, the tool stands at the start in the new fixture too.
  const double noShift[3] = {0.0, 0.0, 0.0};
  const bool inPlace = PointsCoincide(shift, noShift);
  if (inPlace) {
    WriteFixtureChange(modal, stream);
    WriteToolAndSpeed(modal, stream);
    return;
  }
  CCoordField zField;
  WriteToolOffsetChange(modal, stream, zField);
  WriteSpindleSpeed(modal, stream, true);
  // lastWritten is in the new fixture's numbers by now, so this compares like with like.
  if (ToolStandsAt(modal, start)) return;
  // The cut's rapid height may lie below the tool, in the work it was cutting: a tool that climbed comes
  // down at a rapid no lower than it stood, and one that found no height above it feeds over.
  if (modal.lastWritten.z > stood + GetGeoTolerance()) {
    // Example: the tool stands at Z-5, both rapid heights are 2 and the Z shift is -10, so it
    // stood at 5 in the new numbers. It climbs to 2, which is 12 in the new fixture. The rapid
    // goes over at 5, not 2, and the feed move below does the rest.
    const double over = std::max(zRapid, stood);
    WriteRapidMove(modal, stream, start[0], start[1], over);
    if (start[2] == over) return;
  }
  WriteFeedMove(modal, stream, feed, start[0], start[1], start[2], 1);
}

// Afterwards lastWritten is in the new fixture's numbers. The result tells whether a fixture word
// was written; zField is not set when the tool changes.
bool CEvent::WriteToolOffsetChange(CModalState& modal, TString& stream, CCoordField& zField) {
  const int tool = modal.end.tool.value;
  if (tool != modal.lastToolWritten || modal.forceToolChange != 0) {
    modal.lastToolWritten = tool;
    modal.forceToolChange = 0;
    stream.Append("T").AppendInt(tool).Append(" M06\n");
    // After a tool change the position counts from the reference point; the fixture change below
    // then shifts it if one is due.
    GetSysStat().GetRefPoint(modal.lastWritten);
  } else if (!FixtureChanges(modal)) {
    // Rapids at the present X and Y to the higher of the two rapid heights, so the next sideways
    // move clears both.
    zField.SetMax(modal.previous.zRapid.value, modal.end.zRapid.value);
    WriteRapidToField(modal, stream, modal.lastWritten.x, modal.lastWritten.y, zField);
  } else {
    // The new fixture's offsets may lie elsewhere in Z: the tool climbs to both rapid heights as they lie in
    // the fixture it stands in, and only where they lie above it: a rapid down could go into the work.
    double shift[3];
    FixtureShift(modal.previous.fixture.value, modal.end.fixture.value, shift);
    // The new rapid height is in the new fixture's numbers, and adding the shift puts it in the
    // old ones, which are still in force: with a shift of 10, heights of 2 and 2 compare as 2 and
    // 12, and the tool climbs to 12.
    zField.SetMax(modal.previous.zRapid.value, modal.end.zRapid.value + shift[2]);
    if (zField.GetValueInUse() > modal.lastWritten.z + GetGeoTolerance())
      WriteRapidToField(modal, stream, modal.lastWritten.x, modal.lastWritten.y, zField);
    // Gives the caller the same height in the new fixture's numbers: in that example the larger of
    // -8 and 2, which is 12 less the shift.
    zField.SetMax(modal.previous.zRapid.value - shift[2], modal.end.zRapid.value);
  }
  // Comes last because the climb above is written in the old fixture's numbers.
  return WriteFixtureChange(modal, stream);
}

// The rapid runs under G61, exact stop. G64 follows it unless the start state has speed kind 1, so
// in that case G61 stays in force until a later move writes G64.
void CEvent::WriteRapidMove(CModalState& modal, TString& stream, double x, double y, double z) {
  modal.lastWritten.SetXYZ(x, y, z);
  const double point[3] = {ToDisplay(x), ToDisplay(y), ToDisplay(z)};
  stream.Append("G61\nG0");
  AppendXYZ(stream, point);
  stream.Append("\n");
  if (modal.start.speedKind.value != 1) stream.Append("G64\n");
}

void CEvent::WriteRapidToField(CModalState& modal, TString& stream, double x, double y, const CEventField& zField) {
  WriteRapidMove(modal, stream, x, y, zField.GetValueInUse());
}

void CEvent::WriteFeedMoveTo(CModalState& modal, TString& stream, double feed, const double point[3], int flag) {
  WriteFeedMove(modal, stream, feed, point[0], point[1], point[2], flag);
}

void CEvent::WriteFeedMove(CModalState& modal, TString& stream, double feed, double x, double y, double z, int) {
  const bool twoAxis = GetStatusFacts().IsTwoAxisMill();
  // Travel must be measured before lastWritten moves on to the target, or it would be 0 and a zero
  // feed on a two-axis mill would go unnoticed.
  const double travelX = std::fabs(x - modal.lastWritten.x);
  const double travelY = std::fabs(y - modal.lastWritten.y);
  modal.lastWritten.SetXYZ(x, y, z);
  WriteFeedKind(modal, stream);
  const bool zero = WriteFeedWord(stream, feed);
  // A Z move on a two-axis mill is made by hand, so it needs no feed.
  if (zero && !(twoAxis && travelX <= kZeroFeed && travelY <= kZeroFeed)) SetZeroFeed(true);
  const double point[3] = {ToDisplay(x), ToDisplay(y), ToDisplay(z)};
  stream.Append("G1");
  AppendXYZ(stream, point);
  stream.Append("\nG64\n");
}

// WriteArcWords is a free function with no event to flag, so it returns the zero feed and this
// records it on the event.
void CEvent::WriteArcMove(CModalState& modal, TString& stream, double feed, const CGeoArcData& arc, bool exactStop) {
  WriteFeedKind(modal, stream);
  if (WriteArcWords(modal, stream, feed, arc, exactStop)) SetZeroFeed(true);
}

bool WriteArcWords(CModalState& modal, TString& stream, double feed, const CGeoArcData& arc, bool exactStop) {
  const bool zeroFeed = WriteFeedWord(stream, feed);
  if (arc.IsInXYPlane()) {
    stream.Append("G17\n");
  } else {
    // The cross product of the radii to start and end gives the plane's normal, and its X and Y
    // give the bearing, brought into 0 up to 360. Radii along +X and then +Z give the normal (0,
    // -1, 0), atan2 gives 180 and D is 0; in the reverse order D is 180.
    const double a[3] = {arc.start[0] - arc.center[0], arc.start[1] - arc.center[1], arc.start[2] - arc.center[2]};
    const double b[3] = {arc.end[0] - arc.center[0], arc.end[1] - arc.center[1], arc.end[2] - arc.center[2]};
    const double normal[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    double bearing = std::atan2(normal[0], normal[1]) * 180.0 / std::numbers::pi - 180.0;
    if (bearing < 0) bearing += 360.0;
    stream.Append("G16 D").AppendDouble(bearing).Append(" E 90.0\n");
  }
  // The centre offsets count from where the tool stands, not from arc.start, so the position is
  // copied before it moves on to the arc's end.
  const double startMm[3] = {modal.lastWritten.x, modal.lastWritten.y, modal.lastWritten.z};
  modal.lastWritten.SetXYZ(arc.end[0], arc.end[1], arc.end[2]);
  double start[3], end[3], center[3];
  PointToDisplay(startMm, start);
  PointToDisplay(arc.end, end);
  PointToDisplay(arc.center, center);
  stream.Append(arc.direction == 0 ? "G2" : "G3");
  AppendXYZ(stream, end);
  AppendIJK(stream, start, center);
  stream.Append("\n").Append(exactStop ? "G61\n" : "G64\n");
  return zeroFeed;
}

// Unlike an arc, the stop mode comes before the move, and the centre offsets count from the
// helix's own start, so the tool should already stand there. D carries the number of turns.
void CEvent::WriteHelixMove(CModalState& modal, TString& stream, double feed, const CGeoHelixData& helix,
                            bool exactStop) {
  stream.Append(exactStop ? "G61\n" : "G64\n");
  if (WriteFeedWord(stream, feed)) SetZeroFeed(true);
  double startMm[3], endMm[3], centerMm[3];
  helix.GetStartPoint(startMm);
  helix.GetEndPoint(endMm);
  helix.GetCenter(centerMm);
  modal.lastWritten.SetXYZ(endMm[0], endMm[1], endMm[2]);
  stream.Append("G17\n");
  double start[3], end[3], center[3];
  PointToDisplay(startMm, start);
  PointToDisplay(endMm, end);
  PointToDisplay(centerMm, center);
  stream.Append(helix.GetDirection() == 0 ? "G6" : "G7");
  AppendXYZ(stream, end);
  AppendIJK(stream, start, center);
  stream.Append(" D").AppendDouble(helix.turns).Append("\n");
}

// Overwrites the state passed in, so hand it a copy. It also leaves the list positioned on the
// event it looked at. With no next event it returns false, leaves kind as it was and clears the
// list's errors.
bool CEvent::PeekNextState(CModalState& modalCopy, EventKind& kind) {
  CProgramDoc& program = Program();
  EventList* expansion = program.GetExpansionList();
  EventList& list = expansion != nullptr ? *expansion : program.events;
  const int n = modalCopy.start.eventNumber;
  // Event numbers count from 1 and list positions from 0, so seeking to n reaches the event after
  // number n: after event 3, SeekTo(3) is the fourth.
  const bool positioned = n == 0 ? list.Next() : list.SeekTo(n);
  CEvent* next = positioned ? list.Current<CEvent>() : nullptr;
  if (next == nullptr) {
    list.ClearErrors();
    return false;
  }
  next->ComputeStates(modalCopy);
  kind = next->Kind();
  if (expansion == nullptr && (kind == EventKind::eSubRepeat || kind == EventKind::eSubRotateZAxis)) {
    // A repeat or rotate changes no state itself; what comes next is its first expanded event, whose
    // states it hands on when they are computed as its own, under its own event number.
    const int own = next->GetEventNumber();
    if (n > 0) next->SetEventNumber(n + 1);
    // The qualified call runs the base version, not an override, and needs the number set above.
    // The event's own number is restored straight after.
    next->CEvent::ComputeStates(modalCopy);
    next->SetEventNumber(own);
    // Motion kind 3 makes it count as a line, 4 or 5 as an arc. Other motions keep the repeat or
    // rotate kind, for which WriteTransitionToNext writes nothing.
    const int motion = modalCopy.end.motionKind;
    if (motion == 3) kind = EventKind::eMill;
    else if (motion == 4 || motion == 5) kind = EventKind::eArc;
  }
  return true;
}

// Compares the end of a with the start of b, so the order of the arguments matters. Fixtures count
// only when the program uses them.
bool CEvent::IsContinuousWith(const CModalState& a, const CModalState& b, bool checkCompensation) {
  CGeoPosition endOfA;
  CGeoPosition startOfB;
  a.end.GetPoint(endOfA);
  b.start.GetPoint(startOfB);
  if (!endOfA.Equals(startOfB)) return false;
  if (checkCompensation && a.end.compensation.value != b.start.compensation.value) return false;
  if (a.end.tool.value != b.start.tool.value) return false;
  return Program().USE_FIXTURE == 0 || a.end.fixture.value == b.start.fixture.value;
}

bool CEvent::PointsCoincide(const double a[3], const double b[3]) {
  return IsNearlyZero(PointDistance(CGeoPoint(a[0], a[1], a[2]), CGeoPoint(b[0], b[1], b[2])));
}

// The point must be in millimetres and in the numbers of the fixture that lastWritten is in.
bool CEvent::ToolStandsAt(const CModalState& modal, const double point[3]) {
  const double at[3] = {modal.lastWritten.x, modal.lastWritten.y, modal.lastWritten.z};
  return PointsCoincide(at, point);
}

// This and the two functions below are the plain answer: no transition is written, out is 0 and
// the result is false.
bool CEvent::WriteTransitionToLine(CModalState&, CModalState&, TString&, int& out) {
  out = 0;
  return false;
}

bool CEvent::WriteTransitionToArc(CModalState&, CModalState&, TString&, int& out) {
  out = 0;
  return false;
}

bool CEvent::WriteTransitionToHelix(CModalState&, CModalState&, TString&, int& out) {
  out = 0;
  return false;
}

bool CEvent::WriteTransitionToNext(CModalState& modal, TString& stream, int& out, bool suppress) {
  // The lookahead computes the next event's states into this copy, so the current state is
  // untouched by it.
  CModalState next(modal);
  out = 0;
  EventKind kind = kNoEventKind;
  PeekNextState(next, kind);
  if (!suppress && IsContinuousWith(modal, next, true)) {
    // A path that runs on unbroken gets compensation code 40, off, on both sides of the joint. The
    // change to modal outlasts this call, so what the event writes afterwards sees it too.
    modal.start.compensation.Set(40, true);
    modal.end.compensation.Set(40, true);
    next.start.compensation.Set(40, true);
  }
  if (kind == EventKind::eMill) return WriteTransitionToLine(modal, next, stream, out);
  if (kind == EventKind::eArc) return WriteTransitionToArc(modal, next, stream, out);
  if (kind == EventKind::eHelix) return WriteTransitionToHelix(modal, next, stream, out);
  return false;
}

// Expects finalZ at or below topZ, since the depth is taken without sign and subtracted. Modes
// below 2 take shrinking steps, the others equal ones: a depth of 12 in 3 passes has the sum 6 and
// gives 6, 4, 2, or else 4, 4, 4.
void CEvent::WriteZPasses(CModalState& modal, TString& stream, double topZ, int passCount, double feed, double x,
                          double y, double finalZ, double dwell, int mode) {
  const double depth = std::fabs(topZ - finalZ);
  const double sum = passCount * (passCount + 1) / 2.0;
  double z = topZ;
  // Stops at 2 because the last pass is the feed to finalZ after the loop, which hits the depth
  // exactly whatever rounding the steps gathered. One pass skips the loop altogether.
  for (int k = passCount; k >= 2; --k) {
    const double step = mode < 2 ? depth * k / sum : depth / passCount;
    z -= step;
    WriteFeedMove(modal, stream, feed, x, y, z, 0);
    // Up to mode 2 the tool goes right out to topZ between passes and then rapids back down to
    // just above the cut. Higher modes make just the short lift.
    if (mode <= 2) WriteRapidMove(modal, stream, x, y, topZ);
    WriteRapidMove(modal, stream, x, y, z + kZPassRetract);
  }
  WriteFeedMove(modal, stream, feed, x, y, finalZ, 0);
  // Whole milliseconds: the run reads no fraction in a dwell.
  if (dwell > 0) stream.Append("G4 P").AppendInt(static_cast<int>(dwell)).Append("\n");
  // Leaves the tool, and lastWritten, at topZ for whatever follows.
  WriteRapidMove(modal, stream, x, y, topZ);
}
