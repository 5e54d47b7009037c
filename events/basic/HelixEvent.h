#pragma once
// The helix event (type 25): a circle of a radius about a centre, started at an angle and run for a
// number of turns while Z goes from a start to an end depth. The class for a Z moved by hand can be
// programmed and drawn but writes no G-code.

#include "events/Event.h"

class CGeoHelixData;

class CHelixEvent : public CEventClass<CHelixEvent>, public HasCenterPoint {
public:
  CHelixEvent();
  EventKind Kind() const override { return EventKind::eHelix; }

  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEndState(CModalSnapshot& snapshot) override;
  void TakeOverState(CModalSnapshot& snapshot) override;
  void WriteGCode(CModalState& modal, TString& stream) override;
  void GetEditFields(EditFieldList& list) override;
  void CopyFieldValues(const EditFieldList&) override {}
  void GetFieldTable(EventFieldTable& table) override;
  int Draw(const EventDrawStyle& style, double running[4], double box[6]) override;
  void ScaleLengths(double factor) override;
  int WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) override;
  void SerializeFields(CProgramStream& stream) override;
  int GetBlockMode() const override { return 1; }
  bool GetCenterPoint(CGeoPosition& out) override;
  bool SetCenterXY(double x, double y) override;
  bool WriteTransitionToLine(CModalState& modal, CModalState& next, TString& stream, int& error) override;
  bool WriteTransitionToArc(CModalState& modal, CModalState& next, TString& stream, int& error) override;
  bool WriteTransitionToHelix(CModalState& modal, CModalState& next, TString& stream, int& error) override;

  // The helix with centre and depths resolved against the running position; the radius as given
  // plus extra.
  void MakeHelix(const double running[3], double extraRadius, CGeoHelixData& helix) const;
  // The drawn vertices: one per degree of sweep, the start vertex alone below one degree.
  static int VertexCount(double turns);

  CPointFields CENTER;  // XCENT, YCENT, ZBEG
  CCoordField ZRAPID;
  CCoordField ZEND;
  CLengthField RADIUS;
  CDecimalField ANGLE;
  CDecimalField NUMREV;
  CArcDirField ARCDIR;
  CToolOffsetField TOOL_OFFSET;
  CShortDecimalField RPM;
  CFeedField ZFEEDRATE;
  CFeedField FEEDRATE;
  CToolNumberField TOOL;

protected:
  // The path continues into the next element without an approach.
  bool ContinuesInto(CModalState& modal, CModalState& next, bool needsLevel, bool level);
};

// MachineMode 2 and 4.
class CHelixEventB : public CEventClass<CHelixEventB, CHelixEvent> {
public:
  CHelixEventB();
  void WriteGCode(CModalState&, TString&) override {}
  void GetEditFields(EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double) override {}
  bool WriteTransitionToLine(CModalState&, CModalState&, TString&, int& error) override;
  bool WriteTransitionToArc(CModalState&, CModalState&, TString&, int& error) override;
  bool WriteTransitionToHelix(CModalState&, CModalState&, TString&, int& error) override;
};

CEvent* CreateHelixEvent();
