/*
 * Defines two pocket events that leave an island standing, a circle or a rounded rectangle, inside
 * a rectangular pocket with corner radii. The shared base holds the pocket's side: its fields,
 * record keys, roles, lengths and drawing. Each island adds its own shape and builds the contour
 * to be cut around it. When drawing or writing curves, the island comes first and the pocket then
 * takes its levels from the same running array, so that order matters. There are two finish
 * allowances, one for the island and one for the pocket, and either of them can bring up the
 * finish fields in the edit list.
 */
#include "events/pockets/IslandEvents.h"

#include <algorithm>
#include <cmath>

#include "board/SysStat.h"
#include "events/EventDrawing.h"
#include "events/EventMessage.h"
#include "events/ModalState.h"
#include "events/basic/EventRecord.h"
#include "events/pockets/CircleOutline.h"
#include "events/pockets/RectOutline.h"
#include "geometry/GeoPosition.h"

using namespace eventrecord;

// ---- What both islands share.

CIslandFamily::CIslandFamily() { lastFincutPocket.SetDouble(0.1); }

// The base's switch runs first; then the pocket allowance loses its second text as well.
void CIslandFamily::MoveZByHand() {
  CClearingFamily::MoveZByHand();
  FINCUT_PCKT.SetSecondTextId(0);
}

// An empty pocket allowance counts as shown, so the finish fields disappear only once a value that
// is not positive is entered and the island's own side does not ask for them either.
bool CIslandFamily::IslandFinishShown() {
  const bool pocketShown = FINCUT_PCKT.IsEmpty() || FINCUT_PCKT.GetValueInUse() > 0;
  return FinishFieldsShown() || pocketShown;
}

// Returns true when the list was rebuilt or a question was answered. The question is dealt with
// first, so its result survives every early return.
bool CIslandFamily::OnFieldEdited(EditFieldList& list) {
  const bool answered = AnswerQuestion(list);
  // With both allowances filled in, the list is rebuilt only when the joint answer changes. Going
  // from 0.5 and 0.2 to 0.5 and 0 keeps the finish fields, so no rebuild; setting the 0.5 to 0 as
  // well removes them. The remembered values are updated before the comparison returns, or the
  // next edit would compare with old ones.
  if (!FINCUT.IsEmpty() && !FINCUT_PCKT.IsEmpty()) {
    const bool shownBefore = lastFincut.GetDouble() > 0 || lastFincutPocket.GetDouble() > 0;
    const bool shownNow = FINCUT.GetValueInUse() > 0 || FINCUT_PCKT.GetValueInUse() > 0;
    lastFincut.SetDouble(FINCUT.GetValueInUse());
    lastFincutPocket.SetDouble(FINCUT_PCKT.GetValueInUse());
    if (shownBefore == shownNow) return answered;
    Rebuild(list);
    return true;
  }
  // FinishCutChanged() stands on the left so that it runs even when a question was answered.
  if (!FINCUT.IsEmpty()) return FinishCutChanged(list) || answered;
  // With only the pocket's allowance filled in, each change of its value rebuilds the list, even
  // from 0.2 to 0.3.
  if (FINCUT_PCKT.IsEmpty() || FINCUT_PCKT.GetValueInUse() == lastFincutPocket.GetDouble()) return answered;
  lastFincutPocket.SetDouble(FINCUT_PCKT.GetValueInUse());
  Rebuild(list);
  return true;
}

// The floor allowance follows the pocket's fields and is offered only when the event has a floor
// finish; its record key in AddPocketKeys() is added regardless.
void CIslandFamily::AddPocketFields(EditFieldList& list) {
  AddShown(list, {&XBEG_PCKT, &YBEG_PCKT, &XEND_PCKT, &YEND_PCKT, &CONRAD_PCKT, &FINCUT_PCKT});
  if (HasFloorFinish()) AddShown(list, {&ZFINCUT});
}

