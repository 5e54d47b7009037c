#include "tools/input/MillInput.h"

#include <algorithm>
#include <cmath>

#include "tools/input/ArcTurn.h"

namespace {

constexpr double kTwoPi = 6.2831852;
constexpr double kDegreesPerRadian = 57.295780490442965;
// The DRILL record's peck type of equal pecks, each followed by a retract to R.
constexpr int kEqualPecks = 2;
// The run path refuses the same line: an arc has no offset start to ramp onto the compensated path from.
constexpr const char* kArcStartsCompensationNotice =
    "G2 or G3 starts cutter compensation (G41 or G42): compensation starts on a line.";
// A helix runs from a height to a height: before the file sets a Z the start is only where the run
// happens to start, and the control's helix starts at a height of its own.
constexpr const char* kHelixWithoutStartNotice =
    "G2 or G3 changes Z before the file sets a Z: the helix has no start height.";

// A converted arc is held to the file's within this (mm).
constexpr double kArcHeldMm = 0.001;
// The events take two places this close on every axis (mm) as one: a cut that begins this close to the
// end of the cut before it goes on from there.
constexpr double kEventsSamePlaceMm = 0.0127;

// The centre moved onto the chord's bisector, where start and end are as far from it: a HELIX record has
// one radius and ends on its circle, so only about that centre does it end at the file's end, with no
// step to it after the cut. ArcHeldToFile keeps the move within the held distance; an end within that
// distance of its start (a whole turn) keeps the file's centre.
GCodePoint CentreOnBisector(const GCodePoint& start, const GCodePoint& end, GCodePoint centre, double held) {
  const double chord[2] = {end.x - start.x, end.y - start.y};
  const double length = std::hypot(chord[0], chord[1]);
  if (length < held) return centre;
  const double along = ((centre.x - (start.x + end.x) / 2) * chord[0] + (centre.y - (start.y + end.y) / 2) * chord[1]) /
                       (length * length);
  centre.x -= along * chord[0];
  centre.y -= along * chord[1];
  return centre;
}

// The angle an arc turns from a to b about c in its direction, in (0, 2 pi].
double Sweep(const GCodePoint& c, const GCodePoint& a, const GCodePoint& b, bool counterClockwise) {
  return TurnBetween(std::atan2(a.y - c.y, a.x - c.x), std::atan2(b.y - c.y, b.x - c.x), counterClockwise);
}

// Whether the control's arc from start to end is the file's within the tolerance: it runs about cut, the
// centre moved onto the chord's bisector (CentreOnBisector), where the file's arc turns about its own
// centre from the start's radius to the end's. Their places along the way are compared, not the centres: on
// a short arc the centre may move far while the cut hardly does, and on a nearly whole turn a centre moved a
// little moves the far side of the circle as much. By R a radius shorter than half the chord has no centre.
bool ArcHeldToFile(const GCodePoint& start, const GCodePoint& end, const GCodePoint& centre, const GCodePoint& cut,
                   double radius, double tolerance, bool counterClockwise) {
  const double chord = std::hypot(end.x - start.x, end.y - start.y);
  if (radius != 0.0) return std::fabs(radius) >= chord / 2 - tolerance;
  if (chord < tolerance) return true;
  const double startRadius = std::hypot(start.x - centre.x, start.y - centre.y);
  const double endRadius = std::hypot(end.x - centre.x, end.y - centre.y);
  const double cutRadius = std::hypot(start.x - cut.x, start.y - cut.y);
  // Every place of the control's arc lies within the centres' distance of its radius from the file's
  // centre: where that keeps it within the tolerance of the file's radii, no place need be looked at. So
  // it is for nearly every arc a post writes; only a doubtful one is followed along its way.
  const double moved = std::hypot(cut.x - centre.x, cut.y - centre.y);
  const double innerRadius = std::min(startRadius, endRadius);
  const double outerRadius = std::max(startRadius, endRadius);
  if (std::max(cutRadius + moved - innerRadius, outerRadius - cutRadius + moved) <= tolerance) return true;
  const double from = std::atan2(start.y - cut.y, start.x - cut.x);
  const double sweep = Sweep(cut, start, end, counterClockwise);
  const double fileSweep = Sweep(centre, start, end, counterClockwise);
  constexpr int kSamples = 64;
  for (int k = 1; k < kSamples; ++k) {
    const double angle = from + (counterClockwise ? 1 : -1) * sweep * k / kSamples;
    const GCodePoint place{cut.x + cutRadius * std::cos(angle), cut.y + cutRadius * std::sin(angle), 0.0};
    // Where the file's arc stands at this place's angle about its own centre, its radius going over
    // evenly from the start's to the end's.
    const double turned = Sweep(centre, start, place, counterClockwise);
    const double share = std::min(1.0, turned / fileSweep);
    const double fileRadius = startRadius + share * (endRadius - startRadius);
    if (std::fabs(std::hypot(place.x - centre.x, place.y - centre.y) - fileRadius) > tolerance) return false;
  }
  return true;
}

}  // namespace

