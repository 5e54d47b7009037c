#pragma once
// Thread events: on a mill the thread mill event (type 26), a helix around a centre in radial passes;
// on a lathe the threading event (type 30), a single-point threading cycle along Z with compound
// infeed. One base holds the fields and the take-over, end state and field roles they share; one
// factory picks the class from the machine mode alone.

#include <string>

#include "events/Event.h"

class CGeoPosition;

class CThreadEventBase : public CEvent {
public:
  CThreadEventBase();

  void GetStartState(CModalSnapshot& snapshot) override;
  // The event ends where it began.
  void GetEndState(CModalSnapshot& snapshot) override { GetStartState(snapshot); }
  void TakeOverState(CModalSnapshot& snapshot) override;
  void GetFieldTable(EventFieldTable& table) override;
  int Draw(const EventDrawStyle& style, double running[4], double box[6]) override;
  int WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) override;
  void SerializeFields(CProgramStream& stream) override;

  CCoordField XCENT;
  CCoordField YCENT;
  CCoordField ZBEG;
  CCoordField ZRAPID;
  CCoordField ZEND;
  CArcDirField ARCDIR;
  CLengthField PITCH;
  CLengthField MAJOR_DIAMETER;
  CLengthField MINOR_DIAMETER;
  CThreadChoiceField SIDE;
  CDecimalField ANGLE;
  CUIntField PASSES;
  CLengthField FINCUT;
  CShortDecimalField RPM;
  CShortDecimalField FINRPM;
  CFeedField ZFEEDRATE;
  CFeedField FEEDRATE;
  CFeedField FINFEEDRATE;
  CToolNumberField TOOL;
  // The finish cut last seen by an edit: the finish speed and feed are listed while it is above 0.
  CLengthField FINCUT_SEEN;
};

// ---- Thread milling (type 26).

class CThreadMillEvent : public CEventClass<CThreadMillEvent, CThreadEventBase>, public HasCenterPoint {
public:
  CThreadMillEvent();
  EventKind Kind() const override { return EventKind::eThreadMill; }
  void WriteGCode(CModalState& modal, TString& stream) override;
  bool OnFieldEdited(EditFieldList& list) override;
  void GetEditFields(EditFieldList& list) override;
  void CopyFieldValues(const EditFieldList&) override {}
  void ScaleLengths(double factor) override;
  bool GetCenterPoint(CGeoPosition& out) override;
  bool SetCenterXY(double x, double y) override;
};

// MachineMode 2 (Z by hand): listed, stored and drawn, no G-code.
class CThreadMillEventB : public CEventClass<CThreadMillEventB, CThreadMillEvent> {
public:
  CThreadMillEventB();
  void WriteGCode(CModalState&, TString&) override {}
  bool OnFieldEdited(EditFieldList&) override { return false; }
  void GetEditFields(EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double) override {}
};

// ---- Lathe threading (type 30).

class CLatheThreadEvent : public CEventClass<CLatheThreadEvent, CThreadEventBase>,
                          public HasStartPoint,
                          public HasEndPoint {
public:
  // HELP action codes of the switches on XBEG, PASSES and PASS_DEPTH.
  static constexpr int kMajorAction = -3;
  static constexpr int kMinorAction = -4;
  static constexpr int kPassesAction = -1;
  static constexpr int kDepthAction = -2;

  CLatheThreadEvent();
  EventKind Kind() const override { return EventKind::eThread; }
  int GetNameTextId() const override { return minorMode != 0 ? 994 : 635; }
  void GetStartState(CModalSnapshot& snapshot) override;
  void WriteGCode(CModalState& modal, TString& stream) override;
  void WriteExportGCode(CModalState& modal, TString& stream) override;
  bool OnFieldEdited(EditFieldList& list) override;
  void GetEditFields(EditFieldList& list) override;
  void CopyFieldValues(const EditFieldList&) override {}
  void GetFieldTable(EventFieldTable& table) override;
  int Draw(const EventDrawStyle& style, double running[4], double box[6]) override;
  int WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) override;
  void ScaleLengths(double) override {}
  void SerializeFields(CProgramStream& stream) override;
  int GetBlockMode() const override { return 2; }
  bool GetStartPoint(CGeoPosition& out) override;
  bool GetEndPoint(CGeoPosition& out) override;
  bool SetEndXY(double x, double z) override;
  bool SetStartXY(double x, double z) override;

  bool IsMinorMode() const { return minorMode != 0; }
  bool IsDepthMode() const { return depthMode != 0; }
  void SetMinorMode(bool on);
  void SetDepthMode(bool on) { depthMode = on ? 1 : 0; }

  // One threading pass from the start to the end point (radius, Z), and the retract after it.
  void WriteThreadPass(CModalState& modal, TString& stream, const double end[2], const double start[2], int code);
  void WriteThreadRetract(CModalState& modal, TString& stream, const double point[2]);

  // The begin X and Z live in the base's centre fields.
  CCoordField& BeginX() { return XCENT; }
  CCoordField& BeginZ() { return YCENT; }

  CCoordField XEND;
  CCoordField END_Z;
  CCoordField END_THIRD;  // not used
  CCoordField MINOR_DIAMETER_L;
  CUIntField SPRING_PASSES;
  CUIntField NUMSTARTS;
  unsigned char minorMode = 0;
  CLengthField PASS_DEPTH;
  unsigned char depthMode = 0;

private:
  // The line of the event in the older block formats, from its leading blank to the tool number.
  std::string EventLine();
};

// MachineMode 4: no speed prompt; the start state is the base's.
class CLatheThreadEventB : public CEventClass<CLatheThreadEventB, CLatheThreadEvent> {
public:
  CLatheThreadEventB();
  void GetStartState(CModalSnapshot& snapshot) override { CThreadEventBase::GetStartState(snapshot); }
};

CEvent* CreateThreadEvent();
