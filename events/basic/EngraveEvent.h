#pragma once
// The engrave event (type 35): one line of text cut with the tool tip in the engraving font, its
// baseline starting at the start point, every stroke a plunge and feed moves at the engraving depth.

#include "events/Event.h"

// The engraved text: at most 80 characters of the font's set; anything else is refused, so no other
// character reaches the G-code.
class CEngraveTextField : public CTextField {
public:
  static constexpr const char* kCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,+- ";
  static constexpr size_t kMaxEngraved = 80;
  using CTextField::CTextField;
  static bool IsEngravable(const char* text);
  bool SetText(const char* newText) override;
  bool IsTextValid(const char* candidate) override { return IsEngravable(candidate); }
};

class CEngraveEvent : public CEventClass<CEngraveEvent>, public HasStartPoint {
public:
  CEngraveEvent();
  EventKind Kind() const override { return EventKind::eEngrave; }

  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEndState(CModalSnapshot& snapshot) override;
  void TakeOverState(CModalSnapshot& snapshot) override;
  void WriteGCode(CModalState& modal, TString& stream) override;
  void WriteExportGCode(CModalState& modal, TString& stream) override;
  void GetEditFields(EditFieldList& list) override;
  void CopyFieldValues(const EditFieldList&) override {}
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double factor) override;
  int Draw(const EventDrawStyle& style, double running[4], double box[6]) override;
  int WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) override;
  void SerializeFields(CProgramStream& stream) override;

  bool GetStartPoint(CGeoPosition& out) override;
  bool SetStartXY(double x, double y) override;

  CPointFields START;  // XBEG, YBEG, ZBEG (the engraving depth)
  CCoordField ZRAPID;
  CLengthField HEIGHT;
  CEngraveTextField TEXT;
  CFeedField ZFEEDRATE;
  CFeedField FEEDRATE;
  CSpeedField RPM;
  CToolNumberField TOOL;

protected:
  // The start point resolved against the running position (which takes it), the fixture offset
  // added to what is returned.
  void ResolveStart(double running[4], double point[3]) const;
};

// MachineMode 2 and 4: no programmable Z; the operator checks Z after every stroke.
class CEngraveEventB : public CEventClass<CEngraveEventB, CEngraveEvent> {
public:
  CEngraveEventB();
  void WriteGCode(CModalState& modal, TString& stream) override;
  void WriteExportGCode(CModalState& modal, TString& stream) override { CEvent::WriteExportGCode(modal, stream); }
  void GetEditFields(EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double factor) override;
};

CEvent* CreateEngraveEvent();
