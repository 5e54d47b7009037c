/*
 * Implements the rectangle pocket and rectangle profile events on top of the shared pocket family.
 * Both keep two corners and a corner radius, and turn the same fields into edit lists, role
 * tables, record keys, a one-line block and a drawn rounded rectangle. The helpers in the unnamed
 * namespace build the parts of the records and block lines that the two have in common, so a
 * change there alters both events. The factories at the end choose between the plain event and its
 * B variant by MachineMode.
 */
#include "events/pockets/RectEvents.h"

#include "board/SysStat.h"
#include "events/EventDrawing.h"
#include "events/ModalState.h"
#include "events/basic/EventRecord.h"
#include "events/pockets/RectOutline.h"
#include "framework/TString.h"
#include "geometry/GeoPosition.h"

using namespace eventrecord;

// An incremental second corner is an offset from the start point held in the modal state, so that
// must be set first: a start x of 2 with an incremental XEND of 3 gives 5. X and Y are decided
// separately and may be of different kinds.
void CRectFields::SecondCorner(const CModalState& modal, double& x, double& y) const {
  x = XEND.GetValueInUse();
  y = YEND.GetValueInUse();
  if (XEND.IsIncremental()) x += modal.start.pointX.value;
  if (YEND.IsIncremental()) y += modal.start.pointY.value;
}

// The table receives pointers to this event's own fields, so it must not be used after the event
// is gone.
void CRectFields::AddRoles(EventFieldTable& table) {
  table.slots[FieldSlot::eCorner] = &CONRAD;
  table.slots[FieldSlot::eStartX] = &XBEG;
  table.slots[FieldSlot::eStartY] = &YBEG;
  table.slots[FieldSlot::eEndX] = &XEND;
  table.slots[FieldSlot::eEndY] = &YEND;
}

// The rectangle lies at one depth, so both corners report ZEND as their z.
template <class Base>
bool CRectAccess<Base>::GetStartPoint(CGeoPosition& out) {
  out.SetXYZ(XBEG.GetValueInUse(), YBEG.GetValueInUse(), this->ZEND.GetValueInUse());
  return true;
}

template <class Base>
bool CRectAccess<Base>::GetEndPoint(CGeoPosition& out) {
  out.SetXYZ(XEND.GetValueInUse(), YEND.GetValueInUse(), this->ZEND.GetValueInUse());
  return true;
}

template <class Base>
bool CRectAccess<Base>::SetEndXY(double x, double y) {
  SetEntered(XEND, x);
  SetEntered(YEND, y);
  return true;
}

template <class Base>
bool CRectAccess<Base>::SetStartXY(double x, double y) {
  SetEntered(XBEG, x);
  SetEntered(YBEG, y);
  return true;
}

// Resolves the rectangle through the same PictureOfRect call as the Draw methods, so the curve in
// the file and the drawing agree.
template <class Base>
int CRectAccess<Base>::WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) {
  const RectPicture picture =
      PictureOfRect(XBEG, YBEG, XEND, YEND, this->ZEND, this->ZRAPID, this->FIXTURE.GetInt(), running);
  return WriteRoundedRectCurve(style, picture, CONRAD.GetValueInUse(), file);
}

// The template bodies are in this source file, so other sources can link only against the bases
// instantiated here. A further base needs its own line.
template class CRectAccess<CClearingFamily>;
template class CRectAccess<CPocketFamily>;

