#pragma once
// The Ovu arc (type 16): an arc element of an irregular contour, described by whatever the drawing
// gives (end point, centre, radius, chord length and angle, direction, tangency to the element
// before) and completed by the contour solver. On a lathe the same factory builds the cycle arc
// (type 32) of the contour that follows the canned cycle. Neither writes G-code of its own.

#include <type_traits>

#include "events/basic/ArcEvent.h"
#include "events/basic/OvuExchange.h"

// What the mill and the lathe Ovu arcs add to their arc class.
template <class Derived, class Base>
class COvuArcClass : public CEventClass<Derived, Base>, public HasSolvedFlag {
public:
  static constexpr bool kLathe = std::is_base_of_v<CLatheArcEvent, Base>;

  COvuArcClass() {
    this->ARCDIR.SetPromptTextId(208);
    this->ARCDIR.SetSecondTextId(314);
    this->BEGIN.X.SetPromptTextId(197);
    this->END.X.SetPromptTextId(201);
    this->CENTER.X.SetPromptTextId(204);
    this->RADIUS.SetPromptTextId(212);
  }

  void WriteGCode(CModalState&, TString&) override {}
  void WriteExportGCode(CModalState&, TString&) override {}
  void WriteGCodeHeader(TString&) override {}
  bool IsContourElement() const override { return true; }
  void SetSolved() override { solved = 1; }
  void ClearSolved() override { solved = 0; }
  COvuElement* MakeSolverElement() override {
    return ovuexchange::MakeArcRecord(SolverFields(), TANGENT.GetInt() == 1, this->IsSolved(), kLathe);
  }
  void TakeSolverElement(const COvuElement& record) override {
    if (record.Solved != 0) SetSolved();
    else ClearSolved();
    ovuexchange::TakeArcRecord(record, SolverFields(), kLathe);
  }

  // The solver's angles at the ends; no screen or key shows them.
  CDecimalField END_ANGLE{0, 0};
  CDecimalField START_ANGLE{0, 0};
  CLengthField CHORD_LENGTH{213, 0};
  CDecimalField CHORD_ANGLE{214, 0};
  CYesNoField TANGENT{589, 604};

protected:
  ovuexchange::ArcFields SolverFields() {
    return {{{&this->BEGIN.X, &this->BEGIN.Y, &this->BEGIN.Z},
             {&this->END.X, &this->END.Y, &this->END.Z},
             &END_ANGLE,
             &START_ANGLE,
             &CHORD_LENGTH},
            {&this->CENTER.X, &this->CENTER.Y, &this->CENTER.Z},
            &this->RADIUS,
            &CHORD_ANGLE,
            &this->ARCDIR};
  }

  unsigned char solved = 0;
};

class COvuArcEvent : public COvuArcClass<COvuArcEvent, CArcEvent> {
public:
  COvuArcEvent();
  EventKind Kind() const override { return EventKind::eOvuArc; }

  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEditFieldsReduced(EditFieldList& list) override;
  void GetEditFieldsForEntry(EditFieldList& list) override;
  void ScaleLengths(double factor) override;
  bool IsSolved() const override { return solved != 0; }
  void SerializeFields(CProgramStream& stream) override;
};

class CLatheOvuArcEvent : public COvuArcClass<CLatheOvuArcEvent, CLatheArcEvent>, public HasChainedStart {
public:
  CLatheOvuArcEvent();
  EventKind Kind() const override { return EventKind::eCycleArc; }

  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEditFieldsReduced(EditFieldList& list) override;
  void GetEditFieldsForEntry(EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  // The lathe's elements count as solved: their values are the operator's.
  bool IsSolved() const override { return true; }
  bool MatchesElement(const CGeoElement& element) const override;
  bool ClearStartPoint() override;
  void SerializeFields(CProgramStream& stream) override;
};

// Type 16: the Ovu arc, on a lathe the cycle arc; type 32: always the cycle arc.
CEvent* CreateOvuArcEvent();
CEvent* CreateCycleArcEvent();
