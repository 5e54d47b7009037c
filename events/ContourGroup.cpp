// The contour-group helpers of every event: the facts of the run of contour elements after a contour
// start, and the contour tests the pocket, profile and island events make on the way.

#include "events/Event.h"
#include "events/ModalState.h"
#include "events/ProgramDoc.h"
#include "geometry/GeoContour.h"
#include "geometry/GeoElement.h"

bool CEvent::GetContourEventsBox(int start, const CModalState& modal, int& last, double& minX, double& minY,
                                 double& maxX, double& maxY, int& direction, bool& open, double point[3],
                                 EventList& events) {
  return ScanContourEvents(start, modal, last, minX, minY, maxX, maxY, direction, open, point, events);
}

bool CEvent::MakeChordContour(int& direction, EventList& contour, double referenceY) {
  return GetContourDirection(direction, contour, referenceY);
}

bool CEvent::TestContoursCross(EventList& contour, EventList& other) { return ContourClearOf(contour, other); }

EventList& CEvent::EventsBeingWritten() {
  CProgramDoc& program = CurrentProgramDoc();
  if (EventList* expansion = program.GetExpansionList()) return *expansion;
  return program.events;
}
