#pragma once
// What the line and the arc share, whichever of their classes: how they take over the state of the event
// before, the tail of their edit lists, the entry list of the classes where Z is moved by hand, and the
// start of an event that continues a contour. Each takes the event's own fields by name.

#include <initializer_list>

#include "board/SysStat.h"
#include "events/EventField.h"
#include "events/ModalState.h"
#include "events/basic/EventRecord.h"
#include "events/Event.h"
#include "geometry/GeoPoint.h"

// The point of a record moved by the offset.
inline CGeoPoint Shifted(const double p[3], const double offset[3]) {
  return CGeoPoint(p[0] + offset[0], p[1] + offset[1], p[2] + offset[2]);
}

namespace contourfields {

// The cutting fields, the lathe's unit kinds, and unless the operator entered the tool offset: the
// offset of the contour the event continues, CONTINUE, then the fixture.
template <class Contour>
void TakeOverState(Contour& event, const CModalSnapshot& snapshot) {
  eventrecord::TakeCuttingState(snapshot, eventrecord::MillingCuttingFields(event, false));
  if (GetSysStat().IsLatheModel() && GetSysStat().HasSpindleOutput()) {
    event.RPM.SetMode(snapshot.speedKind.value != 0 ? 1 : 2);
    event.FEEDRATE.SetMode(snapshot.feedKind.value != 0 ? 1 : 2);
  }
  if (event.TOOL_OFFSET.IsEntered()) return;
  const int motion = snapshot.motionKind;
  if (motion == 3 || motion == 4 || motion == 5) {
    const int code = snapshot.compensation.value;
    event.TOOL_OFFSET.SetInt(code == 40 ? 0 : code == 41 ? 2 : 1);
    event.TOOL_OFFSET.SetMarked();
  }
  if (!event.CONTINUE.IsEntered()) event.CONTINUE.SetInt(eventrecord::ContinuedContour() != 0 ? 1 : 2);
  eventrecord::TakeCuttingState(snapshot, {.fixture = &event.FIXTURE});
}

// The edit list after the points: the corner radius (not in the single-operation program), the arc's
// direction, the tool offset and the cutting fields. The event adds its base fields after them.
template <class Contour>
void AddEditTail(EditFieldList& list, Contour& event, CEventField* arcDirection) {
  if (!eventrecord::InSingleOperationProgram()) list.Add(&event.CONRAD);
  if (arcDirection != nullptr) list.Add(arcDirection);
  list.Add(&event.TOOL_OFFSET);
  eventrecord::AddCuttingFields(list, eventrecord::MillingCuttingFields(event, false));
}

// The entry list of the classes where Z is moved by hand: the start only where no contour is continued
// (nor taught), the end points, the corner radius, the arc's direction, the offset and cutting fields
// where the contour starts, the base fields unless taught, and CONTINUE.
template <class Contour>
void AddEntryFields(EditFieldList& list, Contour& event, CPointFields& start, std::initializer_list<CEventField*> ends,
                    CEventField* arcDirection, bool teach) {
  const bool continuing = eventrecord::ContinuedContour() != 0 || teach;
  const bool singleOperation = eventrecord::InSingleOperationProgram();
  if (!continuing) {
    list.Add(&start.X);
    list.Add(&start.Y);
  }
  for (CEventField* field : ends) list.Add(field);
  if (!singleOperation) list.Add(&event.CONRAD);
  if (arcDirection != nullptr) list.Add(arcDirection);
  if (!continuing) {
    list.Add(&event.TOOL_OFFSET);
    eventrecord::AddCuttingFields(list, {.tool = &event.TOOL, .speed = &event.RPM, .feed = &event.FEEDRATE});
  }
  if (!teach) eventrecord::AddAuxFixtureComment(list, event);
  if (!singleOperation && !teach) list.Add(&event.CONTINUE);
}

// An event that continues the contour starts where the one before ended: its start is incremental 0 and
// its start, tool, speed, feed and offset count as entered.
template <class Contour>
bool StartIncremental(Contour& event, CPointFields& start, CModalSnapshot& snapshot) {
  for (CCoordField* field : {&start.X, &start.Y}) {
    field->SetDouble(0.0);
    field->SetMode(CEventField::eIncremental);
  }
  event.TakeOverState(snapshot);
  for (CEventField* field : {static_cast<CEventField*>(&start.X), static_cast<CEventField*>(&start.Y),
                             static_cast<CEventField*>(&event.TOOL), static_cast<CEventField*>(&event.RPM),
                             static_cast<CEventField*>(&event.FEEDRATE), static_cast<CEventField*>(&event.TOOL_OFFSET)})
    field->SetState(CEventField::eEntered);
  return true;
}

}  // namespace contourfields
