/*
 * Turns the contour elements that follow the profile in the event list into G-code passes or, in
 * the mill block format, into one text line per element. The fields feed the edit list, the role
 * table, the record and the drawing. WritePath gathers facts about the contour, tries the path
 * once without output, then writes the roughing passes from the top down and, if an allowance is
 * left, a finish pass. The block format works on the whole event list instead: WriteSegments
 * rebuilds the states from a fresh modal state, and WriteSegmentLines then corrects the event
 * ranges of later events by the difference between lines written and events replaced.
 */
#include "events/pockets/IrregProfileEvent.h"

#include <algorithm>
#include <cmath>

#include "board/SysStat.h"
#include "events/EventDrawing.h"
#include "events/EventMessage.h"
#include "events/ModalState.h"
#include "events/ProgramStream.h"
#include "events/basic/EventRecord.h"
#include "events/pockets/ContourStartEvent.h"
#include "events/pockets/PocketLevels.h"
#include "framework/EventList.h"
#include "framework/TString.h"
#include "geometry/Clearance.h"
#include "geometry/GeoArc.h"
#include "geometry/GeoElement.h"
#include "geometry/GeoPosition.h"

using namespace eventrecord;

namespace {
}  // namespace

// The arc direction is hidden here and also answered with the null field in GetFieldTable; the two
// belong together.
CIrregProfileEvent::CIrregProfileEvent() { contourstart::HideArcDirection(*this); }

void CIrregProfileEvent::GetStartState(CModalSnapshot& snapshot) { FillStartState(snapshot, 0, XBEG, YBEG); }

// The end state is the start state with only the motion kind replaced, so the position filled in
// from XBEG and YBEG stays in place for the first contour element.
void CIrregProfileEvent::GetEndState(CModalSnapshot& snapshot) {
  GetStartState(snapshot);
  SetMotionKind(snapshot, 11);
}

void CIrregProfileEvent::GetEditFields(EditFieldList& list) {
  AddShown(list, {&XBEG, &YBEG, &ZRAPID, &ZEND, &TOOL_OFFSET, &PASSES, &FINCUT});
  AddCuttingFields(list, FinishCutShown(), false);
}

// The shared roles go in first, because the lines after them overwrite some of those slots. Slots
// without a meaning here get the null field: the arc direction in both variants, the finish speed
// only when Z is moved by hand.
void CIrregProfileEvent::GetFieldTable(EventFieldTable& table) {
  FillSharedRoles(table);
  table.slots[FieldSlot::eArcDirection] = &CNullField::Instance();
  table.slots[FieldSlot::eStartX] = &XBEG;
  table.slots[FieldSlot::eStartY] = &YBEG;
  table.slots[FieldSlot::eToolOffset] = &TOOL_OFFSET;
  if (MovesZByHand()) table.slots[FieldSlot::eFinishSpeed] = &CNullField::Instance();
}

// Only lengths are scaled; the pass count, feeds and speeds are left alone. The variant with Z by
// hand leaves out ZRAPID and ZEND.
void CIrregProfileEvent::ScaleLengths(double factor) { ScaleFields({&ZRAPID, &XBEG, &YBEG, &ZEND, &FINCUT}, factor); }
void CIrregProfileEventB::ScaleLengths(double factor) { ScaleFields({&XBEG, &YBEG, &FINCUT}, factor); }

// The running position has to be moved first, since the start point is drawn from it.
int CIrregProfileEvent::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  contourstart::MoveRunning(XBEG, YBEG, ZEND, ZRAPID, running);
  contourstart::DrawStartPoint(style, FIXTURE.GetInt(), running, false, box);
  return 0;
}

// Nothing of its own goes to the curve file; the running position moves on as in the drawing, so
// that the elements after it start where it does.
int CIrregProfileEvent::WriteCurveElement(const EventDrawStyle&, double running[4], std::FILE*) {
  contourstart::MoveRunning(XBEG, YBEG, ZEND, ZRAPID, running);
  return 0;
}

bool CIrregProfileEvent::GetStartPoint(CGeoPosition& out) {
  contourstart::ReadStartPoint(XBEG, YBEG, ZEND, out);
  return true;
}

bool CIrregProfileEvent::SetStartXY(double x, double y) {
  SetEntered(XBEG, x, true);
  SetEntered(YBEG, y, true);
  return true;
}

