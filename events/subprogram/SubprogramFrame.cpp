/*
 * Builds, checks and plays back the private list of clones that stands in for a subprogram event.
 * Writing, drawing and curve output build the list through the type's own Expand when they find
 * none, then hand it to the shared list walkers. Expand in turn has to call BeginExpansion first,
 * which empties the list and settles the range and positions, and then adds each clone through
 * Append. The list stays with the event between these calls until it is released or built again.
 */
#include <memory>

#include "board/SysStat.h"
#include "drawing/EventDrawStyle.h"
#include "events/ContourWalk.h"
#include "events/CurveFileWalk.h"
#include "events/EventGCode.h"
#include "events/EventMessage.h"
#include "events/ModalState.h"
#include "events/ProgramDoc.h"
#include "events/basic/EventRecord.h"
#include "events/copy/CopyFrame.h"
#include "events/subprogram/SubprogramEvents.h"

using eventrecord::MakeValid;

namespace {
}  // namespace

// An existing list is emptied in place, so a pointer from Get stays valid but its events are gone.
EventList& ExpansionHolder::Fresh() {
  if (list) list->RemoveAll();
  else list = std::make_unique<EventList>();
  return *list;
}

template <class Family>
void CSubprogramEvent<Family>::GetStartState(CModalSnapshot& snapshot) {
  if (!StatesFromExpansion()) return;
  if (expansion.Get() == nullptr) this->Expand();
  EventList* list = expansion.Get();
  if (list == nullptr || list->Count() == 0 || !list->SeekTo(0)) return;
  if (CEvent* first = list->template Current<CEvent>()) first->GetStartState(snapshot);
}

// Unlike GetStartState this never builds the list: without one the snapshot stays as it was.
template <class Family>
void CSubprogramEvent<Family>::GetEndState(CModalSnapshot& snapshot) {
  if (!StatesFromExpansion()) return;
  EventList* list = expansion.Get();
  if (list == nullptr || list->Count() == 0 || !list->SeekTo(0)) return;
  if (CEvent* first = list->template Current<CEvent>()) first->GetEndState(snapshot);
}

template <class Family>
void CSubprogramEvent<Family>::WriteGCode(CModalState& modal, TString& stream) {
  if (expansion.Get() == nullptr) this->Expand();
  if (expansion.Get() != nullptr) WriteRepeatGroup(modal, stream, expansion.Get(), false);
}

template <class Family>
int CSubprogramEvent<Family>::Draw(const EventDrawStyle& style, double[4], double box[6]) {
  EventList* list = expansion.Get();
  // An empty list is built again as well as a missing one; 1 reports that this failed.
  if ((list == nullptr || list->Count() == 0) && !this->Expand()) return 1;
  list = expansion.Get();
  int failures = 0;
  WalkContourEvents(
      *list,
      [&](const ContourWalkStep& step) {
        // Each step draws with its own copy of the style, so no change to it carries over to the
        // next.
        EventDrawStyle own = style;
        if (step.element == nullptr) return step.event.Draw(own, step.running, box);
        HasContourElement* element = step.event.As<HasContourElement>();
        return element ? element->DrawContourElement(own, step.element, step.next, step.running, box) : 0;
      },
      failures);
  return 0;
}

template <class Family>
int CSubprogramEvent<Family>::WriteCurveElement(const EventDrawStyle& style, double[4], std::FILE* file) {
  EventList* list = expansion.Get();
  if ((list == nullptr || list->Count() == 0) && !this->Expand()) return 1;
  return WriteCurveEventList(*expansion.Get(), file, true, style.Colour) ? 0 : 1;
}

template <class Family>
void CSubprogramEvent<Family>::ShiftEventRange(int n, int firstDelta, int lastDelta) {
  // Only ends beyond n move. With n 5 and both deltas 1, a range of 3 to 7 becomes 3 to 8; an end
  // equal to 5 stays.
  if (this->FIRSTEVENT.GetInt() > n) this->FIRSTEVENT.SetInt(this->FIRSTEVENT.GetInt() + firstDelta);
  if (this->LASTEVENT.GetInt() > n) this->LASTEVENT.SetInt(this->LASTEVENT.GetInt() + lastDelta);
}

template <class Family>
bool CSubprogramEvent<Family>::BeginExpansion(const std::function<int(CEvent&)>& rule, Walk& walk) {
  expansion.Fresh();
  const int n = this->GetEventNumber();
  walk.first = this->FIRSTEVENT.GetInt();
  walk.last = this->LASTEVENT.GetInt();
  // At event 10 a range of 3 to 12 becomes 3 to 9, so an event never expands itself. The fields
  // keep what was entered. The first event of a program has nothing before it and is refused
  // below.
  if (walk.last >= n) walk.last = n - 1;
  if (walk.last < walk.first || walk.first >= n || walk.first < 1) {
    ShowEventMessage(1, kBadRange);
    return false;
  }
  EventList& events = CurrentProgramDoc().events;
  // The type's own refusal comes first; the contour rule is asked only for kinds it accepts.
  auto fullRule = [&rule](CEvent& event) {
    const int own = rule(event);
    if (own != kRangeFine) return own;
    return IsContourStartKind(event.Kind()) ? static_cast<int>(kGroupMustFit) : static_cast<int>(kRangeFine);
  };
  if (!CheckEventRange(events, walk.first, walk.last, fullRule)) return false;
  const bool positioned = PositionBeforeEvent(events, walk.first, walk.p0) && PositionBeforeEvent(events, n, walk.pn);
  events.ClearErrors();
  return positioned;
}

template <class Family>
bool CSubprogramEvent<Family>::Append(CEvent& clone) {
  EventList* list = expansion.Get();
  // The flags are tested too, so an error still standing in the list also stops the expansion.
  return list != nullptr && list->Append(clone) && list->ErrorFlags() == 0;
}

// The template's bodies live in this file, so other files can link to them only through these
// instantiations; a further family needs its own line.
template class CSubprogramEvent<CRepeatFamily>;
template class CSubprogramEvent<CMirrorFamily>;
template class CSubprogramEvent<CRotateFamily>;

CEvent* CreateSubRepeatEvent() { return MakeValid<CSubRepeatEvent>(); }
CEvent* CreateSubMirrorEvent() { return MakeValid<CSubMirrorEvent>(); }
CEvent* CreateSubRotateEvent() { return MakeValid<CSubRotateEvent>(); }