void CIslandFamily::AddPocketKeys(std::vector<RecordKey>& keys) {
  keys.push_back({"XBEG_PCKT\t\t", &XBEG_PCKT, RecordKey::eCoord});
  keys.push_back({"YBEG_PCKT\t\t", &YBEG_PCKT, RecordKey::eCoord});
  keys.push_back({"XEND_PCKT\t\t", &XEND_PCKT, RecordKey::eCoord});
  keys.push_back({"YEND_PCKT\t\t", &YEND_PCKT, RecordKey::eCoord});
  keys.push_back({"CONRAD_PCKT\t", &CONRAD_PCKT, RecordKey::eDouble});
  keys.push_back({"FINCUT_PCKT\t", &FINCUT_PCKT, RecordKey::eDouble});
  keys.push_back({"FIXTURE\t\t", &FIXTURE, RecordKey::eMillInt});
  keys.push_back(FloorFinishKey());
}

void CIslandFamily::AddPocketRoles(EventFieldTable& table) {
  table.slots[FieldSlot::ePocketX1] = &XBEG_PCKT;
  table.slots[FieldSlot::ePocketY1] = &YBEG_PCKT;
  table.slots[FieldSlot::ePocketX2] = &XEND_PCKT;
  table.slots[FieldSlot::ePocketY2] = &YEND_PCKT;
}

// The pocket's lengths for scaling. The floor allowance is not among them; both islands add it
// themselves.
std::vector<CEventField*> CIslandFamily::PocketLengths() {
  return {&XBEG_PCKT, &YBEG_PCKT, &XEND_PCKT, &YEND_PCKT, &CONRAD_PCKT, &FINCUT_PCKT};
}

// Z and the rapid level are parameters because the pocket has no depth fields of its own: the
// callers pass what the running array holds after the island's picture was made. The rapid marker
// stands at the middle of the pocket.
void CIslandFamily::DrawPocket(const EventDrawStyle& style, double running[4], double z, double zRapid,
                               double box[6]) {
  const RectPicture pocket =
      PictureOfCorners(XBEG_PCKT, YBEG_PCKT, XEND_PCKT, YEND_PCKT, z, zRapid, FIXTURE.GetInt(), running);
  DrawRapidMarker(style, (pocket.x1 + pocket.x2) / 2, (pocket.y1 + pocket.y2) / 2, pocket.zRapid, pocket.z, box);
  DrawRoundedRect(style, pocket, CONRAD_PCKT.GetValueInUse(), box);
}

// Passes on the result of the curve writer; the islands treat anything but 0 from such a call as a
// failure.
int CIslandFamily::WritePocketCurve(const EventDrawStyle& style, double running[4], double z, double zRapid,
                                    std::FILE* file) {
  const RectPicture pocket =
      PictureOfCorners(XBEG_PCKT, YBEG_PCKT, XEND_PCKT, YEND_PCKT, z, zRapid, FIXTURE.GetInt(), running);
  return WriteRoundedRectCurve(style, pocket, CONRAD_PCKT.GetValueInUse(), file);
}

