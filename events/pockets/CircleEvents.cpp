/*
 * Connects the fields of the circle pocket and the circle profile to snapshots, edit lists, role
 * tables, scaling, drawing, curve files and program records. Both events hand their centre over as
 * the start point, where the tool path code picks it up again. Drawing and curve export go through
 * PictureOfCircle, which moves the running position on. The RecordKeys tables tie each saved name
 * to a member, and BlockLine builds the one-line form from words that both events share.
 */
#include "events/pockets/CircleEvents.h"

#include "board/SysStat.h"
#include "events/ModalState.h"
#include "events/basic/EventRecord.h"
#include "events/pockets/CircleOutline.h"
#include "geometry/GeoPosition.h"

using namespace eventrecord;

namespace {

// Hands the values over as entered: an incremental coordinate is not resolved but marked with 0 in
// its flag, so the receiver has to add its own base.
bool CentreOf(const CCircleFields& circle, const CEventField& z, CGeoPosition& out) {
  out.SetXYZ(circle.XCENT.GetValueInUse(), circle.YCENT.GetValueInUse(), z.GetValueInUse());
  out.xAbs = circle.XCENT.IsIncremental() ? 0 : 1;
  out.yAbs = circle.YCENT.IsIncremental() ? 0 : 1;
  out.zAbs = z.IsIncremental() ? 0 : 1;
  return true;
}

// Sets the centre in the plane only; the depth fields keep their values.
bool TeachCentre(CCircleFields& circle, double x, double y) {
  SetEntered(circle.XCENT, x, true);
  SetEntered(circle.YCENT, y, true);
  return true;
}

// The words every circle line starts with, after the event code.
std::string CircleWords(CPocketFamily& event, CCircleFields& circle) {
  // The callers pass the same object twice, because depths, direction and passes come from the
  // pocket family while centre and radius come from CCircleFields. Direction 1 with 3 passes ends
  // the words in " DR1 NP03".
  return CPocketFamily::CoordWord("XC", circle.XCENT) + CPocketFamily::CoordWord("YC", circle.YCENT) +
         CPocketFamily::CoordWord("ZR", event.ZRAPID) + CPocketFamily::CoordWord("ZE", event.ZEND) +
         CPocketFamily::LengthWord("R", circle.RADIUS.GetValueInUse()) +
         Format(" DR%d NP%02d", event.ARCDIR.GetInt(), event.PASSES.GetInt());
}

}  // namespace

// ---- The circle pocket.

CCirclePocketEvent::CCirclePocketEvent() {}

// With Z moved by hand the floor finishing depth has no use, so its prompt id becomes 0;
// ScaleLengths leaves that field out in this case too.
CCirclePocketEventB::CCirclePocketEventB() {
  MoveZByHand();
  ZFINCUT.SetPromptTextId(0);
}

// ReadRun takes modal.start.pointX and pointY as the circle's centre, so the centre fields have to
// be the ones handed over here.
void CCirclePocketEvent::GetStartState(CModalSnapshot& snapshot) { FillStartState(snapshot, 0, XCENT, YCENT); }

void CCirclePocketEvent::GetEndState(CModalSnapshot& snapshot) {
  GetStartState(snapshot);
  // Turns the start state filled above into the end state, so it has to come second.
  EndWhereStarted(snapshot, 6);
}

bool CCirclePocketEvent::OnFieldEdited(EditFieldList& list) {
  // The question is handled first, and its result is kept because the list may have changed even
  // when there is no finish cut to look at.
  const bool answered = AnswerQuestion(list);
  if (FINCUT.IsEmpty()) return answered;
  // FinishCutChanged stands on the left on purpose: with the operands swapped, an answered
  // question would short-circuit the test and the call would be skipped.
  return FinishCutChanged(list) || answered;
}

void CCirclePocketEvent::GetEditFields(EditFieldList& list) {
  AddShown(list, {&XCENT, &YCENT, &ZRAPID, &ZEND, &RADIUS, &ARCDIR, &PASSES, &RAMPTYPE, &FINCUT});
  // ZFINCUT is offered right after the wall allowance, and only while the event has a floor
  // finish.
  if (HasFloorFinish()) AddShown(list, {&ZFINCUT});
  AddCuttingFields(list, FinishFieldsShown(), true);
}

void CCirclePocketEvent::GetFieldTable(EventFieldTable& table) {
  FillSharedRoles(table);
  table.slots[FieldSlot::eCenterX] = &XCENT;
  table.slots[FieldSlot::eCenterY] = &YCENT;
}

