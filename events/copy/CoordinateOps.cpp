/*
 * Moves event coordinates between incremental and absolute form, and shifts them, by walking an
 * ordered list of field roles for each event kind. A copy goes through MakeEventAbsolute, then a
 * change of its values, then RestoreIncrementalFields; between the two calls a field still marked
 * incremental can hold an absolute number. A running position with one value per axis is carried
 * from event to event, and a memo on the list saves recomputing it from the first event. The last
 * functions find contour groups and have them solved again.
 */
#include "events/copy/CoordinateOps.h"

#include <algorithm>
#include <memory>

#include "board/StatusFacts.h"
#include "board/SysStat.h"
#include "events/Event.h"
#include "events/NumberText.h"
#include "events/ProgramDoc.h"
#include "framework/EventList.h"
#include "geometry/solver/OvuChainDriver.h"

namespace {

enum Axis { kX = 0, kY = 1, kZ = 2, kZRapid = 3 };

int Copy(std::initializer_list<CoordRole> roles, CoordRole out[16]) {
  int n = 0;
  for (const CoordRole& role : roles) out[n++] = role;
  return n;
}

// A face groove keeps its second wall in eFaceGrooveZ2, a radial one in eGrooveZ2 and eGrooveZ3.
bool IsFaceGroove(CEvent& event) {
  // A role the event lacks points at the shared null field, so comparing addresses tells whether
  // the slot is in use.
  EventFieldTable table;
  event.GetFieldTable(table);
  return table.slots[FieldSlot::eFaceGrooveZ2] != &CNullField::Instance();
}

// The running position at the start of each event, in display units.
struct PositionMemo : RunningValues<RunningPosition, PositionMemo> {
  bool metric = false;
};

double ReadNumber(const std::string& text) {
  double value = 0.0;
  char next = 0;
  return ScanDoubleAndChar(text.c_str(), value, next) == 0 ? 0.0 : value;
}

// Visits the fields in list order. An axis can come up more than once, as with the start X and end
// X of a mill event, and the visitors rely on the order to count the later field from the earlier
// one.
template <class Visit>
void ForEachCoord(CEvent& event, bool advancing, Visit visit) {
  EventFieldTable table;
  event.GetFieldTable(table);
  CoordRole roles[16];
  const int count = CoordRolesOfType(event.Kind(), event, advancing, roles);
  for (int i = 0; i < count; ++i) visit(*table.slots[roles[i].role], roles[i].axis);
}

}  // namespace

void RectCornerRoles(CEvent& event, FieldSlot roles[4]) {
  EventFieldTable table;
  event.GetFieldTable(table);
  const bool ownRoles = table.slots[FieldSlot::eRectX1] != &CNullField::Instance();
  const FieldSlot corners[2][4] = {
      {FieldSlot::eStartX, FieldSlot::eStartY, FieldSlot::eEndX, FieldSlot::eEndY},
      {FieldSlot::eRectX1, FieldSlot::eRectY1, FieldSlot::eRectX2, FieldSlot::eRectY2}};
  for (int i = 0; i < 4; ++i) roles[i] = corners[ownRoles ? 1 : 0][i];
}

