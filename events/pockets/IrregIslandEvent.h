#pragma once
// The irregular island (type 11): a rectangular pocket with rounded corners cleared around an island
// of any outline, the contour group that follows the event; the event is that contour's start.

#include "events/pockets/IslandEvents.h"

class CIrregIslandEvent : public CEventClass<CIrregIslandEvent, CIslandFamily> {
public:
  CIrregIslandEvent();
  EventKind Kind() const override { return EventKind::eIrregIsland; }

  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEndState(CModalSnapshot& snapshot) override;
  void GetEditFields(EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double factor) override;
  int Draw(const EventDrawStyle& style, double running[4], double box[6]) override;
  int WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) override;

  // The island's start point, where its first contour element begins.
  CCoordField XBEG{197, 0};
  CCoordField YBEG{198, 0};

protected:
  bool BuildIslandContour(const CModalState& modal, double z, double offset, EventList& contour) override;
  int CheckIsland(const CModalState& modal) override;
  bool IslandCounterClockwise(const CModalState& modal) override;
  std::vector<RecordKey> RecordKeys() override;
};

class CIrregIslandEventB : public CEventClass<CIrregIslandEventB, CIrregIslandEvent> {
public:
  CIrregIslandEventB() { MoveZByHand(); }
};

CEvent* CreateIrregIslandEvent();
