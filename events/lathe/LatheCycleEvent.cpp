/*
 * Holds the cutting values of a lathe roughing cycle and carries them between the edit list, the
 * program state and the stored record. Two switches, depth mode and Z allowance, decide which
 * fields are listed and written, and editing, loading and saving must agree on them. Loading
 * derives both from the keywords present, while an edit flips them through the action ids of their
 * fields. For lathe block output the event also measures the group behind it and writes that
 * group's records itself.
 */
#include "events/lathe/LatheCycleEvent.h"

#include "board/SysStat.h"
#include "events/KeywordTable.h"
#include "events/ModalState.h"
#include "events/ProgramStream.h"
#include "events/basic/EventRecord.h"
#include "events/basic/LatheUnits.h"
#include "events/lathe/DepthModeDefault.h"
#include "events/lathe/FinishSpindle.h"
#include "events/pockets/StartPassDialog.h"
#include "settings/CConfig.h"

using namespace eventrecord;
using lathefinish::FollowFeedKind;
using lathefinish::WantsFinish;

CLatheCycleEvent::CLatheCycleEvent() {
  // What the irregular pocket has and the cycle has not stays unlisted.
  HidePrompts({&ZRAPID, &ZEND, &ZFEEDRATE, &RPM, &FINRPM, &RAMPTYPE, &ARCDIR});
  XBEG.SetPromptTextId(197);
  YBEG.SetPromptTextId(200);
  PASSES.SetPromptTextId(411);
  // The action id doubles as a signal: FollowEdit takes a value of 0 as a request to switch to the
  // other mode, so it has to start out nonzero.
  PASSES.SetSecondTextId(kPassesAction);
  PASSES.SetInt(1);
  const bool metric = GetSysStat().IsMetric();
  FEEDRATE.SetPromptTextId(221);
  FEEDRATE.SetSecondTextId(metric ? 762 : 761);
  FINCUT.SetPromptTextId(412);
  FINCUT.SetSecondTextId(kZAllowanceOffAction);
  FINFEEDRATE.SetPromptTextId(946);
  FINFEEDRATE.SetSecondTextId(metric ? 762 : 761);
  SPEED.SetUnitPrompts(350, 766);
  SPEED.SetSecondTextId(metric ? 760 : 759);
  FINSPEED.SetUnitPrompts(351, 949);
  FINSPEED.SetSecondTextId(metric ? 760 : 759);
  TOOL.SetPromptTextId(116);
  ZFINCUT.SetPromptTextId(998);
  ZFINCUT.SetSecondTextId(0);
  FINTOOL.SetInt(1);
  // Only the starting choice: loading a record replaces it, and an edit can switch it.
  depthMode = GetConfig().IsDepthOfCutLatheCycle() ? 1 : 0;
  SetBasePrompts(*this, false);
}

// The base constructor has already set its prompts, so everything here overrides them.
CLatheCycleEventB::CLatheCycleEventB() {
  FEEDRATE.SetPromptTextId(34);
  FINFEEDRATE.SetPromptTextId(475);
  for (CEventField* field : {static_cast<CEventField*>(&FEEDRATE), static_cast<CEventField*>(&FINFEEDRATE),
                             static_cast<CEventField*>(&SPEED), static_cast<CEventField*>(&FINSPEED)})
    field->SetSecondTextId(0);
  // Both the plain prompt and the unit prompts go to 0, because GetEditFields leaves out a speed
  // whose prompt id is 0, even on a machine with spindle output.
  SPEED.SetPromptTextId(0);
  SPEED.SetUnitPrompts(0, 0);
  FINSPEED.SetPromptTextId(0);
  FINSPEED.SetUnitPrompts(0, 0);
}

// ---- Modal state.

void CLatheCycleEvent::GetStartState(CModalSnapshot& snapshot) {
  snapshot.eventNumber = GetEventNumber();
  SetMotionKind(snapshot, 1);
  snapshot.item2.Set(0, true);
  snapshot.item3.Set(0, true);
  snapshot.pointX.SetFromField(XBEG);
  snapshot.pointY.SetFromField(YBEG);
  snapshot.pointZ.SetFromField(ZEND);
  snapshot.compensation.Set(40, true);
  snapshot.tool.SetFromField(TOOL);
  snapshot.feedRate.SetFromField(FEEDRATE);
  snapshot.spindleSpeed.SetFromField(SPEED);
  PutLatheUnitKinds(snapshot, SPEED, FEEDRATE);
  snapshot.finishFeedRate.SetFromField(FINFEEDRATE);
  snapshot.real4.SetFromField(FINSPEED);
  // With a finish allowance the finishing values replace the roughing ones, so this must come
  // after those are set: SPEED 200 and FINSPEED 250 leave 250 in the snapshot.
  if (FINCUT.GetValueInUse() != 0) {
    snapshot.feedRate.SetFromField(FINFEEDRATE);
    snapshot.spindleSpeed.SetFromField(FINSPEED);
    PutLatheUnitKinds(snapshot, FINSPEED, FINFEEDRATE);
  }
}

