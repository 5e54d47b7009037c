#include "events/copy/CopyFrame.h"

#include "board/StatusFacts.h"
#include "events/Event.h"
#include "events/EventMessage.h"
#include "events/ProgramDoc.h"
#include "events/copy/CopyFields.h"

namespace {
constexpr int kBadRange = 505;
constexpr int kGroupCut = 629;
constexpr int kSubRangeOutside = 517;
}  // namespace

bool CheckEventRange(EventList& list, int first, int last, const RangeRule& rule) {
  for (int n = first; n <= last; ++n) {
    CEvent* event = EventNumbered(list, n);
    if (event == nullptr) {
      list.ClearErrors();
      return false;
    }
    int message = rule(*event);
    if (message == kGroupMustFit) {
      int start = n;
      int end = n;
      ContourGroupInList(list, start, end);
      message = start < first || end > last ? kGroupCut : kRangeFine;
    } else if (message == kSubRangeMustFit) {
      EventFieldTable table;
      event->GetFieldTable(table);
      const bool inside = FieldValue(*table.slots[EventFieldTable::eFirstEvent]) >= first &&
                          FieldValue(*table.slots[EventFieldTable::eLastEvent]) <= last;
      message = inside ? kRangeFine : kSubRangeOutside;
    }
    if (message != kRangeFine) {
      list.ClearErrors();
      ShowEventMessage(1, message);
      return false;
    }
  }
  list.ClearErrors();
  return true;
}

bool BeginCopy(CRangeFamily& event, const RangeRule& rule, CopyRange& out) {
  CProgramDoc& program = CurrentProgramDoc();
  out.insertAt = program.currentEventNumber;
  out.first = event.FIRSTEVENT.GetInt();
  out.last = event.LASTEVENT.GetInt();
  if (out.last >= out.insertAt) out.last = out.insertAt - 1;
  if (out.last < out.first || out.first >= out.insertAt || out.first < 1) {
    ShowEventMessage(1, kBadRange);
    return false;
  }
  if (!CheckEventRange(program.events, out.first, out.last, rule)) return false;
  const bool positioned =
      PositionBeforeEvent(out.first, out.source) && PositionBeforeEvent(out.insertAt, out.target);
  program.events.ClearErrors();
  return positioned;
}

CopyInserter::CopyInserter(CProgramDoc& program, int insertAt, const CEvent& copyEvent)
    : program(program), copyEvent(copyEvent), insertAt(insertAt), next(insertAt) {}

bool CopyInserter::Insert(CEvent& copy) {
  if (copyEvent.COMMENT.Text() != "  ") copy.COMMENT.SetText(copyEvent.COMMENT.Text().c_str());
  EventList& events = program.events;
  bool inserted = false;
  if (next > events.Count()) {
    inserted = events.Append(copy);
  } else {
    inserted = RenumberSubEventRanges(events, next) && events.SeekTo(next - 1) && events.InsertBeforeCurrent(copy);
  }
  if (!inserted) return false;
  events.ClearErrors();
  program.modified = 1;
  ++next;
  return true;
}

bool CopyInserter::Finish() {
  ResolveContourGroupsFrom(insertAt);
  program.currentEventNumber = next - 1;
  return true;
}

bool CopyInserter::StopRequested() { return GetStatusFacts().IsStopRequested(); }