// Within a list the start precedes the end on the same axis, so an incremental end counts from the
// start. With advancing set, a rectangle gives up its second corner, so corners at X 10 and X 50
// leave the next event counting from 10.
int CoordRolesOfType(EventKind kind, CEvent& event, bool advancing, CoordRole out[16]) {
  using enum FieldSlot;
  switch (kind) {
    case EventKind::ePosn:
    case EventKind::eCyclePosn: return Copy({{eEndX, kX}, {eEndY, kY}, {eClearance, kZRapid}}, out);
    case EventKind::eDrill:
    case EventKind::eBoltHole:
    case EventKind::eCirclePckt:
    case EventKind::eCircleIsland:
    case EventKind::eCircleProfile:
    case EventKind::eTap:
    case EventKind::eBore: return Copy({{eCenterX, kX}, {eCenterY, kY}, {eEndZ, kZ}, {eClearance, kZRapid}}, out);
    case EventKind::eMill:
    case EventKind::eOvuMill:
    case EventKind::eCycleTurn:
      return Copy({{eStartX, kX}, {eStartY, kY}, {eStartZ, kZ}, {eEndX, kX}, {eEndY, kY}, {eEndZ, kZ},
                   {eClearance, kZRapid}},
                  out);
    case EventKind::eArc:
    case EventKind::eOvuArc:
    case EventKind::eCycleArc:
      // An arc's centre does not move the position.
      if (advancing) {
        return Copy({{eStartX, kX}, {eStartY, kY}, {eStartZ, kZ}, {eEndX, kX}, {eEndY, kY}, {eEndZ, kZ}, {eCenterX, kX}},
                    out);
      }
      return Copy({{eStartX, kX}, {eStartY, kY}, {eStartZ, kZ}, {eEndX, kX}, {eEndY, kY}, {eEndZ, kZ}, {eCenterX, kX},
                   {eCenterY, kY}, {eCenterZ, kZ}, {eClearance, kZRapid}},
                  out);
    case EventKind::eRectPckt:
    case EventKind::eRectIsland:
    case EventKind::eRectProfile: {
      FieldSlot c[4];
      RectCornerRoles(event, c);
      if (advancing) return Copy({{c[0], kX}, {c[1], kY}, {eEndZ, kZ}, {eClearance, kZRapid}}, out);
      return Copy({{c[0], kX}, {c[1], kY}, {c[2], kX}, {c[3], kY}, {eEndZ, kZ}, {eClearance, kZRapid}}, out);
    }
    case EventKind::eIrregPckt:
    case EventKind::eIrregIsland:
    case EventKind::eIrregProfile:
    case EventKind::eCycle:
    case EventKind::eEngrave: return Copy({{eStartX, kX}, {eStartY, kY}, {eEndZ, kZ}, {eClearance, kZRapid}}, out);
    case EventKind::eHelix:
    case EventKind::eThreadMill:
      return Copy({{eCenterX, kX}, {eCenterY, kY}, {eStartZ, kZ}, {eEndZ, kZ}, {eClearance, kZRapid}}, out);
    case EventKind::eThread: return Copy({{eCenterX, kX}, {eCenterY, kY}, {eEndX, kX}, {eEndY, kY}}, out);
    // A groove's Z fields run on the kY entry of the position. When advancing, just the start
    // point counts, so the next event is measured from there and not from the groove's end.
    case EventKind::eGroove:
      if (advancing) return Copy({{eStartX, kX}, {eStartZ, kY}}, out);
      if (IsFaceGroove(event))
        return Copy({{eStartX, kX}, {eStartZ, kY}, {eFaceGrooveZ2, kX}, {eRectX2, kX}, {eEndX, kX}, {eEndZ, kY}}, out);
      return Copy({{eStartX, kX}, {eStartZ, kY}, {eGrooveZ2, kY}, {eGrooveZ3, kY}, {eEndX, kX}, {eEndZ, kY}}, out);
    // These kinds yield an empty list, so the position passes through them unchanged.
    case EventKind::eCopyRepeat:
    case EventKind::eCopyMirror:
    case EventKind::eCopyRotateZAxis:
    case EventKind::eSubRepeat:
    case EventKind::eSubMirror:
    case EventKind::eSubRotateZAxis:
    case EventKind::ePause:
    case EventKind::eCopyInsertClipboard: break;
  }
  return 0;
}

double FieldValue(CEventField& field) { return ReadNumber(field.GetText()); }

void SetFieldDouble(CEventField& field, double value) { field.SetText(FormatFixed(value, 6).c_str()); }

void AccumulateCoord(CEventField& field, double& coordinate) {
  const double value = ReadNumber(field.GetFileText());
  if (field.IsAbsolute()) coordinate = value;
  else coordinate += value;
}

// Fields on one axis act in turn on the same entry: from X 10, an incremental start of 5 and an
// incremental end of 3 leave X at 18.
void AdvancePosition(CEvent& event, RunningPosition& position) {
  ForEachCoord(event, true, [&](CEventField& field, int axis) { AccumulateCoord(field, position[axis]); });
}

void CloneRelease::operator()(CEvent* event) const { CEvent::DeleteIfValid(event); }

CEventField& RoleOf(CEvent& event, FieldSlot role) {
  EventFieldTable table;
  event.GetFieldTable(table);
  return *table.slots[role];
}

CEvent* EventNumbered(EventList& list, int n) {
  if (n < 1 || n > list.Count() || !list.SeekTo(n - 1)) return nullptr;
  return list.Current<CEvent>();
}

