/*
 * Carries one hole through editing, modal state, G-code, drawing and the stored program, with
 * CreateDrillEvent picking the class by MachineMode. The mill class sends its fields into a
 * snapshot and later reads the hole back from modal.end, so that state must be filled before its
 * G-code is written. The lathe class instead works out its heights from its own fields and the
 * previous end point, and uses Y as the spindle axis. The derived classes run the mill constructor
 * first and then hide or replace prompts, and they override the mill steps that don't fit them.
 */
#include "events/basic/DrillEvent.h"

#include <cmath>
#include <numbers>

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
#include "events/basic/LatheUnits.h"
#include "framework/TString.h"
#include "geometry/Clearance.h"
#include "geometry/GeoPoint.h"
#include "geometry/GeoPosition.h"

using namespace eventrecord;
using namespace drillcycles;

namespace {
// The lathe's WriteGCode compares the tool's type with the first entry and hands the whole array
// to ShowToolKindMessage.
constexpr int kDrillTools[] = {5};
// How far above the depth already cut the lathe's rapid move stops before the next peck is fed.
constexpr double kPeckRetract = kClearance;
// The flank of a 118 degree drill point, as the curve file draws it.
constexpr double kDrillPointAngle = 121.0;
}  // namespace

// PECKS starts with the marker as its second text id, so the first edit isn't taken for a
// peck-type choice. PECKTYPE starts at 0, which the drill form's prompt shows as type 1.
CDrillEvent::CDrillEvent()
    : DRILLORBORE(578, 581), XEND(436), YEND(437), ZEND(203), ZRAPID(199), PECKS(kPecksPrompt, kPeckChoiceMarker),
      DWELL(678) {
  SetCuttingPrompts({.tool = &TOOL, .speed = &RPM, .zFeed = &ZFEEDRATE});
  PECKTYPE.SetText("0");
  SetBasePrompts(*this, true);
}

// ---- Modal state.

void CDrillEvent::GetStartState(CModalSnapshot& snapshot) {
  PutHoleStart(snapshot, GetEventNumber(), XEND, YEND, ZEND, ZRAPID,
               {.tool = &TOOL, .speed = &RPM, .zFeed = &ZFEEDRATE, .fixture = &FIXTURE, .pecks = &PECKS});
}

void CDrillEvent::GetEndState(CModalSnapshot& snapshot) {
  GetStartState(snapshot);
  // Has to follow GetStartState, whose point and Z rapid it overwrites; the cutting values put
  // there remain.
  StayAtStart(snapshot);
}

void CDrillEvent::TakeOverState(CModalSnapshot& snapshot) {
  // Only cutting values are taken over from the snapshot; the hole's position stays the event's
  // own.
  TakeCuttingState(snapshot, {.tool = &TOOL, .speed = &RPM, .zFeed = &ZFEEDRATE, .fixture = &FIXTURE, .pecks = &PECKS});
  TakeLatheUnitKinds(snapshot, &RPM, &ZFEEDRATE);
}

// ---- Lists, table, scaling.

bool CDrillEvent::OnFieldEdited(EditFieldList& list) {
  return FollowHoleKindEdit(*this, list, DRILLORBORE, lastKind, PECKS, PECKTYPE);
}

// The order of the calls is the order of the list. PECKS is offered for kind 1 alone, which is why
// OnFieldEdited rebuilds the list when DRILLORBORE changes, and its prompt is brought up to date
// before it is added.
void CDrillEvent::GetEditFields(EditFieldList& list) {
  for (CEventField* field : {static_cast<CEventField*>(&DRILLORBORE), static_cast<CEventField*>(&XEND),
                             static_cast<CEventField*>(&YEND), static_cast<CEventField*>(&ZRAPID),
                             static_cast<CEventField*>(&ZEND)})
    list.Add(field);
  if (DRILLORBORE.GetInt() == 1) {
    FollowPeckTypePrompt(PECKS, PECKTYPE, true);
    list.Add(&PECKS);
  }
  AddCuttingFields(list, {.tool = &TOOL, .speed = &RPM, .zFeed = &ZFEEDRATE});
  if (Program().USE_DWELL != 0) list.Add(&DWELL);
  AddBaseEditFields(list);
}

void CDrillEvent::CopyFieldValues(const EditFieldList& list) {
  CopyAttributes({&DRILLORBORE, &XEND, &YEND, &ZRAPID, &ZEND, &PECKS, &RPM, &ZFEEDRATE, &TOOL}, list);
}