CMillInput::CMillInput(const ConvertRequest& request, int ownSourceCode, const MillRecordStyle& recordStyle)
    : CGCodeConverter(request, ownSourceCode), style(recordStyle) {}

void CMillInput::InterpretWord(char letter, double value) {
  if (ReadSharedWord(letter, value)) return;
  switch (letter) {
    case 'G':
    case 'M':
      // Both taken in one place, where the code's test is inlined.
      if (const std::optional<int> code = TakeCode(letter, value)) {
        if (letter == 'G') InterpretGCode(*code);
        else InterpretMCode(*code);
      }
      break;
    case 'L': modal.repeatCount = WholePart(value); break;
    case 'T':
      if (!ReadFractionalCode(letter, value)) NoteTool(WholePart(value));
      break;
    default: break;
  }
}

bool CMillInput::ApplySharedGCode(int code) {
  if (ApplySharedMotionCode(code)) return true;
  switch (code) {
    case 54: case 55: case 56: case 57: case 58: case 59: modal.fixture = code - 53; return true;
    case 73: case 83: modal.SetCycle(1, code); return true;
    // The cycle's depth and R level end with it (TakeBlockCodes): the next move without Z stays at its height.
    case 80: return true;
    case 81: modal.SetCycle(2, code); return true;
    case 82: modal.SetCycle(3, code); return true;
    case 84: modal.SetCycle(6, code); return true;
    case 85: modal.SetCycle(4, code); return true;
    case 89: modal.SetCycle(5, code); return true;
    case 90: case 91: modal.incremental = code - 90; return true;
    case 98: case 99: modal.returnPlane = code - 98; return true;
    default: return false;
  }
}

void CMillInput::InterpretMCode(int code) { ApplySharedMCode(code); }

void CMillInput::CycleEnded() { cycleGroupOpen = false; }

void CMillInput::ScaleKeptLengths(double factor) {
  positionEnd = {positionEnd.x * factor, positionEnd.y * factor, positionEnd.z * factor};
  cutEnd = {cutEnd.x * factor, cutEnd.y * factor, cutEnd.z * factor};
  chainEndX *= factor;
  chainEndY *= factor;
  cycleStartLevel *= factor;
}

void CMillInput::WriteHeader(std::string name) {
  chainOpen = false;
  metricOffset = WriteHeaderStart(name, 1, twoAxis ? 2 : 1);
  lastUnitMode = modal.metric;
  commentsOffset = output.Tell();
  output.IntegerLine("USE_COMMENTS\t", 0);
  auxOffset = output.Tell();
  output.IntegerLine("USE_AUX\t", 0);
  dwellOffset = output.Tell();
  output.IntegerLine("USE_DWELL\t", 0);
  fixtureOffset = output.Tell();
  output.Line("USE_FIXTURE\t0");
  WriteHeaderEnd();
}

void CMillInput::WriteMark(const char* line, std::size_t offset) { output.Rewrite(offset, line); }

void CMillInput::FinishOutput() {
  // Without a header there is no flag line to set.
  if (headerWritten) {
    WriteMark(commentsUsed ? "USE_COMMENTS\t1\n" : "USE_COMMENTS\t0\n", commentsOffset);
    WriteMark(auxUsed ? "USE_AUX\t1\n" : "USE_AUX\t0\n", auxOffset);
    WriteMark(dwellUsed ? "USE_DWELL\t1\n" : "USE_DWELL\t0\n", dwellOffset);
  }
  chainOpen = false;
  WriteEventsEnd();
  if (headerWritten && modal.fixture >= 1 && modal.fixture <= 6) WriteMark("USE_FIXTURE\t1\n", fixtureOffset);
}

