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

bool CScanCrossingTable::InsertPoint(int index, double x, double y) {
  Entry entry;
  entry.x = x;
  entry.y = y;
  if (index < 0 || index >= Count()) entries.push_back(entry);
  else entries.insert(entries.begin() + index, entry);
  return true;
}

bool CScanCrossingTable::GetFirstFreeSegment(CGeoPoint& start, CGeoPoint& end) const {
  for (int i = 0; i + 1 < Count(); ++i) {
    if (At(i).cut != 0) continue;
    start = CGeoPoint(At(i).x, At(i).y, 0);
    end = CGeoPoint(At(i + 1).x, At(i + 1).y, 0);
    return true;
  }
  return false;
}

void CScanCrossingTable::MarkFirstFreeSegment(unsigned char value) {
  for (int i = 0; i + 1 < Count(); ++i) {
    if (At(i).cut == value) continue;
    entries[static_cast<std::size_t>(i)].cut = value;
    entries[static_cast<std::size_t>(i) + 1].cut = value;
    return;
  }
}

// ---- The contour start.

CContourStartEvent::CContourStartEvent() {
  // The contour's own elements give the direction.
  ARCDIR.SetPromptTextId(0);
  ARCDIR.SetSecondTextId(0);
}

void CContourStartEvent::GetStartState(CModalSnapshot& snapshot) { FillStartState(snapshot, 0, XBEG, YBEG); }

void CContourStartEvent::GetEndState(CModalSnapshot& snapshot) {
  GetStartState(snapshot);
  SetMotionKind(snapshot, 8);
}

bool CContourStartEvent::OnFieldEdited(EditFieldList& list) {
  const bool answered = AnswerQuestion(list);
  const bool changed = FinishCutChanged(list);
  return answered || changed;
}

void CContourStartEvent::GetFieldTable(EventFieldTable& table) {
  FillSharedRoles(table);
  table.slots[EventFieldTable::eArcDirection] = &CNullField::Instance();
  table.slots[9] = &XBEG;
  table.slots[10] = &YBEG;
  table.slots[49] = &RAMPTYPE;
  if (MovesZByHand()) table.slots[EventFieldTable::eFinishSpeed] = &CNullField::Instance();
}

std::vector<RecordKey> CContourStartEvent::RecordKeys() {
  return {{"XBEG\t\t", &XBEG, RecordKey::eCoord},
          {"YBEG\t\t", &YBEG, RecordKey::eCoord},
          {"ZRAPID\t\t", &ZRAPID, RecordKey::eCoord},
          {"ZEND\t\t", &ZEND, RecordKey::eCoord},
          {"PASSES\t\t", &PASSES, RecordKey::eInt},
          {"ZFEEDRATE\t", &ZFEEDRATE, RecordKey::eDouble},
          {"FEEDRATE\t", &FEEDRATE, RecordKey::eDouble},
          {"FINCUT\t\t", &FINCUT, RecordKey::eDouble},
          {"FINFEEDRATE\t", &FINFEEDRATE, RecordKey::eDouble},
          {"RPM\t\t", &RPM, RecordKey::eDoubleOrZero},
          {"FINRPM\t\t", &FINRPM, RecordKey::eDoubleOrZero},
          {"TOOL\t\t", &TOOL, RecordKey::eInt},
          {"RAMPTYPE\t\t", &RAMPTYPE, RecordKey::eInt},
          {"AUXBEG\t\t", &AUXBEG, RecordKey::eIntConsumed},
          {"AUXEND\t\t", &AUXEND, RecordKey::eIntConsumed},
          {"COMMENT\t\t", &COMMENT, RecordKey::eText},
          {"FIXTURE\t\t", &FIXTURE, RecordKey::eMillInt},
          FloorFinishKey()};
}

bool CContourStartEvent::GetStartPoint(CGeoPosition& out) {
  out.SetXYZ(XBEG.GetValueInUse(), YBEG.GetValueInUse(), ZEND.GetValueInUse());
  out.xAbs = XBEG.IsIncremental() ? 0 : 1;
  out.yAbs = YBEG.IsIncremental() ? 0 : 1;
  out.zAbs = ZEND.IsIncremental() ? 0 : 1;
  return true;
}

bool CContourStartEvent::GetContourFacts(const CModalState& modal, ContourFacts& facts, EventList& events) {
  facts = ContourFacts();
  facts.lastIndex = events.Count() - 1;
  return GetContourEventsBox(GetEventNumber(), modal, facts.lastIndex, facts.minX, facts.minY, facts.maxX,
                             facts.maxY, facts.counterClockwise, facts.open, facts.lastStart, events);
}

void CContourStartEvent::MoveRunning(double running[4]) const {
  running[0] = Resolve(XBEG, running[0]);
  running[1] = Resolve(YBEG, running[1]);
  running[2] = Resolve(ZEND, running[2]);
  running[3] = Resolve(ZRAPID, running[3]);
}

int CContourStartEvent::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  MoveRunning(running);
  double offset[3] = {0, 0, 0};
  FixtureOffset(FIXTURE.GetInt(), offset);
  const double x = running[0] + offset[0];
  SetEventColour(style.Colour);
  DrawEventPoint(SysStat::IsLathe() ? x / 2 : x, running[1] + offset[1], running[2] + offset[2], false, box);
  return 0;
}

int CContourStartEvent::WriteCurveElement(const EventDrawStyle&, double running[4], std::FILE*) {
  MoveRunning(running);
  return 0;
}

void CContourStartEvent::SerializeFields(CProgramStream& stream) {
  if (!stream.IsLoading() && stream.GetMode() == CProgramStream::eMillBlocks) {
    WriteBlockGroup(stream);
    return;
  }
  CPocketFamily::SerializeFields(stream);
}

namespace {
// The 0-based index of the event in the list, or -1.
int IndexOf(EventList& events, const CEvent* event) {
  for (int i = 0; i < events.Count(); ++i) {
    events.ClearErrors();
    if (events.SeekTo(i) && events.Current<CEvent>() == event) return i;
  }
  return -1;
}
}  // namespace

void CContourStartEvent::WriteBlockGroup(CProgramStream& stream) {
  EventList& events = EventsBeingWritten();
  int index = IndexOf(events, this);
  if (index < 0) index = GetEventNumber() - 1;
  // The states are computed afresh from the program's start.
  CModalState fresh;
  for (int i = 0; i < index; ++i) {
    events.ClearErrors();
    if (!events.SeekTo(i)) break;
    if (CEvent* before = events.Current<CEvent>()) {
      before->ComputeStates(fresh);
      fresh.Shift();
    }
  }
  SetEventNumber(index + 1);
  ComputeStates(fresh);
  const double zRapid = fresh.end.zRapid.value;
  CGeoPosition startPoint;
  fresh.start.GetPoint(startPoint);
  ContourFacts facts;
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
    CEvent* clone = CEvent::Clone(events.Current<CEvent>());
    if (clone == nullptr) break;
    clone->ComputeStates(fresh);
    // The element's points as the walk resolved them, so that the older format needs no chain.
    CGeoPosition from, to;
    fresh.start.GetPoint(from);
    fresh.end.GetPoint(to);
    if (k == index + 1) {
      from = startPoint;
      to.z = startPoint.z;
    }
    from.xAbs = from.yAbs = from.zAbs = 1;
    to.xAbs = to.yAbs = to.zAbs = 1;
    clone->SetStartPoint(from);
    clone->SetEndPoint(to);
    clone->SetZRapid(zRapid);
    clone->WriteRecord(stream);
    CEvent::DeleteIfValid(clone);
    fresh.Shift();
  }
}