namespace {

// The words every rectangle line starts with, after the event code.
std::string RectWords(CPocketFamily& event, CRectFields& rect, int sideWord) {
  // The side word comes from the caller because the events differ: the pocket derives it from
  // ARCDIR, the profile passes TOOL_OFFSET. Passes are padded to two digits, so 3 is written as
  // NP03.
  return CPocketFamily::CoordWord("XB", rect.XBEG) + CPocketFamily::CoordWord("YB", rect.YBEG) +
         CPocketFamily::CoordWord("XD", rect.XEND) + CPocketFamily::CoordWord("YD", rect.YEND) +
         CPocketFamily::CoordWord("ZR", event.ZRAPID) + CPocketFamily::CoordWord("ZE", event.ZEND) +
         Format(" DR%d NP%02d TC%d", event.ARCDIR.GetInt(), event.PASSES.GetInt(), sideWord);
}

// The record keys both rectangle events start with.
std::vector<RecordKey> RectKeys(CPocketFamily& event, CRectFields& rect) {
  // The tabs belong to the key text and their number varies, so they are part of the record's
  // layout. The entries point at the event's live fields.
  return {
      {"XBEG\t\t", &rect.XBEG, RecordKey::eCoord},    {"YBEG\t\t", &rect.YBEG, RecordKey::eCoord},
      {"XEND\t\t", &rect.XEND, RecordKey::eCoord},    {"YEND\t\t", &rect.YEND, RecordKey::eCoord},
      {"ZRAPID\t\t", &event.ZRAPID, RecordKey::eCoord}, {"ZEND\t\t", &event.ZEND, RecordKey::eCoord},
      {"CONRAD\t", &rect.CONRAD, RecordKey::eDouble},  {"ARCDIR\t\t", &event.ARCDIR, RecordKey::eInt},
  };
}

// The record keys both rectangle events end with, from FINCUT on; the pocket puts RAMPTYPE after TOOL.
void AddFinishKeys(std::vector<RecordKey>& keys, CPocketFamily& event, CEventField* rampType) {
  const std::vector<RecordKey> finish = {
      {"FINCUT\t\t", &event.FINCUT, RecordKey::eDouble},       {"RPM\t\t", &event.RPM, RecordKey::eDoubleOrZero},
      {"FINRPM\t\t", &event.FINRPM, RecordKey::eDoubleOrZero}, {"ZFEEDRATE\t", &event.ZFEEDRATE, RecordKey::eDouble},
      {"FEEDRATE\t", &event.FEEDRATE, RecordKey::eDouble},     {"FINFEEDRATE\t", &event.FINFEEDRATE, RecordKey::eDouble},
      {"TOOL\t\t", &event.TOOL, RecordKey::eInt},
  };
  keys.insert(keys.end(), finish.begin(), finish.end());
  // The ramp key has to be added between the two blocks to keep its place after TOOL. The profile
  // passes null and gets no such key.
  if (rampType != nullptr) keys.push_back({"RAMPTYPE\t\t", rampType, RecordKey::eInt});
  const std::vector<RecordKey> tail = {
      {"AUXBEG\t\t", &event.AUXBEG, RecordKey::eIntConsumed},
      {"AUXEND\t\t", &event.AUXEND, RecordKey::eIntConsumed},
      {"COMMENT\t\t", &event.COMMENT, RecordKey::eText},
      {"FIXTURE\t\t", &event.FIXTURE, RecordKey::eMillInt},
  };
  keys.insert(keys.end(), tail.begin(), tail.end());
}

}  // namespace

// ---- The rectangle pocket.

CRectPocketEvent::CRectPocketEvent() {}

// Sets the by-hand Z mode in the constructor, so that the scaling and the edit list, which ask
// MovesZByHand, see it from the start.
CRectPocketEventB::CRectPocketEventB() {
  MoveZByHand();
  ZFINCUT.SetPromptTextId(0);
}

void CRectPocketEvent::GetStartState(CModalSnapshot& snapshot) { FillStartState(snapshot, 0, XBEG, YBEG); }

// The start state is filled in first, and EndWhereStarted then works on that snapshot.
void CRectPocketEvent::GetEndState(CModalSnapshot& snapshot) {
  GetStartState(snapshot);
  EndWhereStarted(snapshot, 0);
}

bool CRectPocketEvent::OnFieldEdited(EditFieldList& list) {
  const bool answered = AnswerQuestion(list);
  if (FINCUT.IsEmpty()) return answered;
  // FinishCutChanged stands to the left of the || so that it runs even when a question was already
  // answered. The other way round, short-circuiting would skip it.
  return FinishCutChanged(list) || answered;
}

void CRectPocketEvent::GetEditFields(EditFieldList& list) {
  AddShown(list, {&XBEG, &YBEG, &XEND, &YEND, &ZRAPID, &ZEND, &CONRAD, &ARCDIR, &PASSES, &RAMPTYPE, &FINCUT});
  // The floor finish is offered only when the event has one, and then directly after the side
  // finish cut.
  if (HasFloorFinish()) AddShown(list, {&ZFINCUT});
  AddCuttingFields(list, FinishFieldsShown(), !MovesZByHand());
}

void CRectPocketEvent::GetFieldTable(EventFieldTable& table) {
  // The shared roles are filled in first, then the rectangle's corners, and last the ramp type,
  // which only the pocket has here.
  FillSharedRoles(table);
  AddRoles(table);
  table.slots[FieldSlot::eRampType] = &RAMPTYPE;
}

void CRectPocketEvent::ScaleLengths(double factor) {
  // With Z moved by hand the Z fields are left as they are, and only lengths in the plane are
  // scaled. Counts and choices such as PASSES and ARCDIR are no lengths and appear in neither
  // list. A factor of 25.4 turns an XEND of 2 into 50.8.
  if (MovesZByHand()) {
    ScaleFields({&XBEG, &YBEG, &XEND, &YEND, &CONRAD, &FINCUT}, factor);
    return;
  }
  ScaleFields({&ZRAPID, &XBEG, &YBEG, &XEND, &YEND, &ZEND, &CONRAD, &FINCUT, &ZFINCUT}, factor);
}

int CRectPocketEvent::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  const RectPicture picture = PictureOfRect(XBEG, YBEG, XEND, YEND, ZEND, ZRAPID, FIXTURE.GetInt(), running);
  // The marker stands at the middle of the pocket: corners at x 0 and 10 put it at 5. The profile
  // puts its marker at a corner instead.
  DrawRapidMarker(style, (picture.x1 + picture.x2) / 2, (picture.y1 + picture.y2) / 2, picture.zRapid, picture.z,
                  box);
  DrawRoundedRect(style, picture, CONRAD.GetValueInUse(), box);
  return 0;
}