// Starts from the whole start state, so a value added there also reaches the end state unless it
// is overridden here.
void CLatheCycleEvent::GetEndState(CModalSnapshot& snapshot) {
  GetStartState(snapshot);
  snapshot.item2.Set(8, true);
  snapshot.item3.Set(8, true);
  SetMotionKind(snapshot, 1);
}

// Only fields that were not entered take a value from the state; entered ones keep theirs.
void CLatheCycleEvent::TakeOverState(CModalSnapshot& snapshot) {
  const auto take = [](CEventField& field, double value) {
    if (!field.IsEntered()) field.SetDouble(value);
  };
  if (!TOOL.IsEntered()) TOOL.SetInt(snapshot.tool.value);
  take(SPEED, snapshot.spindleSpeed.value);
  take(FINSPEED, snapshot.spindleSpeed.value);
  take(FEEDRATE, snapshot.feedRate.value);
  take(FINFEEDRATE, snapshot.finishFeedRate.value);
  if (!FIXTURE.IsEntered()) FIXTURE.SetInt(snapshot.fixture.value);
  TakeLatheUnitKinds(snapshot, &SPEED, &FEEDRATE);
  TakeLatheUnitKinds(snapshot, &FINSPEED, &FINFEEDRATE);
  for (CEventField* field : {static_cast<CEventField*>(&TOOL), static_cast<CEventField*>(&SPEED),
                             static_cast<CEventField*>(&FINSPEED), static_cast<CEventField*>(&FEEDRATE),
                             static_cast<CEventField*>(&FINFEEDRATE), static_cast<CEventField*>(&FIXTURE)})
    field->SetMarked();
}

bool CLatheCycleEvent::RunEventDialog() { return RunFinishChoiceDialog(*this); }

// ---- Editing.

void CLatheCycleEvent::GetEditFields(EditFieldList& list) {
  list.Add(&XBEG);
  list.Add(&YBEG);
  // Both fields share one place in the list, as only one of them defines the passes at a time.
  list.Add(IsDepthMode() ? static_cast<CEventField*>(&PASS_DEPTH) : static_cast<CEventField*>(&PASSES));
  list.Add(&APPROACH);
  if (GetSysStat().HasSpindleOutput() && SPEED.GetPromptTextId() != 0) list.Add(&SPEED);
  list.Add(&FEEDRATE);
  list.Add(&TOOL);
  list.Add(&FINCUT);
  // FollowEdit watches this same condition through finishShown, so the two must change together.
  if (WantsFinish(FINCUT)) {
    if (HasZAllowance()) list.Add(&ZFINCUT);
    if (GetSysStat().HasSpindleOutput() && FINSPEED.GetPromptTextId() != 0) list.Add(&FINSPEED);
    list.Add(&FINFEEDRATE);
    list.Add(&FINTOOL);
  }
  AddAux(list, *this);
  AddComment(list, *this);
}

bool CLatheCycleEvent::OnFieldEdited(EditFieldList& list) { return FollowEdit(list, true); }

// An action id found at 0 means its switch was used. Each branch sets the id again, since
// otherwise the next edit would flip the switch once more.
bool CLatheCycleEvent::FollowEdit(EditFieldList& list, bool variantA) {
  bool changed = false;
  if (FINCUT.GetSecondTextId() == 0) {
    // Flips the switch first, then picks the action id from the new state: off becomes on, and the
    // id becomes kZAllowanceOnAction.
    zAllowance = HasZAllowance() ? 0 : 1;
    FINCUT.SetSecondTextId(HasZAllowance() ? kZAllowanceOnAction : kZAllowanceOffAction);
    list = EditFieldList();
    GetEditFields(list);
    changed = true;
  }
  if (variantA) {
    for (CSpeedField* speed : {&SPEED, &FINSPEED}) {
      if (!speed->IsPromptStale()) continue;
      speed->GetPromptTextId();
      changed = true;
    }
    changed |= FollowFeedKind(FEEDRATE, 768, 767);
  }
  // Switching to depth mode makes the next test reachable in the same call, but PASS_DEPTH
  // normally still has its nonzero action id, so the mode does not flip straight back.
  if (!IsDepthMode() && PASSES.GetSecondTextId() == 0) {
    PASSES.SetSecondTextId(kPassesAction);
    SetDepthMode(true);
    lathedepth::RememberDepthMode(true);
    changed = true;
  }
  if (IsDepthMode() && PASS_DEPTH.GetSecondTextId() == 0) {
    PASS_DEPTH.SetSecondTextId(kDepthAction);
    SetDepthMode(false);
    lathedepth::RememberDepthMode(false);
    changed = true;
  }
  // finishShown remembers the choice the list was last built for, so the list is rebuilt only when
  // the answer changes and not on every edit of the allowance.
  const unsigned char wanted = WantsFinish(FINCUT) ? 1 : 0;
  if (wanted != finishShown) {
    finishShown = wanted;
    changed = true;
  }
  if (variantA) changed |= FollowFeedKind(FINFEEDRATE, 948, 947);
  if (changed) {
    // GetEditFields only adds, so the list is emptied first; otherwise every field would appear
    // twice.
    list = EditFieldList();
    GetEditFields(list);
  }
  return changed;
}

