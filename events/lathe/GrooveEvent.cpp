/*
 * Keeps the groove event's fields in step with the editor, the modal state and the stored program.
 * The constructor and the loading branch of the record set the prompts, and an edit goes through
 * FollowEdit, which compares the fields with the remembered shownKind and finishEnabled and
 * rebuilds the edit list when something differs. The start and end states pass the groove's values
 * on as a snapshot, and TakeOverState fills fields the operator left open from such a snapshot.
 * For a face groove the X and Z roles of the position fields are swapped wherever the fields are
 * handed out.
 */
#include "events/lathe/GrooveEvent.h"

#include "board/SysStat.h"
#include "events/ModalState.h"
#include "events/ProgramStream.h"
#include "events/basic/EventRecord.h"
#include "events/basic/LatheUnits.h"
#include "events/lathe/FinishSpindle.h"
#include "events/pockets/StartPassDialog.h"
#include "settings/CConfig.h"

using namespace eventrecord;
using lathefinish::FollowFeedKind;
using lathefinish::SetPrompt;
using lathefinish::WantsFinish;

namespace {
constexpr int kTopRadiusPrompt = 1279;
constexpr int kTopChamferPrompt = 1277;
constexpr int kBottomRadiusPrompt = 1280;
constexpr int kBottomChamferPrompt = 1278;
// Both values are put into FINCUT's second text id. FollowEdit takes a 0 there as the request to
// switch the finish style, so neither of them may become 0.
constexpr int kContinuousFinishAction = -10;
constexpr int kHalvesFinishAction = -9;

// Reads the setting at each call, so a groove created or switched later shows the style that is
// stored at that moment.
int FinishCutAction() {
  return GetConfig().IsGrooveFinCutContinuous() ? kContinuousFinishAction : kHalvesFinishAction;
}

// A corner field's prompt by its kind (2 radius, 1 chamfer; 0 left as it is).
bool FollowCornerKind(CLengthField& corner, int radiusPrompt, int chamferPrompt) {
  const int kind = corner.GetUnitKind();
  if (kind == CGrooveEvent::kCornerRadius) return SetPrompt(corner, radiusPrompt);
  if (kind == 1) return SetPrompt(corner, chamferPrompt);
  return false;
}

}  // namespace

// Both corners start with their chamfer prompts; FollowCornerKind or the loading branch puts the
// radius prompts in when a corner's kind calls for them. The kind prompts come from
// ShowKindPrompts, so that the constructor, an edit and a load all use the same tables.
CGrooveEvent::CGrooveEvent() {
  shownKind = GROOVE_KIND.GetInt();
  ShowKindPrompts();
  CORNER_TOP.SetPromptTextId(kTopChamferPrompt);
  CORNER_TOP.SetSecondTextId(770);
  CORNER_BOTTOM.SetPromptTextId(kBottomChamferPrompt);
  CORNER_BOTTOM.SetSecondTextId(770);
  RPM.SetPromptTextId(220);
  RPM.SetUnitPrompts(350, 766);
  RPM.SetSecondTextId(759);
  FEED.SetPromptTextId(221);
  FEED.SetSecondTextId(761);
  FINCUT.SetPromptTextId(412);
  FINCUT.SetSecondTextId(FinishCutAction());
  FINRPM.SetPromptTextId(351);
  FINRPM.SetUnitPrompts(351, 949);
  FINRPM.SetSecondTextId(759);
  FINFEED.SetPromptTextId(946);
  FINFEED.SetSecondTextId(761);
  TOOL.SetPromptTextId(116);
  GROOVE_KIND.SetPromptTextId(1383);
  GROOVE_KIND.SetSecondTextId(1382);
  SetBasePrompts(*this, false);
}

// The base constructor has already run and set the prompts of the other variant, so this one only
// has to replace those that differ. The feed prompts set here last because OnFieldEdited passes
// false to FollowEdit.
CGrooveEventB::CGrooveEventB() {
  for (CSpeedField* speed : {&RPM, &FINRPM}) {
    speed->SetPromptTextId(0);
    speed->SetUnitPrompts(0, 0);
    speed->SetSecondTextId(0);
  }
  FEED.SetPromptTextId(34);
  FEED.SetSecondTextId(0);
  FINFEED.SetPromptTextId(475);
  FINFEED.SetSecondTextId(0);
}

