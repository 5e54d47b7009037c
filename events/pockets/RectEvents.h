#pragma once
// The rectangle pocket (type 7), which clears a rectangle with rounded corners in concentric laps
// from the inside out, pass by pass in Z, and the rectangle profile (type 13), which cuts laps along
// the rectangle inside it, outside it or on it. Both take a wall allowance off with one finish lap
// entered and left on small arcs. The B classes serve the modes where Z is moved by hand.

#include "events/pockets/PocketFamily.h"

class CGeoArcData;
struct RectPathRequest;

// The corners and corner radius that the rectangle events share.
class CRectFields {
public:
  CCoordField XBEG{407, 0};
  CCoordField YBEG{408, 0};
  CCoordField XEND{409, 0};
  CCoordField YEND{410, 0};
  CLengthField CONRAD{207, 0};

protected:
  // The second corner of the state's event: an incremental value is taken from the first corner.
  void SecondCorner(const CModalState& modal, double& x, double& y) const;
  void AddRoles(EventFieldTable& table);
};

// The accessors both rectangle events offer the teach screens.
template <class Base>
class CRectAccess : public Base, public CRectFields, public HasStartPoint, public HasEndPoint {
public:
  bool GetStartPoint(CGeoPosition& out) override;
  bool GetEndPoint(CGeoPosition& out) override;
  bool SetEndXY(double x, double y) override;
  bool SetStartXY(double x, double y) override;
  int WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) override;
};

class CRectPocketEvent : public CEventClass<CRectPocketEvent, CRectAccess<CClearingFamily>> {
public:
  CRectPocketEvent();
  EventKind Kind() const override { return EventKind::eRectPckt; }

  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEndState(CModalSnapshot& snapshot) override;
  bool OnFieldEdited(EditFieldList& list) override;
  void GetEditFields(EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double factor) override;
  int Draw(const EventDrawStyle& style, double running[4], double box[6]) override;

protected:
  void WritePath(CModalState& modal, std::string& out) override;
  std::vector<RecordKey> RecordKeys() override;
  std::string BlockLine() override;

private:
  // The steps of WritePath.
  friend class RectPocketWriter;
};

class CRectPocketEventB : public CEventClass<CRectPocketEventB, CRectPocketEvent> {
public:
  CRectPocketEventB();
};

class CRectProfileEvent : public CEventClass<CRectProfileEvent, CRectAccess<CPocketFamily>> {
public:
  CRectProfileEvent();
  EventKind Kind() const override { return EventKind::eRectProfile; }

  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEndState(CModalSnapshot& snapshot) override;
  void WriteExportGCode(CModalState& modal, TString& stream) override;
  bool OnFieldEdited(EditFieldList& list) override { return FinishCutChanged(list); }
  void GetEditFields(EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double factor) override;
  int Draw(const EventDrawStyle& style, double running[4], double box[6]) override;

  // The message text of the first test the rectangle fails, or 0.
  static int CheckGeometry(double x1, double y1, double x2, double y2, double cornerRadius, double allowance,
                           double toolRadius, bool inside);
  // True when the tool already stands at the lap's start, cutting with the same tool and compensation.
  bool ContinuesFromPrevious(const CModalState& modal, int side);
  // True when the lap flows into the next event without lifting.
  bool ContinuesIntoNext(CModalState& modal);

  CToolOffsetField TOOL_OFFSET{209, 218};

protected:
  void WritePath(CModalState& modal, std::string& out) override;
  std::vector<RecordKey> RecordKeys() override;
  std::string BlockLine() override;

private:
  // The run G-code, or the export form that ignores the start-pass choice.
  void WriteLaps(CModalState& modal, std::string& out, bool honourChoice);
};

class CRectProfileEventB : public CEventClass<CRectProfileEventB, CRectProfileEvent> {
public:
  CRectProfileEventB();
  void WriteExportGCode(CModalState& modal, TString& stream) override { WriteGCode(modal, stream); }
};

CEvent* CreateRectPocketEvent();
CEvent* CreateRectProfileEvent();
