#pragma once
// The lathe bore event (type 27): one straight boring pass. The tool comes to the bore diameter at
// the Z rapid position, feeds along Z to the end, steps 0.254 off the wall and returns.

#include "events/Event.h"

class CBoreEvent : public CEventClass<CBoreEvent> {
public:
  CBoreEvent();
  EventKind Kind() const override { return EventKind::eBore; }

  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEndState(CModalSnapshot& snapshot) override;
  void TakeOverState(CModalSnapshot& snapshot) override;
  void WriteGCode(CModalState& modal, TString& stream) override;
  bool OnFieldEdited(EditFieldList& list) override;
  void GetEditFields(EditFieldList& list) override;
  void CopyFieldValues(const EditFieldList&) override {}
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double factor) override;
  int Draw(const EventDrawStyle& style, double running[4], double box[6]) override;
  int WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) override;
  void SerializeFields(CProgramStream& stream) override;
  int GetBlockMode() const override { return 2; }

  CPointFields END;  // XEND (a diameter), ZEND, and a third value that only fills the point's Z
  CCoordField ZRAPID;
  CSpeedField RPM;
  CFeedField FEED;
  CToolNumberField TOOL;

private:
  // The wall line in the part: X a radius, the bottom and the rapid position along Z.
  void ResolveWall(double running[4], double& x, double& bottom, double& rapid) const;
};

// MachineMode 4.
class CBoreEventB : public CEventClass<CBoreEventB, CBoreEvent> {
public:
  CBoreEventB();
  bool OnFieldEdited(EditFieldList&) override { return false; }
};

CEvent* CreateBoreEvent();