void CCirclePocketEvent::ScaleLengths(double factor) {
  // With Z moved by hand only the lengths in the plane are scaled, and the Z fields stay
  // untouched; otherwise the depths and the floor allowance are scaled too.
  if (MovesZByHand()) {
    ScaleFields({&XCENT, &YCENT, &RADIUS, &FINCUT}, factor);
    return;
  }
  ScaleFields({&ZRAPID, &XCENT, &YCENT, &ZEND, &RADIUS, &FINCUT, &ZFINCUT}, factor);
}

int CCirclePocketEvent::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  // This call moves the running position on. Drawing and exporting with the same array would count
  // an incremental centre twice, so each pass over the program needs its own.
  const CirclePicture picture = PictureOfCircle(XCENT, YCENT, ZEND, ZRAPID, FIXTURE.GetInt(), running);
  // The marker shift is 0 because the pocket is entered at its centre.
  DrawCircle(style, picture, RADIUS.GetValueInUse(), 0.0, box);
  return 0;
}

int CCirclePocketEvent::WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) {
  const CirclePicture picture = PictureOfCircle(XCENT, YCENT, ZEND, ZRAPID, FIXTURE.GetInt(), running);
  return WriteCircleCurve(style, picture, RADIUS.GetValueInUse(), file);
}

// The depth handed out with the centre is ZEND, the pocket's floor.
bool CCirclePocketEvent::GetCenterPoint(CGeoPosition& out) { return CentreOf(*this, ZEND, out); }
bool CCirclePocketEvent::SetCenterXY(double x, double y) { return TeachCentre(*this, x, y); }

// The entries hold addresses of this event's own members, so the table must not outlive the event.
// The tabs belong to the name strings, and the kind in each entry must suit the field it points
// to.
std::vector<RecordKey> CCirclePocketEvent::RecordKeys() {
  return {
      {"XCENT\t\t", &XCENT, RecordKey::eCoord},
      {"YCENT\t\t", &YCENT, RecordKey::eCoord},
      {"ZRAPID\t\t", &ZRAPID, RecordKey::eCoord},
      {"ZEND\t\t", &ZEND, RecordKey::eCoord},
      {"RADIUS\t\t", &RADIUS, RecordKey::eDouble},
      {"ARCDIR\t\t", &ARCDIR, RecordKey::eInt},
      {"PASSES\t\t", &PASSES, RecordKey::eInt},
      {"FINCUT\t\t", &FINCUT, RecordKey::eDouble},
      {"RPM\t\t", &RPM, RecordKey::eDoubleOrZero},
      {"FINRPM\t\t", &FINRPM, RecordKey::eDoubleOrZero},
      {"FEEDRATE\t", &FEEDRATE, RecordKey::eDouble},
      {"ZFEEDRATE\t", &ZFEEDRATE, RecordKey::eDouble},
      {"FINFEEDRATE\t", &FINFEEDRATE, RecordKey::eDouble},
      {"TOOL\t\t", &TOOL, RecordKey::eInt},
      {"RAMPTYPE\t\t", &RAMPTYPE, RecordKey::eInt},
      {"AUXBEG\t\t", &AUXBEG, RecordKey::eIntConsumed},
      {"AUXEND\t\t", &AUXEND, RecordKey::eIntConsumed},
      {"COMMENT\t\t", &COMMENT, RecordKey::eText},
      {"FIXTURE\t\t", &FIXTURE, RecordKey::eMillInt},
      FloorFinishKey(),
  };
}

std::string CCirclePocketEvent::BlockLine() {
  // The order of the word groups is the layout of the line; CircleWords starts right after the
  // code.
  return " G108" + CircleWords(*this, *this) + FinishAndFeedWords() + SpeedAndToolWords();
}

// ---- The circle profile.

CCircleProfileEvent::CCircleProfileEvent() {}

// Unlike the pocket, the profile lists no floor finishing depth, so there is no further prompt to
// remove.
CCircleProfileEventB::CCircleProfileEventB() { MoveZByHand(); }

// Hands over the centre, not the point where the cut starts; WritePath works that point out from
// the radius and the tool side.
void CCircleProfileEvent::GetStartState(CModalSnapshot& snapshot) { FillStartState(snapshot, 0, XCENT, YCENT); }

void CCircleProfileEvent::GetEndState(CModalSnapshot& snapshot) {
  GetStartState(snapshot);
  EndWhereStarted(snapshot, 9);
}

void CCircleProfileEvent::GetEditFields(EditFieldList& list) {
  AddShown(list, {&XCENT, &YCENT, &ZRAPID, &ZEND, &RADIUS, &ARCDIR, &TOOL_OFFSET, &PASSES, &FINCUT});
  // The finishing fields hang on the wall allowance alone, since a profile has no floor to finish.
  AddCuttingFields(list, FinishCutShown(), false);
}