// memo.before[k] holds the position after k events, so event n reads before[n - 1]. With entries
// up to before[4] and n = 8, the loop advances over events 5 to 7 and appends each result.
bool PositionBeforeEvent(EventList& list, int n, RunningPosition& position) {
  position = {0.0, 0.0, 0.0, 0.0};
  if (n <= 1) return true;
  if (list.ErrorFlags() != 0) return EventNumbered(list, 1) != nullptr;
  // The fields read in display units: a change of units starts the memo again.
  PositionMemo& memo = list.MemoOf<PositionMemo>();
  const bool metric = GetStatusFacts().IsMetric();
  if (memo.metric != metric) {
    memo.ForgetFrom(0);
    memo.metric = metric;
  }
  const int wanted = std::min(n - 1, list.Count());
  const int known = std::min(static_cast<int>(memo.before.size()) - 1, wanted);
  position = memo.before[known];
  for (int i = known + 1; i <= wanted; ++i) {
    CEvent* event = EventNumbered(list, i);
    if (event == nullptr) return false;
    AdvancePosition(*event, position);
    memo.before.push_back(position);
  }
  // One past the end is allowed: with five events, n = 6 gives the position after the last. n = 7
  // answers false but leaves that same position behind.
  return n - 1 <= list.Count();
}

bool PositionBeforeEvent(int n, RunningPosition& position) {
  return PositionBeforeEvent(CurrentProgramDoc().events, n, position);
}

// At coordinate 10 an incremental 5 becomes the text 15, and coordinate moves to 15 for the next
// field on the axis. Without switchToAbsolute the field stays marked incremental, and
// RestoreFieldAgainst needs that mark to know which fields to turn back.
void ResolveFieldAgainst(CEventField& field, double& coordinate, bool switchToAbsolute) {
  double value = FieldValue(field);
  if (field.IsAbsolute()) {
    coordinate = value;
    return;
  }
  value += coordinate;
  SetFieldDouble(field, value);
  coordinate = value;
  if (switchToAbsolute) field.SetMode(CEventField::eAbsolute);
}

// Expects an absolute number in the field whatever its mode says: 35 against a coordinate of 18
// becomes an increment of 17. coordinate then takes 35, the point from which the next field is
// measured.
void RestoreFieldAgainst(CEventField& field, double& coordinate) {
  const double value = FieldValue(field);
  if (!field.IsAbsolute()) SetFieldDouble(field, value - coordinate);
  coordinate = value;
}

// The position advances first, while the texts still hold increments. After the loop, a field
// resolved to 15 but still marked incremental would be added to the position a second time.
void MakeEventAbsolute(CEvent& event, RunningPosition& position, bool switchToAbsolute) {
  RunningPosition start = position;
  AdvancePosition(event, position);
  ForEachCoord(event, false,
               [&](CEventField& field, int axis) { ResolveFieldAgainst(field, start[axis], switchToAbsolute); });
}

// Here the position advances last, because AdvancePosition needs the increments back in the texts.
void RestoreIncrementalFields(CEvent& event, RunningPosition& position) {
  RunningPosition start = position;
  ForEachCoord(event, false, [&](CEventField& field, int axis) { RestoreFieldAgainst(field, start[axis]); });
  AdvancePosition(event, position);
}

// The offset is multiplied by n: an offset of 2 with n = 3 turns 10 into 16. A zero offset returns
// early, so the text is not rewritten with six decimals.
void ShiftFieldText(CEventField& field, double offset, int n) {
  if (offset == 0.0) return;
  const double x = ReadNumber(field.GetFileText());
  SetFieldDouble(field, n * offset + x);
}

void AddToFieldInt(CEventField& field, int shift) {
  if (shift == 0) return;
  long long value = 0;
  char next = 0;
  if (ScanIntAndChar(field.GetText().c_str(), value, next, true) == 0) value = 0;
  SetFieldInt(field, static_cast<int>(value + shift));
}

void SetFieldInt(CEventField& field, int value) { field.SetText(FormatInt(value).c_str()); }

void ScaleFieldByPercent(CEventField& field, int percent) {
  if (percent == 100) return;
  SetFieldDouble(field, percent * FieldValue(field) * 0.01);
}

