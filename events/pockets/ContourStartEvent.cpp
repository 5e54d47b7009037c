/*
 * Keeps the crossings of a hatch line in order, and gives a contour start its state, drawing,
 * records and the measurements of the element events behind it. The contourstart helpers take the
 * event or its fields as arguments, and many CContourStartEvent methods are thin calls on them
 * with XBEG and YBEG. Work on the group's geometry starts from the extents, direction and last
 * index that GetContourEventsBox delivers. Saving in mill-block mode takes another road: the
 * program state is recomputed from the first event, and the start and its elements go out as one
 * group.
 */
#include "events/pockets/ContourStartEvent.h"

#include <cmath>
#include <memory>

#include "board/SysStat.h"
#include "events/EventDrawing.h"
#include "events/ModalState.h"
#include "events/ProgramStream.h"
#include "events/basic/EventRecord.h"
#include "geometry/GeoPoint.h"
#include "geometry/GeoPosition.h"

using namespace eventrecord;

// ---- Scan-line crossings.

namespace {
constexpr double kSamePoint = 0.001;
}  // namespace

// The table stays sorted because a new point goes in front of the first entry that lies beyond it;
// with none beyond, the index stays -1 and the point is appended. With X entries 1, 4 and 9,
// adding 6 stops at 9 and inserts at index 2. A doubled crossing is refused because it would shift
// the pairing of the entries after it.
bool CScanCrossingTable::AddPoint(double x, double y) {
  for (const Entry& entry : entries)
    if (std::fabs(entry.x - x) < kSamePoint && std::fabs(entry.y - y) < kSamePoint) return false;
  int index = -1;
  for (int i = 0; i < Count(); ++i) {
    const bool before = orderByX != 0 ? At(i).x > x : At(i).y < y;
    if (before) {
      index = i;
      break;
    }
  }
  return InsertPoint(index, x, y);
}

// Checks neither order nor duplicates, so a caller other than AddPoint must see to both. An index
// outside the table appends.
bool CScanCrossingTable::InsertPoint(int index, double x, double y) {
  Entry entry;
  entry.x = x;
  entry.y = y;
  if (index < 0 || index >= Count()) entries.push_back(entry);
  else entries.insert(entries.begin() + index, entry);
  return true;
}

// Marking sets both ends of a segment, so with four crossings and the pair 0-1 cut, the search
// lands on 2 and returns 2-3. A last entry without a partner starts no segment. When nothing is
// free, start and end stay untouched.
bool CScanCrossingTable::GetFirstFreeSegment(CGeoPoint& start, CGeoPoint& end) const {
  for (int i = 0; i + 1 < Count(); ++i) {
    if (At(i).cut != 0) continue;
    start = CGeoPoint(At(i).x, At(i).y, 0);
    end = CGeoPoint(At(i + 1).x, At(i + 1).y, 0);
    return true;
  }
  return false;
}

// Finds the first entry that does not carry this value yet. With one nonzero value used
// throughout, that is the segment GetFirstFreeSegment returns, so fetching and marking in turn
// steps along the line; with 0 it clears the first marked pair.
void CScanCrossingTable::MarkFirstFreeSegment(unsigned char value) {
  for (int i = 0; i + 1 < Count(); ++i) {
    if (At(i).cut == value) continue;
    entries[static_cast<std::size_t>(i)].cut = value;
    entries[static_cast<std::size_t>(i) + 1].cut = value;
    return;
  }
}

// ---- The contour start.