// The order of the pushes is the order of the keys: the shared opening, PASSES, the finish block
// with the ramp type, and the floor finish last.
std::vector<RecordKey> CRectPocketEvent::RecordKeys() {
  std::vector<RecordKey> keys = RectKeys(*this, *this);
  keys.push_back({"PASSES\t\t", &PASSES, RecordKey::eInt});
  AddFinishKeys(keys, *this, &RAMPTYPE);
  keys.push_back(FloorFinishKey());
  return keys;
}

std::string CRectPocketEvent::BlockLine() {
  // The pocket has no tool offset field in this line, so the side word follows the arc direction:
  // 1 for ARCDIR 0, otherwise 2.
  return " G106" + RectWords(*this, *this, ARCDIR.GetInt() == 0 ? 1 : 2) + FinishAndFeedWords() +
         LengthWord("CR", CONRAD.GetValueInUse()) + SpeedAndToolWords();
}

// ---- The rectangle profile.

CRectProfileEvent::CRectProfileEvent() {}

// Unlike the pocket's B variant, this one needs no change to a floor finish prompt, as the profile
// lists no ZFINCUT.
CRectProfileEventB::CRectProfileEventB() { MoveZByHand(); }

void CRectProfileEvent::GetStartState(CModalSnapshot& snapshot) { FillStartState(snapshot, 0, XBEG, YBEG); }

void CRectProfileEvent::GetEndState(CModalSnapshot& snapshot) {
  GetStartState(snapshot);
  EndWhereStarted(snapshot, 10);
}

void CRectProfileEvent::GetEditFields(EditFieldList& list) {
  AddShown(list, {&XBEG, &YBEG, &XEND, &YEND, &ZRAPID, &ZEND, &CONRAD, &ARCDIR, &TOOL_OFFSET, &PASSES, &FINCUT});
  AddCuttingFields(list, FinishCutShown(), false);
}

void CRectProfileEvent::GetFieldTable(EventFieldTable& table) {
  FillSharedRoles(table);
  AddRoles(table);
  table.slots[FieldSlot::eToolOffset] = &TOOL_OFFSET;
}

// Keep these lists in step with the fields: a length left out would keep its old number after a
// change of units. The by-hand list differs only by lacking ZRAPID and ZEND.
void CRectProfileEvent::ScaleLengths(double factor) {
  if (MovesZByHand()) {
    ScaleFields({&XBEG, &YBEG, &XEND, &YEND, &CONRAD, &FINCUT}, factor);
    return;
  }
  ScaleFields({&ZRAPID, &XBEG, &YBEG, &XEND, &YEND, &ZEND, &CONRAD, &FINCUT}, factor);
}

int CRectProfileEvent::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  const RectPicture picture = PictureOfRect(XBEG, YBEG, XEND, YEND, ZEND, ZRAPID, FIXTURE.GetInt(), running);
  // The approach stands at the first corner, next to where the laps begin.
  DrawRapidMarker(style, picture.x1, picture.y1, picture.zRapid, picture.z, box);
  DrawRoundedRect(style, picture, CONRAD.GetValueInUse(), box);
  return 0;
}

std::vector<RecordKey> CRectProfileEvent::RecordKeys() {
  std::vector<RecordKey> keys = RectKeys(*this, *this);
  // The offset goes between ARCDIR and PASSES, a key the pocket's record does not have.
  keys.push_back({"TOOL_OFFSET\t", &TOOL_OFFSET, RecordKey::eInt});
  keys.push_back({"PASSES\t\t", &PASSES, RecordKey::eInt});
  AddFinishKeys(keys, *this, nullptr);
  return keys;
}

std::string CRectProfileEvent::BlockLine() {
  // The words follow the same order as the pocket's line. Only the code and the source of the side
  // word differ.
  return " G107" + RectWords(*this, *this, TOOL_OFFSET.GetInt()) + FinishAndFeedWords() +
         LengthWord("CR", CONRAD.GetValueInUse()) + SpeedAndToolWords();
}

void CRectProfileEvent::WriteExportGCode(CModalState& modal, TString& stream) {
  std::string out;
  // The laps are collected in a local string and appended in one go, so what the stream already
  // holds is kept. The modal state is passed by reference and carries on to whatever is written
  // next.
  WriteLaps(modal, out, false);
  stream.Append(out.c_str());
}

CEvent* CreateRectPocketEvent() {
  // Modes 2 and 4 get the variant with Z moved by hand. The profile's factory tests the same two
  // modes, so a new mode of this kind has to be added in both.
  if (MachineMode == 2 || MachineMode == 4) return MakeValid<CRectPocketEventB>();
  return MakeValid<CRectPocketEvent>();
}

CEvent* CreateRectProfileEvent() {
  if (MachineMode == 2 || MachineMode == 4) return MakeValid<CRectProfileEventB>();
  return MakeValid<CRectProfileEvent>();
}
