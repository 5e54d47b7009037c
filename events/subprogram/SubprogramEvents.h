#pragma once
// The subprogram events: a range of earlier events played again at the event's place, repeated with
// offsets (20), mirrored (21) or rotated (22). The program itself never changes: each event keeps a
// private list of transformed clones of its range, built again whenever it is needed, and writes,
// draws and exports those.

#include <functional>
#include <memory>

#include "events/copy/CopyFields.h"
#include "events/copy/CoordinateOps.h"
#include "framework/EventList.h"

// The owned expansion list. A copy of the event gets its own copy of the list, never a share of it.
class ExpansionHolder {
public:
  ExpansionHolder() = default;
  ExpansionHolder(const ExpansionHolder& other) : list(other.list ? std::make_unique<EventList>(*other.list) : nullptr) {}
  ExpansionHolder& operator=(const ExpansionHolder&) = delete;

  EventList* Get() const { return list.get(); }
  // The list created or emptied.
  EventList& Fresh();
  void Release() { list.reset(); }

private:
  std::unique_ptr<EventList> list;
};

// What the three types share around their own expansion.
template <class Family>
class CSubprogramEvent : public Family, public HasExpansion {
public:
  void ComputeStates(ToolPathState&) override {}
  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEndState(CModalSnapshot& snapshot) override;
  void TakeOverState(CModalSnapshot&) override {}
  void WriteGCode(CModalState& modal, TString& stream) override;
  int Draw(const EventDrawStyle& style, double running[4], double box[6]) override;
  int WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) override;
  void ShiftEventRange(int n, int firstDelta, int lastDelta) override;
  EventList* GetExpansionList() override { return expansion.Get(); }
  void ReleaseExpansionList() override { expansion.Release(); }
  int GetBlockMode() const override { return 1; }

protected:
  // Whether the start and end states come from the first expanded event.
  virtual bool StatesFromExpansion() const { return true; }
  // Steps every expansion starts with: the list emptied, the range cut to the events before this one
  // and checked. P0 is the position at the range's first event, PN at this event.
  struct Walk {
    int first = 0;
    int last = 0;
    RunningPosition p0{};
    RunningPosition pn{};
  };
  bool BeginExpansion(const std::function<int(CEvent&)>& rule, Walk& walk);
  // A byte copy of the clone appended; false when the list fails.
  bool Append(CEvent& clone);

  ExpansionHolder expansion;
};

class CSubRepeatEvent : public CEventClass<CSubRepeatEvent, CSubprogramEvent<CRepeatFamily>>, public HasStartChoice {
public:
  CSubRepeatEvent();
  EventKind Kind() const override { return EventKind::eSubRepeat; }
  int GetNameTextId() const override;
  void TakeOverState(CModalSnapshot& snapshot) override { TakeRepeatState(snapshot, false); }
  void WriteExportGCode(CModalState& modal, TString& stream) override;
  void GetEditFields(EditFieldList& list) override;
  void ScaleLengths(double factor) override;
  bool Expand() override;
  void SerializeFields(CProgramStream& stream) override;
  int GetBlockMode() const override;
  bool RunEventDialog() override;
  void AfterWriteGCode() override { SetFirstPass(1); }
};

class CSubMirrorEvent : public CEventClass<CSubMirrorEvent, CSubprogramEvent<CMirrorFamily>> {
public:
  CSubMirrorEvent();
  EventKind Kind() const override { return EventKind::eSubMirror; }
  void GetEditFields(EditFieldList& list) override;
  bool Expand() override;
  void SerializeFields(CProgramStream& stream) override;

protected:
  bool StatesFromExpansion() const override { return false; }

private:
  bool ExpandInOrder(const Walk& walk, double x0, double y0, int code);
  bool ExpandReversed(const Walk& walk, double x0, double y0, int code);
};

class CSubRotateEvent : public CEventClass<CSubRotateEvent, CSubprogramEvent<CRotateFamily>>, public HasStartChoice {
public:
  EventKind Kind() const override { return EventKind::eSubRotateZAxis; }
  void GetEditFields(EditFieldList& list) override;
  bool Expand() override;
  void SerializeFields(CProgramStream& stream) override;
  bool RunEventDialog() override;
  void AfterWriteGCode() override { SetFirstPass(1); }
};

CEvent* CreateSubRepeatEvent();
CEvent* CreateSubMirrorEvent();
CEvent* CreateSubRotateEvent();