namespace contourstart {

void HideArcDirection(CPocketFamily& event) {
  event.ARCDIR.SetPromptTextId(0);
  event.ARCDIR.SetSecondTextId(0);
}

// Each slot is resolved against its own former value and then overwritten, in the order X, Y, Z,
// rapid Z.
void MoveRunning(const CEventField& x, const CEventField& y, const CEventField& z, const CEventField& zRapid,
                 double running[4]) {
  running[0] = Resolve(x, running[0]);
  running[1] = Resolve(y, running[1]);
  running[2] = Resolve(z, running[2]);
  running[3] = Resolve(zRapid, running[3]);
}

void DrawStartPoint(const EventDrawStyle& style, int fixture, const double running[4], bool halveX, double box[6]) {
  double offset[3] = {0, 0, 0};
  FixtureOffset(fixture, offset);
  const double x = running[0] + offset[0];
  SetEventColour(style.Colour);
  // The offset is added before X is halved: X 10 with an offset of 4 is drawn at 7.
  DrawEventPoint(halveX ? x / 2 : x, running[1] + offset[1], running[2] + offset[2], false, box);
}

void ReadStartPoint(const CEventField& x, const CEventField& y, const CEventField& z, CGeoPosition& out) {
  out.SetXYZ(x.GetValueInUse(), y.GetValueInUse(), z.GetValueInUse());
  out.xAbs = x.IsIncremental() ? 0 : 1;
  out.yAbs = y.IsIncremental() ? 0 : 1;
  out.zAbs = z.IsIncremental() ? 0 : 1;
}

// The keys point into the event's own fields, so the table must not outlive the event.
std::vector<RecordKey> LeadingKeys(CClearingFamily& e, CCoordField& x, CCoordField& y) {
  return {{"XBEG\t\t", &x, RecordKey::eCoord},
          {"YBEG\t\t", &y, RecordKey::eCoord},
          {"ZRAPID\t\t", &e.ZRAPID, RecordKey::eCoord},
          {"ZEND\t\t", &e.ZEND, RecordKey::eCoord},
          {"PASSES\t\t", &e.PASSES, RecordKey::eInt},
          {"ZFEEDRATE\t", &e.ZFEEDRATE, RecordKey::eDouble},
          {"FEEDRATE\t", &e.FEEDRATE, RecordKey::eDouble},
          {"FINCUT\t\t", &e.FINCUT, RecordKey::eDouble},
          {"FINFEEDRATE\t", &e.FINFEEDRATE, RecordKey::eDouble},
          {"RPM\t\t", &e.RPM, RecordKey::eDoubleOrZero},
          {"FINRPM\t\t", &e.FINRPM, RecordKey::eDoubleOrZero},
          {"TOOL\t\t", &e.TOOL, RecordKey::eInt},
          {"RAMPTYPE\t\t", &e.RAMPTYPE, RecordKey::eInt},
          {"AUXBEG\t\t", &e.AUXBEG, RecordKey::eIntConsumed},
          {"AUXEND\t\t", &e.AUXEND, RecordKey::eIntConsumed},
          {"COMMENT\t\t", &e.COMMENT, RecordKey::eText}};
}

int ComputeStatesThrough(CEvent& start, EventList& events, CModalState& fresh) {
  int index = -1;
  for (int i = 0; i < events.Count() && index < 0; ++i) {
    events.ClearErrors();
    if (events.SeekTo(i) && events.Current<CEvent>() == &start) index = i;
  }
  // The start is looked up by address; if the list does not hold it, its 1-based event number
  // gives the index instead.
  if (index < 0) index = start.GetEventNumber() - 1;
  for (int i = 0; i < index; ++i) {
    events.ClearErrors();
    if (!events.SeekTo(i)) break;
    if (CEvent* before = events.Current<CEvent>()) {
      // Each earlier event computes its state on top of the one before, and Shift hands the result
      // on. A start at index 2 therefore gets the states of events 0 and 1 first.
      before->ComputeStates(fresh);
      fresh.Shift();
    }
  }
  // The event number is brought in line with the list. No Shift follows the last computation, so
  // fresh still holds the start's own start and end states for the caller.
  start.SetEventNumber(index + 1);
  start.ComputeStates(fresh);
  return index;
}

bool GetFacts(CEvent& start, const CModalState& modal, ContourFacts& facts) {
  EventList& events = CEvent::EventsBeingWritten();
  facts = ContourFacts();
  facts.lastIndex = events.Count() - 1;
  return start.GetContourEventsBox(start.GetEventNumber(), modal, facts.lastIndex, facts.minX, facts.minY,
                                   facts.maxX, facts.maxY, facts.counterClockwise, facts.open, facts.lastStart,
                                   events);
}

ContourPathRequest PathRequest(CEvent& start, CModalState& state, const ContourFacts& facts, double z,
                               double offset, int side) {
  ContourPathRequest request;
  // Event numbers count from 1 and list indexes from 0, so the start's number, read as an index,
  // names the first event behind it.
  request.FirstEvent = start.GetEventNumber();
  request.LastEvent = facts.lastIndex;
  // The request only borrows the state and the event list; both must live until the path has been
  // written.
  request.State = &state;
  request.Z = z;
  request.Offset = offset;
  request.Side = side;
  request.ClearanceZ = state.end.zRapid.value;
  request.PlungeFeed = state.end.zFeedRate.value;
  request.CutFeed = state.end.feedRate.value;
  const CGeoPoint origin = state.GetStartPoint();
  request.StartPosition[0] = origin.x;
  request.StartPosition[1] = origin.y;
  request.StartPosition[2] = origin.z;
  request.Events = &CEvent::EventsBeingWritten();
  return request;
}

}  // namespace contourstart

CContourStartEvent::CContourStartEvent() { contourstart::HideArcDirection(*this); }

void CContourStartEvent::GetStartState(CModalSnapshot& snapshot) { FillStartState(snapshot, 0, XBEG, YBEG); }

void CContourStartEvent::GetEndState(CModalSnapshot& snapshot) {
  GetStartState(snapshot);
  SetMotionKind(snapshot, 8);
}

bool CContourStartEvent::OnFieldEdited(EditFieldList& list) {
  // Both calls are made before the results are joined, since a direct || would skip the second
  // whenever the first returns true.
  const bool answered = AnswerQuestion(list);
  const bool changed = FinishCutChanged(list);
  return answered || changed;
}

void CContourStartEvent::GetFieldTable(EventFieldTable& table) {
  FillSharedRoles(table);
  // These slots are set after FillSharedRoles so that they replace whatever it put there.
  table.slots[FieldSlot::eArcDirection] = &CNullField::Instance();
  table.slots[FieldSlot::eStartX] = &XBEG;
  table.slots[FieldSlot::eStartY] = &YBEG;
  table.slots[FieldSlot::eRampType] = &RAMPTYPE;
  if (MovesZByHand()) table.slots[FieldSlot::eFinishSpeed] = &CNullField::Instance();
}

