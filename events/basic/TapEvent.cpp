/*
 * Carries out one tapped hole: its modal state, edit lists, G-code, drawing and program record.
 * The base class serves the mill, and the two derived classes replace only what differs for their
 * MachineMode, sharing the same fields and record. When G-code is written, the hole comes from the
 * modal state rather than directly from the coordinate fields, so that state has to be filled in
 * first. Speed times pitch gives the mill's feed, while the lathe passes the pitch itself to its
 * tapping move.
 */
#include "events/basic/TapEvent.h"

#include "board/SysStat.h"
#include "events/CurveFile.h"
#include "events/EventDrawing.h"
#include "events/EventGCode.h"
#include "events/EventMessage.h"
#include "events/ModalState.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "events/basic/DrillCycles.h"
#include "events/basic/EventRecord.h"
#include "framework/TString.h"
#include "geometry/GeoPoint.h"

using namespace eventrecord;
using namespace drillcycles;

namespace {
// Tool types the lathe accepts without a message. The check in CLatheTapEvent::WriteGCode compares
// with the first entry only, while the message is given the whole array.
constexpr int kTapTools[] = {12};
// The lathe starts and ends its tapping this far above the Z rapid position.
constexpr double kLatheTapLead = 2.54;
}  // namespace

CTapEvent::CTapEvent() : XEND(436), YEND(437), ZEND(203), ZRAPID(199), PITCH(646) {
  SetCuttingPrompts({.tool = &TOOL, .speed = &RPM});
  SetBasePrompts(*this, true);
}

double CTapEvent::TapFeed() const { return RPM.GetValueInUse() * PITCH.GetValueInUse(); }

// ---- Modal state.

void CTapEvent::GetStartState(CModalSnapshot& snapshot) {
  PutHoleStart(snapshot, GetEventNumber(), XEND, YEND, ZEND, ZRAPID, {.tool = &TOOL, .speed = &RPM, .fixture = &FIXTURE});
}

// Calls GetStartState virtually, so the feed and speed kinds that CLatheTapEvent sets there reach
// its end state as well.
void CTapEvent::GetEndState(CModalSnapshot& snapshot) {
  GetStartState(snapshot);
  StayAtStart(snapshot);
}

void CTapEvent::TakeOverState(CModalSnapshot& snapshot) {
  TakeCuttingState(snapshot, {.tool = &TOOL, .speed = &RPM, .fixture = &FIXTURE});
}

// ---- Lists, table, scaling.

void CTapEvent::GetEditFields(EditFieldList& list) {
  // The casts give the braced list a single element type; the fields have different classes, and
  // the loop could not deduce one without them.
  for (CEventField* field : {static_cast<CEventField*>(&XEND), static_cast<CEventField*>(&YEND),
                             static_cast<CEventField*>(&ZRAPID), static_cast<CEventField*>(&ZEND),
                             static_cast<CEventField*>(&PITCH), static_cast<CEventField*>(&RPM),
                             static_cast<CEventField*>(&TOOL)})
    list.Add(field);
  AddAuxFixtureComment(list, *this);
}

void CTapEvent::CopyFieldValues(const EditFieldList& list) {
  CopyAttributes({&XEND, &YEND, &ZRAPID, &ZEND, &PITCH, &RPM, &TOOL}, list);
}

// XEND and YEND each fill two slots, centre and second point, so code that changes both slots of a
// pair changes the same field twice.
void CTapEvent::GetFieldTable(EventFieldTable& table) {
  PutCuttingRoles(table, *this, {.tool = &TOOL, .speed = &RPM, .fixture = &FIXTURE});
  table.slots[FieldSlot::eClearance] = &ZRAPID;
  table.slots[FieldSlot::eEndZ] = &ZEND;
  table.slots[FieldSlot::eCenterX] = &XEND;
  table.slots[FieldSlot::eCenterY] = &YEND;
  table.slots[FieldSlot::eSecondX] = &XEND;
  table.slots[FieldSlot::eSecondY] = &YEND;
  table.slots[FieldSlot::ePitch] = &PITCH;
}

// The pitch scales with the hole and the speed does not, so the feed follows: at factor 2 a pitch
// of 1.25 becomes 2.5, and 500 turns give 1250 instead of 625.
void CTapEvent::ScaleLengths(double factor) { ScaleFields({&XEND, &YEND, &ZEND, &ZRAPID, &PITCH}, factor); }

