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

bool CEvent::WriteLinkBetweenContours(CModalState& modal, std::string& out, double z, double feed,
                                      EventList& lapPieces, EventList& boundaryPieces, CGeoPoint& point,
                                      CGeoVector& direction, EventList* record) {
  const int recordedBefore = record != nullptr ? record->Count() : 0;
  const bool written = WriteLapOfTwoContours(modal, out, z, feed, lapPieces, boundaryPieces, point, direction, record);
  ShowToolPathMessages();
  if (!written) return false;
  CGeoPoint reached = modal.GetCurrentPosition();
  if (record != nullptr) {
    if (record->Count() == recordedBefore) return true;
    record->ClearErrors();
    const CGeoElement* lastElement = ContourElementAt(*record, record->Count() - 1);
    if (lastElement == nullptr) return true;
    reached = lastElement->GetEndPoint();
  }
  if (PointDistance(reached, point) > 0) direction = CGeoVector(reached.x - point.x, reached.y - point.y, 0);
  point = reached;
  return true;
}

bool CEvent::FilterContourInside(double x1, double y1, double x2, double y2, double cornerRadius, double margin,
                                 EventList& contour, EventList& boundary) {
  return IsContourInsideAndClear(x1, y1, x2, y2, cornerRadius, margin, contour, boundary);
}

bool CEvent::TestContoursCross(EventList& contour, EventList& other) { return ContourClearOf(contour, other); }

EventList& CEvent::EventsBeingWritten() {
  CProgramDoc& program = CurrentProgramDoc();
  if (EventList* expansion = program.GetExpansionList()) return *expansion;
  return program.events;
}
