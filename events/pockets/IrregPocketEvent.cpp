/*
 * Clears the inside of an irregular contour: a hatch and a lap along the wall at each level, then
 * a finishing lap if an allowance was left. WritePath measures the group, refuses unusable input,
 * builds the inset boundaries, picks a hatch direction and then writes the levels downward. Its
 * text is appended to the caller's string, and a failure cuts that string back to its length on
 * entry. The second class reuses the same path for machines whose Z is moved by hand.
 */
#include "events/pockets/IrregPocketEvent.h"

#include <algorithm>
#include <cmath>

#include "board/SysStat.h"
#include "events/EventMessage.h"
#include "events/ModalState.h"
#include "events/basic/EventRecord.h"
#include "events/lathe/LatheCycleEvent.h"
#include "events/pockets/PocketLevels.h"
#include "framework/EventList.h"
#include "framework/TString.h"
#include "geometry/Clearance.h"
#include "geometry/GeoBox.h"
#include "geometry/GeoElement.h"
#include "geometry/ToolPathMessages.h"
#include "geometry/toolpaths/ContourAccess.h"

using namespace eventrecord;

namespace {
}  // namespace

void CIrregPocketEvent::GetEditFields(EditFieldList& list) {
  AddShown(list, {&XBEG, &YBEG, &ZRAPID, &ZEND, &PASSES, &RAMPTYPE, &FINCUT});
  if (HasFloorFinish()) AddShown(list, {&ZFINCUT});
  AddCuttingFields(list, FinishFieldsShown(), MovesZByHand());
}

void CIrregPocketEvent::ScaleLengths(double factor) { ScaleFields({&ZRAPID, &XBEG, &YBEG, &ZEND, &FINCUT, &ZFINCUT}, factor); }

