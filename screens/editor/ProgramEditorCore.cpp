#include "screens/editor/ProgramEditorCore.h"

#include <algorithm>

#include "board/SysStat.h"
#include "events/Event.h"
#include "framework/EventList.h"
#include "events/ModalState.h"
#include "events/NumberText.h"
#include "events/ProgramDoc.h"
#include "geometry/GeoPosition.h"
#include "geometry/solver/OvuChainDriver.h"

namespace {
// Event n (1-based) of the list, or null; a seek that only ran into the end leaves no error behind.
CEvent* EventAt(EventList& list, int n) {
  if (n <= 0 || n > list.Count()) return nullptr;
  if (!list.SeekTo(n - 1)) {
    if (list.ErrorFlags() == EventList::eEndReached) list.ClearErrors();
    return nullptr;
  }
  return list.Current<CEvent>();
}

EventKind KindAt(EventList& list, int n) {
  const CEvent* event = EventAt(list, n);
  return event ? event->Kind() : kNoEventKind;
}

bool IsSubroutineType(const CEvent* event) {
  if (event == nullptr) return false;
  return IsSubprogramKind(event->Kind()) || event->IsSubroutine();
}

// FIRSTEVENT and LASTEVENT of a subprogram event, read as the field texts give them.
struct SubRange {
  CEvent* event = nullptr;
  long long firstValue = 0;
  long long lastValue = 0;

  bool Read(CEvent& from) {
    event = &from;
    return from.ReadPositionRange(firstValue, lastValue);
  }
  void Write(long long newFirst, long long newLast) {
    event->WritePositionRangeEnd(0, newFirst);
    event->WritePositionRangeEnd(1, newLast);
  }
};

// Puts the list's cursor back where a walk found it.
// Where the tool stands at the start of each event, in millimetres.
struct EndPointMemo : RunningValues<CGeoPosition, EndPointMemo> {};

class CursorKeeper {
 public:
  explicit CursorKeeper(EventList& list) : list(list), index(list.Index()) {}
  ~CursorKeeper() {
    const bool failed = (list.ErrorFlags() & ~EventList::eEndReached) != 0;
    list.ClearErrors();
    if (index >= 0 && index < list.Count()) list.SeekTo(index);
    if (failed) list.ClearErrors();
  }
  CursorKeeper(const CursorKeeper&) = delete;
  CursorKeeper& operator=(const CursorKeeper&) = delete;

 private:
  EventList& list;
  int index;
};

bool ListFailed(const EventList& list) { return (list.ErrorFlags() & ~EventList::eEndReached) != 0; }
}  // namespace

CProgramDoc& CurrentProgram() { return CurrentProgramDoc(); }

CEvent* CurrentProgramEvent(int n) { return EventAt(CurrentProgram().events, n); }

void PositionToMm(CGeoPosition& position) {
  const SysStat& status = GetSysStat();
  status.DisplayToMm(&position.x);
  status.DisplayToMm(&position.y);
  status.DisplayToMm(&position.z);
}