void CMillInput::EndOfBlock() {
  if (RefusedBlockWords()) return;
  if (!modal.changed) {
    HandleStops();
    return;
  }
  unitFactor = modal.metric ? 1.0 : 25.4;
  if (modal.metric != lastUnitMode) {
    if (headerWritten) WriteMark(modal.metric ? "METRIC_DISPLAY\t1\n" : "METRIC_DISPLAY\t0\n", metricOffset);
    lastUnitMode = modal.metric;
  }
  if (TakesShift() && modal.shiftRequest == 1) {
    // The block's words name where the tool stands: no motion mode or cycle in force moves it.
    modal.TakeShift();
  } else if (modal.cannedCycle == 0) WriteMotion();
  else if (modal.cannedCycle >= 1 && modal.cannedCycle <= 6) {
    WriteCannedCycle(modal.cannedCycle);
    modal.lastMotionRecord = 0;
  }
  NoteAxesSet();
  HandleStops();
  modal.ResetBlock();
}

void CMillInput::NoteAxesSet() {
  // Without a motion code the words move nothing; G92's name where the tool already stands.
  if (modal.cannedCycle == 0 && (modal.motion < 1 || modal.motion > 4)) return;
  if (modal.shiftRequest == 1) return;
  if (modal.xWord.IsAbsolute()) xKnown = true;
  if (modal.yWord.IsAbsolute()) yKnown = true;
}

void CMillInput::WriteMotion() {
  cycleGroupOpen = false;
  if (RefusedAtLostHeight()) return;
  const bool zGiven = modal.zWord.IsAbsolute();
  WriteMotionRecord();
  standsAtReturnLevel = false;
  if (zGiven) zKnown = true;
}

void CMillInput::WriteMotionRecord() {
  switch (modal.motion) {
    case 1:
      pathCompensation = modal.compensation;
      if (style.rapidWritesPosition) WritePosition();
      else if (modal.lastMotionRecord == 1) WriteRapidEnd();
      modal.lastMotionRecord = 1;
      modal.ApplyWords();
      break;
    case 2:
      WriteMill();
      modal.lastMotionRecord = 2;
      break;
    case 3:
      WriteArcMove(false);
      modal.lastMotionRecord = 3;
      break;
    case 4:
      WriteArcMove(true);
      modal.lastMotionRecord = 4;
      break;
    default:
      break;
  }
}

void CMillInput::HandleStops() {
  if (modal.stop == 1 || modal.stop == 3) {
    if (modal.lastMotionRecord == 1) {
      WritePosition();
      modal.lastMotionRecord = 0;
    }
    if (modal.stop == 1) {
      WritePause();
      modal.stop = 0;
    }
  }
  const GCodePoint c = modal.CurrentPosition();
  if (modal.stop == 3 && modal.AuxPending() && (c.x != 0.0 || c.y != 0.0 || c.z != 0.0)) {
    WritePosition();
    modal.lastMotionRecord = 0;
  }
}

void CMillInput::EndRecord(bool addsTool) {
  helixBefore = false;
  if (style.writesComments) {
    output.PutName("COMMENT\tN");
    output.PutInteger(modal.blockNumber);
    output.PutName(" ");
    output.Put(modal.comment);
    output.EndLine();
    modal.ClearComment();
    commentsUsed = true;
  }
  output.NameLine("ENDREC");
  if (!addsTool) return;
  AddCurrentTool();
  toolOfLastRecord = RecordTool();
}

bool CMillInput::WriteAuxFields() {
  const int begin = modal.AuxBeginCode();
  const int end = modal.AuxEndCode();
  if (begin > 0) output.IntegerLine("AUXBEG\t\t", begin);
  if (end > 0) output.IntegerLine("AUXEND\t\t", end);
  if (begin <= 0 && end <= 0) return false;
  auxUsed = true;
  modal.ClearAuxRequest();
  return true;
}