namespace {

// The island's keys of the record, from ARCDIR to COMMENT, the same in both islands.
void AddCuttingKeys(std::vector<RecordKey>& keys, CClearingFamily& e, bool feedFirst) {
  keys.push_back({"ARCDIR\t\t", &e.ARCDIR, RecordKey::eInt});
  keys.push_back({"PASSES\t\t", &e.PASSES, RecordKey::eInt});
  keys.push_back({"FINCUT\t\t", &e.FINCUT, RecordKey::eDouble});
  keys.push_back({"RPM\t\t", &e.RPM, RecordKey::eDoubleOrZero});
  keys.push_back({"FINRPM\t\t", &e.FINRPM, RecordKey::eDoubleOrZero});
  const RecordKey feed = {"FEEDRATE\t", &e.FEEDRATE, RecordKey::eDouble};
  const RecordKey zFeed = {"ZFEEDRATE\t", &e.ZFEEDRATE, RecordKey::eDouble};
  // The two islands differ in the order of these keys: the circle puts FEEDRATE before ZFEEDRATE,
  // the rectangle the other way round. The flag keeps each record's own order.
  keys.push_back(feedFirst ? feed : zFeed);
  keys.push_back(feedFirst ? zFeed : feed);
  keys.push_back({"FINFEEDRATE\t", &e.FINFEEDRATE, RecordKey::eDouble});
  keys.push_back({"TOOL\t\t", &e.TOOL, RecordKey::eInt});
  keys.push_back({"RAMPTYPE\t\t", &e.RAMPTYPE, RecordKey::eInt});
  keys.push_back({"AUXBEG\t\t", &e.AUXBEG, RecordKey::eIntConsumed});
  keys.push_back({"AUXEND\t\t", &e.AUXEND, RecordKey::eIntConsumed});
  keys.push_back({"COMMENT\t\t", &e.COMMENT, RecordKey::eText});
}

// Takes a list put together at run time, which cannot be passed as the braced list ScaleFields()
// is given elsewhere, so the fields go through one by one.
void ScaleAll(std::vector<CEventField*> fields, double factor) {
  for (CEventField* field : fields) ScaleFields({field}, factor);
}

}  // namespace

// ---- The circle island.

CCircleIslandEvent::CCircleIslandEvent() { FINCUT.SetPromptTextId(1007); }

CCircleIslandEventB::CCircleIslandEventB() { MoveZByHand(); }

void CCircleIslandEvent::GetStartState(CModalSnapshot& snapshot) { FillStartState(snapshot, 17, XCENT, YCENT); }

// The end is derived from the start state, so a change to GetStartState() reaches both.
void CCircleIslandEvent::GetEndState(CModalSnapshot& snapshot) {
  GetStartState(snapshot);
  EndWhereStarted(snapshot, 6);
}

void CCircleIslandEvent::GetEditFields(EditFieldList& list) {
  AddShown(list, {&XCENT, &YCENT, &ZRAPID, &ZEND, &RADIUS, &ARCDIR, &PASSES, &RAMPTYPE, &FINCUT});
  AddPocketFields(list);
  AddCuttingFields(list, IslandFinishShown(), true);
}

// The finish cut role is set to the pocket's allowance, not the island's. This has to come after
// FillSharedRoles(), or the shared entry could replace it.
void CCircleIslandEvent::GetFieldTable(EventFieldTable& table) {
  FillSharedRoles(table);
  table.slots[FieldSlot::eCenterX] = &XCENT;
  table.slots[FieldSlot::eCenterY] = &YCENT;
  table.slots[FieldSlot::eFinishCut] = &FINCUT_PCKT;
  AddPocketRoles(table);
}

// Scales both shapes and all three allowances. With Z by hand ZRAPID and ZEND are left out, while
// the floor allowance is still scaled.
void CCircleIslandEvent::ScaleLengths(double factor) {
  std::vector<CEventField*> lengths = PocketLengths();
  lengths.insert(lengths.end(), {&XCENT, &YCENT, &RADIUS, &FINCUT, &ZFINCUT});
  if (!MovesZByHand()) lengths.insert(lengths.end(), {&ZRAPID, &ZEND});
  ScaleAll(lengths, factor);
}

int CCircleIslandEvent::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  const CirclePicture island = PictureOfCircle(XCENT, YCENT, ZEND, ZRAPID, FIXTURE.GetInt(), running);
  DrawCircle(style, island, RADIUS.GetValueInUse(), 0.0, box);
  // Slots 2 and 3 of the running array are read only after the island's picture was made with it;
  // they give the pocket its level and rapid level.
  DrawPocket(style, running, running[2], running[3], box);
  return 0;
}

int CCircleIslandEvent::WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) {
  const CirclePicture island = PictureOfCircle(XCENT, YCENT, ZEND, ZRAPID, FIXTURE.GetInt(), running);
  // If the island's curve fails, the pocket's is not written and the result is 1.
  if (WriteCircleCurve(style, island, RADIUS.GetValueInUse(), file) != 0) return 1;
  return WritePocketCurve(style, running, running[2], running[3], file);
}

