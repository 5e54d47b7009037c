/*
 * Turns the shared fields of area, profile and island cutting into an edit list, a program record
 * and G-code, leaving the tool path and the key table to the derived classes through WritePath and
 * RecordKeys. Values the operator left open come from the snapshot in TakeOverState, and
 * FillStartState then puts the fields into a snapshot. Loading and saving walk the same key table,
 * so a key added there serves both directions. The clearing part adds a floor finish whose switch,
 * zFinish, has to stay in step with the question ids on the allowance fields; SetQuestion is
 * called beside each change of it.
 */
#include "events/pockets/PocketFamily.h"

#include <algorithm>
#include <cstring>

#include "board/SysStat.h"
#include "events/EventGCode.h"
#include "events/KeywordTable.h"
#include "events/ModalState.h"
#include "events/ProgramStream.h"
#include "events/basic/EventRecord.h"
#include "events/pockets/StartPassDialog.h"
#include "framework/TString.h"
#include "geometry/Clearance.h"
#include "settings/CConfig.h"

using namespace eventrecord;

namespace {

// "XCENT\t\t" is read under the key "XCENT".
std::string KeyName(const char* literal) {
  const char* tab = std::strchr(literal, '\t');
  return tab == nullptr ? std::string(literal) : std::string(literal, static_cast<std::size_t>(tab - literal));
}

// The key's written flag plays no part here, so a value switched off for writing is still read
// when the record has it. Off a mill model an eMillInt field keeps the value it had.
void LoadKey(const RecordKey& key, bool mill) {
  CKeywordValue* value = Key(KeyName(key.literal).c_str());
  CEventField& field = *key.field;
  switch (key.kind) {
    case RecordKey::eCoord: field.ReadCoord(value); break;
    case RecordKey::eDouble: field.ReadDouble(value); break;
    case RecordKey::eDoubleOrZero: field.ReadDoubleOrZero(value); break;
    case RecordKey::eInt: field.ReadInt(value); break;
    case RecordKey::eIntConsumed: field.ReadIntAndConsume(value); break;
    case RecordKey::eText: field.ReadText(value); break;
    case RecordKey::eMillInt:
      if (mill) field.ReadInt(value);
      break;
  }
}

// Several kinds share a case because they differ only in how they are read back, not in the text
// they produce.
void WriteKey(CProgramStream& stream, const RecordKey& key, bool mill) {
  CEventField& field = *key.field;
  switch (key.kind) {
    case RecordKey::eCoord: WriteCoord(stream, key.literal, field); break;
    case RecordKey::eDouble:
    case RecordKey::eDoubleOrZero: WriteDouble(stream, key.literal, field.GetValueInUse()); break;
    case RecordKey::eInt:
    case RecordKey::eIntConsumed: WriteInt(stream, key.literal, field.GetInt()); break;
    case RecordKey::eText: WriteText(stream, key.literal, field.GetText()); break;
    case RecordKey::eMillInt:
      if (mill) WriteInt(stream, key.literal, field.GetInt());
      break;
  }
}

}  // namespace

double PocketStepOver(double toolRadius) {
  if (toolRadius <= 0.02) return 1.0;
  return GetConfig().StepOverPercent * toolRadius * 0.02;
}

CPocketFamily::CPocketFamily() {
  // FinishCutChanged compares with this value first, so a FINCUT of 0 already counts as a change
  // on the first call.
  lastFincut.SetDouble(0.1);
  SetBasePrompts(*this, true);
}

// A prompt id of 0 is what makes AddShown leave a field out, so these four vanish from lists built
// through it, while zByHand makes FillSharedRoles blank their roles.
void CPocketFamily::MoveZByHand() {
  zByHand = 1;
  for (CEventField* hidden : {static_cast<CEventField*>(&ZRAPID), static_cast<CEventField*>(&ZEND),
                              static_cast<CEventField*>(&PASSES), static_cast<CEventField*>(&ZFEEDRATE)})
    hidden->SetPromptTextId(0);
  FINCUT.SetSecondTextId(0);
  FEEDRATE.SetPromptTextId(34);
}