bool SameXYZ(const CGeoPosition& a, const CGeoPosition& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

namespace {
// A loaded program gets its OK flags and its contours solved as the editor keeps them.
const bool kLoaderServicesInstalled = [] {
  ProgramDocServices& services = GetProgramDocServices();
  services.updateEventOk = [](CEvent& event) { UpdateEventOk(event); };
  services.resolveCycleContour = [](int first, int end) { ResolveCycleContour(CurrentProgram().events, first, end); };
  return true;
}();
}  // namespace

int GetContourRole(const CEvent* event) {
  if (event == nullptr) return 0;
  const EventKind kind = event->Kind();
  if (IsContourStartKind(kind)) return 1;
  return IsOvuKind(kind) ? 2 : 0;
}

int GetContourRoleInList(EventList& list, int n) { return GetContourRole(EventAt(list, n)); }
int GetContourRoleInCurrent(int n) { return GetContourRoleInList(CurrentProgram().events, n); }

int GetCycleRoleInList(EventList& list, int n) {
  const EventKind kind = KindAt(list, n);
  if (kind == EventKind::eCycle) return 1;
  if (kind == EventKind::eCycleTurn || kind == EventKind::eCycleArc) return 2;
  return kind == EventKind::eCyclePosn ? 3 : 0;
}

int GetCycleRoleInCurrent(int n) { return GetCycleRoleInList(CurrentProgram().events, n); }

bool IsLatheSubRepeatEvent(const CEvent* event) {
  return event != nullptr && event->Kind() == EventKind::eSubRepeat && SysStat::IsLathe();
}

bool FollowsContourStart(EventList& list, int n) { return GetContourRoleInList(list, n - 1) == 1; }

bool GetContourGroupRange(EventList& list, int& first, int& last) {
  const int role = GetContourRoleInList(list, first);
  if (role == 0) {
    last = first;
    return false;
  }
  // Both walks are bounded by the program's ends.
  while (first > 1 && GetContourRoleInList(list, first) == 2 && GetContourRoleInList(list, first - 1) != 0)
    --first;
  last = first;
  while (last < list.Count() && GetContourRoleInList(list, last + 1) == 2) ++last;
  return true;
}

bool GetCycleGroupRange(int& first, int& last) { return GetContourGroupRange(CurrentProgram().events, first, last); }

int FindCyclePositionRange(EventList& list, int& n, int& firstPos, int& lastPos) {
  if (n <= 0) return 1;
  int cycle = n > list.Count() ? list.Count() : n;
  while (cycle >= 1 && KindAt(list, cycle) != EventKind::eCycle) --cycle;
  if (cycle < 1) return 1;
  n = cycle;
  const int count = list.Count();
  int position = cycle + 1;
  while (position <= count && KindAt(list, position) != EventKind::eCyclePosn) ++position;
  if (position > count) return 2;
  firstPos = position;
  while (position < count && KindAt(list, position + 1) == EventKind::eCyclePosn) ++position;
  if (position >= count) return 3;
  lastPos = position;
  return 0;
}

bool IsContourGroupSolved(EventList& list, int current) {
  int first = current > 1 ? current - 1 : 1;
  int last = first;
  if (!GetContourGroupRange(list, first, last)) return false;
  if (GetContourRoleInList(list, first) != 1 || last <= first) return false;
  for (int n = first + 1; n <= last; ++n) {
    const CEvent* element = EventAt(list, n);
    if (element == nullptr || !element->IsSolved()) return false;
  }
  return true;
}

// The list moves the ranges itself when the event goes; what is left to say is whether one of them
// would be left empty: a range that ends on event n and does not begin in front of it.
bool RenumberSubEventRangesAfterDelete(int n, EventList& list) {
  bool result = true;
  list.ForEachRangeEndingIn(n - 1, n - 1, [n, &result](long long first, long long) {
    result = first < n;
    return result;
  });
  return result && !ListFailed(list);
}

bool ShiftSubEventRangesDown(int k, EventList& list) {
  CursorKeeper keeper(list);
  bool result = true;
  ForEachRangeEvent(list, 0, [k, &result](CEvent& event) {
    SubRange range;
    if (!IsSubroutineType(&event) || !range.Read(event)) return true;
    if (k < range.firstValue)
      range.Write(range.firstValue - k, range.lastValue - k);
    else
      result = false;
    return true;
  });
  return result;
}

bool DeleteEmptiesSubRange(EventList& list, int first, int last) {
  bool empties = false;
  list.ForEachRangeEndingIn(first - 1, last - 1, [first, &empties](long long from, long long to) {
    empties = from >= first && from <= to;
    return !empties;
  });
  return empties;
}

bool DeleteEventRange(EventList& list, int first, int last) {
  list.ClearErrors();
  if (first < 1) first = 1;
  if (last > list.Count()) last = list.Count();
  if (first > list.Count() || last <= 0 || first > last) return false;
  // Refused before anything goes, so that a refusal leaves the whole program as it was.
  if (DeleteEmptiesSubRange(list, first, last)) return false;
  // The list moves the ranges behind each event as it goes.
  for (int n = first; n <= last; ++n) {
    if (!list.SeekTo(first - 1)) return false;
    list.RemoveCurrent();
    if (ListFailed(list)) return false;
    list.ClearErrors();
  }
  return true;
}

bool InsertEventAt(EventList& list, int n, const CEvent& event) {
  list.ClearErrors();
  if (n > list.Count()) return list.Append(event);
  if (n < 1) return false;
  RenumberSubEventRanges(list, n);
  list.ClearErrors();
  return list.SeekTo(n - 1) && list.InsertBeforeCurrent(event);
}

int UpdateEventOk(CEvent& event) {
  if (GetContourRole(&event) == 2) {
    event.SetOk();
  } else {
    EditFieldList fields;
    event.GetEditFieldsForEntry(fields);
    bool complete = true;
    bool checked = true;
    for (int i = 0; i <= fields.lastIndex; ++i) {
      if (fields.fields[i] == nullptr) {
        checked = false;
        break;
      }
      if (!fields.fields[i]->IsEntered()) {
        complete = false;
        break;
      }
    }
    if (!complete)
      event.ClearOk();
    else if (checked)
      event.SetOk();
  }
  const EventKind kind = event.Kind();
  HasChainedStart* chained = event.As<HasChainedStart>();
  if (kind == EventKind::eCycleTurn || kind == EventKind::eCycleArc)
    return chained && chained->ClearStartPoint() ? 1 : 0;
  return TypeNumber(kind);
}

void UpdateAllEventsOk(EventList& list) {
  list.ClearErrors();
  for (int n = 1; n <= list.Count(); ++n) {
    CEvent* event = EventAt(list, n);
    if (event == nullptr || ListFailed(list)) break;
    UpdateEventOk(*event);
  }
  list.ClearErrors();
}

void PositionBeforeEvent(EventList& list, int n, CGeoPosition& out) {
  out = CGeoPosition();
  if (n <= 1) return;
  CursorKeeper keeper(list);
  // In millimetres, as the events keep their values; shown in display units below.
  EndPointMemo& memo = list.MemoOf<EndPointMemo>();
  const int wanted = list.ErrorFlags() != 0 ? 0 : std::min(n - 1, list.Count());
  int known = std::min(static_cast<int>(memo.before.size()) - 1, wanted);
  CGeoPosition position = memo.before[known];
  for (; known < wanted; ++known) {
    CEvent* event = EventAt(list, known + 1);
    if (event == nullptr) break;
    // The snapshot starts where the tool stands: its set flags only mark a change of value, so an
    // event that moves to 0 from a fresh snapshot would read as one that does not move.
    CModalSnapshot end;
    end.pointX.value = position.x;
    end.pointY.value = position.y;
    end.pointZ.value = position.z;
    event->GetEndState(end);
    CGeoPosition point;
    end.GetPointResolved(point, position);
    position.x = point.x;
    position.y = point.y;
    position.z = point.z;
    memo.before.push_back(position);
  }
  const SysStat& status = GetSysStat();
  status.MmToDisplay(&position.x);
  status.MmToDisplay(&position.y);
  status.MmToDisplay(&position.z);
  out = position;
}

void ResolveCycleContour(EventList& list, int n, int m) {
  CEvent* start = EventAt(list, n);
  if (GetContourRole(start) != 1 || n >= m) return;
  std::unique_ptr<CEvent> clone(CEvent::Clone(start));
  if (!clone) return;
  // The start takes the state in front of it, so that the chain begins where the tool stands.
  CModalSnapshot before;
  if (n > 1) {
    if (CEvent* previous = EventAt(list, n - 1)) previous->GetEndState(before);
  }
  clone->TakeOverState(before);
  if (EventAt(list, n) == nullptr || !list.ReplaceCurrent(*clone)) {
    list.ClearErrors();
    // A list that refuses the replacement says so by its flag.
    list.ClearErrors();
    static_cast<void>(list);
    return;
  }
  SolveOvuChain(list, n - 1, m - 1, SysStat::IsLathe());
  list.ClearErrors();
}
