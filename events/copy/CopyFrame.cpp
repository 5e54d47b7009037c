/*
 * Takes a confirmed copy event from its range to the inserted copies. BeginCopy cuts and checks
 * the range and finds the positions at source and target; a CopyInserter then puts the copies in
 * one by one, and its Finish settles the contours and the current event number.
 * ForEachReversedCopy walks a range backwards for reversed mirrors and hands each clone to a
 * callback. Events are addressed by number, and insertions shift numbers, so the source has to lie
 * before the insertion point.
 */
#include "events/copy/CopyFrame.h"

#include <memory>
#include <string>

#include "board/StatusFacts.h"
#include "events/Event.h"
#include "events/EventMessage.h"
#include "events/ProgramDoc.h"
#include "events/copy/CopyFields.h"
#include "events/copy/CopyProgress.h"
#include "events/copy/FieldTransforms.h"
#include "framework/LanguageText.h"

namespace {
constexpr int kCopyingText = 1245;
constexpr int kSourceText = 1246;

// The pointer is not owned: a display has to outlive its registration here.
CopyProgressDisplay*& Display() {
  static CopyProgressDisplay* display = nullptr;
  return display;
}

bool IsLineOrArc(EventKind kind) {
  return kind == EventKind::eMill || kind == EventKind::eArc || IsOvuKind(kind);
}

constexpr int kGroupCut = 629;
constexpr int kSubRangeOutside = 517;
}  // namespace

void SetCopyProgressDisplay(CopyProgressDisplay* display) { Display() = display; }

CopyProgressDisplay* GetCopyProgressDisplay() { return Display(); }