// A hole has a single XY point, so the centre and second point slots all lead to XEND and YEND;
// writing through one slot changes the other as well.
void CDrillEvent::GetFieldTable(EventFieldTable& table) {
  PutCuttingRoles(table, *this, {.tool = &TOOL, .speed = &RPM, .zFeed = &ZFEEDRATE, .fixture = &FIXTURE, .pecks = &PECKS});
  table.slots[FieldSlot::eClearance] = &ZRAPID;
  table.slots[FieldSlot::eEndZ] = &ZEND;
  table.slots[FieldSlot::eCenterX] = &XEND;
  table.slots[FieldSlot::eCenterY] = &YEND;
  table.slots[FieldSlot::eSecondX] = &XEND;
  table.slots[FieldSlot::eSecondY] = &YEND;
}

void CDrillEvent::ScaleLengths(double factor) { ScaleFields({&XEND, &YEND, &ZEND, &ZRAPID}, factor); }

bool CDrillEvent::GetCenterPoint(CGeoPosition& out) {
  out.SetXYZ(XEND.GetValueInUse(), YEND.GetValueInUse(), ZEND.GetValueInUse());
  return true;
}

bool CDrillEvent::SetCenterXY(double x, double y) {
  SetEntered(XEND, x);
  SetEntered(YEND, y);
  return true;
}

// ---- G-code.

void CDrillEvent::WriteGCode(CModalState& modal, TString& stream) {
  // A kind other than 1 or 2 writes nothing.
  if (DRILLORBORE.GetInt() == 1) WriteDrillCycle(modal, stream);
  else if (DRILLORBORE.GetInt() == 2) WriteBoreCycle(modal, stream);
}

// Writes the pecks as single moves. Both checks come before the first output, so a refused hole
// leaves the stream as it was.
void CDrillEvent::WriteDrillCycle(CModalState& modal, TString& stream) {
  if (IsTeachPending()) {
    ShowMessage(kNotConfirmedMessage);
    return;
  }
  const Hole hole = HoleAt(modal, modal.end.zFeedRate.value, PECKS.GetInt());
  // Written as a negation so that equal heights are refused, and so is a height that is not a
  // number, for which every comparison is false.
  if (!(hole.bottom < hole.rapid)) {
    ShowMessage(kRapidBelowDepthMessage);
    return;
  }
  WriteApproachMove(modal, stream, hole.rapid, hole.feed, hole.x, hole.y, hole.rapid, 0);
  WriteZPasses(modal, stream, hole.rapid, hole.pecks, hole.feed, hole.x, hole.y, hole.bottom,
               DwellMilliseconds(DWELL), PECKTYPE.GetInt());
}

void CDrillEvent::WriteBoreCycle(CModalState& modal, TString& stream) {
  const Hole hole = HoleAt(modal, modal.end.zFeedRate.value, PECKS.GetInt());
  // The approach is given the hole bottom as its target height, where the drill cycle gives the Z
  // rapid height. The dwell therefore falls at the bottom, before the tool feeds back up.
  WriteApproachMove(modal, stream, hole.rapid, hole.feed, hole.x, hole.y, hole.bottom, 0);
  const double dwell = DwellMilliseconds(DWELL);
  WriteDwell(stream, dwell);
  WriteFeedMove(modal, stream, hole.feed, hole.x, hole.y, hole.rapid, 0);
}

// The listing level is a set of bits. Level 1 gives a drilled hole as a G83 line but a bored one
// as single moves after G40; level 3 gives both as canned cycles.
void CDrillEvent::WriteExportGCode(CModalState& modal, TString& stream) {
  const int kind = DRILLORBORE.GetInt();
  if (kind != 1 && kind != 2) return;
  const int bit = kind == 1 ? eDrillCycle : eBoreCycle;
  if ((GetListingLevel() & bit) == 0) {
    stream.Append("G40\n");
    if (kind == 1) WriteDrillCycle(modal, stream);
    else WriteBoreCycle(modal, stream);
    return;
  }
  const Hole hole = HoleAt(modal, modal.end.zFeedRate.value, PECKS.GetInt());
  if (!(hole.bottom < hole.rapid)) {
    ShowMessage(kRapidBelowDepthMessage);
    return;
  }
  WriteCannedCycle(*this, modal, stream, kind == 1 ? Cycle::eDrill : Cycle::eBore, hole, true);
}