void CPocketFamily::TakeOverState(CModalSnapshot& snapshot) {
  if (!TOOL.IsEntered()) TOOL.SetInt(snapshot.tool.value);
  if (!RPM.IsEntered()) RPM.SetDouble(snapshot.spindleSpeed.value);
  // The snapshot item for the finishing speed is the same as for RPM, so without an entry both
  // start out equal.
  if (!FINRPM.IsEntered()) FINRPM.SetDouble(snapshot.spindleSpeed.value);
  if (!FEEDRATE.IsEntered()) FEEDRATE.SetDouble(snapshot.feedRate.value);
  if (!ZFEEDRATE.IsEntered()) ZFEEDRATE.SetDouble(snapshot.zFeedRate.value);
  if (!FINFEEDRATE.IsEntered()) FINFEEDRATE.SetDouble(snapshot.finishFeedRate.value);
  if (!FIXTURE.IsEntered()) FIXTURE.SetInt(snapshot.fixture.value);
  // Marks all seven fields, including those that were entered and kept their own value.
  for (CEventField* field : std::initializer_list<CEventField*>{&TOOL, &RPM, &FINRPM, &FEEDRATE, &ZFEEDRATE,
                                                                 &FINFEEDRATE, &FIXTURE})
    field->SetMarked();
}

void CPocketFamily::FillStartState(CModalSnapshot& snapshot, int motionKind, const CEventField& x,
                                   const CEventField& y) {
  snapshot.eventNumber = GetEventNumber();
  SetMotionKind(snapshot, motionKind);
  snapshot.pointX.SetFromField(x);
  snapshot.pointY.SetFromField(y);
  // The Z of the start point is the end depth of the cut, not the height at which the tool
  // arrives.
  snapshot.pointZ.SetFromField(ZEND);
  snapshot.zRapid.SetFromField(ZRAPID);
  snapshot.tool.SetFromField(TOOL);
  snapshot.feedRate.SetFromField(FEEDRATE);
  snapshot.zFeedRate.SetFromField(ZFEEDRATE);
  snapshot.finishFeedRate.SetFromField(FINFEEDRATE);
  snapshot.spindleSpeed.SetFromField(RPM);
  snapshot.fixture.SetFromField(FIXTURE);
}

void CPocketFamily::EndWhereStarted(CModalSnapshot& snapshot, int motionKind) {
  SetMotionKind(snapshot, motionKind);
  for (CModalDouble* item : {&snapshot.pointX, &snapshot.pointY, &snapshot.pointZ, &snapshot.zRapid})
    item->Set(0.0, false);
}

void CPocketFamily::FillSharedRoles(EventFieldTable& table) {
  table.typeCode = GetTypeCode();
  table.nameTextId = GetNameTextId();
  table.slots[FieldSlot::eTool] = &TOOL;
  table.slots[FieldSlot::eSpindleSpeed] = &RPM;
  table.slots[FieldSlot::eFinishSpeed] = &FINRPM;
  table.slots[FieldSlot::eFeed] = &FEEDRATE;
  table.slots[FieldSlot::eFinishFeed] = &FINFEEDRATE;
  table.slots[FieldSlot::ePasses] = &PASSES;
  table.slots[FieldSlot::eFinishCut] = &FINCUT;
  table.slots[FieldSlot::eArcDirection] = &ARCDIR;
  table.slots[FieldSlot::eAuxBegin] = &AUXBEG;
  table.slots[FieldSlot::eAuxEnd] = &AUXEND;
  table.slots[FieldSlot::eFixture] = &FIXTURE;
  table.slots[FieldSlot::eZFeed] = &ZFEEDRATE;
  table.slots[FieldSlot::eClearance] = &ZRAPID;
  table.slots[FieldSlot::eEndZ] = &ZEND;
  // Has to come after the slots are filled, since it replaces four of them with the shared null
  // field.
  if (!MovesZByHand()) return;
  for (FieldSlot role : {FieldSlot::eZFeed, FieldSlot::eClearance, FieldSlot::eEndZ, FieldSlot::ePasses})
    table.slots[role] = &CNullField::Instance();
}