// Hands out the values as entered, with a flag for each axis: 1 for absolute, 0 for incremental.
// An incremental centre is not resolved here, so the caller has to look at the flags.
bool CCircleIslandEvent::GetCenterPoint(CGeoPosition& out) {
  out.SetXYZ(XCENT.GetValueInUse(), YCENT.GetValueInUse(), ZEND.GetValueInUse());
  out.xAbs = XCENT.IsIncremental() ? 0 : 1;
  out.yAbs = YCENT.IsIncremental() ? 0 : 1;
  out.zAbs = ZEND.IsIncremental() ? 0 : 1;
  return true;
}

// The point is stored as absolute, whatever the fields held before.
bool CCircleIslandEvent::SetCenterXY(double x, double y) {
  SetEntered(XCENT, x, true);
  SetEntered(YCENT, y, true);
  return true;
}

// The centre comes from the modal start state, not from the fields, so an incremental entry is
// already resolved. The offset goes straight into the circle builder, whereas the rectangle
// offsets its contour in a separate step.
bool CCircleIslandEvent::BuildIslandContour(const CModalState& modal, double z, double offset, EventList& contour) {
  return BuildCircleContour(modal.start.pointX.value, modal.start.pointY.value, z, RADIUS.GetValueInUse(),
                            ARCDIR.GetInt() != 1, offset, &contour);
}

std::vector<RecordKey> CCircleIslandEvent::RecordKeys() {
  std::vector<RecordKey> keys = {
      {"XCENT\t\t", &XCENT, RecordKey::eCoord}, {"YCENT\t\t", &YCENT, RecordKey::eCoord},
      {"ZRAPID\t\t", &ZRAPID, RecordKey::eCoord}, {"ZEND\t\t", &ZEND, RecordKey::eCoord},
      {"RADIUS\t\t", &RADIUS, RecordKey::eDouble},
  };
  AddCuttingKeys(keys, *this, true);
  AddPocketKeys(keys);
  return keys;
}

// ---- The rectangle island.

CRectIslandEvent::CRectIslandEvent() {
  XBEG.SetPromptTextId(1014);
  YBEG.SetPromptTextId(1015);
  XEND.SetPromptTextId(1016);
  YEND.SetPromptTextId(1017);
  CONRAD.SetPromptTextId(1018);
}

CRectIslandEventB::CRectIslandEventB() { MoveZByHand(); }

void CRectIslandEvent::GetStartState(CModalSnapshot& snapshot) { FillStartState(snapshot, 0, XBEG, YBEG); }

void CRectIslandEvent::GetEndState(CModalSnapshot& snapshot) {
  GetStartState(snapshot);
  EndWhereStarted(snapshot, 16);
}

// The feed fields depend on the variant here: the last argument is false when Z is moved by hand,
// while the circle passes true in both.
void CRectIslandEvent::GetEditFields(EditFieldList& list) {
  AddShown(list, {&XBEG, &YBEG, &XEND, &YEND, &ZRAPID, &ZEND, &CONRAD, &ARCDIR, &PASSES, &RAMPTYPE, &FINCUT});
  AddPocketFields(list);
  AddCuttingFields(list, IslandFinishShown(), !MovesZByHand());
}

void CRectIslandEvent::GetFieldTable(EventFieldTable& table) {
  FillSharedRoles(table);
  AddRoles(table);
  AddPocketRoles(table);
}

void CRectIslandEvent::ScaleLengths(double factor) {
  std::vector<CEventField*> lengths = PocketLengths();
  lengths.insert(lengths.end(), {&XBEG, &YBEG, &XEND, &YEND, &CONRAD, &FINCUT, &ZFINCUT});
  if (!MovesZByHand()) lengths.insert(lengths.end(), {&ZRAPID, &ZEND});
  ScaleAll(lengths, factor);
}