void CIrregPocketEvent::WritePath(CModalState& modal, std::string& out) {
  const std::size_t entryLength = out.size();
  const double r = ToolRadius(TOOL.GetInt());
  const double finishCut = FINCUT.GetValueInUse();
  // At least one pass, since the step is divided by this number.
  const int passes = std::max(PASSES.GetInt(), 1);
  const double zRapid = modal.end.zRapid.value, bottom = modal.start.pointZ.value;
  const double feed = modal.end.feedRate.value, zFeed = modal.end.zFeedRate.value;
  const double finishFeed = modal.end.finishFeedRate.value;
  ContourFacts facts;
  if (!contourstart::GetFacts(*this, modal, facts)) return;

  // With the rapid height at 2, the bottom at -10, 0.4 left for the floor and 4 passes, the step
  // is 11.6 / 4 = 2.9. The levels are then -0.9, -3.8, -6.7 and -9.6, and an added floor level
  // goes to -10.
  const double step = (zRapid - bottom - FloorFinishDepth()) / passes;
  const double firstDepth = zRapid - step;
  // The contour group at the tool centre line, offset to a side, into a list.
  const auto buildContour = [&](double z, double offset, int side, EventList& into) {
    into.RemoveAll();
    ContourPathRequest request = contourstart::PathRequest(*this, modal, facts, z, offset, side);
    request.Collect = &into;
    return WriteContourPath(request) && into.Count() > 0;
  };
  int ccw = facts.counterClockwise;
  {
    EventList raw;
    // The contour is first built without an offset to settle its direction, because the side of
    // every later offset depends on it.
    if (buildContour(firstDepth, 0, 0, raw)) MakeChordContour(ccw, raw, facts.minY);
  }
  int refusal = 0;
  if (facts.maxX - facts.minX >= kMinimumExtent && facts.maxY - facts.minY >= kMinimumExtent) {
    // An allowance larger than the tool radius is refused, for example 6 with a radius of 5.
    if (finishCut > r) refusal = kAllowanceTooLargeMessage;
    else if (r < 0.001) refusal = kNoToolDiameterMessage;
  }
  if (refusal == 0 && facts.open) refusal = kContourNotClosedMessage;
  if (refusal != 0) {
    ShowMessage(refusal);
    return;
  }
  const auto fail = [&](int message) {
    ShowMessage(message);
    out.resize(entryLength);
  };

  // Inward is the opposite side from the one an island uses: -1 for a counterclockwise contour, 1
  // for a clockwise one.
  const int side = ccw != 0 ? -1 : 1;
  EventList horizontalBoundary, verticalBoundary, lapBoundary;
  if (!buildContour(firstDepth, finishCut + r, side, horizontalBoundary) ||
      !buildContour(firstDepth, finishCut + r, side, verticalBoundary))
    return fail(kPocketTooSmallMessage);
  // An offset the contour cannot take comes back turned inside out or reaching past the wall (the
  // contour's extents are sampled along its arcs, hence the small allowance).
  const auto fitsInside = [&](EventList& contour) {
    // The turn starts at -1, which matches neither direction, and must come back equal to the
    // contour's own; an outline turned inside out fails here.
    int turn = -1;
    if (!MakeChordContour(turn, contour, facts.minY) || turn != ccw) return false;
    // The allowance is one percent of the larger extent. For a 100 by 50 contour with radius 5 and
    // finish cut 0.5, each element must keep 5.5 - 1 = 4.5 from the extents.
    const double inset = finishCut + r - 0.01 * std::max(facts.maxX - facts.minX, facts.maxY - facts.minY);
    for (int i = 0; i < contour.Count(); ++i) {
      const CGeoElement* element = ElementAt(contour, i);
      if (element == nullptr) return false;
      CGeoBox box;
      element->GetBox(box);
      if (box.values[0] < facts.minX + inset || box.values[1] > facts.maxX - inset ||
          box.values[2] < facts.minY + inset || box.values[3] > facts.maxY - inset)
        return false;
    }
    return true;
  };
  if (!fitsInside(horizontalBoundary)) return fail(kPocketTooSmallMessage);
  const double stepOver = PocketStepOver(r);
  // Written as a negation so that a step-over that is not a number is refused as well.
  if (!(stepOver > 0)) return fail(kPocketTooSmallMessage);
  std::vector<CScanCrossingTable> horizontalTables, verticalTables;
  bool complex = false;
  if (!BuildScanTables(horizontalBoundary, horizontalTables, facts.minY, facts.maxY, stepOver, true, complex))
    return fail(kPocketTooSmallMessage);
  bool horizontal = true;
  if (complex) {
    bool verticalComplex = false;
    if (!BuildScanTables(verticalBoundary, verticalTables, facts.minX, facts.maxX, stepOver, false, verticalComplex))
      return fail(kPocketTooSmallMessage);
    // Vertical lines are used only if horizontal ones are complex and vertical ones are not; if
    // both are complex, horizontal stays.
    horizontal = verticalComplex;
  }
  EventList& boundary = horizontal ? horizontalBoundary : verticalBoundary;
  const std::vector<CScanCrossingTable>& tables = horizontal ? horizontalTables : verticalTables;
  if (!CheckContourCrossings(boundary)) return fail(kPocketTooSmallMessage);
  MakeChordContour(ccw, horizontalBoundary, facts.minY);
  if (!buildContour(firstDepth, finishCut + r, side, lapBoundary)) return fail(kPocketTooSmallMessage);

  const int levels = passes + (AddsFloorLevel() ? 1 : 0);
  // The state and text length before roughing are kept for a finish-only run, which goes back to
  // them.
  const CModalState saved = modal;
  const std::size_t roughingStart = out.size();
  HatchMemory memory;
  CGeoPoint current = modal.GetCurrentPosition();
  CGeoPoint lapStart = current;
  const int startPass = StartPass(levels);
  double depth = firstDepth, fromZ = zRapid, cutFeed = feed;
  int hatchResult = 0;
  for (int k = 1; k <= levels; ++k) {
    if (k >= startPass) {
      int passIndex = k;
      // Levels above the start pass are skipped but still lower the depth. The first level cut
      // then counts as pass 1 and is entered from just above the level before it: at depth -7 with
      // step 3, from -4 plus kAboveLevel.
      if (k == startPass && k > 1) {
        passIndex = 1;
        fromZ = depth + step + kAboveLevel;
      }
      const int result = WriteHatchPass(modal, out, depth, r, ccw, fromZ, zFeed, cutFeed, boundary, tables, current,
                                        RampsIn(), passIndex, std::fabs(step), memory);
      // A negative result sticks and discards the path after the loop; a positive one only shows a
      // message.
      if (result != 0 && hatchResult >= 0) hatchResult = result;
      WriteLap(modal, out, depth, cutFeed, lapBoundary, current, k == startPass ? 0 : 1, lapStart, memory);
    }
    depth -= step;
    // Prepares the last round: it goes exactly to the bottom at the finishing feed. The speed is
    // changed only if that round will actually be cut.
    if (AddsFloorLevel() && k + 1 == levels) {
      depth = bottom;
      cutFeed = finishFeed;
      if (k + 1 >= startPass) ChangeSpeed(modal, out, FINRPM.GetValueInUse());
    }
  }
  if (hatchResult < 0) return fail(kPocketTooSmallMessage);
  if (hatchResult > 0) ShowMessage(kNoRoomToRampMessage);

  // This is another name for the same list. Without a finish cut it still holds the roughing lap,
  // so the loop check at the end applies to whichever lap came last.
  EventList& lastLap = lapBoundary;
  if (finishCut != 0) {
    ChangeSpeed(modal, out, FINRPM.GetValueInUse());
    if (!buildContour(bottom, r, side, lastLap)) return fail(kPocketTooSmallMessage);
    CGeoPoint entry = lapStart;
    if (IsFinishOnly()) {
      // Roughing was run in full to find the point where the lap starts. Its text and state are
      // now dropped, including the speed change above, which is why that is written again.
      out.resize(roughingStart);
      modal = saved;
      ChangeSpeed(modal, out, FINRPM.GetValueInUse());
      ApproachFinish(modal, out, zRapid, zFeed, entry.x, entry.y, bottom);
    }
    CGeoPoint finishStart;
    current = entry;
    WriteLap(modal, out, bottom, finishFeed, lastLap, current, 0, finishStart, memory);
    // Feeds back to the entry point, so the finishing lap ends where it began.
    WriteFeedMove(modal, out, finishFeed, entry.x, entry.y, bottom, 0);
  }
  // Loops in the last lap discard the whole path, even though it has already been written.
  if (RemoveContourLoops(lastLap) > 0) fail(kPocketTooSmallMessage);
}

// ---- MachineMode 2.

CIrregPocketEventB::CIrregPocketEventB() {
  MoveZByHand();
  ZFINCUT.SetPromptTextId(0);
}

void CIrregPocketEventB::WriteGCode(CModalState& modal, TString& stream) {
  std::string out;
  WritePath(modal, out);
  // An empty string means the path was refused or failed, so no program stop is written for it
  // either.
  if (out.empty()) return;
  stream.Append(out.c_str());
  if (!GetSysStat().IsTrialRun()) stream.Append("M00 (CHECK Z)\n");
}

void CIrregPocketEventB::ScaleLengths(double factor) { ScaleFields({&XBEG, &YBEG, &FINCUT}, factor); }

CEvent* CreateIrregPocketEvent() {
  // Modes 3 and 4 get the lathe cycle in place of a pocket.
  switch (MachineMode) {
    case 2: return MakeValid<CIrregPocketEventB>();
    case 3:
    case 4: return CreateLatheCycleEvent();
    default: return MakeValid<CIrregPocketEvent>();
  }
}