std::vector<RecordKey> CIrregProfileEvent::RecordKeys() {
  return {{"XBEG\t\t", &XBEG, RecordKey::eCoord},
          {"YBEG\t\t", &YBEG, RecordKey::eCoord},
          {"ZRAPID\t\t", &ZRAPID, RecordKey::eCoord},
          {"ZEND\t\t", &ZEND, RecordKey::eCoord},
          {"TOOL_OFFSET\t", &TOOL_OFFSET, RecordKey::eInt},
          {"PASSES\t\t", &PASSES, RecordKey::eInt},
          {"ZFEEDRATE\t", &ZFEEDRATE, RecordKey::eDouble},
          {"FEEDRATE\t", &FEEDRATE, RecordKey::eDouble},
          {"FINCUT\t\t", &FINCUT, RecordKey::eDouble},
          {"FINFEEDRATE\t", &FINFEEDRATE, RecordKey::eDouble},
          {"RPM\t\t", &RPM, RecordKey::eDoubleOrZero},
          {"FINRPM\t\t", &FINRPM, RecordKey::eDoubleOrZero},
          {"TOOL\t\t", &TOOL, RecordKey::eInt},
          {"AUXBEG\t\t", &AUXBEG, RecordKey::eIntConsumed},
          {"AUXEND\t\t", &AUXEND, RecordKey::eIntConsumed},
          {"COMMENT\t\t", &COMMENT, RecordKey::eText},
          {"FIXTURE\t\t", &FIXTURE, RecordKey::eMillInt}};
}

// Only writing in the mill block mode takes the segment lines; loading, and writing in another
// mode, goes through the family's record with the keys from RecordKeys().
void CIrregProfileEvent::SerializeFields(CProgramStream& stream) {
  if (!stream.IsLoading() && stream.GetMode() == CProgramStream::eMillBlocks) {
    WriteSegmentLines(stream);
    return;
  }
  CPocketFamily::SerializeFields(stream);
}

// Replaces the profile and its elements by segment lines, then keeps later events in step with the
// new numbering. The block number is one-based and includes the shift left by earlier events:
// index 4 with a shift of -1 gives block 4.
void CIrregProfileEvent::WriteSegmentLines(CProgramStream& stream) {
  EventList& events = EventsBeingWritten();
  int own = 0;
  const int lines = WriteSegments(stream, events, own);
  const int blockNumber = own + 1 + stream.GetEventShift();
  // The profile and its elements stand for one block less than they are events (more or fewer when
  // some element could not be written): the ranges of the subprograms after them follow the blocks.
  int last = own;
  // Finds the end of the group: the unbroken run of contour elements right after the profile. It
  // is counted from the list, not from the lines, because WriteSegments may stop before the last
  // element.
  while (last + 1 < events.Count()) {
    events.ClearErrors();
    if (!events.SeekTo(last + 1)) break;
    const CEvent* next = events.Current<CEvent>();
    if (next == nullptr || !next->IsContourElement()) break;
    ++last;
  }
  // The group counts as the profile plus its elements. With four elements and four lines this is 4
  // - 5 = -1; if no line was written it is -5, as the whole group then has no block.
  const int delta = lines - (last - own + 1);
  stream.AddEventShift(delta);
  for (int k = last + 1; k < events.Count(); ++k) {
    events.ClearErrors();
    if (!events.SeekTo(k)) break;
    CEvent* later = events.Current<CEvent>();
    if (HasExpansion* repeat = later ? later->As<HasExpansion>() : nullptr)
      repeat->ShiftEventRange(blockNumber, delta, delta);
  }
  events.ClearErrors();
}