// ---- G-code.

void CTapEvent::WriteGCode(CModalState& modal, TString& stream) {
  const Hole hole = HoleAt(modal, TapFeed());
  modal.end.spindleSpeed.Set(RPM.GetValueInUse(), true);
  WriteSpindleSpeed(modal, stream, true);
  CCoordField rapid;
  rapid.SetDouble(hole.rapid);
  WriteToolOffsetChange(modal, stream, rapid);
  WriteTapStart(stream);
  WriteRapidToField(modal, stream, hole.x, hole.y, rapid);
  WriteRapidMove(modal, stream, hole.x, hole.y, hole.rapid);
  // With the bottom at the rapid height there is no depth to tap, so the event only positions the
  // tool.
  if (hole.bottom != hole.rapid) WriteTapStrokes(*this, modal, stream, hole);
}

// Uses a canned cycle only when the listing level has the eTapCycle bit; otherwise the base
// event's export form is written.
void CTapEvent::WriteExportGCode(CModalState& modal, TString& stream) {
  if ((GetListingLevel() & eTapCycle) == 0) {
    CEvent::WriteExportGCode(modal, stream);
    return;
  }
  WriteCannedCycle(*this, modal, stream, Cycle::eTap, HoleAt(modal, TapFeed()), true);
}

// ---- Drawing and curve file.

int CTapEvent::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  DrawHoleOf(style, XEND, YEND, ZEND, ZRAPID, FIXTURE.GetInt(), running, box);
  return 0;
}

// Returns 0 when the point was written and 1 when it was not.
int CTapEvent::WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) {
  double point[3];
  double rapid = 0.0;
  ResolveMillHole(XEND, YEND, ZEND, ZRAPID, FIXTURE.GetInt(), running, point, rapid);
  return CurveFile::WritePoint(CGeoPoint(point[0], point[1], point[2]), style.Colour, file) ? 0 : 1;
}

// ---- Record: the tap has no block line.

void CTapEvent::SerializeFields(CProgramStream& stream) {
  // The fixture is read and written only on a mill model, so the two branches have to keep the
  // same condition.
  const bool mill = GetSysStat().IsMillModel();
  if (stream.IsLoading()) {
    // The stream can be loading while this event is not; its fields are then left as they are.
    if (!IsLoading()) return;
    XEND.ReadCoord(Key("XEND"));
    YEND.ReadCoord(Key("YEND"));
    ZRAPID.ReadCoord(Key("ZRAPID"));
    ZEND.ReadCoord(Key("ZEND"));
    PITCH.ReadDouble(Key("PITCH"));
    RPM.ReadDoubleOrZero(Key("RPM"));
    TOOL.ReadInt(Key("TOOL"));
    AUXBEG.ReadIntAndConsume(Key("AUXBEG"));
    AUXEND.ReadIntAndConsume(Key("AUXEND"));
    COMMENT.ReadText(Key("COMMENT"));
    if (mill) FIXTURE.ReadInt(Key("FIXTURE"));
    return;
  }
  // Both derived classes inherit this record, so it also holds the fields that their edit lists
  // leave out.
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  WriteCoord(stream, "XEND\t\t", XEND);
  WriteCoord(stream, "YEND\t\t", YEND);
  WriteCoord(stream, "ZRAPID\t\t", ZRAPID);
  WriteCoord(stream, "ZEND\t\t", ZEND);
  WriteDouble(stream, "PITCH\t\t", PITCH.GetValueInUse());
  WriteDouble(stream, "RPM\t\t", RPM.GetValueInUse());
  WriteInt(stream, "TOOL\t\t", TOOL.GetInt());
  WriteInt(stream, "AUXBEG\t\t", AUXBEG.GetInt());
  WriteInt(stream, "AUXEND\t\t", AUXEND.GetInt());
  WriteText(stream, "COMMENT\t\t", COMMENT.Text());
  if (mill) WriteInt(stream, "FIXTURE\t\t", FIXTURE.GetInt());
}

// ---- MachineMode 2.

CTapEventB::CTapEventB() {
  ZEND.SetPromptTextId(0);
  ZRAPID.SetPromptTextId(0);
  RPM.SetPromptTextId(0);
}

void CTapEventB::GetEditFields(EditFieldList& list) {
  list.Add(&XEND);
  list.Add(&YEND);
  list.Add(&PITCH);
  list.Add(&TOOL);
  AddAuxFixtureComment(list, *this);
}