void CMillInput::WriteFixtureField() {
  // A program that names a fixture asks every event for one, also those before its first fixture word:
  // their moves are cut in the first fixture (G54), the one a run of the events starts in.
  output.IntegerLine("FIXTURE\t\t", modal.fixture >= 1 && modal.fixture <= 6 ? modal.fixture : 1);
}

void CMillInput::WritePosition() {
  const GCodePoint target = modal.TargetOf();
  const GCodePoint c = modal.CurrentPosition();
  // Before the file sets an axis the tool is not at 0 on it but where the run starts: a rapid to a place
  // on that axis goes there, even to 0.
  const bool toUnsetAxis = (!xKnown && modal.xWord.IsAbsolute()) || (!yKnown && modal.yWord.IsAbsolute()) ||
                           (!zKnown && modal.zWord.IsAbsolute());
  if (!toUnsetAxis && Near(c.x, target.x, kRapidTolerance) && Near(c.y, target.y, kRapidTolerance) &&
      Near(c.z, target.z, kRapidTolerance))
    return;
  EnsureHeader();
  positionEnd = target;
  chainOpen = false;
  positionPending = true;
  positionOffset = output.Tell();
  BeginRecord(EventKind::ePosn, "\tPOSITION");
  WriteWord("XEND\t\t", modal.xWord);
  WriteWord("YEND\t\t", modal.yWord);
  // Once the tool's Z is known the rapid height is written as it is: an incremental one would count
  // from the event before, whose rapid height is not where the tool stands after a cut or a cycle.
  if (zKnown) WriteCoordinate("ZRAPID\t\t", unitFactor * target.z, "A");
  else WriteWord("ZRAPID\t\t", modal.zWord);
  output.IntegerLine("TOOL\t\t", RecordTool());
  output.FixedLine("RPM\t\t", modal.speed);
  if (WriteAuxFields()) positionPending = false;
  WriteFixtureField();
  EndRecord();
}

void CMillInput::WriteRapidEnd() {
  // A POSITION of its own where the tool stands, which no cut replaces. After a rapid followed by
  // another: the cut after them can begin only where the last one ends, and its approach would go
  // straight there. After a G98 cycle: the height the cycle goes back up to.
  const GCodePoint c = modal.CurrentPosition();
  EnsureHeader();
  chainOpen = false;
  positionPending = false;
  BeginRecord(EventKind::ePosn, "\tPOSITION");
  WriteCoordinate("XEND\t\t", unitFactor * c.x, "A");
  WriteCoordinate("YEND\t\t", unitFactor * c.y, "A");
  WriteRapidHeight(c);
  output.IntegerLine("TOOL\t\t", RecordTool());
  output.FixedLine("RPM\t\t", modal.speed);
  WriteAuxFields();
  WriteFixtureField();
  EndRecord();
}

void CMillInput::WritePause() {
  EnsureHeader();
  positionPending = false;
  if (style.pauseClosesChain) chainOpen = false;
  BeginRecord(EventKind::ePause, "\tPAUSE");
  EndRecord(false);
}

void CMillInput::KeepShortRapid(const GCodePoint& c) {
  const bool rightAfterCut = (positionPending ? positionOffset : output.Tell()) == cutEndOffset;
  if (modal.lastMotionRecord != 1 || !rightAfterCut) return;
  const double t = kEventsSamePlaceMm / unitFactor;
  const bool moved = cutEnd.x != c.x || cutEnd.y != c.y || cutEnd.z != c.z;
  if (!moved || !Near(cutEnd.x, c.x, t) || !Near(cutEnd.y, c.y, t) || !Near(cutEnd.z, c.z, t)) return;
  // The POSITION the rapid wrote stays; one that was not written is written.
  if (positionPending) positionPending = false;
  else WriteRapidEnd();
}

void CMillInput::NoteCutEnd() {
  cutEnd = modal.CurrentPosition();
  cutEndOffset = output.Tell();
}

void CMillInput::EndCoolantBeforeCut() {
  if (modal.coolant == 3) WriteRapidEnd();
}

void CMillInput::ReplacePendingPosition(const GCodePoint& c, bool needsZ) {
  const double t = Tolerance();
  if (positionPending && Near(positionEnd.x, c.x, t) && Near(positionEnd.y, c.y, t) &&
      (Near(positionEnd.z, c.z, t) || (!needsZ && twoAxis)))
    output.TruncateTo(positionOffset);
}