// ---- Drawing and curve file.

int CDrillEvent::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  DrawHoleOf(style, XEND, YEND, ZEND, ZRAPID, FIXTURE.GetInt(), running, box);
  return 0;
}

// Returns 0 when the hole was written and 1 when the write failed. Running is advanced through
// ResolveMillHole, as in Draw, so events must be passed in program order.
int CDrillEvent::WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) {
  double point[3];
  double rapid = 0.0;
  ResolveMillHole(XEND, YEND, ZEND, ZRAPID, FIXTURE.GetInt(), running, point, rapid);
  const CGeoPoint centre(point[0], point[1], point[2]);
  return CurveFile::WriteHole(centre, HoleRadius(TOOL.GetInt()), style.Colour, file) ? 0 : 1;
}

// ---- Record and block line.

void CDrillEvent::SerializeFields(CProgramStream& stream) { SerializeMill(stream); }

// One routine for three jobs: loading fields by key, writing a block line, and writing program
// text. A stream in some other mode gets nothing. A new stored field needs both a read and a write
// under the same name.
void CDrillEvent::SerializeMill(CProgramStream& stream) {
  if (stream.IsLoading()) {
    if (!IsLoading()) return;
    DRILLORBORE.ReadIntOrOne(Key("DRILLORBORE"));
    // An entered 0 would match neither the drill nor the bore branch and give no G-code, so it is
    // loaded as 1.
    if (DRILLORBORE.IsEntered() && DRILLORBORE.GetInt() == 0) DRILLORBORE.SetInt(1);
    XEND.ReadCoord(Key("XEND"));
    YEND.ReadCoord(Key("YEND"));
    ZRAPID.ReadCoord(Key("ZRAPID"));
    ZEND.ReadCoord(Key("ZEND"));
    PECKS.ReadInt(Key("PECKS"));
    PECKTYPE.ReadInt(Key("PECKTYPE"));
    TOOL.ReadInt(Key("TOOL"));
    RPM.ReadDoubleOrZero(Key("RPM"));
    ZFEEDRATE.ReadDouble(Key("ZFEEDRATE"));
    AUXBEG.ReadIntAndConsume(Key("AUXBEG"));
    AUXEND.ReadIntAndConsume(Key("AUXEND"));
    DWELL.ReadDoubleOrZero(Key("DWELL"));
    COMMENT.ReadText(Key("COMMENT"));
    // The same model test guards the write below; change the two together.
    if (GetSysStat().IsMillModel()) FIXTURE.ReadInt(Key("FIXTURE"));
    return;
  }
  if (stream.GetMode() == CProgramStream::eMillBlocks) {
    // The two formats differ only in decimals, two for metric and four otherwise, and share one
    // argument list. A changed placeholder must be changed in both, and the arguments kept in the
    // same order and type.
    const char* format = IsMetric()
                             ? " G116 X%0+.2f%s Y%0+.2f%s ZR%0+.2f%s ZE%0+.2f%s NP%02d FZ%0.1f DB%d D%0.2f DW%0.1f%sS%0d T%02d"
                             : " G116 X%0+.4f%s Y%0+.4f%s ZR%0+.4f%s ZE%0+.4f%s NP%02d FZ%0.1f DB%d D%0.4f DW%0.1f%sS%0d T%02d";
    auto v = [](const CEventField& f) { return Length(f.GetValueInUse()); };
    WriteBlockLine(stream, Format(format, v(XEND), Mark(XEND), v(YEND), Mark(YEND), v(ZRAPID), Mark(ZRAPID), v(ZEND),
                                  Mark(ZEND), PECKS.GetInt(), v(ZFEEDRATE), DRILLORBORE.GetInt(),
                                  Length(ToolDiameter(TOOL.GetInt())), DWELL.GetValueInUse(),
                                  MillAuxGroup(*this).c_str(), static_cast<int>(RPM.GetValueInUse()), TOOL.GetInt()));
    return;
  }
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  WriteInt(stream, "DRILLORBORE\t", DRILLORBORE.GetInt());
  WriteCoord(stream, "XEND\t\t", XEND);
  WriteCoord(stream, "YEND\t\t", YEND);
  WriteCoord(stream, "ZRAPID\t\t", ZRAPID);
  WriteCoord(stream, "ZEND\t\t", ZEND);
  WriteInt(stream, "PECKS\t\t", PECKS.GetInt());
  WriteInt(stream, "PECKTYPE\t\t", PECKTYPE.GetInt());
  WriteDouble(stream, "RPM\t\t", RPM.GetValueInUse());
  WriteDouble(stream, "ZFEEDRATE\t", ZFEEDRATE.GetValueInUse());
  WriteInt(stream, "TOOL\t\t", TOOL.GetInt());
  WriteInt(stream, "AUXBEG\t\t", AUXBEG.GetInt());
  WriteInt(stream, "AUXEND\t\t", AUXEND.GetInt());
  WriteDouble(stream, "DWELL\t\t", DWELL.GetValueInUse());
  WriteText(stream, "COMMENT\t\t", COMMENT.Text());
  if (GetSysStat().IsMillModel()) WriteInt(stream, "FIXTURE\t\t", FIXTURE.GetInt());
}

