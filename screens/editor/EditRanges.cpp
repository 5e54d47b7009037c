/*
 * Deletes, copies and inserts runs of program events, numbered from 1, and refuses ranges that
 * would cut through contour groups, subprogram ranges or cycles. DeleteRange and CopyRange run
 * their check first; a result other than 0 gives the reason, and nothing is deleted or copied.
 * Lookups move the list's current position, and the functions clear its error state around their
 * walks.
 */
#include "screens/editor/EditRanges.h"

#include <memory>

#include "events/Event.h"
#include "events/ProgramDoc.h"
#include "events/copy/Clipboard.h"
#include "framework/EventList.h"
#include "screens/editor/ProgramEditorCore.h"

namespace EditRanges {
namespace {
// Callers count from 1 and SeekTo from 0, so event 1 is sought at 0.
CEvent* EventAt(EventList& list, int n) {
  if (n <= 0 || n > list.Count()) return nullptr;
  if (!list.SeekTo(n - 1)) return nullptr;
  return list.Current<CEvent>();
}

bool IsSubroutine(const CEvent* event) {
  if (event == nullptr) return false;
  return IsSubprogramKind(event->Kind()) || event->IsSubroutine();
}

bool ReadSubRange(CEvent& event, long long& first, long long& last) { return event.ReadPositionRange(first, last); }

bool IsCyclePiece(EventKind kind) { return kind == EventKind::eCycle || IsCyclePieceKind(kind); }
}  // namespace

// With 10 events, 0 to 15 becomes 1 to 10. An empty list gives 1 to 0, which both checks refuse as
// last below first.
void ClampRange(int count, int& first, int& last) {
  if (first <= 0) first = 1;
  if (last > count) last = count;
}

int CheckDeleteRange(EventList& list, int first, int last) {
  if (last < first) return kLastBelowFirst;
  list.ClearErrors();
  for (int c = first; c <= last; ++c) {
    if (GetContourRoleInList(list, c) == 0) continue;
    int groupFirst = c;
    int groupLast = c;
    // The group's bounds come back through the two arguments. A range of 3 to 6 with a group from
    // 5 to 8 is refused, as 8 lies past 6; a group that fits is stepped over by moving c to its
    // end.
    GetContourGroupRange(list, groupFirst, groupLast);
    if (groupLast > last) return kCutsContourGroup;
    c = groupLast;
  }
  list.ClearErrors();
  const bool cuts = DeleteEmptiesSubRange(list, first, last);
  list.ClearErrors();
  return cuts ? kCutsSubprogramRange : 0;
}

int DeleteRange(EventList& list, int first, int last) {
  if (const int refusal = CheckDeleteRange(list, first, last)) return refusal;
  return DeleteEventRange(list, first, last) ? 0 : kCutsSubprogramRange;
}

int CheckCopyRange(EventList& list, int first, int last) {
  if (last < first) return kLastBelowFirst;
  list.ClearErrors();
  for (int c = first; c <= last; ++c) {
    CEvent* event = EventAt(list, c);
    if (event == nullptr) return kClipboardListError;
    const EventKind kind = event->Kind();
    if (GetContourRole(event) != 0) {
      int groupFirst = c;
      int groupLast = c;
      GetContourGroupRange(list, groupFirst, groupLast);
      if (groupFirst < first || groupLast > last) return kContourNotInside;
    } else if (IsSubroutine(event)) {
      long long from = 0;
      long long to = 0;
      // Both ends must lie inside: copying 4 to 9 is refused when the subprogram covers 2 to 5.
      if (!ReadSubRange(*event, from, to) || from < first || to > last) return kSubprogramNotInside;
    } else if (IsCyclePiece(kind)) {
      int cycle = c;
      int firstPos = 0;
      int lastPos = list.Count();
      const int found = FindCyclePositionRange(list, cycle, firstPos, lastPos);
      if (found == 1 || found == 2 || cycle < first || lastPos > last) return kCycleNotInside;
    }
  }
  list.ClearErrors();
  return 0;
}

int CopyRange(EventList& list, int first, int last) {
  if (const int refusal = CheckCopyRange(list, first, last)) return refusal;
  return CopyEventsToClipboard(list, first, last) ? 0 : kClipboardListError;
}

int InsertTeachEvents(EventList& program, EventList& teach, int typed) {
  // The taught events go behind event number typed: with 10 events, 3 makes the first of them
  // number 4, and 10 appends.
  const int p = typed < 0 ? 1 : typed + 1;
  program.ClearErrors();
  teach.ClearErrors();
  // Settled once, before the loop: the program grows with each append, so testing p again would
  // turn appending into inserting.
  const bool inFront = p >= 1 && p <= program.Count();
  if (inFront && GetContourRoleInList(program, p) == 2) return kInsideContourChain;
  for (int i = 0; i < teach.Count(); ++i) {
    CEvent* event = EventAt(teach, i + 1);
    std::unique_ptr<CEvent> clone(CEvent::Clone(event));
    if (!clone) break;
    if (inFront) {
      if (!InsertEventAt(program, p + i, *clone)) break;
    } else if (!program.Append(*clone)) {
      break;
    }
  }
  program.ClearErrors();
  teach.ClearErrors();
  return 0;
}

// Clamps typed to the list, then walks up from event 1 and stops at the first that is not OK:
// typed 8 with event 5 not OK gives 5. An empty list gives 1 with allOk true.
int RecallTarget(EventList& list, int typed, bool& allOk) {
  const int count = list.Count();
  int n = typed > count ? count : typed;
  if (n <= 0) n = 1;
  allOk = true;
  for (int i = 1; i <= n && i <= count; ++i) {
    CEvent* event = EventAt(list, i);
    if (event == nullptr) break;
    if (!event->IsOk()) {
      allOk = false;
      n = i;
      break;
    }
  }
  list.ClearErrors();
  return n;
}

}  // namespace EditRanges
