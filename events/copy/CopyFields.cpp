/*
 * Gives the range, repeat, mirror and rotate families their field modes, the state they pass on,
 * their role tables, length scaling and edit lists. FillRangeRoles writes the type, name and range
 * into a table, and the GetFieldTable of each derived family starts from it. The base GetEndState
 * forwards to GetStartState, so whatever a family writes there is also the state it leaves behind.
 * The mirror family remembers in shownAxis which axis text its edit list was built for.
 */
#include "events/copy/CopyFields.h"

#include <cstring>

#include "board/StatusFacts.h"
#include "events/ModalState.h"
#include "events/basic/EventRecord.h"

using namespace eventrecord;

double DisplayValue(const CEventField& field) { return GetStatusFacts().MmToDisplay(field.GetValueInUse()); }

CRangeFamily::CRangeFamily() { SetBasePrompts(*this, false); }

void CRangeFamily::FillRangeRoles(EventFieldTable& table) {
  table.typeCode = GetTypeCode();
  table.nameTextId = GetNameTextId();
  table.slots[FieldSlot::eFirstEvent] = &FIRSTEVENT;
  table.slots[FieldSlot::eLastEvent] = &LASTEVENT;
}

CRepeatFamily::CRepeatFamily() {
  for (CCoordField* field : {&XOFFSET, &YOFFSET, &ZRAPIDOFFSET, &ZOFFSET}) field->SetMode(CEventField::eAbsolute);
  FIXTURE.SetPromptTextId(985);
  FIXTURE.SetSecondTextId(0);
}

void CRepeatFamily::GetStartState(CModalSnapshot& snapshot) {
  snapshot.eventNumber = GetEventNumber();
  snapshot.tool.SetFromField(TOOL);
  snapshot.fixture.SetFromField(FIXTURE);
}

void CRepeatFamily::GetFieldTable(EventFieldTable& table) {
  FillRangeRoles(table);
  table.slots[FieldSlot::eTool] = &TOOL;
  table.slots[FieldSlot::eFixture] = &FIXTURE;
}

// The repeat count and the percentages are not lengths, so scaling must leave them out.
void CRepeatFamily::ScaleLengths(double factor) { ScaleFields({&XOFFSET, &YOFFSET, &ZRAPIDOFFSET, &ZOFFSET}, factor); }

// An entered tool or fixture wins over the snapshot, and both end up marked either way. With
// percentagesAlways, even an entered percentage goes back to 100.
void CRepeatFamily::TakeRepeatState(const CModalSnapshot& snapshot, bool percentagesAlways) {
  if (!TOOL.IsEntered()) TOOL.SetInt(snapshot.tool.value);
  TOOL.SetMarked();
  for (CUIntField* percent : {&PCTFEED, &PCTRPM})
    if (percentagesAlways || !percent->IsEntered()) percent->SetText("100");
  if (!FIXTURE.IsEntered()) FIXTURE.SetInt(snapshot.fixture.value);
  FIXTURE.SetMarked();
}

CMirrorFamily::CMirrorFamily() {
  XOFFSET.SetMode(CEventField::eAbsolute);
  YOFFSET.SetMode(CEventField::eAbsolute);
  // At most three characters go into the zeroed four-byte array, so the last byte stays a
  // terminator for the comparison in OnFieldEdited.
  std::strncpy(shownAxis, MIRRORAXIS.Text().c_str(), sizeof shownAxis - 1);
}

// The codes are the ones MirrorPointFields takes: 1 changes y, 2 changes x, 3 changes both.
int CMirrorFamily::AxisCode() {
  const std::string& axis = MIRRORAXIS.Text();
  return axis == "Y" ? 2 : axis == "XY" ? 3 : 1;
}

bool CMirrorFamily::OnFieldEdited(EditFieldList& list) {
  // Edits that leave the axis alone end here and do not touch the caller's list.
  if (MIRRORAXIS.Text() == shownAxis) return false;
  list = EditFieldList();
  GetEditFields(list);
  std::strncpy(shownAxis, MIRRORAXIS.Text().c_str(), sizeof shownAxis - 1);
  return true;
}

void CMirrorFamily::AddMirrorFields(EditFieldList& list) {
  for (CEventField* field : {static_cast<CEventField*>(&FIRSTEVENT), static_cast<CEventField*>(&LASTEVENT),
                             static_cast<CEventField*>(&CUTTINGORDER), static_cast<CEventField*>(&MIRRORAXIS)})
    list.Add(field);
  // Axis "X" moves y values only, so it lists YOFFSET alone; "Y" lists XOFFSET alone, and "XY"
  // lists both.
  const std::string& axis = MIRRORAXIS.Text();
  if (axis != "X") list.Add(&XOFFSET);
  if (axis != "Y") list.Add(&YOFFSET);
}

void CMirrorFamily::GetStartState(CModalSnapshot& snapshot) {
  snapshot.eventNumber = GetEventNumber();
  snapshot.fixture.SetFromField(FIXTURE);
}

void CMirrorFamily::GetFieldTable(EventFieldTable& table) { FillRangeRoles(table); }

void CMirrorFamily::ScaleLengths(double factor) { ScaleFields({&XOFFSET, &YOFFSET}, factor); }

CRotateFamily::CRotateFamily() {
  XCENT.SetMode(CEventField::eAbsolute);
  YCENT.SetMode(CEventField::eAbsolute);
}

void CRotateFamily::AddRotateFields(EditFieldList& list) {
  for (CEventField* field : {static_cast<CEventField*>(&FIRSTEVENT), static_cast<CEventField*>(&LASTEVENT),
                             static_cast<CEventField*>(&XCENT), static_cast<CEventField*>(&YCENT),
                             static_cast<CEventField*>(&ANGLE), static_cast<CEventField*>(&NUMREPEATS)})
    list.Add(field);
}

void CRotateFamily::GetStartState(CModalSnapshot& snapshot) {
  snapshot.eventNumber = GetEventNumber();
  snapshot.fixture.SetFromField(FIXTURE);
}

void CRotateFamily::GetFieldTable(EventFieldTable& table) { FillRangeRoles(table); }

// ANGLE and NUMREPEATS are not lengths and keep their values.
void CRotateFamily::ScaleLengths(double factor) { ScaleFields({&XCENT, &YCENT}, factor); }