// ---- MachineMode 2.

CDrillEventB::CDrillEventB() {
  // The base constructor has already set these prompts, so they are cleared here afterwards.
  HidePrompts({&ZEND, &ZRAPID, &PECKS, &RPM, &ZFEEDRATE, &DWELL});
  PECKTYPE.SetInt(1);
}

void CDrillEventB::GetEditFields(EditFieldList& list) {
  list.Add(&DRILLORBORE);
  list.Add(&XEND);
  list.Add(&YEND);
  list.Add(&TOOL);
  AddBaseEditFields(list);
}

void CDrillEventB::CopyFieldValues(const EditFieldList& list) {
  CopyAttributes({&DRILLORBORE, &XEND, &YEND, &TOOL}, list);
}

void CDrillEventB::GetFieldTable(EventFieldTable& table) {
  // The base fills the table first; the three roles this mode has no use for are then pointed at
  // the shared null field, so the slots still hold a valid pointer.
  CDrillEvent::GetFieldTable(table);
  for (FieldSlot role : {FieldSlot::eSpindleSpeed, FieldSlot::eZFeed, FieldSlot::eClearance})
    table.slots[role] = &CNullField::Instance();
}

// The Z fields are hidden in this mode, so only X and Y are scaled.
void CDrillEventB::ScaleLengths(double factor) { ScaleFields({&XEND, &YEND}, factor); }

// ---- The lathe classes.

CLatheDrillEvent::CLatheDrillEvent() : LATHE_ZEND(203) {
  // These are inherited from the mill class but play no part in the lathe form; LATHE_ZEND stands
  // in for ZEND as the hole bottom.
  HidePrompts({&DRILLORBORE, &XEND, &YEND, &ZEND, &DWELL, &FIXTURE});
  const bool metric = GetSysStat().IsMetric();
  RPM.SetPromptTextId(220);
  RPM.SetSecondTextId(metric ? 760 : 759);
  RPM.SetUnitPrompts(350, 766);
  ZFEEDRATE.SetPromptTextId(221);
  ZFEEDRATE.SetSecondTextId(metric ? 762 : 761);
  AUXBEG.SetSecondTextId(943);
  AUXEND.SetSecondTextId(944);
}

void CLatheDrillEvent::GetStartState(CModalSnapshot& snapshot) {
  CDrillEvent::GetStartState(snapshot);
  // Comes after the base call, adding the unit kinds of speed and feed to a snapshot that is
  // already filled.
  PutLatheUnitKinds(snapshot, RPM, ZFEEDRATE);
}

bool CLatheDrillEvent::OnFieldEdited(EditFieldList&) {
  // Run first and kept in a variable, so that both the unit prompts and the peck choice are
  // followed on every edit.
  const bool changed = latheunits::FollowPrompts(RPM, ZFEEDRATE);
  return HandlePeckType(PECKS, PECKTYPE) || changed;
}

void CLatheDrillEvent::GetEditFields(EditFieldList& list) {
  list.Add(&ZRAPID);
  list.Add(&LATHE_ZEND);
  AddCuttingFields(list, {.speed = &RPM, .zFeed = &ZFEEDRATE});
  // PECKS is listed without a test of the kind, since the lathe form has no DRILLORBORE.
  FollowPeckTypePrompt(PECKS, PECKTYPE, true);
  list.Add(&PECKS);
  list.Add(&TOOL);
  AddAux(list, *this);
  AddComment(list, *this);
}