// Returns the number of lines written, which is 0 when the contour's box cannot be found. By then
// own is already set, so the caller can still work out the shift.
int CIrregProfileEvent::WriteSegments(CProgramStream& stream, EventList& events, int& own) {
  // The start resolves through the events before it, as in a run.
  CModalState fresh;
  own = contourstart::ComputeStatesThrough(*this, events, fresh);
  const int first = own + 1;
  int lines = 0;
  // Read from the end state before Shift() is called on it below; both values then serve all the
  // lines.
  const double zRapid = fresh.end.zRapid.value;
  const double diameter = ToolDiameter(fresh.end.tool.value);
  ContourFacts facts;
  facts.lastIndex = events.Count() - 1;
  if (!GetContourEventsBox(first, fresh, facts.lastIndex, facts.minX, facts.minY, facts.maxX, facts.maxY,
                           facts.counterClockwise, facts.open, facts.lastStart, events))
    return lines;
  CGeoPosition start;
  fresh.start.GetPoint(start);
  double running[3] = {start.x, start.y, start.z};
  const bool metric = IsMetric();
  const char* c = metric ? "%0+.2f" : "%0+.4f";
  fresh.Shift();
  for (int k = first; k <= facts.lastIndex; ++k) {
    events.ClearErrors();
    if (!events.SeekTo(k)) break;
    CEvent* event = events.Current<CEvent>();
    if (event == nullptr) break;
    // List indexes start at 0, event numbers at 1. The states must be computed and shifted before
    // the element is built, and the same running array is handed on from element to element.
    event->SetEventNumber(k + 1);
    event->ComputeStates(fresh);
    fresh.Shift();
    double corner = 0;
    std::unique_ptr<CGeoElement> element = event->MakeContourElement(corner, running);
    if (!element) break;
    const CGeoPoint& s = element->GetStartPoint();
    const CGeoPoint& e = element->GetEndPoint();
    // The plus flag writes the sign of positive values too. A converted length of 12.5 under the
    // name XB becomes " XB+12.50A" in metric and " XB+12.5000A" otherwise.
    const auto word = [&](const char* name, double mm) { return Format(" %s", name) + Format(c, Length(mm)) + "A"; };
    std::string line = element->IsArc() ? (static_cast<const CGeoArc&>(*element).GetDirection() == 1 ? " G103" : " G102")
                                        : " G101";
    line += word("XB", s.x) + word("YB", s.y) + word("ZR", zRapid) + word("ZB", s.z) + word("XE", e.x) +
            word("YE", e.y) + word("ZE", e.z);
    if (element->IsArc()) {
      const CGeoPoint& centre = element->GetCenterPoint();
      line += word("XC", centre.x) + word("YC", centre.y) + word("ZC", centre.z);
    }
    const bool arc = element->IsArc();
    line += Format(" TC%d F%0.1f FZ%0.1f", TOOL_OFFSET.GetInt(), Length(FEEDRATE.GetValueInUse()),
                   Length(ZFEEDRATE.GetValueInUse()));
    // The diameter and corner values carry a forced sign on arc lines only; the number of decimals
    // follows the unit.
    line += Format(metric ? (arc ? " D%0+.2f CR%0+.2f" : " D%0.2f CR%0.2f") : (arc ? " D%0+.4f CR%0+.4f" : " D%0.4f CR%0.4f"),
                   Length(diameter), Length(corner));
    // The opening auxiliary code goes on the first element's line and the closing one on the last
    // element's; the other lines carry 0 in that place.
    line += UsesAux() ? Format(" AB%d AE%d ", k == first ? AUXBEG.GetInt() : 0,
                               k == facts.lastIndex ? AUXEND.GetInt() : 0)
                      : std::string(" ");
    line += Format("S%0d T%02d", static_cast<int>(RPM.GetValueInUse()), TOOL.GetInt());
    stream.BeginRecord();
    WriteBlockLine(stream, line);
    ++lines;
  }
  return lines;
}

