#pragma once
// The circle pocket (type 6), which clears a round pocket level by level with a spiral of half
// circles growing from the centre, and the circle profile (type 12), which cuts one circle per level
// on the contour or beside it. Both finish at full depth with one lap entered and left on tangent
// arcs. The B classes serve the modes where Z is moved by hand.

#include "events/pockets/PocketFamily.h"

class CGeoArcData;

// The centre and radius that the circle events share.
class CCircleFields {
public:
  CCoordField XCENT{204, 0};
  CCoordField YCENT{205, 0};
  CLengthField RADIUS{212, 0};
};

class CCirclePocketEvent : public CEventClass<CCirclePocketEvent, CClearingFamily>,
                           public CCircleFields,
                           public HasCenterPoint {
public:
  CCirclePocketEvent();
  EventKind Kind() const override { return EventKind::eCirclePckt; }

  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEndState(CModalSnapshot& snapshot) override;
  bool OnFieldEdited(EditFieldList& list) override;
  void GetEditFields(EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double factor) override;
  int Draw(const EventDrawStyle& style, double running[4], double box[6]) override;
  int WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) override;
  bool GetCenterPoint(CGeoPosition& out) override;
  bool SetCenterXY(double x, double y) override;

protected:
  void WritePath(CModalState& modal, std::string& out) override;
  std::vector<RecordKey> RecordKeys() override;
  std::string BlockLine() override;

private:
  // One step of the spiral: a half circle from radius a out to radius b, then the half circle
  // about the centre at radius b.
  void WriteRingStep(CModalState& modal, std::string& out, const double centre[2], double a, double b, double z,
                     double angle, bool finish);
};

class CCirclePocketEventB : public CEventClass<CCirclePocketEventB, CCirclePocketEvent> {
public:
  CCirclePocketEventB();
};

class CCircleProfileEvent : public CEventClass<CCircleProfileEvent, CPocketFamily>,
                            public CCircleFields,
                            public HasCenterPoint {
public:
  CCircleProfileEvent();
  EventKind Kind() const override { return EventKind::eCircleProfile; }

  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEndState(CModalSnapshot& snapshot) override;
  bool OnFieldEdited(EditFieldList& list) override { return FinishCutChanged(list); }
  void GetEditFields(EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double factor) override;
  int Draw(const EventDrawStyle& style, double running[4], double box[6]) override;
  int WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) override;
  bool GetCenterPoint(CGeoPosition& out) override;
  bool SetCenterXY(double x, double y) override;

  CToolOffsetField TOOL_OFFSET{209, 218};

protected:
  void WritePath(CModalState& modal, std::string& out) override;
  std::vector<RecordKey> RecordKeys() override;
  std::string BlockLine() override;
};

class CCircleProfileEventB : public CEventClass<CCircleProfileEventB, CCircleProfileEvent> {
public:
  CCircleProfileEventB();
};

CEvent* CreateCirclePocketEvent();
CEvent* CreateCircleProfileEvent();
