#pragma once
// The bolt hole event (type 3): holes equally spaced on a circle, each drilled in pecks, bored or
// tapped as a drill or tap event makes one; in the NC listing the circle is one canned cycle and a
// bolt-circle line. With Z moved by hand it positions over each hole for the operator; on lathes it
// does nothing.

#include "events/Event.h"

class CBoltHoleEvent : public CEventClass<CBoltHoleEvent>, public HasCenterPoint {
public:
  CBoltHoleEvent();
  EventKind Kind() const override { return EventKind::eBoltHole; }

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
  // A tapping circle has no block line.
  int GetBlockMode() const override { return DRILLORBORE.GetInt() == 3 ? 0 : 1; }

  bool GetCenterPoint(CGeoPosition& out) override;
  bool SetCenterXY(double x, double y) override;

  // The first hole's angle in degrees, 0 up to 360.
  double FirstHoleAngle() const;

  CDrillKindField DRILLORBORE;
  CUIntField NUMHOLES;
  CCoordField XCENT;
  CCoordField YCENT;
  CCoordField ZEND;
  CCoordField ZRAPID;
  CLengthField RADIUS;
  CDecimalField ANGLE;
  CUIntField PECKS;
  CToolNumberField TOOL;
  CShortDecimalField RPM;
  CFeedField ZFEEDRATE;
  CShortDecimalField DWELL;
  int lastKind = 1;
  CLengthField PITCH;
  CUIntField PECKTYPE;

protected:
  // The circle's centre and rapid height resolved against the running position (which takes them),
  // with the fixture offset added.
  void ResolveCircle(double running[4], double centre[3], double& rapid) const;
  double Feed() const;
};

// MachineMode 2: the tool stops over every hole for the operator.
class CBoltHoleEventB : public CEventClass<CBoltHoleEventB, CBoltHoleEvent> {
public:
  CBoltHoleEventB();
  void WriteGCode(CModalState& modal, TString& stream) override;
  void WriteExportGCode(CModalState& modal, TString& stream) override { CEvent::WriteExportGCode(modal, stream); }
  bool OnFieldEdited(EditFieldList&) override { return false; }
  void GetEditFields(EditFieldList& list) override;
  void CopyFieldValues(const EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double factor) override;
};

// MachineMode 3: kept, drawn and saved, but no fields and no G-code.
class CLatheBoltHoleEvent : public CEventClass<CLatheBoltHoleEvent, CBoltHoleEvent> {
public:
  CLatheBoltHoleEvent();
  void WriteGCode(CModalState&, TString&) override {}
  void WriteExportGCode(CModalState& modal, TString& stream) override { CEvent::WriteExportGCode(modal, stream); }
  bool OnFieldEdited(EditFieldList&) override { return false; }
  void GetEditFields(EditFieldList&) override {}
  void CopyFieldValues(const EditFieldList&) override {}
  void GetFieldTable(EventFieldTable&) override {}
  void ScaleLengths(double) override {}
};

// MachineMode 4.
class CLatheBoltHoleEventB : public CEventClass<CLatheBoltHoleEventB, CLatheBoltHoleEvent> {};

CEvent* CreateBoltHoleEvent();