bool CPocketFamily::FinishCutShown() const { return FINCUT.IsEmpty() || FINCUT.GetValueInUse() > 0; }

void CPocketFamily::AddShown(EditFieldList& list, std::initializer_list<CEventField*> fields) {
  for (CEventField* field : fields)
    if (field->GetPromptTextId() != 0) list.Add(field);
}

void CPocketFamily::AddCuttingFields(EditFieldList& list, bool finishShown, bool commentFirst) {
  AddSpeed(list, RPM);
  if (finishShown) AddSpeed(list, FINRPM);
  AddShown(list, {&ZFEEDRATE, &FEEDRATE});
  if (finishShown) list.Add(&FINFEEDRATE);
  list.Add(&TOOL);
  AddAux(list, *this);
  if (commentFirst) {
    AddComment(list, *this);
    AddFixture(list, *this);
  } else {
    AddFixture(list, *this);
    AddComment(list, *this);
  }
}

void CPocketFamily::Rebuild(EditFieldList& list) {
  // GetEditFields adds to the list it is given, so the list is emptied first or the fields would
  // appear twice.
  list = EditFieldList{};
  GetEditFields(list);
}

bool CPocketFamily::FinishCutChanged(EditFieldList& list) {
  if (FINCUT.IsEmpty() || FINCUT.GetValueInUse() == lastFincut.GetDouble()) return false;
  // Stored before the rebuild, so the next call with the same value returns false. Going from 0.1
  // to 0 rebuilds once.
  lastFincut.SetDouble(FINCUT.GetValueInUse());
  Rebuild(list);
  return true;
}

// The inner max keeps the upper bound from falling below 1, which std::clamp requires. With 4
// passes a first pass of 7 gives 4; with a last pass of 0 the result is 1.
int CPocketFamily::StartPass(int lastPass) const { return std::clamp(GetFirstPass(), 1, std::max(lastPass, 1)); }

void CPocketFamily::ChangeSpeed(CModalState& modal, std::string& out, double speed) {
  // WriteSpindleSpeed is handed only the modal state, so the speed must be in it before the call.
  modal.end.spindleSpeed.Set(speed, true);
  TString piece;
  WriteSpindleSpeed(modal, piece, true);
  out.append(piece.GetText(), static_cast<std::size_t>(piece.GetLength()));
}

// The island writer first cuts its output back and restores the modal state saved before the first
// level, so these moves continue from that state and not from the discarded laps.
void CPocketFamily::ApproachFinish(CModalState& modal, std::string& out, double zRapid, double zFeed, double x,
                                   double y, double floor) {
  WriteApproachMove(modal, out, zRapid, zFeed, x, y, zRapid, 0);
  WriteRapidMove(modal, out, x, y, floor + kClearance);
  WriteFeedMove(modal, out, zFeed, x, y, floor, 0);
}

void CPocketFamily::WriteGCode(CModalState& modal, TString& stream) {
  // The path is collected apart from the stream because a writer may shorten it again, as the
  // island writer does when it refuses a pocket halfway.
  std::string out;
  WritePath(modal, out);
  stream.Append(out.c_str());
  if (MovesZByHand() && !GetSysStat().IsTrialRun()) stream.Append("M00 (CHECK Z)\n");
}

void CPocketFamily::SerializeFields(CProgramStream& stream) {
  const bool mill = GetSysStat().IsMillModel();
  if (stream.IsLoading()) {
    if (!IsLoading()) return;
    for (const RecordKey& key : RecordKeys()) LoadKey(key, mill);
    // Runs after all keys are read, because the clearing families look at ZFINCUT to decide their
    // switch.
    AfterLoad();
    return;
  }
  if (stream.GetMode() == CProgramStream::eMillBlocks) {
    const std::string line = BlockLine();
    if (!line.empty()) WriteBlockLine(stream, line);
    return;
  }
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  for (const RecordKey& key : RecordKeys())
    if (key.written) WriteKey(stream, key, mill);
}