bool CMillInput::WriteBeginFields(const GCodePoint& c) {
  if (modal.lastMotionRecord == 1 || positionPending || standsAtReturnLevel || helixBefore ||
      RecordTool() != toolOfLastRecord) {
    // On an axis the file has not set the cut begins where the run started the tool, not at 0.
    WriteCoordinate("XBEG\t\t", xKnown ? unitFactor * c.x : 0.0, xKnown ? "A" : "I");
    WriteCoordinate("YBEG\t\t", yKnown ? unitFactor * c.y : 0.0, yKnown ? "A" : "I");
    WriteRapidHeight(c);
    WriteHeightWhereItStands("ZBEG\t\t", c.z);
    const double t = Tolerance();
    return Near(chainEndX, c.x, t) && Near(chainEndY, c.y, t);
  }
  WriteCoordinate("XBEG\t\t", 0.0, "I");
  WriteCoordinate("YBEG\t\t", 0.0, "I");
  WriteCoordinate("ZRAPID\t\t", 0.0, "I");
  WriteCoordinate("ZBEG\t\t", 0.0, "I");
  return true;
}

void CMillInput::RewriteChain(bool continues) {
  if (twoAxis && chainOpen && continues) WriteMark("CONTINUE\t\t1\n", chainOffset);
}

void CMillInput::CloseChainRecord() {
  if (!twoAxis) return;
  const GCodePoint now = modal.CurrentPosition();
  chainEndX = now.x;
  chainEndY = now.y;
  chainOffset = output.Tell();
  chainOpen = true;
  output.Line("CONTINUE\t\t2");
}

void CMillInput::WriteCutFields(bool withCornerRadius) {
  output.IntegerLine("TOOL_OFFSET\t", modal.compensation);
  output.FixedLine("FEEDRATE\t", unitFactor * modal.feed);
  output.FixedLine("ZFEEDRATE\t", unitFactor * modal.feed);
  if (withCornerRadius) output.FixedLine("CONRAD\t\t", 0.0);
  output.IntegerLine("TOOL\t\t", RecordTool());
  output.FixedLine("RPM\t\t", modal.speed);
}

void CMillInput::WriteMill() {
  EnsureHeader();
  const GCodePoint c = modal.CurrentPosition();
  KeepShortRapid(c);
  const GCodePoint end = modal.TargetOf();
  const bool goesNowhere = modal.SamePoint(end, c);
  // The events leave out a cut that goes nowhere, with the approach that would replace the rapid's
  // POSITION: that POSITION stays, so the tool still goes where the file sent it.
  if (!goesNowhere) ReplacePendingPosition(c, false);
  // Only a cut that goes nowhere is a position: one of a few microns, within the events' tolerance of a
  // place, is still the file's cut.
  if (style.millInPlaceIsPosition && goesNowhere) {
    WritePosition();
    modal.lastMotionRecord = 0;
    positionPending = false;
    modal.ApplyWords();
    return;
  }
  EndCoolantBeforeCut();
  if (!Near(end.x, c.x, Tolerance()) || !Near(end.y, c.y, Tolerance())) pathCompensation = modal.compensation;
  BeginRecord(EventKind::eMill, "\t\tMILL");
  RewriteChain(WriteBeginFields(c));
  WriteWord("XEND\t\t", modal.xWord);
  WriteWord("YEND\t\t", modal.yWord);
  WriteWord("ZEND\t\t", modal.zWord);
  modal.ApplyWords();
  WriteCutFields(true);
  WriteAuxFields();
  WriteFixtureField();
  CloseChainRecord();
  positionPending = false;
  EndRecord();
  NoteCutEnd();
}

