/*
 * Expands the repeat, mirror, rotate and clipboard commands into new program events. The first
 * three have BeginCopy check the event range against a rule for each kind and fill a CopyRange;
 * the clipboard insert asks CanInsertClipboardHere instead. Each source event is then cloned, made
 * absolute, transformed, given its increments back and handed to a CopyInserter. Two positions run
 * alongside: source follows the events being read, target the copies being inserted. The factories
 * at the end choose the variant of each command by MachineMode.
 */
#include "events/copy/CopyEvents.h"

#include <memory>
#include <utility>

#include "board/SysStat.h"
#include "events/EditFieldAdd.h"
#include "events/ModalState.h"
#include "events/ProgramDoc.h"
#include "events/basic/EventRecord.h"
#include "events/copy/Clipboard.h"
#include "events/copy/FieldTransforms.h"

using namespace eventrecord;

namespace {


// Drops any fraction; text that holds no number gives 0.
int IntOf(CEventField& field) { return static_cast<int>(FieldValue(field)); }


// A clone of program event n, or null when the list fails.
OwnedEvent CloneOfEvent(int n) {
  EventList& events = CurrentProgramDoc().events;
  OwnedEvent clone(CEvent::Clone(EventNumbered(events, n)));
  events.ClearErrors();
  return clone;
}

int RepeatRule(CEvent& event) {
  const EventKind kind = event.Kind();
  if (IsContourStartKind(kind)) return kGroupMustFit;
  if (IsSubprogramKind(kind)) return kSubRangeMustFit;
  return kRangeFine;
}

// Rectangular pockets and profiles pass as kRangeFine because the rotate expansion breaks them up
// into contour pieces. Irregular islands get an answer of their own here, apart from the group
// rule for irregular pockets and profiles.
int RotateRule(CEvent& event) {
  switch (event.Kind()) {
    case EventKind::eIrregPckt:
    case EventKind::eIrregProfile: return kGroupMustFit;
    case EventKind::eCircleIsland: return 1358;
    case EventKind::eRectIsland: return 1359;
    case EventKind::eIrregIsland: return 1360;
    case EventKind::eSubRepeat: return kSubRangeMustFit;
    case EventKind::eSubMirror:
    case EventKind::eSubRotateZAxis: return 519;
    case EventKind::eEngrave: return 1286;
    case EventKind::ePosn:
    case EventKind::eDrill:
    case EventKind::eBoltHole:
    case EventKind::eMill:
    case EventKind::eArc:
    case EventKind::eCirclePckt:
    case EventKind::eRectPckt:
    case EventKind::eCircleProfile:
    case EventKind::eRectProfile:
    case EventKind::eOvuMill:
    case EventKind::eOvuArc:
    case EventKind::eCopyRepeat:
    case EventKind::eCopyMirror:
    case EventKind::eCopyRotateZAxis:
    case EventKind::ePause:
    case EventKind::eTap:
    case EventKind::eHelix:
    case EventKind::eThreadMill:
    case EventKind::eBore:
    case EventKind::eCycle:
    case EventKind::eCyclePosn:
    case EventKind::eThread:
    case EventKind::eCycleTurn:
    case EventKind::eCycleArc:
    case EventKind::eGroove:
    case EventKind::eCopyInsertClipboard: break;
  }
  return kRangeFine;
}

}  // namespace

// ---- Repeat.

void CCopyRepeatFamily::GetEditFields(EditFieldList& list) {
  AddAll(list, {&FIRSTEVENT, &LASTEVENT, &XOFFSET, &YOFFSET, &ZRAPIDOFFSET, &ZOFFSET, &NUMREPEATS});
  AddSpeed(list, PCTRPM);
  AddAll(list, {&PCTFEED, &TOOL});
  AddFixture(list, *this);
  AddComment(list, *this);
}

// The two Z offsets are not offered here, yet the shared Expand still reads them, so whatever they
// hold also shifts these copies.
void CCopyRepeatEventB::GetEditFields(EditFieldList& list) {
  AddAll(list, {&FIRSTEVENT, &LASTEVENT, &XOFFSET, &YOFFSET, &NUMREPEATS});
  AddSpeed(list, PCTRPM);
  AddAll(list, {&PCTFEED, &TOOL});
  AddAux(list, *this);
  AddFixture(list, *this);
  AddComment(list, *this);
}

