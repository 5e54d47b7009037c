// How each subprogram event builds its expansion list from the events of its range.

#include <memory>
#include <utility>

#include "board/StatusFacts.h"
#include "events/ProgramDoc.h"
#include "events/copy/CopyFrame.h"
#include "events/copy/FieldTransforms.h"
#include "events/subprogram/SubprogramEvents.h"

namespace {

// The cast drops any fraction, so 3.9 gives 3. The repeat compares tool and fixture numbers
// through this.
int RoleInt(CEvent& event, FieldSlot role) { return static_cast<int>(FieldValue(RoleOf(event, role))); }

// The repeat refuses no kind of event by itself; BeginExpansion still adds the rule for contour
// starts.
int NoFurtherRefusal(CEvent&) { return kRangeFine; }

// The expansion of a subprogram event inside the range, built when it has none or an empty one, so
// that the rest of the range is never dropped unseen; null when it cannot be built (the nested event
// has shown why).
EventList* NestedExpansion(CEvent& nested, int number) {
  HasExpansion* repeat = nested.As<HasExpansion>();
  if (repeat == nullptr) return nullptr;
  EventList* list = repeat->GetExpansionList();
  if (list != nullptr && list->Count() > 0) return list;
  // Expand cuts a range by the event's own number, so the nested event must carry its place in the
  // program while it builds: at place 4 a range of 2 to 5 becomes 2 to 3. The old number goes back
  // whether or not the build succeeded. As a range ends before its own event, nested expansions
  // reach ever earlier events and must come to an end.
  const int saved = nested.GetEventNumber();
  nested.SetEventNumber(number);
  const bool built = nested.Expand();
  nested.SetEventNumber(saved);
  list = repeat->GetExpansionList();
  return built && list != nullptr && list->Count() > 0 ? list : nullptr;
}

// Clones of the nested list's events, each made ready by transform and appended by append.
template <class Transform, class AppendCopy>
bool CopyNested(EventList& nested, Transform transform, AppendCopy append) {
  // Events count from 1. The nested list is only read, so the same list can serve the next pass
  // again. Each clone is freed at the end of its turn, so append has to leave its own copy behind.
  for (int e = 1; e <= nested.Count(); ++e) {
    OwnedEvent clone(CEvent::Clone(EventNumbered(nested, e)));
    nested.ClearErrors();
    if (!clone) return false;
    FreezeOvuElement(*clone);
    transform(*clone);
    if (!append(*clone)) return false;
  }
  return true;
}

}  // namespace

// ---- Repeat.

bool CSubRepeatEvent::Expand() {
  Walk walk;
  if (!BeginExpansion(NoFurtherRefusal, walk)) return false;
  EventList& events = CurrentProgramDoc().events;
  const double dx = DisplayValue(XOFFSET), dy = DisplayValue(YOFFSET);
  const double dz = DisplayValue(ZOFFSET), dr = DisplayValue(ZRAPIDOFFSET);
  const int feed = PCTFEED.GetInt();
  const int speed = PCTRPM.GetInt();
  int firstTool = 0;
  bool toolDiffers = false;
  bool fixtureDiffers = false;
  bool decided = false;
  // The passes run from the chosen first pass up to and including NUMREPEATS. With a range of 4 to
  // 6 and three repeats, a first pass of 1 gives nine clones if no event is nested, and a first
  // pass of 3 gives only the last three. A first pass above NUMREPEATS leaves the list empty and
  // still returns true.
  for (int pass = GetFirstPass(); pass <= NUMREPEATS.GetInt(); ++pass) {
    // Each pass walks the range anew from the position at its first event; the pass number given
    // to the shift is what sets the copies apart.
    RunningPosition running = walk.p0;
    for (int j = walk.first; j <= walk.last; ++j) {
      CEvent* event = EventNumbered(events, j);
      events.ClearErrors();
      if (event == nullptr) return false;
      // Taken once, from the range's first event on the first pass made, and then kept for the
      // whole expansion.
      if (!decided) {
        firstTool = RoleInt(*event, FieldSlot::eTool);
        toolDiffers = firstTool != TOOL.GetInt();
        fixtureDiffers = RoleInt(*event, FieldSlot::eFixture) != FIXTURE.GetInt();
        decided = true;
      }
      // Only events that use the same tool as the range's first event change over. With first tool
      // 1 and TOOL 5, events of tool 1 get 5 and an event of tool 2 keeps 2. The fixture has no
      // such test: once the first event's fixture differs, the clones all take FIXTURE. For a
      // nested event the test is made on that event itself and holds for its whole list.
      const bool takesTool = toolDiffers && RoleInt(*event, FieldSlot::eTool) == firstTool;
      auto finish = [&](CEvent& clone) {
        if (takesTool) SetFieldInt(RoleOf(clone, FieldSlot::eTool), TOOL.GetInt());
        if (fixtureDiffers) SetFieldInt(RoleOf(clone, FieldSlot::eFixture), FIXTURE.GetInt());
        return Append(clone);
      };
      if (event->IsSubroutine()) {
        EventList* nested = NestedExpansion(*event, j);
        if (nested == nullptr) return false;
        // The nested clones work on a copy of the position, shared by the whole nested list, so
        // the events after the nested one go on from the position that held before it.
        RunningPosition at = running;
        const bool copied = CopyNested(
            *nested,
            [&](CEvent& clone) {
              MakeEventAbsolute(clone, at, true);
              ShiftEventFields(clone, dx, dy, dz, dr, 1, pass);
              ScaleFieldByPercent(RoleOf(clone, FieldSlot::eFeed), feed);
              ScaleFieldByPercent(RoleOf(clone, FieldSlot::eSpindleSpeed), speed);
            },
            finish);
        if (!copied) return false;
        continue;
      }
      OwnedEvent clone(CEvent::Clone(event));
      if (!clone) return false;
      FreezeOvuElement(*clone);
      // This must come before the shift: the position is then followed through the program's own
      // coordinates, and the offset is added to absolute values instead of to incremental
      // distances, where it would add up from event to event.
      MakeEventAbsolute(*clone, running, true);
      ShiftEventFields(*clone, dx, dy, dz, dr, 1, pass);
      const std::pair<FieldSlot, int> scaled[] = {{FieldSlot::eFeed, feed},
                                                   {FieldSlot::eSpindleSpeed, speed},
                                                   {FieldSlot::eFinishSpeed, speed},
                                                   {FieldSlot::eFinishFeed, feed},
                                                   {FieldSlot::eZFeed, feed}};
      for (const auto& [role, percent] : scaled) ScaleFieldByPercent(RoleOf(*clone, role), percent);
      if (!finish(*clone)) return false;
    }
  }
  return true;
}