void CLatheDrillEvent::GetFieldTable(EventFieldTable& table) {
  CDrillEvent::GetFieldTable(table);
  // Replaces the centre Y that the base call has just set to YEND: on the lathe the hole bottom is
  // a Y value.
  table.slots[FieldSlot::eEndY] = &LATHE_ZEND;
  table.slots[FieldSlot::eCenterY] = &LATHE_ZEND;
}

void CLatheDrillEvent::WriteExportGCode(CModalState& modal, TString& stream) {
  // Goes straight to CEvent, past the mill version with its canned cycles.
  CEvent::WriteExportGCode(modal, stream);
}

// Drills at X 0 along Y: each peck feeds to its depth, backs out and returns by rapid to just
// above the cut. With a PECKS of 0 or 1 the loop is skipped and a single feed move makes the hole.
void CLatheDrillEvent::WriteGCode(CModalState& modal, TString& stream) {
  const int n = PECKS.GetInt();
  const int tool = modal.end.tool.value;
  double r = ZRAPID.GetValueInUse();
  // An incremental rapid height counts from the previous end point, and an incremental bottom from
  // the rapid height: r = 2 with an incremental bottom of -10 gives e = -8.
  if (ZRAPID.IsIncremental()) r += modal.previous.pointY.value;
  double e = LATHE_ZEND.GetValueInUse();
  if (LATHE_ZEND.IsIncremental()) e += r;
  const double depth = r - e;
  // The sum 1 + 2 + ... + n, the number of equal shares the depth is split into for decreasing
  // pecks. It is 0 when n is 0, but then the loop that divides by it doesn't run.
  const double sum = n * (n + 1) / 2.0;
  WriteToolChange(modal, stream);
  WriteSpindleModePrefix(modal, stream);
  // A tool of another type brings up a message only; the moves are still written.
  if (GetSysStat().GetToolTable().GetTool(tool).GetType() != kDrillTools[0]) ShowToolKindMessage(kDrillTools);
  WriteRapidMove(modal, stream, 0.0, r, 0.0);
  const double feed = ZFEEDRATE.GetValueInUse();
  const int type = PECKTYPE.GetInt();
  for (int i = 1; i <= n - 1; ++i) {
    const int k = n - i;
    // Below type 2 the remaining depth shrinks by ever smaller steps. With r = 0, e = -10 and n =
    // 4 the stops are -4, -7 and -9, cuts of 4, 3 and 2 with 1 left for the last move. Other types
    // cut evenly, at -2.5, -5 and -7.5.
    const double z = type < 2 ? e + depth * k * (k + 1) / 2.0 / sum : r + (e - r) / n * i;
    WriteFeedMove(modal, stream, feed, 0.0, z, 0.0, 0);
    // Types up to 2 leave the hole completely to clear the chips. Type 3 skips this and only backs
    // off by kPeckRetract, which breaks the chip.
    if (type <= 2) WriteRapidMove(modal, stream, 0.0, r, 0.0);
    // Stops short of z so that the rapid move doesn't run into the bottom of the hole.
    WriteRapidMove(modal, stream, 0.0, z + kPeckRetract, 0.0);
    stream.Append("(NEW PECK)\n");
  }
  // The last cut goes to e itself instead of a computed stop, so no rounding affects the final
  // depth.
  WriteFeedMove(modal, stream, feed, 0.0, e, 0.0, 0);
  WriteRapidMove(modal, stream, 0.0, r, 0.0);
  modal.continuation = 0;
}

// Uses slots 1 and 3 of running, the ones that hold Y and the Z rapid height for a mill hole.
void CLatheDrillEvent::ResolveLatheHole(double running[4], double& bottom, double& rapid) const {
  bottom = Resolve(LATHE_ZEND, running[1]);
  rapid = Resolve(ZRAPID, running[3]);
}

int CLatheDrillEvent::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  double bottom = 0.0;
  double rapid = 0.0;
  ResolveLatheHole(running, bottom, rapid);
  DrawLatheHole(style, 0.0, bottom, rapid, box);
  return 0;
}