void CCircleProfileEvent::GetFieldTable(EventFieldTable& table) {
  FillSharedRoles(table);
  table.slots[FieldSlot::eCenterX] = &XCENT;
  table.slots[FieldSlot::eCenterY] = &YCENT;
  // The pocket leaves this role unset: only the profile can run on the contour or on either side
  // of it.
  table.slots[FieldSlot::eToolOffset] = &TOOL_OFFSET;
}

void CCircleProfileEvent::ScaleLengths(double factor) {
  // Same split as in the pocket: depths are scaled only when the event moves Z itself.
  if (MovesZByHand()) {
    ScaleFields({&XCENT, &YCENT, &RADIUS, &FINCUT}, factor);
    return;
  }
  ScaleFields({&ZRAPID, &XCENT, &YCENT, &ZEND, &RADIUS, &FINCUT}, factor);
}

int CCircleProfileEvent::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  const CirclePicture picture = PictureOfCircle(XCENT, YCENT, ZEND, ZRAPID, FIXTURE.GetInt(), running);
  // The approach stands where the circle starts, at angle 0.
  DrawCircle(style, picture, RADIUS.GetValueInUse(), RADIUS.GetValueInUse(), box);
  return 0;
}

int CCircleProfileEvent::WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) {
  const CirclePicture picture = PictureOfCircle(XCENT, YCENT, ZEND, ZRAPID, FIXTURE.GetInt(), running);
  return WriteCircleCurve(style, picture, RADIUS.GetValueInUse(), file);
}

bool CCircleProfileEvent::GetCenterPoint(CGeoPosition& out) { return CentreOf(*this, ZEND, out); }
bool CCircleProfileEvent::SetCenterXY(double x, double y) { return TeachCentre(*this, x, y); }

// Differs from the pocket's table by TOOL_OFFSET and by having neither a ramp type nor a floor
// finish. The addresses are those of this event's members, as there.
std::vector<RecordKey> CCircleProfileEvent::RecordKeys() {
  return {
      {"XCENT\t\t", &XCENT, RecordKey::eCoord},
      {"YCENT\t\t", &YCENT, RecordKey::eCoord},
      {"ZRAPID\t\t", &ZRAPID, RecordKey::eCoord},
      {"ZEND\t\t", &ZEND, RecordKey::eCoord},
      {"RADIUS\t\t", &RADIUS, RecordKey::eDouble},
      {"ARCDIR\t\t", &ARCDIR, RecordKey::eInt},
      {"TOOL_OFFSET\t", &TOOL_OFFSET, RecordKey::eInt},
      {"PASSES\t\t", &PASSES, RecordKey::eInt},
      {"FINCUT\t\t", &FINCUT, RecordKey::eDouble},
      {"RPM\t\t", &RPM, RecordKey::eDoubleOrZero},
      {"FINRPM\t\t", &FINRPM, RecordKey::eDoubleOrZero},
      {"ZFEEDRATE\t", &ZFEEDRATE, RecordKey::eDouble},
      {"FEEDRATE\t", &FEEDRATE, RecordKey::eDouble},
      {"FINFEEDRATE\t", &FINFEEDRATE, RecordKey::eDouble},
      {"TOOL\t\t", &TOOL, RecordKey::eInt},
      {"AUXBEG\t\t", &AUXBEG, RecordKey::eIntConsumed},
      {"AUXEND\t\t", &AUXEND, RecordKey::eIntConsumed},
      {"COMMENT\t\t", &COMMENT, RecordKey::eText},
      {"FIXTURE\t\t", &FIXTURE, RecordKey::eMillInt},
  };
}

std::string CCircleProfileEvent::BlockLine() {
  // The tool side goes in as TC between the circle words and the finishing words, a word the
  // pocket's line does not have.
  return " G109" + CircleWords(*this, *this) + Format(" TC%d", TOOL_OFFSET.GetInt()) + FinishAndFeedWords() +
         SpeedAndToolWords();
}

CEvent* CreateCirclePocketEvent() {
  // Modes 2 and 4 are the ones where Z is moved by hand.
  if (MachineMode == 2 || MachineMode == 4) return MakeValid<CCirclePocketEventB>();
  return MakeValid<CCirclePocketEvent>();
}

CEvent* CreateCircleProfileEvent() {
  // The mode is looked at only on creation, so an event keeps its class if MachineMode changes
  // later.
  if (MachineMode == 2 || MachineMode == 4) return MakeValid<CCircleProfileEventB>();
  return MakeValid<CCircleProfileEvent>();
}