void CLatheCycleEvent::GetFieldTable(EventFieldTable& table) {
  // Has to run first, because the lines below replace slots that the base may have filled.
  CContourStartEvent::GetFieldTable(table);
  table.slots[FieldSlot::eSpindleSpeed] = &SPEED;
  table.slots[FieldSlot::eFinishSpeed] = &FINSPEED;
  table.slots[FieldSlot::eStartY] = &YBEG;
  // The approach and finish tool roles; the first coordinate, the Z feed and the third coordinate
  // are not the cycle's.
  table.slots[FieldSlot::eApproach] = &APPROACH;
  table.slots[FieldSlot::eFinishTool] = &FINTOOL;
  // Unused roles point at the shared null field, so a reader of the table finds a field there and
  // not one belonging to the base.
  table.slots[FieldSlot::eZFeed] = &CNullField::Instance();
  table.slots[FieldSlot::eClearance] = &CNullField::Instance();
  table.slots[FieldSlot::eEndZ] = &CNullField::Instance();
}

// ---- Record.

void CLatheCycleEvent::SerializeFields(CProgramStream& stream) {
  if (stream.IsLoading()) {
    if (!IsLoading()) return;
    XBEG.ReadCoord(Key("XBEG"));
    // The second coordinate is stored under the Z keyword, here and when writing.
    YBEG.ReadCoord(Key("ZBEG"));
    APPROACH.ReadText(Key("APPROACH"));
    latheunits::ReadSpeed(SPEED);
    latheunits::ReadFeed(FEEDRATE);
    TOOL.ReadInt(Key("TOOL"));
    FINCUT.ReadDouble(Key("FINCUT"));
    latheunits::ReadSpeed(FINSPEED, lathefinish::kSpeedKeys);
    latheunits::ReadFeed(FINFEEDRATE, lathefinish::kFeedKeys);
    FINTOOL.ReadInt(Key("FINTOOL"));
    PASSES.ReadInt(Key("PASSES"));
    // The keyword itself is the switch: a record with PASS_DEPTH loads in depth mode, one without
    // it by number of passes. The writer therefore puts out only one of the two.
    CKeywordValue* depth = Key("PASS_DEPTH");
    depthMode = depth != nullptr && depth->IsPresent() ? 1 : 0;
    PASS_DEPTH.ReadDoubleAndConsume(depth);
    AUXBEG.ReadIntAndConsume(Key("AUXBEG"));
    AUXEND.ReadIntAndConsume(Key("AUXEND"));
    COMMENT.ReadText(Key("COMMENT"));
    CKeywordValue* zFincut = Key("ZFINCUT");
    if (zFincut != nullptr && zFincut->IsPresent()) {
      ZFINCUT.ReadDoubleAndConsume(zFincut);
      zAllowance = 1;
      FINCUT.SetSecondTextId(kZAllowanceOnAction);
    } else {
      FINCUT.SetSecondTextId(kZAllowanceOffAction);
    }
    // Needs FINCUT already read; it brings the remembered choice in line with the loaded value, so
    // the first edit does not see a false change.
    finishShown = WantsFinish(FINCUT) ? 1 : 0;
    return;
  }
  if (stream.GetMode() == CProgramStream::eLatheBlocks) {
    WriteBlockGroup(stream);
    return;
  }
  // Any other mode writes nothing.
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  WriteCoord(stream, "XBEG\t\t", XBEG);
  WriteCoord(stream, "ZBEG\t\t", YBEG);
  WriteText(stream, "APPROACH\t\t", APPROACH.Text());
  latheunits::WriteSpeed(stream, SPEED);
  latheunits::WriteFeed(stream, FEEDRATE);
  WriteInt(stream, "TOOL\t\t", TOOL.GetInt());
  WriteDouble(stream, "FINCUT\t\t", FINCUT.GetValueInUse());
  latheunits::WriteSpeed(stream, FINSPEED, lathefinish::kSpeedKeys);
  latheunits::WriteFeed(stream, FINFEEDRATE, lathefinish::kFeedKeys);
  WriteInt(stream, "FINTOOL\t\t", FINTOOL.GetInt());
  if (IsDepthMode()) WriteDouble(stream, "PASS_DEPTH\t\t", PASS_DEPTH.GetValueInUse());
  else WriteInt(stream, "PASSES\t\t", PASSES.GetInt());
  WriteInt(stream, "AUXBEG\t\t", AUXBEG.GetInt());
  WriteInt(stream, "AUXEND\t\t", AUXEND.GetInt());
  WriteText(stream, "COMMENT\t\t", COMMENT.Text());
  // Written only when the allowance is on, because the loader switches it on whenever the keyword
  // is present, even with the value 0.
  if (HasZAllowance()) WriteDouble(stream, "ZFINCUT\t", ZFINCUT.GetValueInUse());
}