int CLatheDrillEvent::WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) {
  double bottom = 0.0;
  double rapid = 0.0;
  ResolveLatheHole(running, bottom, rapid);
  const double h = HoleRadius(TOOL.GetInt()) * 0.5;
  // The tangent of 121 degrees is negative, so flank is negative too. For a bottom below the rapid
  // height, bottom - flank thus lies above the tip, where the straight wall ends and the cone
  // begins.
  const double flank = h / std::tan(kDrillPointAngle * std::numbers::pi / 180.0);
  const CGeoPoint a(-h, rapid, 0.0);
  const CGeoPoint b(-h, bottom < rapid ? bottom - flank : bottom + flank, 0.0);
  const CGeoPoint c(0.0, bottom, 0.0);
  const CurveFile curve(GetSysStat().IsMillModel());
  // The outline is the wall from the rapid height down to the shoulder, then the cone to the tip
  // on the axis. If the first line fails, the second isn't tried.
  if (!curve.WriteLine(a, b, style.Colour, file)) return 1;
  return curve.WriteLine(b, c, style.Colour, file) ? 0 : 1;
}

void CLatheDrillEvent::SerializeFields(CProgramStream& stream) {
  if (stream.IsLoading()) {
    if (!IsLoading()) return;
    ZRAPID.ReadCoord(Key("ZRAPID"));
    // The lathe bottom is stored under the key ZEND, the same as the mill's, although it is loaded
    // into LATHE_ZEND.
    LATHE_ZEND.ReadCoord(Key("ZEND"));
    PECKS.ReadInt(Key("PECKS"));
    PECKTYPE.ReadInt(Key("PECKTYPE"));
    TOOL.ReadInt(Key("TOOL"));
    latheunits::ReadSpeed(RPM);
    latheunits::ReadFeed(ZFEEDRATE);
    AUXBEG.ReadIntAndConsume(Key("AUXBEG"));
    AUXEND.ReadIntAndConsume(Key("AUXEND"));
    COMMENT.ReadText(Key("COMMENT"));
    return;
  }
  if (stream.GetMode() == CProgramStream::eLatheBlocks) {
    const char* format = IsMetric() ? " G130 ZB%0+.2f%s ZE%0+.2f%s NP%02d T%02d" : " G130 ZB%0+.4f%s ZE%0+.4f%s NP%02d T%02d";
    std::string line = Format(format, Length(ZRAPID.GetValueInUse()), Mark(ZRAPID),
                              Length(LATHE_ZEND.GetValueInUse()), Mark(LATHE_ZEND), PECKS.GetInt(), TOOL.GetInt());
    // Speed and feed are appended as ready-made words because their form depends on the unit
    // kinds, which the fixed format above doesn't cover.
    line += latheunits::SpeedAndFeedWords(RPM, ZFEEDRATE);
    line += LatheAuxTail(*this);
    WriteBlockLine(stream, line);
    return;
  }
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  WriteCoord(stream, "ZRAPID\t\t", ZRAPID);
  WriteCoord(stream, "ZEND\t\t", LATHE_ZEND);
  latheunits::WriteSpeed(stream, RPM);
  latheunits::WriteFeed(stream, ZFEEDRATE);
  WriteInt(stream, "PECKS\t\t", PECKS.GetInt());
  WriteInt(stream, "PECKTYPE\t\t", PECKTYPE.GetInt());
  WriteInt(stream, "TOOL\t\t", TOOL.GetInt());
  WriteInt(stream, "AUXBEG\t\t", AUXBEG.GetInt());
  WriteInt(stream, "AUXEND\t\t", AUXEND.GetInt());
  WriteText(stream, "COMMENT\t\t", COMMENT.Text());
}

CLatheDrillEventB::CLatheDrillEventB() {
  // Clears or replaces the prompts that the CLatheDrillEvent constructor has just set.
  RPM.SetPromptTextId(0);
  RPM.SetSecondTextId(0);
  RPM.SetUnitPrompts(0, 0);
  ZFEEDRATE.SetPromptTextId(34);
  ZFEEDRATE.SetSecondTextId(0);
}

// Leaves out the unit prompts that the parent class follows, so this call doesn't touch the speed
// and feed prompts set in the constructor.
bool CLatheDrillEventB::OnFieldEdited(EditFieldList&) { return HandlePeckType(PECKS, PECKTYPE); }

// MachineMode is read at creation, so an event keeps its class if the mode changes later. Values
// other than 2, 3 and 4 give the mill class.
CEvent* CreateDrillEvent() {
  switch (MachineMode) {
    case 2: return MakeValid<CDrillEventB>();
    case 3: return MakeValid<CLatheDrillEvent>();
    case 4: return MakeValid<CLatheDrillEventB>();
    default: return MakeValid<CDrillEvent>();
  }
}
