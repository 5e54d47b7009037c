#pragma once
// The mill line event (type 4): a straight cut from a start to an end point at the feed, with cutter
// compensation and a corner radius into the next contour element. Consecutive lines and arcs that
// meet form one contour: each hands over to the next through its transition, without lifting the
// tool. A line without XY extent is a Z move with paths of its own.

#include "events/Event.h"

class CGeoArcData;
class CGeoLineData;

class CMillEvent : public CEventClass<CMillEvent>,
                   public HasContourElement,
                   public TaughtLine,
                   public HasAbsoluteEnd {
public:
  CMillEvent();
  EventKind Kind() const override { return EventKind::eMill; }

  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEndState(CModalSnapshot& snapshot) override;
  void TakeOverState(CModalSnapshot& snapshot) override;
  void WriteGCode(CModalState& modal, TString& stream) override;
  void WriteExportGCode(CModalState& modal, TString& stream) override;
  void GetEditFields(EditFieldList& list) override;
  void GetEditFieldsForEntry(EditFieldList& list) override;
  void CopyFieldValues(const EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  bool TakeOverStateAndAccept(CModalSnapshot& snapshot) override;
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

  bool GetStartPoint(CGeoPosition& out) override;
  bool SetStartPoint(const CGeoPosition& point) override;
  bool GetEndPoint(CGeoPosition& out) override;
  bool SetEndPoint(const CGeoPosition& point) override;
  bool SetZRapid(double z) override;
  bool SetConrad(double radius) override;
  bool SetToolOffset(int offset) override;
  bool SetDepth(double z) override;
  bool SetStartXY(double x, double y) override;
  bool SetEndXY(double x, double y) override;
  bool IsContinue() const override { return CONTINUE.GetInt() != 2; }
  bool SetContinue(int on) override;
  bool SetTeachMode(bool on) override;
  bool IsInTeachMode() const override { return TEACH.GetInt() != 2; }
  bool IsConradEntered() const override { return CONRAD.IsEntered(); }

  virtual bool SetTangent(bool) { return false; }

  CPointFields START;  // XBEG, YBEG, ZBEG
  CPointFields END;    // XEND, YEND, ZEND
  CCoordField ZRAPID;
  CLengthField CONRAD;
  CLengthField SECOND;  // not used by the line
  CSpeedField RPM;
  CToolOffsetField TOOL_OFFSET;
  CFeedField ZFEEDRATE;
  CFeedField FEEDRATE;
  CYesNoField CONTINUE;
  CToolNumberField TOOL;
  CYesNoField TEACH;

protected:
  // The running G-code (exportForm false) or the listing's.
  void WriteLineGCode(CModalState& modal, TString& stream, bool exportForm);
  // Where a line of a tool-path program starts when cutter compensation comes on or goes off along it.
  static void StartOrEndCompensation(const CModalState& modal, const CGeoLineData& line, CGeoLineData& path,
                                     double r, OffsetSide side);
  void WriteZMove(CModalState& modal, TString& stream, CGeoLineData& line, double r, OffsetSide side);
  bool NextStartsCompensation(CModalState& modal, OffsetSide side);
  bool NextContinuesZMove(CModalState& modal, EventKind& kind);
  void WriteZMoveAlone(CModalState& modal, TString& stream, const CGeoLineData& line, OffsetSide side);
  bool WriteZMoveIntoContour(CModalState& modal, TString& stream, CGeoLineData& line, double r, OffsetSide side,
                             EventKind kind);
  void WriteZMoveThroughContour(CModalState& modal, TString& stream, const CGeoLineData& line, OffsetSide side,
                                EventKind kind);
  void WriteZMoveOutOfContour(CModalState& modal, TString& stream, const CGeoLineData& line);
  void FillFieldTable(EventFieldTable& table);
};

// MachineMode 2: Z by hand; "M00 (CHECK Z)" where the path needs a new Z.
class CMillEventB : public CEventClass<CMillEventB, CMillEvent> {
public:
  CMillEventB();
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

private:
  void CheckZAfter(CModalState& modal, TString& stream);
};

CEvent* CreateMillEvent();

// Moves the corner arc's end to where the offset path of the element a state describes (eMill a
// line, eArc an arc) begins; false when they do not cross exactly once.
bool IntersectOffsetElementWithArc(const CModalState& state, EventKind kind, double t, OffsetSide side,
                                   CGeoArcData& corner);
