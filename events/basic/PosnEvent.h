#pragma once
// The position event (type 1): a rapid move to a point, on a mill at the event's Z rapid, on a lathe
// to X (a diameter) and Z with an optional programmed stop; and the lathe cycle's profile point
// (type 29), which writes no G-code of its own and hands the cycle a line.

#include "events/Event.h"

class CPosnFamily : public CEvent, public HasEndPoint, public HasAbsoluteEnd {
public:
  EventKind Kind() const override { return EventKind::ePosn; }
  // Text 2 heads the reference position table ("SETTING"); a position is named by its own word.

  void GetEndState(CModalSnapshot& snapshot) override;
  void TakeOverState(CModalSnapshot& snapshot) override;
  void CopyFieldValues(const EditFieldList&) override {}
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double) override {}
  int Draw(const EventDrawStyle& style, double running[4], double box[6]) override;
  int WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) override;

  bool GetEndPoint(CGeoPosition& out) override;
  bool SetEndPoint(const CGeoPosition& point) override;
  bool SetEndXY(double x, double y) override;

  CPointFields END;  // XEND, YEND (lathe: ZEND), ZEND (the end Z: a copy of ZRAPID)
  CCoordField ZRAPID;
  CToolNumberField TOOL;
  CSpeedField RPM;
  CYesNoField CONTINUE;

protected:
  CPosnFamily();
  // The drawn point: the running position moved on, the fixture offset added, X halved on lathes.
  void DrawnPoint(double running[4], double point[3]);
};

// MachineMode 1 (and any mode outside 2 to 4).
class CPosnEvent : public CEventClass<CPosnEvent, CPosnFamily> {
public:
  CPosnEvent();
  void GetStartState(CModalSnapshot& snapshot) override;
  void WriteGCode(CModalState& modal, TString& stream) override;
  void GetEditFields(EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double factor) override;
  void SerializeFields(CProgramStream& stream) override;
  int GetBlockMode() const override { return 1; }

protected:
  // The mill position's G-code, shared by the mill classes.
  void WriteMillGCode(CModalState& modal, TString& stream);
  void SerializeMill(CProgramStream& stream);
};

// MachineMode 2: Z by hand; the same G-code.
class CPosnEventB : public CEventClass<CPosnEventB, CPosnEvent> {
public:
  CPosnEventB();
  void GetEditFields(EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double factor) override;
};

// MachineMode 3.
class CLathePosnEvent : public CEventClass<CLathePosnEvent, CPosnFamily> {
public:
  CLathePosnEvent();
  void GetStartState(CModalSnapshot& snapshot) override;
  void WriteGCode(CModalState& modal, TString& stream) override;
  void WriteExportGCode(CModalState& modal, TString& stream) override;
  bool OnFieldEdited(EditFieldList&) override { return RPM.IsPromptStale(); }
  void GetEditFields(EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void SerializeFields(CProgramStream& stream) override;
  int GetBlockMode() const override { return 2; }

protected:
  void WriteLatheGCode(CModalState& modal, TString& stream, bool exportForm);
  // The lathe record and event line; code is " G100" or " G200".
  void SerializeLathe(CProgramStream& stream, const char* code, bool speedAlways);
};

// MachineMode 4.
class CLathePosnEventB : public CEventClass<CLathePosnEventB, CLathePosnEvent> {
public:
  CLathePosnEventB();
  bool OnFieldEdited(EditFieldList&) override { return false; }
};

// Type 29, in every MachineMode.
class CLatheG200Event : public CEventClass<CLatheG200Event, CLathePosnEvent> {
public:
  CLatheG200Event();
  EventKind Kind() const override { return EventKind::eCyclePosn; }
  void GetStartState(CModalSnapshot& snapshot) override;
  void WriteGCode(CModalState&, TString&) override {}
  void WriteExportGCode(CModalState&, TString&) override {}
  bool OnFieldEdited(EditFieldList&) override { return false; }
  void GetEditFields(EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void SerializeFields(CProgramStream& stream) override;
  int Draw(const EventDrawStyle& style, double running[4], double box[6]) override;
  std::unique_ptr<CGeoElement> MakeCycleElement(double& value, double running[3]) override;
  bool IsContourElement() const override { return true; }
};

CEvent* CreatePosnEvent();
CEvent* CreateLatheG200Event();
