#pragma once
// The drill event (type 2): one hole. A mill drills it in pecks or bores it from the Z rapid height
// down to the hole bottom; a lathe drills along the spindle axis in pecks; with Z moved by hand the
// event only records the hole.

#include "events/Event.h"

class CDrillEvent : public CEventClass<CDrillEvent>, public HasCenterPoint {
public:
  CDrillEvent();
  EventKind Kind() const override { return EventKind::eDrill; }

  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEndState(CModalSnapshot& snapshot) override;
  void TakeOverState(CModalSnapshot& snapshot) override;
  void WriteGCode(CModalState& modal, TString& stream) override;
  void WriteExportGCode(CModalState& modal, TString& stream) override;
  bool OnFieldEdited(EditFieldList& list) override;
  void GetEditFields(EditFieldList& list) override;
  void CopyFieldValues(const EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double factor) override;
  int Draw(const EventDrawStyle& style, double running[4], double box[6]) override;
  int WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) override;
  void SerializeFields(CProgramStream& stream) override;
  int GetBlockMode() const override { return 1; }

  bool GetCenterPoint(CGeoPosition& out) override;
  // The hole's centre is its end point.
  bool SetCenterXY(double x, double y) override;

  virtual void WriteDrillCycle(CModalState& modal, TString& stream);
  virtual void WriteBoreCycle(CModalState& modal, TString& stream);

  CDrillKindField DRILLORBORE;
  CCoordField XEND;
  CCoordField YEND;
  CCoordField ZEND;
  CCoordField ZRAPID;
  CUIntField PECKS;
  CSpeedField RPM;
  CFeedField ZFEEDRATE;
  CToolNumberField TOOL;
  CShortDecimalField DWELL;
  int lastKind = 1;
  CUIntField PECKTYPE;

protected:
  void SerializeMill(CProgramStream& stream);
};

// MachineMode 2: the hole is recorded, the operator drills it.
class CDrillEventB : public CEventClass<CDrillEventB, CDrillEvent> {
public:
  CDrillEventB();
  void WriteGCode(CModalState&, TString&) override {}
  void WriteExportGCode(CModalState&, TString&) override {}
  bool OnFieldEdited(EditFieldList&) override { return false; }
  void GetEditFields(EditFieldList& list) override;
  void CopyFieldValues(const EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double factor) override;
  void WriteDrillCycle(CModalState&, TString&) override {}
  void WriteBoreCycle(CModalState&, TString&) override {}
};

// MachineMode 3: peck drilling on the spindle axis; the hole bottom is the last member.
class CLatheDrillEvent : public CEventClass<CLatheDrillEvent, CDrillEvent> {
public:
  CLatheDrillEvent();
  void GetStartState(CModalSnapshot& snapshot) override;
  void WriteGCode(CModalState& modal, TString& stream) override;
  void WriteExportGCode(CModalState& modal, TString& stream) override;
  bool OnFieldEdited(EditFieldList& list) override;
  void GetEditFields(EditFieldList& list) override;
  void CopyFieldValues(const EditFieldList&) override {}
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double) override {}
  int Draw(const EventDrawStyle& style, double running[4], double box[6]) override;
  int WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) override;
  void SerializeFields(CProgramStream& stream) override;
  int GetBlockMode() const override { return 2; }
  void WriteDrillCycle(CModalState&, TString&) override {}
  void WriteBoreCycle(CModalState&, TString&) override {}

  CCoordField LATHE_ZEND;

protected:
  // The hole bottom and rapid height resolved against the running position.
  void ResolveLatheHole(double running[4], double& bottom, double& rapid) const;
};

// MachineMode 4.
class CLatheDrillEventB : public CEventClass<CLatheDrillEventB, CLatheDrillEvent> {
public:
  CLatheDrillEventB();
  bool OnFieldEdited(EditFieldList& list) override;
};

CEvent* CreateDrillEvent();