// Each pass copies the original events again, so source restarts while range.target runs on
// through all passes. The pass number multiplies the offsets: an XOFFSET of 2 puts the third copy
// 6 away from the original.
bool CCopyRepeatFamily::Expand() {
  CopyRange range;
  if (!BeginCopy(*this, RepeatRule, range)) return false;
  CopyInserter inserter(CurrentProgramDoc(), range.insertAt, *this);
  const double dx = DisplayValue(XOFFSET), dy = DisplayValue(YOFFSET);
  const double dz = DisplayValue(ZOFFSET), dr = DisplayValue(ZRAPIDOFFSET);
  const int feed = PCTFEED.GetInt();
  const int speed = PCTRPM.GetInt();
  for (int pass = 1; pass <= NUMREPEATS.GetInt(); ++pass) {
    RunningPosition source = range.source;
    bool newTool = true;
    bool newFixture = true;
    for (int j = range.first; j <= range.last; ++j) {
      // A true answer stops the expansion early but still goes through Finish; a failed clone or
      // insert returns false without it.
      if (inserter.Announce(pass, j)) return inserter.Finish();
      OwnedEvent clone = CloneOfEvent(j);
      if (!clone) return false;
      FreezeOvuElement(*clone);
      MakeEventAbsolute(*clone, source, false);
      // Works on absolute values: an incremental X of 5 from source 10 is 15, an offset of 20
      // makes it 35, and with target at 18 the restored increment is 17. The event shift keeps
      // subprogram ranges in step: if event 3 goes in as 8, a range of 1 to 2 becomes 6 to 7.
      ShiftEventFields(*clone, dx, dy, dz, dr, inserter.Next() - j, pass);
      RestoreIncrementalFields(*clone, range.target);
      // The percentages apply to a fresh clone of the original in each pass, so they do not
      // compound: 90 percent is still 90 percent in the second copy.
      const std::pair<FieldSlot, int> scaled[] = {{FieldSlot::eFeed, feed},
                                                   {FieldSlot::eSpindleSpeed, speed},
                                                   {FieldSlot::eFinishSpeed, speed},
                                                   {FieldSlot::eFinishFeed, feed},
                                                   {FieldSlot::eZFeed, feed}};
      for (const auto& [role, percent] : scaled) ScaleFieldByPercent(RoleOf(*clone, role), percent);
      // The first event of the range decides for the whole pass. If it already has the tool in
      // TOOL, later events keep their own tools, so tools 5 and 7 stay as they are when TOOL is 5;
      // with TOOL at 6 both become 6. The fixture is decided separately in the same way.
      if (j == range.first) {
        newTool = IntOf(RoleOf(*clone, FieldSlot::eTool)) != TOOL.GetInt();
        newFixture = IntOf(RoleOf(*clone, FieldSlot::eFixture)) != FIXTURE.GetInt();
      }
      if (newTool) SetFieldInt(RoleOf(*clone, FieldSlot::eTool), TOOL.GetInt());
      if (newFixture) SetFieldInt(RoleOf(*clone, FieldSlot::eFixture), FIXTURE.GetInt());
      if (!inserter.Insert(*clone)) return false;
    }
  }
  return inserter.Finish();
}

// ---- Mirror.

void CCopyMirrorFamily::GetEditFields(EditFieldList& list) {
  AddMirrorFields(list);
  AddComment(list, *this);
}

void CCopyMirrorEventB::GetEditFields(EditFieldList& list) {
  AddMirrorFields(list);
  AddAux(list, *this);
  AddComment(list, *this);
}

bool CCopyMirrorFamily::Expand() {
  const bool inOrder = CUTTINGORDER.GetInt() == 1;
  // Subprogram events are accepted under the range rule just when copying in order; the reversed
  // order answers 520 for them. The casts give the lambda's returns one type, which its deduced
  // return type requires.
  auto rule = [inOrder](CEvent& event) {
    switch (event.Kind()) {
      case EventKind::eIrregPckt:
      case EventKind::eIrregIsland:
      case EventKind::eIrregProfile: return static_cast<int>(kGroupMustFit);
      case EventKind::eSubRepeat:
      case EventKind::eSubMirror:
      case EventKind::eSubRotateZAxis: return inOrder ? static_cast<int>(kSubRangeMustFit) : 520;
      case EventKind::eEngrave: return 1286;
      case EventKind::ePosn:
      case EventKind::eDrill:
      case EventKind::eBoltHole:
      case EventKind::eMill:
      case EventKind::eArc:
      case EventKind::eCirclePckt:
      case EventKind::eRectPckt:
      case EventKind::eCircleIsland:
      case EventKind::eRectIsland:
      case EventKind::eCircleProfile:
      case EventKind::eRectProfile:
      case EventKind::eOvuMill:
      case EventKind::eOvuArc:
      case EventKind::eCopyRepeat:
      case EventKind::eCopyMirror:
      case EventKind::eCopyRotateZAxis:
      case EventKind::ePause:
      case EventKind::eTap:
      case EventKind::eHelix:
      case EventKind::eThreadMill:
      case EventKind::eBore:
      case EventKind::eCycle:
      case EventKind::eCyclePosn:
      case EventKind::eThread:
      case EventKind::eCycleTurn:
      case EventKind::eCycleArc:
      case EventKind::eGroove:
      case EventKind::eCopyInsertClipboard: break;
    }
    return static_cast<int>(kRangeFine);
  };
  CopyRange range;
  if (!BeginCopy(*this, rule, range)) return false;
  CopyInserter inserter(CurrentProgramDoc(), range.insertAt, *this);
  const bool done = inOrder ? ExpandInOrder(range, inserter) : ExpandReversed(range, inserter);
  return done && inserter.Finish();
}