// Appends the whole path to out. A refusal or a failed pass leaves out at the length it had on
// entry, so a half-written profile never stays in the program.
void CIrregProfileEvent::WritePath(CModalState& modal, std::string& out) {
  const std::size_t entryLength = out.size();
  const double r = ToolRadius(TOOL.GetInt());
  double finishCut = FINCUT.GetValueInUse();
  // At least one pass, which also keeps the division for the step away from zero.
  const int passes = std::max(PASSES.GetInt(), 1);
  const int side = RightSign(ToolOffsetSide(TOOL_OFFSET.GetInt()));
  const double zRapid = modal.end.zRapid.value, bottom = modal.start.pointZ.value;
  const double feed = modal.end.feedRate.value, zFeed = modal.end.zFeedRate.value;
  const double finishFeed = modal.end.finishFeedRate.value;
  ContourFacts facts;
  if (!contourstart::GetFacts(*this, modal, facts)) return;
  // The tool checks apply only to a contour that is wide enough in both X and Y. The allowance may
  // not exceed the tool radius, and cutting beside the contour needs a tool with a radius.
  if (facts.maxX - facts.minX >= kMinimumExtent && facts.maxY - facts.minY >= kMinimumExtent) {
    int refusal = 0;
    if (finishCut > r) refusal = kAllowanceTooLargeMessage;
    else if (r < 0.001 && side != 0) refusal = kNoToolDiameterMessage;
    if (refusal != 0) {
      ShowMessage(refusal);
      return;
    }
  }
  // On the contour itself there is no side to leave an allowance on, so there is no finish pass
  // either.
  if (side == 0) finishCut = 0;
  // The depth is split evenly from the rapid level, not from the material's surface. With zRapid
  // 2, bottom -10 and 3 passes the step is 4 and the passes run at -2, -6 and -10.
  const double step = (zRapid - bottom) / passes;
  double depth = zRapid - step;
  const double offset = side != 0 ? finishCut + r : 0.0;
  const CGeoPoint origin = modal.GetStartPoint();
  double firstPoint[3] = {origin.x, origin.y, origin.z}, lastPoint[3] = {origin.x, origin.y, origin.z};
  int reported = 0;
  // One place sets up each contour request, so the trial, roughing and finish differ only in
  // depth, distance, feed and target. All share firstPoint, lastPoint and the error number, which
  // carry results from one request to the next.
  const auto request = [&](double z, double distance, double cutFeed, EventList* collect, std::string* output,
                           bool approach) {
    ContourPathRequest path = contourstart::PathRequest(*this, modal, facts, z, distance, side);
    path.Output = output;
    path.CutFeed = cutFeed;
    path.Collect = collect;
    path.Approach = approach;
    path.FirstPoint = firstPoint;
    path.LastPoint = lastPoint;
    path.ErrorNumber = &reported;
    return WriteContourPath(path);
  };
  // Prefers the error number reported by the path over the general message, then cuts out back to
  // its length on entry.
  const auto fail = [&](int kind) {
    ShowMessage(reported != 0 ? reported : kPocketTooSmallMessage, kind);
    out.resize(entryLength);
  };
  {
    // A trial run into a scratch list, with no output text. A closed contour that fails here is
    // refused before a pass is written; an open one goes on to the real passes.
    EventList scratch;
    if (!request(depth, offset, feed, &scratch, nullptr, false) && !facts.open) return fail(0);
  }
  // The modal state and the text length are saved together, since a finish-only run has to go back
  // to both.
  const CModalState saved = modal;
  const std::size_t roughingStart = out.size();
  const int startPass = StartPass(passes);
  for (int k = 1; k <= passes; ++k, depth -= step) {
    // Skipped passes still lower the depth through the loop's step, so the start pass cuts at its
    // proper level.
    if (k < startPass) continue;
    // An open contour ends away from its start and needs an approach for every pass; a closed one
    // needs it only for the first.
    bool approach = facts.open || k == 1;
    if (k == startPass && k > 1) {
      // Down at rapid only straight above the start, never slanting into the material.
      WriteApproachMove(modal, out, zRapid, zFeed, firstPoint[0], firstPoint[1], zRapid, 0);
      WriteRapidMove(modal, out, firstPoint[0], firstPoint[1], std::min(zRapid, depth + step + kAboveLevel));
      approach = false;
    }
    if (!request(depth, offset, feed, nullptr, &out, approach)) return fail(0);
  }
  // Without an allowance the last roughing pass already ran at the final distance and depth.
  if (finishCut == 0) return;
  ChangeSpeed(modal, out, FINRPM.GetValueInUse());
  if (facts.open) {
    if (SysStat::IsTwoAxisMill() && !GetSysStat().IsTrialRun()) out += "M00 (CHECK Z)\n";
    WriteApproachMove(modal, out, zRapid, zFeed, firstPoint[0], firstPoint[1], zRapid, 0);
    WriteFeedMove(modal, out, zFeed, firstPoint[0], firstPoint[1], bottom, 0);
  }
  // The roughing was generated all the same and is dropped here. Text and modal state go back
  // together; otherwise the state would describe moves that are no longer in the program. The
  // speed change is written again because it was cut away too.
  if (IsFinishOnly()) {
    out.resize(roughingStart);
    modal = saved;
    ChangeSpeed(modal, out, FINRPM.GetValueInUse());
    ApproachFinish(modal, out, zRapid, zFeed, firstPoint[0], firstPoint[1], bottom);
  }
  // The finish pass runs at full depth with the tool radius alone as its distance, so it removes
  // just the allowance. With radius 5 and allowance 0.5 the roughing ran at 5.5.
  if (!request(bottom, r, finishFeed, nullptr, &out, false)) return fail(2);
  const double* end = facts.open ? lastPoint : firstPoint;
  WriteFeedMove(modal, out, finishFeed, end[0], end[1], bottom, 0);
}

// The path is built in a string of its own, because WritePath shortens its output on failure, and
// is then appended to the stream. The stop for the operator is left out of a trial run.
void CIrregProfileEventB::WriteGCode(CModalState& modal, TString& stream) {
  std::string out;
  WritePath(modal, out);
  stream.Append(out.c_str());
  if (!GetSysStat().IsTrialRun()) stream.Append("M00 (CHECK Z)\n");
}

// Modes 2 and 4 both take the variant with Z by hand, unlike the islands, where only mode 2 does.
CEvent* CreateIrregProfileEvent() {
  if (MachineMode == 2 || MachineMode == 4) return MakeValid<CIrregProfileEventB>();
  return MakeValid<CIrregProfileEvent>();
}