std::vector<RecordKey> CContourStartEvent::RecordKeys() {
  std::vector<RecordKey> keys = contourstart::LeadingKeys(*this, XBEG, YBEG);
  keys.push_back({"FIXTURE\t\t", &FIXTURE, RecordKey::eMillInt});
  keys.push_back(FloorFinishKey());
  return keys;
}

bool CContourStartEvent::GetStartPoint(CGeoPosition& out) {
  contourstart::ReadStartPoint(XBEG, YBEG, ZEND, out);
  return true;
}

bool CContourStartEvent::SetStartXY(double x, double y) {
  SetEntered(XBEG, x, true);
  SetEntered(YBEG, y, true);
  return true;
}

bool CContourStartEvent::GetContourFacts(const CModalState& modal, ContourFacts& facts, EventList& events) {
  facts = ContourFacts();
  facts.lastIndex = events.Count() - 1;
  return GetContourEventsBox(GetEventNumber(), modal, facts.lastIndex, facts.minX, facts.minY, facts.maxX,
                             facts.maxY, facts.counterClockwise, facts.open, facts.lastStart, events);
}

int CContourStartEvent::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  contourstart::MoveRunning(XBEG, YBEG, ZEND, ZRAPID, running);
  contourstart::DrawStartPoint(style, FIXTURE.GetInt(), running, SysStat::IsLathe(), box);
  return 0;
}

int CContourStartEvent::WriteCurveElement(const EventDrawStyle&, double running[4], std::FILE*) {
  contourstart::MoveRunning(XBEG, YBEG, ZEND, ZRAPID, running);
  return 0;
}

void CContourStartEvent::SerializeFields(CProgramStream& stream) {
  // Loading in mill-block mode still goes through the base class; only saving writes the group.
  if (!stream.IsLoading() && stream.GetMode() == CProgramStream::eMillBlocks) {
    WriteBlockGroup(stream);
    return;
  }
  CPocketFamily::SerializeFields(stream);
}

void CContourStartEvent::WriteBlockGroup(CProgramStream& stream) {
  EventList& events = EventsBeingWritten();
  CModalState fresh;
  const int index = contourstart::ComputeStatesThrough(*this, events, fresh);
  // The rapid height and start point are taken before the Shift below, while fresh still describes
  // the start event.
  const double zRapid = fresh.end.zRapid.value;
  CGeoPosition startPoint;
  fresh.start.GetPoint(startPoint);
  ContourFacts facts;
  // If the group cannot be walked, the last index falls back to the start itself, so the loop
  // below writes no elements.
  if (!GetContourFacts(fresh, facts, events)) facts.lastIndex = index;
  const bool metric = IsMetric();
  auto v = [](const CEventField& f) { return Length(f.GetValueInUse()); };
  stream.Append(Format(metric ? " G140 TC%d NP%02d FZ%0.1f F%0.1f FC%0+.2f FF%0.1f%sS%0d T%02d D%0.2f"
                              : " G140 TC%d NP%02d FZ%0.1f F%0.1f FC%0+.4f FF%0.1f%sS%0d T%02d D%0.4f",
                       facts.counterClockwise != 0 ? 2 : 1, PASSES.GetInt(), v(ZFEEDRATE), v(FEEDRATE), v(FINCUT),
                       v(FINFEEDRATE), MillAuxGroup(*this).c_str(), static_cast<int>(RPM.GetValueInUse()),
                       TOOL.GetInt(), Length(ToolDiameter(TOOL.GetInt())))
                    .c_str())
      .Append(";\n");
  fresh.Shift();
  for (int k = index + 1; k <= facts.lastIndex; ++k) {
    events.ClearErrors();
    if (!events.SeekTo(k)) break;
    // The elements are resolved and given absolute points on a clone, which leaves the events in
    // the list as they were. The clone is deleted in the same round, after its record is written.
    CEvent* clone = CEvent::Clone(events.Current<CEvent>());
    if (clone == nullptr) break;
    clone->ComputeStates(fresh);
    // The element's points as the walk resolved them, so that the older format needs no chain.
    CGeoPosition from, to;
    fresh.start.GetPoint(from);
    fresh.end.GetPoint(to);
    // The first element begins at the start event's own point and also ends at that point's Z.
    if (k == index + 1) {
      from = startPoint;
      to.z = startPoint.z;
    }
    from.xAbs = from.yAbs = from.zAbs = 1;
    to.xAbs = to.yAbs = to.zAbs = 1;
    if (HasContourElement* element = clone->As<HasContourElement>()) {
      element->SetStartPoint(from);
      element->SetZRapid(zRapid);
    }
    if (HasAbsoluteEnd* end = clone->As<HasAbsoluteEnd>()) end->SetEndPoint(to);
    clone->WriteRecord(stream);
    CEvent::DeleteIfValid(clone);
    fresh.Shift();
  }
}