// MachineMode is read once, at creation; an event that exists keeps its variant if the mode
// changes afterwards.
CEvent* CreateGrooveEvent() {
  CEvent* event = MachineMode == 4 ? static_cast<CEvent*>(MakeValid<CGrooveEventB>()) : MakeValid<CGrooveEvent>();
  return event;
}

// The entries of both prompt tables and of the field array belong together by index, so a field
// moved in one must be moved in all three. Recording shownKind at the end is what stops FollowEdit
// from seeing the same change of kind again.
void CGrooveEvent::ShowKindPrompts() {
  static constexpr int kRadialPrompts[6] = {197, 201, 1273, 1274, 1275, 1276};
  static constexpr int kFacePrompts[6] = {200, 203, 407, 1384, 409, 1385};
  const int* prompts = IsFace() ? kFacePrompts : kRadialPrompts;
  CCoordField* fields[6] = {&XBEG, &XEND, &Z1, &Z2, &Z3, &Z4};
  for (int i = 0; i < 6; ++i) {
    fields[i]->SetPromptTextId(prompts[i]);
    fields[i]->SetSecondTextId(0);
  }
  shownKind = GROOVE_KIND.GetInt();
}

// ---- Editing.

void CGrooveEvent::GetEditFields(EditFieldList& list) {
  for (CEventField* field : {static_cast<CEventField*>(&GROOVE_KIND), static_cast<CEventField*>(&XBEG),
                             static_cast<CEventField*>(&Z1), static_cast<CEventField*>(&Z2),
                             static_cast<CEventField*>(&XEND), static_cast<CEventField*>(&Z3),
                             static_cast<CEventField*>(&Z4), static_cast<CEventField*>(&CORNER_TOP),
                             static_cast<CEventField*>(&CORNER_BOTTOM)})
    list.Add(field);
  AddSpeed(list, RPM);
  list.Add(&FEED);
  list.Add(&FINCUT);
  // finishEnabled records what this list was built with. FollowEdit compares it with the present
  // FINCUT to find out whether the finish speed and feed rows have to appear or go.
  finishEnabled = WantsFinish(FINCUT) ? 1 : 0;
  if (IsFinishEnabled()) {
    AddSpeed(list, FINRPM);
    list.Add(&FINFEED);
  }
  list.Add(&TOOL);
  AddAux(list, *this);
  AddComment(list, *this);
}

bool CGrooveEvent::OnFieldEdited(EditFieldList& list) { return FollowEdit(list, true); }

// Gathers every change first and rebuilds the list once at the end. The result tells the caller
// whether the list was rebuilt.
bool CGrooveEvent::FollowEdit(EditFieldList& list, bool feedPrompts) {
  bool changed = false;
  if (GROOVE_KIND.GetInt() != shownKind) {
    ShowKindPrompts();
    changed = true;
  }
  // A second text id of 0 on FINCUT is the signal to switch. Setting a new nonzero id below clears
  // the signal, so one request switches the style once; without it, each later edit would switch
  // it again.
  if (FINCUT.GetSecondTextId() == 0) {
    // The finish pass style is the machine's: every groove follows the operator's last choice.
    CConfig& config = GetConfig();
    config.SetGrooveFinCutContinuous(config.IsGrooveFinCutContinuous() ? 0 : 1);
    config.WriteConfig("QENConfig.ini");
    FINCUT.SetSecondTextId(FinishCutAction());
    changed = true;
  }
  // The |= operator evaluates its right side even when changed is already true, which || would not
  // do, so each corner's prompt is updated whatever happened before it.
  changed |= FollowCornerKind(CORNER_TOP, kTopRadiusPrompt, kTopChamferPrompt);
  changed |= FollowCornerKind(CORNER_BOTTOM, kBottomRadiusPrompt, kBottomChamferPrompt);
  for (CSpeedField* speed : {&RPM, &FINRPM}) {
    if (!speed->IsPromptStale()) continue;
    speed->GetPromptTextId();
    changed = true;
  }
  if (feedPrompts) changed |= FollowFeedKind(FEED, 768, 767);
  const unsigned char wanted = WantsFinish(FINCUT) ? 1 : 0;
  if (wanted != finishEnabled) {
    finishEnabled = wanted;
    changed = true;
  }
  if (feedPrompts) changed |= FollowFeedKind(FINFEED, 948, 947);
  if (changed) {
    // GetEditFields only adds to the list, so the list has to be emptied first, or each field
    // would appear twice.
    list = EditFieldList();
    GetEditFields(list);
  }
  return changed;
}