void CMillInput::WriteArcMove(bool counterClockwise) {
  EnsureHeader();
  // Under G90.1 an I without its J (or a J without its I) is half a centre, which an R cannot complete.
  const bool halfCentre = modal.arcCentresAbsolute && (modal.iGiven || modal.jGiven);
  if (modal.NoArcCentre() && (modal.rWord.value == 0.0 || halfCentre)) {
    // Without a centre the arc has no path: the chord's midpoint would cut half a circle.
    RefuseLine(kArcWithoutCentreNotice);
    return;
  }
  if (modal.compensation != 0 && pathCompensation != modal.compensation) {
    status = eConvertMissingWord;
    EndWithNotice(kArcStartsCompensationNotice);
    return;
  }
  const GCodePoint c = modal.CurrentPosition();
  const GCodePoint target = modal.TargetOf();
  if (modal.NoArcCentre() && modal.SamePoint(c, {target.x, target.y, c.z})) {
    RefuseLine(kRadiusArcWithoutEndNotice);
    return;
  }
  const GCodePoint centre = modal.ArcCentre(c, target.x, target.y, counterClockwise);
  const double radius = modal.NoArcCentre() ? modal.rWord.value : 0.0;
  const double held = kArcHeldMm / (modal.metric ? 1.0 : 25.4);
  // The centre the control cuts about: about the file's its end may lie farther off the circle than the
  // events mend, and they would leave the cut out.
  const GCodePoint cut = CentreOnBisector(c, target, centre, held);
  if (!ArcHeldToFile(c, target, centre, cut, radius, held, counterClockwise)) {
    RefuseLine(kArcEndOffCircleNotice);
    return;
  }
  if (style.helixOnZChange && target.z != c.z) {
    if (!zKnown) {
      RefuseLine(kHelixWithoutStartNotice);
      return;
    }
    WriteHelix(counterClockwise, cut);
    return;
  }
  // An end within the held distance of the start closes the circle about the file's centre: as one arc
  // its centre would be moved onto the chord's bisector, a tiny arc where the file cuts a whole circle.
  if (std::hypot(target.x - c.x, target.y - c.y) < held && modal.SamePoint(c, {c.x, c.y, target.z})) {
    // A full circle becomes two half arcs.
    // An unknown Z stays unknown (an incremental 0): an absolute 0 would take the tool down to the work.
    const bool zAbsolute = zKnown || modal.zWord.IsAbsolute();
    const GCodePoint opposite = CGCodeModalState::OppositePoint(c.x, c.y, centre.x, centre.y, c.z);
    modal.SetAbsoluteWord(GCodeAxis::eX, opposite.x);
    modal.SetAbsoluteWord(GCodeAxis::eY, opposite.y);
    if (zAbsolute) modal.SetAbsoluteWord(GCodeAxis::eZ, opposite.z);
    WriteArc(counterClockwise, centre);
    modal.SetAbsoluteWord(GCodeAxis::eX, target.x);
    modal.SetAbsoluteWord(GCodeAxis::eY, target.y);
    if (zAbsolute) modal.SetAbsoluteWord(GCodeAxis::eZ, target.z);
  }
  WriteArc(counterClockwise, cut);
}

void CMillInput::WriteArc(bool counterClockwise, const GCodePoint& centre) {
  const GCodePoint c = modal.CurrentPosition();
  // Until the file sets a Z the arc is cut at the height where the run starts: its centre is level with
  // its ends (an incremental 0 from the end), never at Z 0 while the ends stay up there.
  const bool zAbsolute = zKnown || modal.zWord.IsAbsolute();
  pathCompensation = modal.compensation;
  KeepShortRapid(c);
  ReplacePendingPosition(c, false);
  EndCoolantBeforeCut();
  BeginRecord(EventKind::eArc, "\t\tARC");
  const bool continues = WriteBeginFields(c);
  WriteWord("XEND\t\t", modal.xWord);
  WriteWord("YEND\t\t", modal.yWord);
  WriteWord("ZEND\t\t", modal.zWord);
  modal.ApplyWords();
  RewriteChain(continues);
  WriteCoordinate("XCENT\t\t", unitFactor * centre.x, "A");
  WriteCoordinate("YCENT\t\t", unitFactor * centre.y, "A");
  if (zAbsolute) WriteCoordinate("ZCENT\t\t", unitFactor * centre.z, "A");
  else WriteCoordinate("ZCENT\t\t", 0.0, "I");
  WriteCutFields(true);
  output.IntegerLine("ARCDIR\t\t", counterClockwise ? 2 : 1);
  WriteAuxFields();
  WriteFixtureField();
  CloseChainRecord();
  positionPending = false;
  EndRecord();
  NoteCutEnd();
}