// An empty range passes, because the loop never runs. A missing event fails without a message,
// while a refused one shows its message. The list's errors are cleared on every way out.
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
      // The call widens start and end from n to the whole group. For a range 5 to 9, a group 8 to
      // 11 gives end 11 and is refused, while a group 6 to 8 passes.
      ContourGroupInList(list, start, end);
      message = start < first || end > last ? kGroupCut : kRangeFine;
    } else if (message == kSubRangeMustFit) {
      EventFieldTable table;
      event->GetFieldTable(table);
      const bool inside = FieldValue(*table.slots[FieldSlot::eFirstEvent]) >= first &&
                          FieldValue(*table.slots[FieldSlot::eLastEvent]) <= last;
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
  // Insertions shift only the events from insertAt on, so source numbers below it stay valid while
  // copies go in. With insertAt 10, a range 3 to 12 becomes 3 to 9.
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
    : program(program), copyEvent(copyEvent), insertAt(insertAt), next(insertAt) {
  // Room for the texts to come: two lines for the passes, one for a mirror.
  const std::string room(27, ' ');
  if (CopyProgressDisplay* display = GetCopyProgressDisplay())
    display->Open(room + (copyEvent.Kind() == EventKind::eCopyMirror ? "\n " : "\n \n "));
}

// Closing here takes the pop-up down on early returns from a copy as well.
CopyInserter::~CopyInserter() {
  if (CopyProgressDisplay* display = GetCopyProgressDisplay()) display->Close();
}

bool CopyInserter::Announce(int pass, int source) {
  if (CopyProgressDisplay* display = GetCopyProgressDisplay())
    display->SetText(LanguageText(kCopyingText) + (pass > 0 ? std::to_string(pass) : std::string()) +
                     LanguageText(kSourceText) + std::to_string(source));
  // The stop request is reported even when there is no display.
  return GetStatusFacts().IsStopRequested();
}

bool CopyInserter::AnnounceReversed(int source) {
  if (CopyProgressDisplay* display = GetCopyProgressDisplay())
    display->SetText("Processing copy...\nEvent =" + std::to_string(source));
  return GetStatusFacts().IsStopRequested();
}

bool CopyInserter::Insert(CEvent& copy) {
  if (copyEvent.COMMENT.Text() != "  ") copy.COMMENT.SetText(copyEvent.COMMENT.Text().c_str());
  EventList& events = program.events;
  bool inserted = false;
  // Past the end there is no event to insert before, so the copy is appended.
  if (next > events.Count()) {
    inserted = events.Append(copy);
  } else {
    // The ranges are renumbered before the list grows, and a failing step skips the ones after it.
    // next advances only after success.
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
  // next is already one past the last copy: three copies from 10 leave next at 13 and the current
  // event at 12.
  program.currentEventNumber = next - 1;
  return true;
}

bool ForEachReversedCopy(EventList& events, int first, int last, bool keepOwnCorner, bool switchToAbsolute,
                         const std::function<bool(int j)>& stop,
                         const std::function<bool(CEvent& copy, int k)>& finish) {
  std::string endX = "0.", endY = "0.", endCorner = "0.";
  EventKind lastGroupKind = kNoEventKind;
  for (int j = last; j >= first;) {
    if (stop(j)) return true;
    CEvent* event = EventNumbered(events, j);
    if (event == nullptr) return false;
    const EventKind kind = event->Kind();
    if (IsContourStartKind(kind)) {
      lastGroupKind = kind;
      --j;
      continue;
    }
    int k = j;
    bool chainStart = false;
    // lastGroupKind tells whether the walk is already inside a chain. Passing a contour start
    // overwrites it, so two chains that follow each other are told apart.
    if (IsOvuKind(kind) && !IsOvuKind(lastGroupKind)) {
      // The chain's last element: its start is taken now, from where the chain ended.
      int chainEnd = j;
      // k drops back to the contour start, so this pass clones the start while j stays on the
      // chain's element.
      ContourGroupInList(events, k, chainEnd);
      lastGroupKind = kind;
      OwnedEvent end(CEvent::Clone(EventNumbered(events, chainEnd)));
      if (!end) return false;
      FreezeOvuElement(*end);
      RunningPosition before;
      PositionBeforeEvent(events, chainEnd, before);
      MakeEventAbsolute(*end, before, false);
      endX = RoleOf(*end, FieldSlot::eEndX).GetText();
      endY = RoleOf(*end, FieldSlot::eEndY).GetText();
      endCorner = RoleOf(*end, FieldSlot::eCorner).GetText();
      chainStart = true;
    }
    OwnedEvent copy(CEvent::Clone(EventNumbered(events, k)));
    if (!copy) return false;
    const EventKind copyKind = copy->Kind();
    // Only an eIrregProfile is given the chain's end as its start point; other contour starts keep
    // their own.
    if (copyKind == EventKind::eIrregProfile) {
      RoleOf(*copy, FieldSlot::eStartX).SetText(endX.c_str());
      RoleOf(*copy, FieldSlot::eStartY).SetText(endY.c_str());
    }
    if (k == 1) {
      RoleOf(*copy, FieldSlot::eCorner).SetText("0.0");
    } else if (IsLineOrArc(copyKind)) {
      // In reverse, k is followed by k - 1, so the corner and continuation between the two move
      // from k - 1 to k. An element right after its contour start has no such neighbour and
      // becomes the last one, hence the chain's end corner.
      CEvent* previous = EventNumbered(events, k - 1);
      if (previous != nullptr && IsLineOrArc(previous->Kind())) {
        CopyCornerField(*previous, *copy);
        if (TaughtLine* line = copy->As<TaughtLine>()) line->SetContinue(ContinuesContour(*previous) ? 1 : 0);
      } else if (!keepOwnCorner) {
        RoleOf(*copy, FieldSlot::eCorner).SetText(endCorner.c_str());
      }
    }
    events.ClearErrors();
    FreezeOvuElement(*copy);
    RunningPosition before;
    PositionBeforeEvent(events, k, before);
    events.ClearErrors();
    MakeEventAbsolute(*copy, before, switchToAbsolute);
    if (!finish(*copy, k)) return false;
    // After a contour start the same j is visited again, now for the element itself, so stop is
    // asked twice with that number.
    if (!chainStart) --j;
  }
  return true;
}