void CGrooveEvent::GetFieldTable(EventFieldTable& table) {
  PutCuttingRoles(table, *this, {.tool = &TOOL, .speed = &RPM, .feed = &FEED});
  table.slots[FieldSlot::eFinishSpeed] = &FINRPM;
  table.slots[FieldSlot::eFinishFeed] = &FINFEED;
  const bool radius = CORNER_TOP.GetUnitKind() == kCornerRadius;
  // The one top corner field serves two slots: its kind decides which slot gets the field, and the
  // other gets the null field. With kind 2 the corner slot holds CORNER_TOP and the chamfer slot
  // is null.
  table.slots[FieldSlot::eCorner] = radius ? static_cast<CEventField*>(&CORNER_TOP) : &CNullField::Instance();
  table.slots[FieldSlot::eChamfer] = radius ? static_cast<CEventField*>(&CNullField::Instance()) : &CORNER_TOP;
  table.slots[FieldSlot::eFinishCut] = &FINCUT;
  // In a face groove the Z1 to Z4 fields hold X positions and XBEG and XEND hold Z levels, so the
  // start X comes from Z1 and the start Z from XBEG. GetStartState and GetEndState swap the point
  // in the same way.
  if (IsFace()) {
    table.slots[FieldSlot::eStartX] = &Z1;
    table.slots[FieldSlot::eStartZ] = &XBEG;
    table.slots[FieldSlot::eEndX] = &Z4;
    table.slots[FieldSlot::eEndZ] = &XEND;
    table.slots[FieldSlot::eFaceGrooveZ2] = &Z2;
    table.slots[FieldSlot::eRectX2] = &Z3;
  } else {
    table.slots[FieldSlot::eStartX] = &XBEG;
    table.slots[FieldSlot::eStartZ] = &Z1;
    table.slots[FieldSlot::eEndX] = &XEND;
    table.slots[FieldSlot::eEndZ] = &Z4;
    table.slots[FieldSlot::eGrooveZ2] = &Z2;
    table.slots[FieldSlot::eGrooveZ3] = &Z3;
  }
}

// ---- Modal state.

void CGrooveEvent::GetStartState(CModalSnapshot& snapshot) {
  snapshot.eventNumber = GetEventNumber();
  SetMotionKind(snapshot, 19);
  snapshot.compensation.Set(40, true);
  snapshot.tool.SetFromField(TOOL);
  snapshot.feedRate.SetFromField(FEED);
  snapshot.spindleSpeed.SetFromField(RPM);
  PutLatheUnitKinds(snapshot, RPM, FEED);
  // The finish feed and speed travel in the Z feed and Z rapid items.
  snapshot.zFeedRate.SetFromField(FINFEED);
  snapshot.zRapid.SetFromField(FINRPM);
  snapshot.pointX.SetFromField(IsFace() ? Z1 : XBEG);
  snapshot.pointY.SetFromField(IsFace() ? XBEG : Z1);
}

// Takes the whole start state and then moves the point, so tool, speeds and feeds leave the groove
// as they entered it. The point must be set after GetStartState, which writes the start point into
// the same items.
void CGrooveEvent::GetEndState(CModalSnapshot& snapshot) {
  GetStartState(snapshot);
  SetMotionKind(snapshot, 19);
  snapshot.pointX.SetFromField(IsFace() ? Z4 : XEND);
  snapshot.pointY.SetFromField(IsFace() ? XEND : Z4);
}

// Values the operator entered are kept; only open fields are filled. The finish speed and feed are
// read from the same Z rapid and Z feed items in which GetStartState stores them, so a change to
// one method needs the same change in the other.
void CGrooveEvent::TakeOverState(CModalSnapshot& snapshot) {
  const bool kinds = GetSysStat().IsLatheModel() && GetSysStat().HasSpindleOutput();
  const auto take = [](CEventField& field, double value) {
    if (!field.IsEntered()) field.SetDouble(value);
  };
  if (!TOOL.IsEntered()) TOOL.SetInt(snapshot.tool.value);
  take(RPM, snapshot.spindleSpeed.value);
  take(FINRPM, snapshot.zRapid.value);
  take(FEED, snapshot.feedRate.value);
  take(FINFEED, snapshot.zFeedRate.value);
  const int speedKind = snapshot.speedKind.value != 0 ? latheunits::kSurfaceSpeed : latheunits::kRevPerMinute;
  const int feedKind = snapshot.feedKind.value != 0 ? latheunits::kPerRevolution : latheunits::kPerMinute;
  if (kinds && !RPM.IsEntered()) RPM.SetMode(speedKind);
  if (SysStat::IsMachineMode3() && !FINRPM.IsEntered()) FINRPM.SetMode(speedKind);
  if (kinds && !FEED.IsEntered()) FEED.SetMode(feedKind);
  if (kinds && !FINFEED.IsEntered()) FINFEED.SetMode(feedKind);
  for (CEventField* field : {static_cast<CEventField*>(&TOOL), static_cast<CEventField*>(&RPM),
                             static_cast<CEventField*>(&FINRPM), static_cast<CEventField*>(&FEED),
                             static_cast<CEventField*>(&FINFEED)})
    field->SetMarked();
}

