#pragma once
// The Ovu line (type 15): a straight element of an irregular contour, described by whatever the
// drawing gives (end point, line angle, length, angle at the end, tangency to the element before)
// and completed by the contour solver. It writes no G-code of its own: the contour's start event
// cuts the whole contour from the geometry of its elements.

#include "events/basic/MillEvent.h"
#include "events/basic/OvuExchange.h"
#include "events/lathe/LatheTurnEvent.h"

class COvuMillEvent : public CEventClass<COvuMillEvent, CMillEvent>, public HasSolvedFlag {
public:
  COvuMillEvent();
  EventKind Kind() const override { return EventKind::eOvuMill; }

  void GetStartState(CModalSnapshot& snapshot) override;
  void WriteGCode(CModalState&, TString&) override {}
  void WriteExportGCode(CModalState&, TString&) override {}
  void WriteGCodeHeader(TString&) override {}
  void GetEditFieldsReduced(EditFieldList& list) override;
  void GetEditFieldsForEntry(EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double factor) override;
  bool IsContourElement() const override { return true; }
  bool IsSolved() const override { return solved != 0; }
  void SetSolved() override { solved = 1; }
  void ClearSolved() override { solved = 0; }
  COvuElement* MakeSolverElement() override;
  void TakeSolverElement(const COvuElement& record) override;
  void SerializeFields(CProgramStream& stream) override;
  // The start comes from the chain: the position is filled, but the event does not own it.
  bool GetStartPoint(CGeoPosition& out) override;
  bool SetTangent(bool tangent) override;

  CDecimalField ANGLE_END{586, 0};
  CDecimalField LINE_ANGLE{588, 0};
  CLengthField LENGTH{587, 0};
  CYesNoField TANGENT{589, 604};

private:
  ovuexchange::LineFields SolverFields();

  unsigned char solved = 0;
};

// The lathe's cycle turn (type 31): a straight element of the contour after the canned cycle, X as a
// diameter and the lathe's Z in the Y members, with a corner radius or chamfer into the next element.
class CLatheG201Event : public CEventClass<CLatheG201Event, CLatheTurnEvent>,
                        public HasSolvedFlag,
                        public HasChainedStart {
public:
  CLatheG201Event();
  EventKind Kind() const override { return EventKind::eCycleTurn; }
  // Its row's name, not the turn's.
  int GetNameTextId() const override { return CEvent::GetNameTextId(); }

  void GetStartState(CModalSnapshot& snapshot) override { GetStartStateKeepFeeds(snapshot); }
  void WriteGCode(CModalState&, TString&) override {}
  void WriteExportGCode(CModalState&, TString&) override {}
  void WriteGCodeHeader(TString&) override {}
  void GetEditFieldsReduced(EditFieldList& list) override;
  void GetEditFieldsForEntry(EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  bool IsContourElement() const override { return true; }
  // The lathe's elements count as solved: their values are the operator's.
  bool IsSolved() const override { return true; }
  void SetSolved() override { solved = 1; }
  void ClearSolved() override { solved = 0; }
  COvuElement* MakeSolverElement() override;
  void TakeSolverElement(const COvuElement& record) override;
  void SerializeFields(CProgramStream& stream) override;
  bool GetStartPoint(CGeoPosition& out) override;
  bool ClearStartPoint() override;
  bool SetTangent(bool tangent) override;

  CDecimalField ANGLE_END{586, 0};
  CDecimalField LINE_ANGLE{588, 0};
  CLengthField LENGTH{587, 0};
  CYesNoField TANGENT{589, 604};

private:
  unsigned char solved = 0;
};

// Type 15: the Ovu line, on a lathe the cycle turn; type 31: always the cycle turn.
CEvent* CreateOvuMillEvent();
CEvent* CreateLatheG201Event();
