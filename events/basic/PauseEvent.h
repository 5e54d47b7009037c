#pragma once
// The pause event (type 23): on a 3-axis mill it lifts the tool to the reference Z above where it
// stands and stops the program; on the other machines it only carries its aux functions and comment.

#include "events/Event.h"

class CPauseFamily : public CEvent {
public:
  EventKind Kind() const override { return EventKind::ePause; }
  // The tool in use before the pause stays the one a later tool change compares against.
  void ComputeStates(ToolPathState& state) override;
  void GetStartState(CModalSnapshot&) override {}
  void GetEndState(CModalSnapshot&) override {}
  void TakeOverState(CModalSnapshot&) override {}
  void WriteGCode(CModalState&, TString&) override {}
  void GetEditFields(EditFieldList& list) override;
  void CopyFieldValues(const EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double) override {}
  void SerializeFields(CProgramStream& stream) override;
  int GetBlockMode() const override { return 1; }

  // The information line the editor shows; it takes no input and is not saved.
  CDisplayTextField INFO;

protected:
  CPauseFamily();
};

// MachineMode 1 (and any mode outside 2 to 4): lift and stop.
class CPauseEvent : public CEventClass<CPauseEvent, CPauseFamily> {
public:
  void WriteGCode(CModalState& modal, TString& stream) override;
};

// MachineMode 2: no G-code.
class CPauseEventB : public CEventClass<CPauseEventB, CPauseFamily> {};

// MachineMode 3: no G-code; one coordinate more that nothing uses.
class CLathePauseEvent : public CEventClass<CLathePauseEvent, CPauseFamily> {
public:
  void CopyFieldValues(const EditFieldList&) override {}
  void GetFieldTable(EventFieldTable&) override {}

private:
  CCoordField unused;
};

// MachineMode 4: no prompts, no edit list.
class CLathePauseEventB : public CEventClass<CLathePauseEventB, CPauseFamily> {
public:
  CLathePauseEventB();
  void GetEditFields(EditFieldList&) override {}
  void CopyFieldValues(const EditFieldList&) override {}
  void GetFieldTable(EventFieldTable&) override {}
};

CEvent* CreatePauseEvent();