int CRectIslandEvent::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  const RectPicture island = PictureOfRect(XBEG, YBEG, XEND, YEND, ZEND, ZRAPID, FIXTURE.GetInt(), running);
  DrawRapidMarker(style, (island.x1 + island.x2) / 2, (island.y1 + island.y2) / 2, island.zRapid, island.z, box);
  DrawRoundedRect(style, island, CONRAD.GetValueInUse(), box);
  DrawPocket(style, running, running[2], running[3], box);
  return 0;
}

int CRectIslandEvent::WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) {
  const RectPicture island = PictureOfRect(XBEG, YBEG, XEND, YEND, ZEND, ZRAPID, FIXTURE.GetInt(), running);
  if (WriteRoundedRectCurve(style, island, CONRAD.GetValueInUse(), file) != 0) return 1;
  return WritePocketCurve(style, running, running[2], running[3], file);
}

// Builds the rectangle at its true size and moves it outward by the offset afterwards. Returns
// false when building, offsetting or trimming fails; the list has been emptied by then, so its
// earlier content is gone either way.
bool CRectIslandEvent::BuildIslandContour(const CModalState& modal, double z, double offset, EventList& contour) {
  double x2 = 0, y2 = 0;
  SecondCorner(modal, x2, y2);
  // Sharp corners stay sharp: the outward offset rounds them at the offset itself, so the tool keeps
  // its distance from the corner.
  const double corner = CONRAD.GetValueInUse();
  contour.RemoveAll();
  // ARCDIR 1 gives direction 0, other values give 1. The sign passed to OffsetContour() has to
  // turn with it, because the outer side changes from left to right when the contour runs the
  // other way.
  const int direction = ARCDIR.GetInt() != 1 ? 1 : 0;
  if (!BuildRectContour(modal.start.pointX.value, modal.start.pointY.value, x2, y2, corner, 0.0, direction, z,
                        contour))
    return false;
  // Without an offset the rectangle is used as built, with no trimming.
  if (offset <= 0) return true;
  return OffsetContour(offset, direction == 1 ? 1 : -1, contour, false) && TrimContourCorners(contour);
}

// Returns 0 when the corners fit, otherwise the number of the message. Two radii must fit on the
// shorter side: on 40 by 20 a radius of 10 passes, since 20 is not more than 20, and 10.5 is
// refused. The absolute values allow the second corner to lie on either side of the first.
int CRectIslandEvent::CheckIsland(const CModalState& modal) {
  double x2 = 0, y2 = 0;
  SecondCorner(modal, x2, y2);
  const double shorter = std::min(std::fabs(x2 - modal.start.pointX.value), std::fabs(y2 - modal.start.pointY.value));
  return 2 * CONRAD.GetValueInUse() > shorter ? kCornerRadiusTooLargeMessage : 0;
}

std::vector<RecordKey> CRectIslandEvent::RecordKeys() {
  std::vector<RecordKey> keys = {
      {"XBEG\t\t", &XBEG, RecordKey::eCoord},     {"YBEG\t\t", &YBEG, RecordKey::eCoord},
      {"XEND\t\t", &XEND, RecordKey::eCoord},     {"YEND\t\t", &YEND, RecordKey::eCoord},
      {"ZRAPID\t\t", &ZRAPID, RecordKey::eCoord}, {"ZEND\t\t", &ZEND, RecordKey::eCoord},
      {"CONRAD\t", &CONRAD, RecordKey::eDouble},
  };
  AddCuttingKeys(keys, *this, false);
  AddPocketKeys(keys);
  return keys;
}

// The variant is chosen once, when the event is created, from the machine mode at that moment; an
// existing event does not change its kind later.
CEvent* CreateCircleIslandEvent() {
  if (MachineMode == 2) return MakeValid<CCircleIslandEventB>();
  return MakeValid<CCircleIslandEvent>();
}

CEvent* CreateRectIslandEvent() {
  if (MachineMode == 2) return MakeValid<CRectIslandEventB>();
  return MakeValid<CRectIslandEvent>();
}