void CMillInput::WriteHelix(bool counterClockwise, const GCodePoint& centre) {
  const GCodePoint c = modal.CurrentPosition();
  const GCodePoint target = modal.TargetOf();
  pathCompensation = modal.compensation;
  KeepShortRapid(c);
  ReplacePendingPosition(c, true);
  EndCoolantBeforeCut();
  BeginRecord(EventKind::eHelix, "\t\tHELIX");
  output.FixedLine("RADIUS\t\t", unitFactor * std::hypot(c.x - centre.x, c.y - centre.y));
  const double startAngle = std::atan2(c.y - centre.y, c.x - centre.x);
  double endAngle = std::atan2(target.y - centre.y, target.x - centre.x);
  if (!counterClockwise && endAngle >= startAngle) endAngle -= kTwoPi;
  if (counterClockwise && endAngle <= startAngle) endAngle += kTwoPi;
  double turns = std::fabs(endAngle - startAngle) / kTwoPi;
  while (turns > 1.0) turns -= 1.0;
  output.FixedLine("NUMREV\t\t", turns);
  output.FixedLine("ANGLE\t\t", startAngle * kDegreesPerRadian);
  // The helix starts where the tool stands: a rapid height above it would take the tool up and plunge
  // it again before the cut, which the file does not do.
  WriteRapidHeight(c);
  WriteCoordinate("ZBEG\t\t", unitFactor * c.z, "A");
  WriteWord("ZEND\t\t", modal.zWord);
  modal.ApplyWords();
  WriteCoordinate("XCENT\t\t", unitFactor * centre.x, "A");
  WriteCoordinate("YCENT\t\t", unitFactor * centre.y, "A");
  WriteCutFields(false);
  output.IntegerLine("ARCDIR\t\t", counterClockwise ? 2 : 1);
  WriteAuxFields();
  WriteFixtureField();
  positionPending = false;
  EndRecord();
  helixBefore = true;
  NoteCutEnd();
}

void CMillInput::OpenCycleGroup() {
  if (cycleGroupOpen) return;
  cycleGroupOpen = true;
  cycleStartLevel = modal.CurrentPosition().z;
  cycleStartKnown = zKnown;
}

double CMillInput::CycleReturnLevel() {
  OpenCycleGroup();
  // G98 goes back up to where the cycles began, or to R when they began below it.
  return modal.returnPlane == 1 ? RLevel() : std::max(cycleStartLevel, RLevel());
}

bool CMillInput::RefusedWhileHeightLost() {
  if (modal.cannedCycle == 0 && modal.zWord.IsAbsolute()) {
    heightLost = false;
    return false;
  }
  // The events would go on from the R level, below the height the file's tool went back up to.
  RefuseLine(kReturnToUnknownHeightNotice);
  return true;
}

bool CMillInput::RefusedLevelBelowBottom() {
  if (RLevel() >= modal.CycleDepth(cycleStartLevel)) return false;
  RefuseLine(kCycleLevelBelowBottomNotice);
  return true;
}

void CMillInput::LeaveAtReturnLevel() {
  const bool atStartHeight = modal.returnPlane != 1 && !cycleStartKnown && !twoAxis;
  zKnown = !atStartHeight;
  heightLost = atStartHeight;
  standsAtReturnLevel = !twoAxis;
}

void CMillInput::GoOverHole(double holeX, double holeY) {
  const GCodePoint c = modal.CurrentPosition();
  const double t = Tolerance();
  if (twoAxis || !zKnown || c.z <= RLevel() + t || (Near(holeX, c.x, t) && Near(holeY, c.y, t))) return;
  // A rapid that wrote no record of its own ends where the tool stands: it goes there first.
  if (!style.rapidWritesPosition && modal.lastMotionRecord == 1) WriteRapidEnd();
  modal.current.x = holeX;
  modal.current.y = holeY;
  WriteRapidEnd();
  holeUnderTool = true;
}