// There is a single pass, so range.source is advanced directly without a copy. An early stop
// returns true, which lets Expand go on to Finish.
bool CCopyMirrorFamily::ExpandInOrder(CopyRange& range, CopyInserter& inserter) {
  const double x0 = DisplayValue(XOFFSET), y0 = DisplayValue(YOFFSET);
  const int code = AxisCode();
  for (int j = range.first; j <= range.last; ++j) {
    if (inserter.Announce(0, j)) return true;
    OwnedEvent clone = CloneOfEvent(j);
    if (!clone) return false;
    FreezeOvuElement(*clone);
    MakeEventAbsolute(*clone, range.source, false);
    MirrorEventFields(*clone, x0, y0, inserter.Next() - j, code);
    RestoreIncrementalFields(*clone, range.target);
    // A mirror about one axis turns the sense of travel, so the sides change.
    if (code != 3) SwapSides(*clone);
    if (!inserter.Insert(*clone)) return false;
  }
  return true;
}

// The callback does not resolve coordinates itself, so the copies must reach it already absolute.
// A mirror about one axis and the reversal each turn the sense of travel and cancel out, which is
// why the sides change for code 3 here and for the other codes in ExpandInOrder.
bool CCopyMirrorFamily::ExpandReversed(CopyRange& range, CopyInserter& inserter) {
  const double x0 = DisplayValue(XOFFSET), y0 = DisplayValue(YOFFSET);
  const int code = AxisCode();
  return ForEachReversedCopy(CurrentProgramDoc().events, range.first, range.last, false, false,
                             [&](int j) { return inserter.AnnounceReversed(j); }, [&](CEvent& copy, int k) {
                               MirrorEventFields(copy, x0, y0, inserter.Next() - k, code);
                               ReverseElementFields(copy);
                               // Increments are measured field by field along the path, so this
                               // has to follow both the mirroring and the reversal.
                               RestoreIncrementalFields(copy, range.target);
                               // Reversing already turns the sense of travel once.
                               if (code == 3) SwapSides(copy);
                               return inserter.Insert(copy);
                             });
}

// ---- Rotate.

void CCopyRotateFamily::GetEditFields(EditFieldList& list) {
  AddRotateFields(list);
  AddComment(list, *this);
}

void CCopyRotateEventB::GetEditFields(EditFieldList& list) {
  AddRotateFields(list);
  AddAux(list, *this);
  AddComment(list, *this);
}

bool CCopyRotateFamily::Expand() {
  CopyRange range;
  if (!BeginCopy(*this, RotateRule, range)) return false;
  CopyInserter inserter(CurrentProgramDoc(), range.insertAt, *this);
  // An incremental centre counts from the position where the copies go in: with target X at 10, an
  // XCENT of 5 becomes 15. Separate variables keep this from moving range.target, which the first
  // copy still needs.
  double atX = range.target[0];
  double atY = range.target[1];
  ResolveFieldAgainst(XCENT, atX, false);
  ResolveFieldAgainst(YCENT, atY, false);
  const double cx = DisplayValue(XCENT), cy = DisplayValue(YCENT);
  const double angle = ANGLE.GetValueInUse();
  for (int pass = 1; pass <= NUMREPEATS.GetInt(); ++pass) {
    RunningPosition source = range.source;
    for (int j = range.first; j <= range.last; ++j) {
      if (inserter.Announce(pass, j)) return inserter.Finish();
      OwnedEvent clone = CloneOfEvent(j);
      if (!clone) return false;
      const EventKind kind = clone->Kind();
      // A rectangle is held as two opposite corners and cannot describe turned sides, so it is
      // replaced by five contour events. Its fields are switched to absolute before the split, so
      // their mode agrees with their text.
      if (kind == EventKind::eRectPckt || kind == EventKind::eRectProfile) {
        MakeEventAbsolute(*clone, source, true);
        CEvent* pieces[5];
        if (!SplitRectToContour(*clone, pieces)) return false;
        // Ownership is taken before the first insert, so a failure partway still releases the
        // pieces.
        OwnedEvent owned[5];
        for (int p = 0; p < 5; ++p) owned[p].reset(pieces[p]);
        // Taken once, before the inserts, so the five pieces share one shift.
        const int shift = inserter.Next() - j;
        for (auto& piece : owned) {
          RotateEventFields(*piece, cx, cy, angle, shift, pass);
          RestoreIncrementalFields(*piece, range.target);
          if (!inserter.Insert(*piece)) return false;
        }
        continue;
      }
      FreezeOvuElement(*clone);
      MakeEventAbsolute(*clone, source, false);
      RotateEventFields(*clone, cx, cy, angle, inserter.Next() - j, pass);
      RestoreIncrementalFields(*clone, range.target);
      if (!inserter.Insert(*clone)) return false;
    }
  }
  return inserter.Finish();
}