bool CPocketFamily::RunEventDialog() { return RunStartPassDialog(*this, DialogPasses()); }

// Returns to a full write from pass 1, so that a start choice does not carry over into the next
// write.
void CPocketFamily::AfterWriteGCode() {
  SetFinishOnly(false);
  SetFirstPass(1);
}

// ---- The families that clear an area.

namespace {
constexpr int kFloorFinishOnQuestion = -5;
constexpr int kFloorFinishOffQuestion = -6;
}  // namespace

// Sets FINCUT directly: inside this constructor a call to QuestionFields would not reach a derived
// override. The island's second allowance gets the same id in its own declaration.
CClearingFamily::CClearingFamily() { FINCUT.SetSecondTextId(kFloorFinishOnQuestion); }

// Hides the base version and is not virtual, so a clearing class has to call this one for the
// entry kind to disappear as well.
void CClearingFamily::MoveZByHand() {
  CPocketFamily::MoveZByHand();
  RAMPTYPE.SetPromptTextId(0);
}

void CClearingFamily::SetQuestion(int secondTextId) {
  for (CEventField* field : QuestionFields()) field->SetSecondTextId(secondTextId);
}

bool CClearingFamily::AnswerQuestion(EditFieldList& list) {
  if (MachineMode != 1) return false;
  for (CEventField* field : QuestionFields()) {
    // An id of 0 is the operator's yes; any other id means the question is still open.
    if (field->GetSecondTextId() != 0) continue;
    zFinish = zFinish != 0 ? 0 : 1;
    // Overwrites the 0 on every question field, so one yes toggles once, and the new question
    // offers the opposite switch.
    SetQuestion(zFinish != 0 ? kFloorFinishOffQuestion : kFloorFinishOnQuestion);
    Rebuild(list);
    return true;
  }
  return false;
}

void CClearingFamily::AfterLoad() {
  // The depth is written only while the floor finish is on, so its presence in the record is what
  // turns the switch on again.
  if (ZFINCUT.IsEntered()) {
    zFinish = 1;
    SetQuestion(kFloorFinishOffQuestion);
  } else {
    SetQuestion(kFloorFinishOnQuestion);
  }
  if (CKeywordValue* key = Key("ZFINCUT")) key->Consume();
}

// ---- Block-format words.

std::string CPocketFamily::CoordWord(const char* name, const CEventField& field) {
  // The plus flag prints the sign of positive values too: when Length gives 12.5 in metric, the
  // name X yields " X+12.50" followed by the field's mark.
  return Format(IsMetric() ? " %s%0+.2f%s" : " %s%0+.4f%s", name, Length(field.GetValueInUse()), Mark(field));
}

std::string CPocketFamily::LengthWord(const char* name, double mm) {
  return Format(IsMetric() ? " %s%0.2f" : " %s%0.4f", name, Length(mm));
}

std::string CPocketFamily::FinishAndFeedWords() {
  const double fc = Length(FINCUT.GetValueInUse());
  return Format(IsMetric() ? " FC%0+.2f" : " FC%0+.4f", fc) +
         Format(" F%0.1f FZ%0.1f FF%0.1f", Length(FEEDRATE.GetValueInUse()), Length(ZFEEDRATE.GetValueInUse()),
                Length(FINFEEDRATE.GetValueInUse())) +
         LengthWord("D", ToolDiameter(TOOL.GetInt()));
}

std::string CPocketFamily::SpeedAndToolWords() {
  // The cast drops the fraction of the speed, and the tool number is padded to two digits: 1200.9
  // with tool 3 gives "S1200 T03".
  return MillAuxGroup(*this) + Format("S%0d T%02d", static_cast<int>(RPM.GetValueInUse()), TOOL.GetInt());
}
