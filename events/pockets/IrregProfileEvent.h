#pragma once
// The irregular profile (type 14): cuts along the contour that follows it, open or closed, in depth
// passes, on the contour or beside it on the side TOOL_OFFSET chooses, with an optional finish pass.
// In the older block format it becomes one segment line per contour element.

#include "events/pockets/PocketFamily.h"

class CIrregProfileEvent : public CEventClass<CIrregProfileEvent, CPocketFamily>, public HasStartPoint {
public:
  CIrregProfileEvent();
  EventKind Kind() const override { return EventKind::eIrregProfile; }

  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEndState(CModalSnapshot& snapshot) override;
  bool OnFieldEdited(EditFieldList& list) override { return FinishCutChanged(list); }
  void GetEditFields(EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double factor) override;
  int Draw(const EventDrawStyle& style, double running[4], double box[6]) override;
  int WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) override;
  bool GetStartPoint(CGeoPosition& out) override;
  // The math help's point becomes the profile's start, as if typed absolute.
  bool SetStartXY(double x, double y) override;
  void SerializeFields(CProgramStream& stream) override;

  CCoordField XBEG{197, 0};
  CCoordField YBEG{198, 0};
  CToolOffsetField TOOL_OFFSET{209, 218};

protected:
  void WritePath(CModalState& modal, std::string& out) override;
  std::vector<RecordKey> RecordKeys() override;

private:
  // One " G101" / " G102" / " G103" line per element of the group.
  void WriteSegmentLines(CProgramStream& stream);
  // The segment lines alone; the number written, and the profile's index in the list through own.
  int WriteSegments(CProgramStream& stream, EventList& events, int& own);
};

// MachineMode 2 and 4: Z by hand.
class CIrregProfileEventB : public CEventClass<CIrregProfileEventB, CIrregProfileEvent> {
public:
  CIrregProfileEventB() { MoveZByHand(); }
  void WriteGCode(CModalState& modal, TString& stream) override;
  void ScaleLengths(double factor) override;
};

CEvent* CreateIrregProfileEvent();
