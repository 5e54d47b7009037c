#pragma once
// The tap event (type 24): one threaded hole. A mill feeds down to the hole bottom and back at the
// tap feed (spindle speed times pitch) under the board's tapping commands; a lathe of MachineMode 3
// taps along the spindle axis with one tapping move; with Z moved by hand nothing is written.

#include "events/Event.h"

class CTapEvent : public CEventClass<CTapEvent> {
public:
  CTapEvent();
  EventKind Kind() const override { return EventKind::eTap; }

  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEndState(CModalSnapshot& snapshot) override;
  void TakeOverState(CModalSnapshot& snapshot) override;
  void WriteGCode(CModalState& modal, TString& stream) override;
  void WriteExportGCode(CModalState& modal, TString& stream) override;
  void GetEditFields(EditFieldList& list) override;
  void CopyFieldValues(const EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double factor) override;
  int Draw(const EventDrawStyle& style, double running[4], double box[6]) override;
  int WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) override;
  void SerializeFields(CProgramStream& stream) override;

  // Millimetres per minute.
  double TapFeed() const;

  CCoordField XEND;
  CCoordField YEND;
  CCoordField ZEND;
  CCoordField ZRAPID;
  CLengthField PITCH;
  CShortDecimalField RPM;
  CToolNumberField TOOL;
};

// MachineMode 2.
class CTapEventB : public CEventClass<CTapEventB, CTapEvent> {
public:
  CTapEventB();
  void WriteGCode(CModalState&, TString&) override {}
  void WriteExportGCode(CModalState& modal, TString& stream) override { CEvent::WriteExportGCode(modal, stream); }
  void GetEditFields(EditFieldList& list) override;
  void CopyFieldValues(const EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double) override {}
};

// MachineMode 3.
class CLatheTapEvent : public CEventClass<CLatheTapEvent, CTapEvent> {
public:
  CLatheTapEvent();
  void GetStartState(CModalSnapshot& snapshot) override;
  void WriteGCode(CModalState& modal, TString& stream) override;
  void WriteExportGCode(CModalState& modal, TString& stream) override { CEvent::WriteExportGCode(modal, stream); }
  void GetEditFields(EditFieldList& list) override;
  void CopyFieldValues(const EditFieldList& list) override;
  void ScaleLengths(double) override {}
  int Draw(const EventDrawStyle& style, double running[4], double box[6]) override;
  int WriteCurveElement(const EventDrawStyle&, double[4], std::FILE*) override { return 0; }

  // The tapping move down to z and back to the return height, the machine left there.
  virtual void WriteTapMove(CModalState& modal, TString& stream, double x, double z, double pitch, double returnZ);
};

CEvent* CreateTapEvent();