// Belongs between MakeEventAbsolute and RestoreIncrementalFields: an offset added to a bare
// increment would move the copy relative to its predecessor, not its source. The coordinate
// offsets are multiplied by n, eventShift is not.
void ShiftEventFields(CEvent& event, double dx, double dy, double dz, double dzr, int eventShift, int n) {
  EventFieldTable table;
  event.GetFieldTable(table);
  const double offsets[3] = {dx, dy, dz};
  ForEachCoord(event, false, [&](CEventField& field, int axis) {
    // offsets has three entries, so the Z rapid axis must be skipped; eClearance gets its own
    // offset at the end.
    if (axis != kZRapid) ShiftFieldText(field, offsets[axis], n);
  });
  const EventKind kind = event.Kind();
  if (IsSubprogramKind(kind)) {
    AddToFieldInt(*table.slots[FieldSlot::eFirstEvent], eventShift);
    AddToFieldInt(*table.slots[FieldSlot::eLastEvent], eventShift);
  }
  if (IsIslandKind(kind)) {
    ShiftFieldText(*table.slots[FieldSlot::ePocketX1], dx, n);
    ShiftFieldText(*table.slots[FieldSlot::ePocketX2], dx, n);
    ShiftFieldText(*table.slots[FieldSlot::ePocketY1], dy, n);
    ShiftFieldText(*table.slots[FieldSlot::ePocketY2], dy, n);
  }
  ShiftFieldText(*table.slots[FieldSlot::eClearance], dzr, n);
}

void FreezeOvuElement(CEvent& event) {
  EventFieldTable table;
  event.GetFieldTable(table);
  auto freeze = [&](FieldSlot role) {
    CEventField& field = *table.slots[role];
    if (!field.IsComputed()) return;
    field.SetUsesAltValue(false);
    field.SetState(CEventField::eEntered);
  };
  if (event.Kind() == EventKind::eOvuMill) {
    freeze(FieldSlot::eEndX);
    freeze(FieldSlot::eEndY);
    // The end point now stands for the line, so an entered angle is dropped and not carried into a
    // copy that may be mirrored or turned.
    if (table.slots[FieldSlot::eAngle]->IsEntered()) table.slots[FieldSlot::eAngle]->SetState(CEventField::eEmpty);
  } else if (event.Kind() == EventKind::eOvuArc) {
    for (FieldSlot role : {FieldSlot::eCenterX, FieldSlot::eCenterY, FieldSlot::eEndX, FieldSlot::eEndY}) freeze(role);
  }
}

// role answers 1 for a start, 2 for an Ovu element and 0 for other kinds or a failed read. With a
// start at 4 and elements at 5 and 6, first = 6 walks back to 4 and last ends at 6. The walk back
// stops at a start, so adjoining groups stay separate.
bool ContourGroupInList(EventList& list, int& first, int& last) {
  auto role = [&list](int n) {
    CEvent* event = EventNumbered(list, n);
    list.ClearErrors();
    if (event == nullptr) return 0;
    const EventKind kind = event->Kind();
    if (IsContourStartKind(kind)) return 1;
    return IsOvuKind(kind) ? 2 : 0;
  };
  if (role(first) == 0) {
    last = first;
    return false;
  }
  while (first > 1 && role(first) == 2 && role(first - 1) != 0) --first;
  last = first;
  while (last < list.Count() && role(last + 1) == 2) ++last;
  return true;
}

// A group is solved when the scan meets its start, so one that starts before n is passed over even
// if n falls among its elements.
void ResolveContourGroupsFrom(int n) {
  CProgramDoc& program = CurrentProgramDoc();
  const auto& resolve = GetProgramDocServices().resolveCycleContour;
  for (int i = n < 1 ? 1 : n; i <= program.events.Count(); ++i) {
    CEvent* event = EventNumbered(program.events, i);
    if (event == nullptr) break;
    if (!IsContourStartKind(event->Kind())) continue;
    int first = i;
    int last = i;
    ContourGroupInList(program.events, first, last);
    if (resolve) resolve(first, last + 1);
  }
  program.events.ClearErrors();
}

// start is an index from 0 while events are numbered from 1, hence the scan from start + 1 and the
// step back to indexes for SolveOvuChain. A start without elements has no chain and is skipped.
void SolveExpansionGroups(EventList& list, int start) {
  for (int i = start + 1; i <= list.Count(); ++i) {
    CEvent* event = EventNumbered(list, i);
    if (event == nullptr) break;
    if (!IsContourStartKind(event->Kind())) continue;
    int first = i;
    int last = i;
    ContourGroupInList(list, first, last);
    if (last > first) SolveOvuChain(list, first - 1, last - 1, SysStat::IsLathe());
  }
  list.ClearErrors();
}