// ---- Insert from the clipboard.

CCopyClipboardFamily::CCopyClipboardFamily() {
  // The offsets are plain distances: Expand reads them directly and never resolves them against a
  // position.
  for (CCoordField* field : {&XOFFSET, &YOFFSET, &ZRAPIDOFFSET, &ZOFFSET}) field->SetMode(CEventField::eAbsolute);
  SetBasePrompts(*this, false);
}

CCopyClipboardEventB::CCopyClipboardEventB(bool lathe) {
  // The second axis takes the prompt id that ZOFFSET has in the family, but the value still goes
  // through YOFFSET and the Y axis of the shift.
  if (lathe) YOFFSET.SetPromptTextId(497);
}

void CCopyClipboardFamily::GetStartState(CModalSnapshot& snapshot) {
  snapshot.eventNumber = GetEventNumber();
  snapshot.fixture.SetFromField(FIXTURE);
}

void CCopyClipboardFamily::GetEditFields(EditFieldList& list) {
  AddAll(list, {&XOFFSET, &YOFFSET, &ZRAPIDOFFSET, &ZOFFSET});
}

void CCopyClipboardEventB::GetEditFields(EditFieldList& list) { AddAll(list, {&XOFFSET, &YOFFSET}); }

// No role is mapped to the offsets, so operations that work by role do not reach them.
void CCopyClipboardFamily::GetFieldTable(EventFieldTable& table) {
  table.typeCode = GetTypeCode();
  table.nameTextId = GetNameTextId();
}

bool CCopyClipboardFamily::Expand() {
  CProgramDoc& program = CurrentProgramDoc();
  const int n = program.currentEventNumber;
  const double dx = DisplayValue(XOFFSET), dy = DisplayValue(YOFFSET);
  const double dz = DisplayValue(ZOFFSET), dr = DisplayValue(ZRAPIDOFFSET);
  RunningPosition target;
  PositionBeforeEvent(n, target);
  program.events.ClearErrors();
  // Zeros are enough as a start because the first clipboard event is stored absolute and sets its
  // own coordinates.
  RunningPosition clipboardPosition = {0, 0, 0, 0};
  if (!CanInsertClipboardHere()) return false;
  CopyInserter inserter(program, n, *this);
  EventList& clipboard = EventClipboard();
  for (int c = 1; c <= clipboard.Count(); ++c) {
    if (inserter.Announce(1, c)) break;
    OwnedEvent clone(CEvent::Clone(EventNumbered(clipboard, c)));
    clipboard.ClearErrors();
    if (!clone) return false;
    FreezeOvuElement(*clone);
    MakeEventAbsolute(*clone, clipboardPosition, false);
    // Clipboard ranges count from 1 and clipboard event 1 goes in at n, so one shift serves
    // throughout: at n = 8 a range of 1 to 3 becomes 8 to 10. The final 1 applies the offsets
    // once.
    ShiftEventFields(*clone, dx, dy, dz, dr, n - 1, 1);
    RestoreIncrementalFields(*clone, target);
    if (!inserter.Insert(*clone)) return false;
  }
  return inserter.Finish();
}

// ---- Factories.

CEvent* CreateRepeatEvent() {
  if (MachineMode == 2 || MachineMode == 4) return MakeValid<CCopyRepeatEventB>();
  return MakeValid<CCopyRepeatEvent>();
}

CEvent* CreateMirrorEvent() {
  if (MachineMode == 2 || MachineMode == 4) return MakeValid<CCopyMirrorEventB>();
  return MakeValid<CCopyMirrorEvent>();
}

CEvent* CreateRotateEvent() {
  if (MachineMode == 2 || MachineMode == 4) return MakeValid<CCopyRotateEventB>();
  return MakeValid<CCopyRotateEvent>();
}

CEvent* CreateClipboardInsertEvent() {
  // Mode 3 also gets the B variant here, unlike in the other three factories. The lathe flag is a
  // constructor argument, so that event is built by hand, marked valid, and returned as null when
  // memory runs out.
  if (MachineMode == 2) return MakeValid<CCopyClipboardEventB>();
  if (MachineMode == 3 || MachineMode == 4) {
    auto* event = new (std::nothrow) CCopyClipboardEventB(true);
    if (event != nullptr) event->MarkValid();
    return event;
  }
  return MakeValid<CCopyClipboardEvent>();
}