// ---- Mirror.

bool CSubMirrorEvent::Expand() {
  // An order of 1 keeps the program's order; other values cut the range backwards.
  const bool inOrder = CUTTINGORDER.GetInt() == 1;
  // A value other than kRangeFine refuses the range. A repeat is taken only in program order,
  // because the reversed walk has no branch for nested lists; mirrors and rotations are refused in
  // both orders. The switch names its kinds without a default, so a kind that is not listed falls
  // through to kRangeFine and is accepted.
  auto rule = [inOrder](CEvent& event) {
    switch (event.Kind()) {
      case EventKind::eSubRepeat: return inOrder ? static_cast<int>(kRangeFine) : 520;
      case EventKind::eSubMirror:
      case EventKind::eSubRotateZAxis: return 518;
      case EventKind::eEngrave: return 1286;
      case EventKind::ePosn:
      case EventKind::eDrill:
      case EventKind::eBoltHole:
      case EventKind::eMill:
      case EventKind::eArc:
      case EventKind::eCirclePckt:
      case EventKind::eRectPckt:
      case EventKind::eIrregPckt:
      case EventKind::eCircleIsland:
      case EventKind::eRectIsland:
      case EventKind::eIrregIsland:
      case EventKind::eCircleProfile:
      case EventKind::eRectProfile:
      case EventKind::eIrregProfile:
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
  Walk walk;
  if (!BeginExpansion(rule, walk)) return false;
  const double x0 = DisplayValue(XOFFSET), y0 = DisplayValue(YOFFSET);
  return inOrder ? ExpandInOrder(walk, x0, y0, AxisCode()) : ExpandReversed(walk, x0, y0, AxisCode());
}

bool CSubMirrorEvent::ExpandInOrder(const Walk& walk, double x0, double y0, int code) {
  EventList& events = CurrentProgramDoc().events;
  RunningPosition running = walk.p0;
  // A mirror about one axis turns the sense of travel, so the sides change.
  const bool swapSides = code == 1 || code == 2;
  for (int j = walk.first; j <= walk.last; ++j) {
    CEvent* event = EventNumbered(events, j);
    events.ClearErrors();
    if (event == nullptr) return false;
    if (event->IsSubroutine()) {
      EventList* nested = NestedExpansion(*event, j);
      if (nested == nullptr) return false;
      // Two positions serve a nested list: the clones are made absolute from the place reached in
      // the range, and after mirroring their incremental fields are restored against the position
      // at this mirror event. Both are fresh copies for each nested event, so running stays
      // untouched.
      RunningPosition from = running;
      RunningPosition at = walk.pn;
      const bool copied = CopyNested(
          *nested,
          [&](CEvent& clone) {
            MakeEventAbsolute(clone, from, false);
            MirrorEventFields(clone, x0, y0, 1, code);
            RestoreIncrementalFields(clone, at);
            if (swapSides) SwapSides(clone);
          },
          [this](CEvent& clone) { return Append(clone); });
      if (!copied) return false;
      continue;
    }
    OwnedEvent clone(CEvent::Clone(event));
    if (!clone) return false;
    FreezeOvuElement(*clone);
    // Absolute values come first, since the mirror line is given by x0 and y0 and an incremental
    // distance has no fixed place relative to it.
    MakeEventAbsolute(*clone, running, true);
    MirrorEventFields(*clone, x0, y0, 1, code);
    if (swapSides) SwapSides(*clone);
    if (!Append(*clone)) return false;
  }
  return true;
}

// Only the ends of the range are taken from the walk; the copies and their order come from
// ForEachReversedCopy. No nested list has to be handled, because the rule has already refused the
// three subprogram kinds for this order.
bool CSubMirrorEvent::ExpandReversed(const Walk& walk, double x0, double y0, int code) {
  return ForEachReversedCopy(
      CurrentProgramDoc().events, walk.first, walk.last, true, true, [](int) { return false; },
      [&](CEvent& copy, int) {
        // With code 1 or 2 the mirror and the reversal each turn the sense of travel once and
        // cancel out, so the sides stay. With code 3 the mirror leaves the sense alone and only
        // the reversal counts, hence the swap below, the opposite of the choice in ExpandInOrder.
        MirrorEventFields(copy, x0, y0, 1, code);
        ReverseElementFields(copy);
        // Reversing already turns the sense of travel once.
        if (code == 3) SwapSides(copy);
        return Append(copy);
      });
}

// ---- Rotate.

bool CSubRotateEvent::Expand() {
  // Islands and engraving are refused, while nested subprogram events of all three types are
  // accepted and expanded below. As in the mirror's rule, a kind that is not listed counts as
  // fine.
  auto rule = [](CEvent& event) {
    switch (event.Kind()) {
      case EventKind::eCircleIsland: return 1358;
      case EventKind::eRectIsland: return 1359;
      case EventKind::eIrregIsland: return 1360;
      case EventKind::eEngrave: return 1286;
      case EventKind::ePosn:
      case EventKind::eDrill:
      case EventKind::eBoltHole:
      case EventKind::eMill:
      case EventKind::eArc:
      case EventKind::eCirclePckt:
      case EventKind::eRectPckt:
      case EventKind::eIrregPckt:
      case EventKind::eCircleProfile:
      case EventKind::eRectProfile:
      case EventKind::eIrregProfile:
      case EventKind::eOvuMill:
      case EventKind::eOvuArc:
      case EventKind::eCopyRepeat:
      case EventKind::eCopyMirror:
      case EventKind::eCopyRotateZAxis:
      case EventKind::eSubRepeat:
      case EventKind::eSubMirror:
      case EventKind::eSubRotateZAxis:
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
  Walk walk;
  if (!BeginExpansion(rule, walk)) return false;
  // An incremental centre counts from where this event is reached; the field itself stays.
  const double cx = DisplayValue(XCENT) + (XCENT.IsAbsolute() ? 0.0 : walk.pn[0]);
  // For example, an incremental centre of 10 with this event reached at 25 gives 35, while an
  // absolute centre of 10 stays 10. The sum is made once, so all passes turn about the same point.
  const double cy = DisplayValue(YCENT) + (YCENT.IsAbsolute() ? 0.0 : walk.pn[1]);
  const double angle = ANGLE.GetValueInUse();
  EventList& events = CurrentProgramDoc().events;
  auto append = [this](CEvent& clone) { return Append(clone); };
  // The pass number goes into the rotation, so every pass turns the program's own events again and
  // not the clones of the pass before.
  for (int pass = GetFirstPass(); pass <= NUMREPEATS.GetInt(); ++pass) {
    RunningPosition running = walk.p0;
    for (int j = walk.first; j <= walk.last; ++j) {
      CEvent* event = EventNumbered(events, j);
      events.ClearErrors();
      if (event == nullptr) return false;
      if (event->IsSubroutine()) {
        EventList* nested = NestedExpansion(*event, j);
        if (nested == nullptr) return false;
        // A copy again, so that the nested list does not move the position for the rest of the
        // range.
        RunningPosition at = running;
        const bool copied = CopyNested(
            *nested,
            [&](CEvent& clone) {
              MakeEventAbsolute(clone, at, true);
              RotateEventFields(clone, cx, cy, angle, 1, pass);
            },
            append);
        if (!copied) return false;
        continue;
      }
      OwnedEvent clone(CEvent::Clone(event));
      if (!clone) return false;
      const EventKind kind = clone->Kind();
      // A rectangle is replaced by five contour events, each rotated by itself. It is made
      // absolute first, so the pieces are cut from absolute values and running is handled before
      // the split. One rectangle thus adds five events to the list.
      if (kind == EventKind::eRectPckt || kind == EventKind::eRectProfile) {
        MakeEventAbsolute(*clone, running, true);
        CEvent* pieces[5];
        if (!SplitRectToContour(*clone, pieces)) return false;
        // The pieces get their owners before anything can fail, so a return from the loop below
        // still frees all five.
        OwnedEvent owned[5];
        for (int p = 0; p < 5; ++p) owned[p].reset(pieces[p]);
        for (auto& piece : owned) {
          RotateEventFields(*piece, cx, cy, angle, 1, pass);
          if (!Append(*piece)) return false;
        }
        continue;
      }
      FreezeOvuElement(*clone);
      MakeEventAbsolute(*clone, running, true);
      RotateEventFields(*clone, cx, cy, angle, 1, pass);
      if (!Append(*clone)) return false;
    }
  }
  // Done once, after the last pass, when the list holds all its clones; a failed expansion returns
  // earlier and never gets here.
  SolveExpansionGroups(*expansion.Get(), 0);
  return true;
}