// A side code of 1 gives SI0 and any other SI1; three passes are written as NP03. The sign of the
// finish allowance is always written, so 0.5 in metric becomes FC+0.50.
std::string CLatheCycleEvent::GroupHeadLine(int sideCode) {
  const bool metric = IsMetric();
  std::string line = Format(metric ? " G136 SI%d NP%02d AP%d T%02d FC%0+.2f FT%02d"
                                   : " G136 SI%d NP%02d AP%d T%02d FC%0+.4f FT%02d",
                            sideCode != 1 ? 1 : 0, PASSES.GetInt(), APPROACH.Text() == "Z" ? 1 : 0, TOOL.GetInt(),
                            Length(FINCUT.GetValueInUse()), FINTOOL.GetInt());
  line += latheunits::SpeedAndFeedWords(SPEED, FEEDRATE);
  const bool spindle = GetSysStat().HasSpindleOutput();
  if (spindle) {
    const bool rpm = FINSPEED.GetUnitKind() == latheunits::kRevPerMinute;
    // A surface speed is converted from metres to feet for inch output, so 100 becomes FS328.
    // Revolutions per minute and metric values go out unchanged.
    const double feet = metric || rpm ? 1.0 : 3.280839895013123;
    line += Format(rpm ? " FR%0.0f" : " FS%0.0f", FINSPEED.GetValueInUse() * feet);
  }
  const double finishFeed = Length(FINFEEDRATE.GetValueInUse());
  // Without spindle output the feed is always written per minute, whatever its kind.
  const bool perRevolution = spindle && FINFEEDRATE.GetUnitKind() != latheunits::kPerMinute;
  line += Format(perRevolution ? " FV%0.4f" : " FF%0.1f", finishFeed);
  line += LatheAuxTail(*this);
  return line;
}

// The cycle's own line comes first, since it needs the start side measured over the whole group;
// the records behind it follow in list order.
void CLatheCycleEvent::WriteBlockGroup(CProgramStream& stream) {
  EventList& events = EventsBeingWritten();
  CModalState fresh;
  const int index = contourstart::ComputeStatesThrough(*this, events, fresh);
  const Group group = GetCycleGroup(events);
  EventList profile, chain;
  Layout layout;
  // Measured on the profile itself, without offset. The layout's side counts only when both steps
  // succeed; otherwise the head line gets code 1.
  const bool measured = BuildContours(fresh, events, group, 0.0, 0, profile, chain) && Measure(profile, chain, layout);
  WriteBlockLine(stream, GroupHeadLine(measured && layout.start.side == -1 ? 2 : 1));
  // A group without positions ends at its last turn or arc, and an empty group gives 0, so no
  // records follow.
  const int last = group.lastPosition > 0 ? group.lastPosition : group.lastElement;
  // One Shift for the cycle itself; the loop then makes one after each record, so the state
  // advances event by event.
  fresh.Shift();
  for (int k = index + 1; k <= last && last > 0; ++k) {
    events.ClearErrors();
    if (!events.SeekTo(k)) break;
    // Works on a copy, because the start point and tool offset set below are meant for this output
    // only and must not reach the program's own events. Each copy is deleted at the end of its
    // round.
    CEvent* clone = CEvent::Clone(events.Current<CEvent>());
    if (clone == nullptr) break;
    clone->ComputeStates(fresh);
    if (HasContourElement* element = clone->As<HasContourElement>()) {
      // Only the event directly behind the cycle is given its start point explicitly, taken from
      // the state the cycle leaves.
      if (k == index + 1) {
        CGeoPosition from;
        fresh.start.GetPoint(from);
        element->SetStartPoint(from);
      }
      // The kind stays 0 when the group could not be measured.
      element->SetToolOffset(layout.kind);
    }
    clone->WriteRecord(stream);
    CEvent::DeleteIfValid(clone);
    fresh.Shift();
  }
}

// The variant is fixed at creation, so a later change of MachineMode does not alter existing
// events.
CEvent* CreateLatheCycleEvent() {
  if (MachineMode == 4) return MakeValid<CLatheCycleEventB>();
  return MakeValid<CLatheCycleEvent>();
}
