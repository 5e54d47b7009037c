/*
 * Copies a run of program events to one shared clipboard list and decides whether that list may be
 * inserted at the current event. Copies are made to stand alone, with an absolute first event and
 * subprogram ranges renumbered from 1.
 */
#include "events/copy/Clipboard.h"

#include <memory>

#include "events/Event.h"
#include "events/EventMessage.h"
#include "events/ProgramDoc.h"
#include "events/copy/CoordinateOps.h"
#include "framework/EventList.h"

namespace {

constexpr int kInsideContour = 1073;
constexpr int kInsideLatheCycle = 1074;
constexpr int kInsideSubprogramRange = 1075;


}  // namespace

EventList& EventClipboard() {
  static EventList clipboard;
  return clipboard;
}

// All or nothing: the old contents go first, even when the range is refused, and a failure midway
// empties the list again.
bool CopyEventsToClipboard(EventList& program, int first, int last) {
  EventList& clipboard = EventClipboard();
  clipboard.RemoveAll();
  if (first < 1 || last < first || last > program.Count()) return false;
  RunningPosition position;
  bool copied = PositionBeforeEvent(program, first, position);
  for (int n = first; copied && n <= last; ++n) {
    CEvent* event = EventNumbered(program, n);
    OwnedEvent clone(CEvent::Clone(event));
    if (!clone) {
      copied = false;
      break;
    }
    if (n == first) MakeEventAbsolute(*clone, position, true);
    EventFieldTable table;
    clone->GetFieldTable(table);
    if (IsSubprogramKind(clone->Kind())) {
      // With first 5, a call to events 6 to 8 becomes 2 to 4.
      AddToFieldInt(*table.slots[FieldSlot::eFirstEvent], 1 - first);
      AddToFieldInt(*table.slots[FieldSlot::eLastEvent], 1 - first);
    }
    copied = clipboard.Append(*clone);
  }
  program.ClearErrors();
  if (!copied) clipboard.RemoveAll();
  return copied;
}

bool CanInsertClipboardHere() {
  if (EventClipboard().Count() == 0) return false;
  CProgramDoc& program = CurrentProgramDoc();
  EventList& events = program.events;
  const int n = program.currentEventNumber;
  // Past the last event there is nothing to split, so the checks are skipped.
  if (events.Count() == 0 || n > events.Count()) return true;
  bool allowed = true;
  if (CEvent* event = EventNumbered(events, n)) {
    const EventKind kind = event->Kind();
    if (IsOvuKind(kind)) {
      ShowEventMessage(1, kInsideContour);
      allowed = false;
    } else if (IsCyclePieceKind(kind)) {
      ShowEventMessage(1, kInsideLatheCycle);
      allowed = false;
    }
  }
  // Runs only when the kind check passed, so at most one message appears.
  if (allowed && events.InsertFallsInRange(n)) {
    ShowEventMessage(1, kInsideSubprogramRange);
    allowed = false;
  }
  events.ClearErrors();
  return allowed;
}
