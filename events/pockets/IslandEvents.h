#pragma once
// The circle island (type 9) and the rectangle island (type 10): a rectangular pocket with rounded
// corners cleared around one island that stays standing, level by level, outward from the island in
// laps that grow by the step-over until they meet the wall, then the finishing laps around the
// island and along the wall at full depth. The events differ only in the island's shape.

#include "events/pockets/CircleEvents.h"
#include "events/pockets/PocketFamily.h"
#include "events/pockets/RectEvents.h"

class EventList;

class CIslandFamily : public CClearingFamily {
public:
  bool OnFieldEdited(EditFieldList& list) override;
  int GetBlockMode() const override { return 0; }

  CCoordField XBEG_PCKT{1008, 0};
  CCoordField YBEG_PCKT{1009, 0};
  CCoordField XEND_PCKT{1010, 0};
  CCoordField YEND_PCKT{1011, 0};
  CLengthField FINCUT_PCKT{1012, -5};
  CLengthField CONRAD_PCKT{1013, 0};

protected:
  CIslandFamily();
  void MoveZByHand();
  std::vector<CEventField*> QuestionFields() override { return {&FINCUT, &FINCUT_PCKT}; }
  bool IslandFinishShown();
  // The island outline at the height, grown outward by the offset, in the cutting direction.
  virtual bool BuildIslandContour(const CModalState& modal, double z, double offset, EventList& contour) = 0;
  // A refusal of the island's own shape, or 0.
  virtual int CheckIsland(const CModalState&) { return 0; }
  // The way the island's outline and the laps around it run.
  virtual bool IslandCounterClockwise(const CModalState&) { return ARCDIR.GetInt() != 1; }
  void WritePath(CModalState& modal, std::string& out) override;
  // The island path grown outward by one step-over, with the number of elements that went with the
  // loops cut out of it (a notch the lap closed off). False when it cannot grow.
  static bool GrowLap(double step, int side, EventList& island, int& removed);
  // The pocket fields of the edit list, the record and the field table.
  void AddPocketFields(EditFieldList& list);
  void AddPocketKeys(std::vector<RecordKey>& keys);
  void AddPocketRoles(EventFieldTable& table);
  std::vector<CEventField*> PocketLengths();
  // The pocket drawn and exported after the island, its corners moving on from the island's point.
  void DrawPocket(const EventDrawStyle& style, double running[4], double z, double zRapid, double box[6]);
  int WritePocketCurve(const EventDrawStyle& style, double running[4], double z, double zRapid, std::FILE* file);

private:
  // The steps of WritePath.
  friend class IslandPocketWriter;
  CLengthField lastFincutPocket{0, 0};
};

class CCircleIslandEvent : public CEventClass<CCircleIslandEvent, CIslandFamily>,
                           public CCircleFields,
                           public HasCenterPoint {
public:
  CCircleIslandEvent();
  EventKind Kind() const override { return EventKind::eCircleIsland; }

  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEndState(CModalSnapshot& snapshot) override;
  void GetEditFields(EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double factor) override;
  int Draw(const EventDrawStyle& style, double running[4], double box[6]) override;
  int WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) override;
  bool GetCenterPoint(CGeoPosition& out) override;
  bool SetCenterXY(double x, double y) override;

protected:
  bool BuildIslandContour(const CModalState& modal, double z, double offset, EventList& contour) override;
  std::vector<RecordKey> RecordKeys() override;
};

class CCircleIslandEventB : public CEventClass<CCircleIslandEventB, CCircleIslandEvent> {
public:
  CCircleIslandEventB();
};

class CRectIslandEvent : public CEventClass<CRectIslandEvent, CIslandFamily>, public CRectFields {
public:
  CRectIslandEvent();
  EventKind Kind() const override { return EventKind::eRectIsland; }

  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEndState(CModalSnapshot& snapshot) override;
  void GetEditFields(EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double factor) override;
  int Draw(const EventDrawStyle& style, double running[4], double box[6]) override;
  int WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) override;

protected:
  bool BuildIslandContour(const CModalState& modal, double z, double offset, EventList& contour) override;
  int CheckIsland(const CModalState& modal) override;
  std::vector<RecordKey> RecordKeys() override;
};

class CRectIslandEventB : public CEventClass<CRectIslandEventB, CRectIslandEvent> {
public:
  CRectIslandEventB();
};

CEvent* CreateCircleIslandEvent();
CEvent* CreateRectIslandEvent();