void CTapEventB::CopyFieldValues(const EditFieldList& list) { CopyAttributes({&XEND, &YEND, &PITCH, &TOOL}, list); }

// The two slots are overwritten after the base call, which would otherwise put RPM and ZRAPID
// back. They get the shared null field instead of a null pointer; the end Z slot keeps ZEND.
void CTapEventB::GetFieldTable(EventFieldTable& table) {
  CTapEvent::GetFieldTable(table);
  table.slots[FieldSlot::eSpindleSpeed] = &CNullField::Instance();
  table.slots[FieldSlot::eClearance] = &CNullField::Instance();
}

// ---- MachineMode 3.

CLatheTapEvent::CLatheTapEvent() {
  XEND.SetPromptTextId(0);
  YEND.SetPromptTextId(0);
  FIXTURE.SetPromptTextId(0);
}

void CLatheTapEvent::GetStartState(CModalSnapshot& snapshot) {
  CTapEvent::GetStartState(snapshot);
  snapshot.feedKind.Set(0, true);
  snapshot.speedKind.Set(0, true);
}

void CLatheTapEvent::GetEditFields(EditFieldList& list) {
  for (CEventField* field : {static_cast<CEventField*>(&ZRAPID), static_cast<CEventField*>(&ZEND),
                             static_cast<CEventField*>(&PITCH), static_cast<CEventField*>(&RPM),
                             static_cast<CEventField*>(&TOOL)})
    list.Add(field);
  AddAux(list, *this);
  AddComment(list, *this);
}

void CLatheTapEvent::CopyFieldValues(const EditFieldList& list) {
  CopyAttributes({&ZRAPID, &ZEND, &PITCH, &RPM, &TOOL}, list);
}

// Approaches to 2.54 above the rapid position, taps, and returns there: a rapid position of 2
// gives a lead of 4.54. G97 and G98 are written each time, without asking the modal state. A tool
// of the wrong type brings up a message but does not stop the output.
void CLatheTapEvent::WriteGCode(CModalState& modal, TString& stream) {
  const double bottom = modal.end.pointZ.value;
  const double rapid = modal.end.zRapid.value;
  modal.end.spindleSpeed.Set(RPM.GetValueInUse(), true);
  WriteToolChange(modal, stream);
  stream.Append("G97\nG98\n");
  WriteSpindleSpeed(modal, stream, true);
  if (GetSysStat().GetToolTable().GetTool(modal.end.tool.value).GetType() != kTapTools[0])
    ShowToolKindMessage(kTapTools);
  const double lead = rapid + kLatheTapLead;
  WriteRapidMove(modal, stream, 0.0, lead, 0.0);
  // No depth means no tapping move; the tool stays at the lead position.
  if (bottom == rapid) return;
  WriteTapMove(modal, stream, 0.0, bottom, PITCH.GetValueInUse(), rapid);
  WriteRapidMove(modal, stream, 0.0, lead, 0.0);
}

void CLatheTapEvent::WriteTapMove(CModalState& modal, TString& stream, double x, double z, double pitch,
                                  double returnZ) {
  stream.Append("G5 X").AppendDouble(Length(x)).Append(" Y").AppendDouble(Length(z));
  stream.Append(" J").AppendDouble(Length(returnZ)).Append(" D").AppendDouble(Length(pitch)).Append("\n");
  // The move ends at the return height, not at the bottom. With z -10 and returnZ 2 the position
  // recorded is Z 2, which the next rapid move has to start from.
  modal.lastWritten.SetXYZ(x, returnZ, 0.0);
}

// The hole is drawn at X 0 whatever XEND and YEND hold; the values returned for those two are
// dropped.
int CLatheTapEvent::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  Resolve(XEND, running[0]);
  Resolve(YEND, running[1]);
  const double bottom = Resolve(ZEND, running[2]);
  const double rapid = Resolve(ZRAPID, running[3]);
  DrawLatheHole(style, 0.0, bottom, rapid, box);
  return 0;
}

CEvent* CreateTapEvent() {
  // Every mode other than 2 and 3, including 4, gets the mill form.
  switch (MachineMode) {
    case 2: return MakeValid<CTapEventB>();
    case 3: return MakeValid<CLatheTapEvent>();
    default: return MakeValid<CTapEvent>();
  }
}
