#pragma once
// The groove event (type 33): one radial groove into an outside or inside diameter, or one face
// groove, cut with a grooving tool. Its trapezoidal profile runs from the start level down the first
// wall, along the bottom and up the second wall, with radii or chamfers at the top and bottom
// corners. Plunge passes rough it out from the middle to both walls, leaving the finish allowance for
// one finish pass along the profile.

#include "events/Event.h"

class EventList;

// What the passes need to know of a profile or of one of its offset paths (x the radius, y the Z).
struct GrooveProfileInfo {
  unsigned char towardAxis = 0;
  unsigned char positiveSide = 0;
  unsigned char ascending = 0;
  double bottomWidth = 0;
  double bottomMiddle = 0;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
};

class CGrooveEvent : public CEventClass<CGrooveEvent>, public HasStartChoice {
public:
  static constexpr int kRadial = 1;
  static constexpr int kFace = 2;
  static constexpr int kCornerRadius = 2;

  CGrooveEvent();
  EventKind Kind() const override { return EventKind::eGroove; }

  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEndState(CModalSnapshot& snapshot) override;
  void TakeOverState(CModalSnapshot& snapshot) override;
  void WriteGCode(CModalState& modal, TString& stream) override;
  bool OnFieldEdited(EditFieldList& list) override;
  void GetEditFields(EditFieldList& list) override;
  void CopyFieldValues(const EditFieldList&) override {}
  void GetFieldTable(EventFieldTable& table) override;
  int Draw(const EventDrawStyle& style, double running[4], double box[6]) override;
  int WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) override;
  void ScaleLengths(double) override {}
  void SerializeFields(CProgramStream& stream) override;
  bool RunEventDialog() override;
  void AfterWriteGCode() override { SetFinishOnly(false); }

  bool IsFace() const { return GROOVE_KIND.GetInt() == kFace; }
  bool IsFinishEnabled() const { return finishEnabled != 0; }

  // The profile from the fields against the point before the event (X a diameter, Z); 0 or the text
  // id of what is wrong. The contour is filled in every case.
  int BuildProfile(const double base[3], EventList& contour);
  int GetProfileInfo(const double base[3], EventList& contour, GrooveProfileInfo& info);
  int OffsetProfile(int side, EventList& source, EventList& target, double distance);

  // Roughing sweeps: the number of plunge passes written.
  int WriteRoughSweepMinus(EventList& path, CModalState& modal, TString& stream, bool first, double feed, double r,
                           double w, const GrooveProfileInfo& c, const GrooveProfileInfo& a);
  int WriteRoughSweepPlus(EventList& path, CModalState& modal, TString& stream, bool first, double feed, double r,
                          double w, const GrooveProfileInfo& c, const GrooveProfileInfo& a);
  int WriteFaceRoughSweepPlus(EventList& path, CModalState& modal, TString& stream, bool first, double feed,
                              double r, double w, const GrooveProfileInfo& c, const GrooveProfileInfo& a);
  int WriteFaceRoughSweepMinus(EventList& path, CModalState& modal, TString& stream, bool first, double feed,
                               double r, double w, const GrooveProfileInfo& c, const GrooveProfileInfo& a);
  void WritePlungePass(EventList& path, CModalState& modal, TString& stream, double feed, double clearance,
                       double u, double noseOffset, const GrooveProfileInfo& c, double shift);
  void WriteFinishPass(EventList& path, CModalState& modal, TString& stream, double feed, double r, double w,
                       const GrooveProfileInfo& b, const GrooveProfileInfo& a);

  CCoordField XBEG;
  CCoordField XEND;
  CCoordField Z1;
  CCoordField Z2;
  CCoordField Z3;
  CCoordField Z4;
  CLengthField CORNER_TOP;     // CONRAD or CHAMFER
  CLengthField CORNER_BOTTOM;  // CONRAD_BOTTOM or CHAMFER_BOTTOM
  CSpeedField RPM;
  CFeedField FEED;
  CLengthField FINCUT;
  CSpeedField FINRPM;
  CFeedField FINFEED;
  CToolNumberField TOOL;
  unsigned char finishEnabled = 1;
  CGrooveChoiceField GROOVE_KIND;
  int shownKind = kRadial;

protected:
  // The prompts of the six position fields for the groove kind.
  void ShowKindPrompts();
  // The edit of both variants; the feed prompts follow their kinds in variant A only.
  bool FollowEdit(EditFieldList& list, bool feedPrompts);

private:
  // One sweep of plunges from the middle to a wall, by its values.
  struct Sweep;
  int WriteSweep(const Sweep& sweep, EventList& path, CModalState& modal, TString& stream, bool first, double feed,
                 double r, double w, const GrooveProfileInfo& c, const GrooveProfileInfo& a);
};

// MachineMode 4: no speed prompts, and the feed prompts do not follow their kinds.
class CGrooveEventB : public CEventClass<CGrooveEventB, CGrooveEvent> {
public:
  CGrooveEventB();
  bool OnFieldEdited(EditFieldList& list) override { return FollowEdit(list, false); }
};

CEvent* CreateGrooveEvent();
