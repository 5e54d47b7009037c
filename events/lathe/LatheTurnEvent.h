#pragma once
// The lathe turn event (type 4 on a lathe): one straight cut of the tool nose from a begin to an end
// point, X as a diameter and the lathe's Z in the Y members, with a corner radius or chamfer into
// the next contour element. It keeps the mill line's field layout: the second length field is its
// corner. The control offsets every move by the tool-nose radius itself.

#include "events/basic/MillEvent.h"

class CGeoArcData;
class CGeoLineData;

class CLatheTurnEvent : public CEventClass<CLatheTurnEvent, CMillEvent> {
public:
  static constexpr int kCornerRadius = 2;
  static constexpr int kChamfer = 1;

  CLatheTurnEvent();
  int GetNameTextId() const override { return 223; }

  void GetStartState(CModalSnapshot& snapshot) override;
  // Keeps the speed and feed of the snapshot: an element that never changes them.
  void GetStartStateKeepFeeds(CModalSnapshot& snapshot);
  void WriteGCode(CModalState& modal, TString& stream) override;
  void WriteExportGCode(CModalState& modal, TString& stream) override;
  bool OnFieldEdited(EditFieldList& list) override;
  void GetEditFields(EditFieldList& list) override;
  void GetEditFieldsForEntry(EditFieldList& list) override { GetEditFields(list); }
  void CopyFieldValues(const EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  bool TakeOverStateAndAccept(CModalSnapshot&) override { return true; }
  void ScaleLengths(double) override {}
  bool IsCornerRadius() const override { return SECOND.GetUnitKind() == kCornerRadius; }
  void SerializeFields(CProgramStream& stream) override;
  int GetBlockMode() const override { return 2; }
  std::unique_ptr<CGeoElement> MakeContourElement(double& corner, double running[3]) override;
  int DrawContourElement(const EventDrawStyle& style, CGeoElement* element, CGeoElement* next, double running[4],
                         double box[6]) override;
  int WriteCurveContourElement(const EventDrawStyle& style, CGeoElement* element, CGeoElement* next,
                               double running[4], std::FILE* file) override;
  bool WriteTransitionToLine(CModalState& modal, CModalState& next, TString& stream, int& error) override;
  bool WriteTransitionToArc(CModalState& modal, CModalState& next, TString& stream, int& error) override;
  bool WriteTransitionToHelix(CModalState&, CModalState&, TString&, int& error) override {
    error = 0;
    return false;
  }

  // The corner into the next element: its size, and its kind (2 radius, otherwise a chamfer).
  CLengthField& Corner() { return SECOND; }
  const CLengthField& Corner() const { return SECOND; }

protected:
  void WriteTurnGCode(CModalState& modal, TString& stream, bool exportForm);
  bool WriteTurnTransition(CModalState& modal, CModalState& next, TString& stream, int& error, bool toArc);
};

// MachineMode 4: no speed field; the feed's prompt does not follow its kind.
class CLatheTurnEventB : public CEventClass<CLatheTurnEventB, CLatheTurnEvent> {
public:
  CLatheTurnEventB();
  bool OnFieldEdited(EditFieldList& list) override;
};