bool CGrooveEvent::RunEventDialog() { return RunFinishChoiceDialog(*this); }

// ---- Record.


void CGrooveEvent::SerializeFields(CProgramStream& stream) {
  if (stream.IsLoading()) {
    // Fields are read only while the event itself is loading too; otherwise they stay untouched.
    if (!IsLoading()) return;
    XBEG.ReadCoord(Key("XBEG"));
    XEND.ReadCoord(Key("XEND"));
    Z1.ReadCoord(Key("Z1"));
    Z2.ReadCoord(Key("Z2"));
    Z3.ReadCoord(Key("Z3"));
    Z4.ReadCoord(Key("Z4"));
    // The key found in the record tells a radius from a chamfer, which is why the writing branch
    // chooses the key by the corner's kind.
    latheunits::ReadCorner(CORNER_TOP, "CONRAD", "CHAMFER", kTopRadiusPrompt, kTopChamferPrompt);
    latheunits::ReadCorner(CORNER_BOTTOM, "CONRAD_BOTTOM", "CHAMFER_BOTTOM", kBottomRadiusPrompt, kBottomChamferPrompt);
    latheunits::ReadSpeed(RPM);
    latheunits::ReadFeed(FEED);
    FINCUT.ReadDouble(Key("FINCUT"));
    latheunits::ReadSpeed(FINRPM, lathefinish::kSpeedKeys);
    latheunits::ReadFeed(FINFEED, lathefinish::kFeedKeys);
    TOOL.ReadInt(Key("TOOL"));
    GROOVE_KIND.ReadIntDefaultOne(Key("ODIDORFACEGROOVE"));
    AUXBEG.ReadIntAndConsume(Key("AUXBEG"));
    AUXEND.ReadIntAndConsume(Key("AUXEND"));
    COMMENT.ReadText(Key("COMMENT"));
    // Must follow the reading of GROOVE_KIND: until now the prompts are those of the kind the
    // event had before loading.
    ShowKindPrompts();
    return;
  }
  // No line of its own in the block formats.
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  WriteCoord(stream, "XBEG\t\t", XBEG);
  WriteCoord(stream, "XEND\t\t", XEND);
  WriteCoord(stream, "Z1\t\t", Z1);
  WriteCoord(stream, "Z2\t\t", Z2);
  WriteCoord(stream, "Z3\t\t", Z3);
  WriteCoord(stream, "Z4\t\t", Z4);
  const bool topRadius = CORNER_TOP.GetUnitKind() == kCornerRadius;
  // The value is written even when it is 0, so the corner's kind survives in the key.
  WriteDouble(stream, topRadius ? "CONRAD\t" : "CHAMFER\t", CORNER_TOP.GetValueInUse());
  const bool bottomRadius = CORNER_BOTTOM.GetUnitKind() == kCornerRadius;
  WriteDouble(stream, bottomRadius ? "CONRAD_BOTTOM\t" : "CHAMFER_BOTTOM\t", CORNER_BOTTOM.GetValueInUse());
  latheunits::WriteSpeed(stream, RPM);
  latheunits::WriteFeed(stream, FEED);
  WriteDouble(stream, "FINCUT\t\t", FINCUT.GetValueInUse());
  latheunits::WriteSpeed(stream, FINRPM, lathefinish::kSpeedKeys);
  latheunits::WriteFeed(stream, FINFEED, lathefinish::kFeedKeys);
  WriteInt(stream, "TOOL\t\t", TOOL.GetInt());
  WriteInt(stream, "ODIDORFACEGROOVE\t\t", GROOVE_KIND.GetInt());
  WriteInt(stream, "AUXBEG\t\t", AUXBEG.GetInt());
  WriteInt(stream, "AUXEND\t\t", AUXEND.GetInt());
  WriteText(stream, "COMMENT\t\t", COMMENT.Text());
}
