#pragma once
// The arc event (type 5): a clockwise or counter-clockwise arc from a begin to an end point about a
// centre, cut offset by the tool radius and rounded into the next contour element; on the lathe an
// arc in X-Z given by its radius, with a corner radius or a chamfer into the next element.

#include <string>

#include "events/Event.h"

class CGeoArcData;

class CArcEvent : public CEventClass<CArcEvent>,
                  public HasContourElement,
                  public HasStartPoint,
                  public HasEndPoint,
                  public HasCenterPoint {
public:
  CArcEvent();
  EventKind Kind() const override { return EventKind::eArc; }

  void ComputeStates(ToolPathState& state) override;
  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEndState(CModalSnapshot& snapshot) override;
  void TakeOverState(CModalSnapshot& snapshot) override;
  void WriteGCode(CModalState& modal, TString& stream) override;
  void WriteExportGCode(CModalState& modal, TString& stream) override;
  void GetEditFields(EditFieldList& list) override;
  void CopyFieldValues(const EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double factor) override;
  void SerializeFields(CProgramStream& stream) override;
  int GetBlockMode() const override { return 1; }
  std::unique_ptr<CGeoElement> MakeContourElement(double& corner, double running[3]) override;
  int DrawContourElement(const EventDrawStyle& style, CGeoElement* element, CGeoElement* next, double running[4],
                         double box[6]) override;
  int WriteCurveContourElement(const EventDrawStyle& style, CGeoElement* element, CGeoElement* next,
                               double running[4], std::FILE* file) override;
  bool WriteTransitionToLine(CModalState& modal, CModalState& next, TString& stream, int& error) override;
  bool WriteTransitionToArc(CModalState& modal, CModalState& next, TString& stream, int& error) override;
  bool WriteTransitionToHelix(CModalState& modal, CModalState& next, TString& stream, int& error) override;
  // The mill arc's move: no G98/G99, the plane word, the arc from where the tool stands.
  void WriteArcMove(CModalState& modal, TString& stream, double feed, const CGeoArcData& arc,
                    bool exactStop) override;
  using CEvent::WriteArcMove;

  bool GetStartPoint(CGeoPosition& out) override;
  bool SetStartPoint(const CGeoPosition& point) override;
  bool GetEndPoint(CGeoPosition& out) override;
  bool GetCenterPoint(CGeoPosition& out) override;
  bool SetStartXY(double x, double y) override;
  bool SetEndXY(double x, double y) override;
  bool SetCenterXY(double x, double y) override;
  bool SetDepth(double z) override;
  bool SetZRapid(double z) override;
  bool SetToolOffset(int offset) override;
  bool IsContinue() const override { return CONTINUE.GetInt() != 2; }

  // The lathe arcs compute their centre from RADIUS; the mill arcs have a centre of their own.
  virtual bool ComputeCenterFromRadius(double, double) { return false; }

  CPointFields BEGIN;   // XBEG, YBEG, ZBEG
  CPointFields END;     // XEND, YEND, ZEND
  CPointFields CENTER;  // XCENT, YCENT, ZCENT; incremental values are measured from the end point
  CCoordField ZRAPID;
  CLengthField CONRAD;
  CArcDirField ARCDIR;
  CToolOffsetField TOOL_OFFSET;
  CFeedField ZFEEDRATE;
  CFeedField FEEDRATE;
  CLengthField RADIUS;  // the lathe arcs' radius
  CLengthField CORNER;  // the lathe arcs' corner: CONRAD (kind 2) or CHAMFER
  CSpeedField RPM;
  CYesNoField CONTINUE;
  CToolNumberField TOOL;

protected:
  void WriteMillGCode(CModalState& modal, TString& stream, bool exportForm);
  void WriteLatheGCode(CModalState& modal, TString& stream, bool exportForm);
  bool WriteMillTransition(CModalState& modal, CModalState& next, TString& stream, int& error, bool toArc);
  bool WriteLatheTransition(CModalState& modal, CModalState& next, TString& stream, int& error, bool toArc);
};

// MachineMode 2: Z by hand.
class CArcEventB : public CEventClass<CArcEventB, CArcEvent> {
public:
  CArcEventB();
  void WriteGCode(CModalState& modal, TString& stream) override;
  void WriteExportGCode(CModalState& modal, TString& stream) override;
  void GetEditFields(EditFieldList&) override {}
  void GetEditFieldsReduced(EditFieldList& list) override;
  void GetEditFieldsForEntry(EditFieldList& list) override;
  void CopyFieldValues(const EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  bool StartIncremental(CModalSnapshot& snapshot) override;
  void ScaleLengths(double factor) override;
  bool WriteTransitionToHelix(CModalState&, CModalState&, TString&, int& error) override;
  void WriteArcMove(CModalState& modal, TString& stream, double feed, const CGeoArcData& arc,
                    bool exactStop) override;

private:
  void WriteAndCheckZ(CModalState& modal, TString& stream, bool exportForm);
};

// MachineMode 3: X is a diameter, the lathe's Z is held in the Y members.
class CLatheArcEvent : public CEventClass<CLatheArcEvent, CArcEvent> {
public:
  CLatheArcEvent();
  void ComputeStates(ToolPathState& state) override;
  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEndState(CModalSnapshot& snapshot) override;
  void WriteGCode(CModalState& modal, TString& stream) override;
  void WriteExportGCode(CModalState& modal, TString& stream) override;
  bool OnFieldEdited(EditFieldList&) override;
  void GetEditFields(EditFieldList& list) override;
  void CopyFieldValues(const EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  bool IsCornerRadius() const override { return CORNER.GetUnitKind() == 2; }
  void ScaleLengths(double) override {}
  void SerializeFields(CProgramStream& stream) override;
  int GetBlockMode() const override { return 2; }
  std::unique_ptr<CGeoElement> MakeContourElement(double& corner, double running[3]) override;
  int DrawContourElement(const EventDrawStyle& style, CGeoElement* element, CGeoElement* next, double running[4],
                         double box[6]) override;
  bool WriteTransitionToLine(CModalState& modal, CModalState& next, TString& stream, int& error) override;
  bool WriteTransitionToArc(CModalState& modal, CModalState& next, TString& stream, int& error) override;
  bool WriteTransitionToHelix(CModalState&, CModalState&, TString&, int& error) override;
  void WriteArcMove(CModalState& modal, TString& stream, double feed, const CGeoArcData& arc,
                    bool exactStop) override;
  bool ComputeCenterFromRadius(double beginX, double beginZ) override;

protected:
  // The corner from a record: CONRAD (kind 2) when present, else CHAMFER (kind 1).
  void ReadCorner();
  // The block line from its code on: points, radius, offset, tool, speed, feed, corner and aux.
  std::string LatheBlockLine(const char* code);
  // The record lines of the points, radius, corner and direction.
  void WriteArcLines(CProgramStream& stream);
};

// MachineMode 4.
class CLatheArcEventB : public CEventClass<CLatheArcEventB, CLatheArcEvent> {
public:
  CLatheArcEventB();
  bool OnFieldEdited(EditFieldList&) override;
};

CEvent* CreateArcEvent();