void CMillInput::WriteCannedCycle(int cycle) {
  if (RefusedAtLostHeight()) return;
  const double returnLevel = CycleReturnLevel();
  if (RefusedLevelBelowBottom()) return;
  // The file's cycle goes over to its hole at the height the tool stands at and only then down to R;
  // the DRILL record's approach would go straight to the hole's R level, down across whatever lies
  // between. A POSITION over the hole at that height comes first.
  const GCodePoint target = modal.TargetOf();
  GoOverHole(target.x, target.y);
  WriteCycleRecord(cycle);
  holeUnderTool = false;
  // The cycle leaves the tool at its R level (G99) or where its group began (G98), not at the hole's depth.
  modal.current.z = returnLevel;
  LeaveAtReturnLevel();
  // A DRILL or TAP record leaves the tool at its R level, and the next hole's approach goes over at the
  // height the tool stands at: under G98 the tool first goes back up to where the file's cycles began,
  // so it crosses to the next hole above what lies between, as the file's does.
  if (!twoAxis && zKnown && returnLevel > RLevel() + Tolerance()) WriteRapidEnd();
}

void CMillInput::WriteCycleRecord(int cycle) {
  EnsureHeader();
  const double rLevel = RLevel();
  const double depth = modal.CycleDepth(cycleStartLevel);
  int pecks = 1;
  int drillOrBore = 1;
  double dwell = 0.0;
  double pitch = 0.0;
  bool tapping = false;
  switch (cycle) {
    case 1: pecks = CyclePecks(rLevel, depth); break;
    case 3:
    case 5: dwell = modal.cycleDwell * style.dwellScale; break;
    case 4: drillOrBore = 2; break;
    case 6:
      tapping = true;
      if (modal.speed != 0.0) pitch = modal.feed / modal.speed;
      break;
    default: break;
  }
  const GCodePoint c = modal.CurrentPosition();
  // A POSITION that holds the tool above the R level is the way over to the hole, which the cycle's
  // approach (straight to the hole's R level from the event before) does not take: it stays.
  if (twoAxis || !zKnown || c.z <= rLevel + Tolerance()) ReplacePendingPosition(c, false);
  if (tapping) BeginRecord(EventKind::eTap, "\tTAP");
  else if (twoAxis) BeginRecord(EventKind::ePosn, "\tPOSITION");
  else BeginRecord(EventKind::eDrill, "\t\tDRILL");
  WriteCycleFields(tapping, rLevel, depth, pecks, drillOrBore, dwell, pitch);
  positionPending = false;
  chainOpen = false;
  EndRecord();
}

void CMillInput::WriteCycleFields(bool tapping, double rLevel, double depth, int pecks, int drillOrBore,
                                  double dwell, double pitch) {
  const GCodePoint c = modal.CurrentPosition();
  WriteCoordinate("ZRAPID\t\t", unitFactor * rLevel, "A");
  if (holeUnderTool) {
    WriteCoordinate("XEND\t\t", unitFactor * c.x, "A");
    WriteCoordinate("YEND\t\t", unitFactor * c.y, "A");
  } else if (modal.lastMotionRecord == 1) {
    // The hole is where the rapid move went, moved by the cycle block's own X and Y.
    const GCodePoint hole = modal.TargetOf();
    WriteCoordinate("XEND\t\t", unitFactor * hole.x, "A");
    WriteCoordinate("YEND\t\t", unitFactor * hole.y, "A");
    modal.current.x = hole.x;
    modal.current.y = hole.y;
  } else {
    WriteWord("XEND\t\t", modal.xWord);
    WriteWord("YEND\t\t", modal.yWord);
    modal.ApplyWords();
  }
  if (!twoAxis) {
    WriteCoordinate("ZEND\t\t", unitFactor * depth, "A");
    if (tapping) {
      output.FixedLine("PITCH\t\t", unitFactor * pitch);
    } else {
      output.IntegerLine("PECKS\t\t", pecks);
      // Pecks of equal depth: the control's own schedule makes the first peck the deepest, deeper than
      // the Q the file's drill may take at a time.
      if (pecks > 1) output.IntegerLine("PECKTYPE\t\t", kEqualPecks);
      output.IntegerLine("DRILLORBORE\t", drillOrBore);
      output.FixedLine("DWELL\t\t", dwell);
      if (dwell > 0.0) dwellUsed = true;
      output.FixedLine("ZFEEDRATE\t", unitFactor * modal.feed);
    }
  }
  WriteAuxFields();
  WriteFixtureField();
  output.IntegerLine("TOOL\t\t", RecordTool());
  output.FixedLine("RPM\t\t", modal.speed);
}
