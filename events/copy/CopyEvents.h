#pragma once
// The copy events: commands on the program being edited. Confirmed in the program editor, each
// inserts copies of program events (or of the clipboard) at the current event and is itself never
// stored, written or turned into G-code: repeat with offsets (17), mirror (18), rotate about Z (19)
// and insert from the clipboard (34).

#include "events/copy/CopyFields.h"
#include "events/copy/CopyFrame.h"

// What every copy event does besides its expansion: nothing.
template <class Family>
class CCopyCommand : public Family {
public:
  void TakeOverState(CModalSnapshot&) override {}
  void WriteGCode(CModalState&, TString&) override {}
  void SerializeFields(CProgramStream&) override {}
};

class CCopyRepeatFamily : public CCopyCommand<CRepeatFamily> {
public:
  EventKind Kind() const override { return EventKind::eCopyRepeat; }
  void TakeOverState(CModalSnapshot& snapshot) override { TakeRepeatState(snapshot, true); }
  void GetEditFields(EditFieldList& list) override;
  bool Expand() override;
};
class CCopyRepeatEvent : public CEventClass<CCopyRepeatEvent, CCopyRepeatFamily> {};
class CCopyRepeatEventB : public CEventClass<CCopyRepeatEventB, CCopyRepeatFamily> {
public:
  void GetEditFields(EditFieldList& list) override;
};

class CCopyMirrorFamily : public CCopyCommand<CMirrorFamily> {
public:
  EventKind Kind() const override { return EventKind::eCopyMirror; }
  void GetEditFields(EditFieldList& list) override;
  bool Expand() override;

private:
  bool ExpandInOrder(CopyRange& range, CopyInserter& inserter);
  bool ExpandReversed(CopyRange& range, CopyInserter& inserter);
};
class CCopyMirrorEvent : public CEventClass<CCopyMirrorEvent, CCopyMirrorFamily> {};
class CCopyMirrorEventB : public CEventClass<CCopyMirrorEventB, CCopyMirrorFamily> {
public:
  CCopyMirrorEventB() { MIRRORAXIS.SetSecondTextId(0); }
  void GetEditFields(EditFieldList& list) override;
};

class CCopyRotateFamily : public CCopyCommand<CRotateFamily> {
public:
  EventKind Kind() const override { return EventKind::eCopyRotateZAxis; }
  void GetEditFields(EditFieldList& list) override;
  bool Expand() override;
};
class CCopyRotateEvent : public CEventClass<CCopyRotateEvent, CCopyRotateFamily> {};
class CCopyRotateEventB : public CEventClass<CCopyRotateEventB, CCopyRotateFamily> {
public:
  void GetEditFields(EditFieldList& list) override;
};

class CCopyClipboardFamily : public CCopyCommand<CEvent> {
public:
  CIncrementalCoordField XOFFSET{495, 1072};
  CIncrementalCoordField YOFFSET{496, 1072};
  CIncrementalCoordField ZRAPIDOFFSET{498, 1072};
  CIncrementalCoordField ZOFFSET{497, 1072};

  EventKind Kind() const override { return EventKind::eCopyInsertClipboard; }
  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEndState(CModalSnapshot& snapshot) override { GetStartState(snapshot); }
  void GetEditFields(EditFieldList& list) override;
  void CopyFieldValues(const EditFieldList&) override {}
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double) override {}
  bool Expand() override;

protected:
  CCopyClipboardFamily();
};
// Mode 1: all four offsets.
class CCopyClipboardEvent : public CEventClass<CCopyClipboardEvent, CCopyClipboardFamily> {};
// Mode 2 and the lathe modes: X and the second axis.
class CCopyClipboardEventB : public CEventClass<CCopyClipboardEventB, CCopyClipboardFamily> {
public:
  explicit CCopyClipboardEventB(bool lathe = false);
  void GetEditFields(EditFieldList& list) override;
};

CEvent* CreateRepeatEvent();
CEvent* CreateMirrorEvent();
CEvent* CreateRotateEvent();
CEvent* CreateClipboardInsertEvent();
