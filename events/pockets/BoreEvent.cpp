/*
 * Makes one straight boring pass on a lathe and carries its values between edit lists, snapshots,
 * program records, drawing and G-code. END.X holds the bore diameter and END.Y the end along Z, so
 * X is halved wherever a radius is needed. WriteGCode places incremental values from the modal
 * state, while Draw and WriteCurveElement share ResolveWall, which works from the running
 * position. SerializeFields loads by key name and saves either as keyed text or as one lathe block
 * line.
 */
#include "events/pockets/BoreEvent.h"

#include <algorithm>
#include <iterator>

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
#include "geometry/GeoPoint.h"

using namespace eventrecord;

namespace {
// The step off the wall before the tool returns.
constexpr double kWallClearance = 0.254;

// Tool types 3 and 4 pass as boring bars; the same array goes to the message, so the test and the
// message agree.
constexpr int kBoringBars[] = {3, 4};
bool IsBoringBar(int kind) { return std::ranges::find(kBoringBars, kind) != std::end(kBoringBars); }
}  // namespace

CBoreEvent::CBoreEvent() : ZRAPID(199), FEED(221) {
  END.X.SetPromptTextId(436);
  END.Y.SetPromptTextId(203);
  // The unit system is read once, at construction, to choose the second texts of speed and feed.
  const bool metric = GetSysStat().IsMetric();
  RPM.SetPromptTextId(220);
  RPM.SetSecondTextId(metric ? 760 : 759);
  RPM.SetUnitPrompts(350, 766);
  FEED.SetSecondTextId(metric ? 762 : 761);
  TOOL.SetPromptTextId(116);
  SetBasePrompts(*this, false);
  AUXBEG.SetSecondTextId(943);
  AUXEND.SetSecondTextId(944);
}

// Runs after the base constructor, so these ids replace the ones set there; OnFieldEdited does
// nothing in this class, so an edit does not bring the old prompts back.
CBoreEventB::CBoreEventB() {
  FEED.SetPromptTextId(34);
  FEED.SetSecondTextId(0);
  RPM.SetPromptTextId(0);
  RPM.SetSecondTextId(0);
  RPM.SetUnitPrompts(0, 0);
}

// ---- Modal state.

void CBoreEvent::GetStartState(CModalSnapshot& snapshot) {
  drillcycles::PutHoleStart(snapshot, GetEventNumber(), END.X, END.Y, END.Z, ZRAPID,
                            {.tool = &TOOL, .speed = &RPM, .zFeed = &FEED});
  PutLatheUnitKinds(snapshot, RPM, FEED);
}

void CBoreEvent::GetEndState(CModalSnapshot& snapshot) {
  GetStartState(snapshot);
  // Works on the snapshot that GetStartState has just filled, so the order of the two calls
  // matters.
  drillcycles::StayAtStart(snapshot);
}

// Takes back the unit kinds that GetStartState puts in, along with tool, speed and feed; the
// position fields are left alone here.
void CBoreEvent::TakeOverState(CModalSnapshot& snapshot) {
  TakeLatheUnitKinds(snapshot, &RPM, &FEED);
  TakeCuttingState(snapshot, {.tool = &TOOL, .speed = &RPM, .feed = &FEED});
}

// ---- Lists, table, scaling.

bool CBoreEvent::OnFieldEdited(EditFieldList&) { return latheunits::FollowPrompts(RPM, FEED); }

void CBoreEvent::GetEditFields(EditFieldList& list) {
  list.Add(&END.X);
  list.Add(&ZRAPID);
  list.Add(&END.Y);
  AddCuttingFields(list, {.tool = &TOOL, .speed = &RPM, .feed = &FEED});
  AddAux(list, *this);
  AddComment(list, *this);
}

void CBoreEvent::GetFieldTable(EventFieldTable& table) {
  PutCuttingRoles(table, *this, {.tool = &TOOL, .speed = &RPM, .zFeed = &FEED});
  table.slots[FieldSlot::eClearance] = &ZRAPID;
  table.slots[FieldSlot::eEndX] = &END.X;
  table.slots[FieldSlot::eEndY] = &END.Y;
  // The centre roles point at the same two fields as the end roles, so a change made through one
  // role shows in the other.
  table.slots[FieldSlot::eCenterX] = &END.X;
  table.slots[FieldSlot::eCenterY] = &END.Y;
}

void CBoreEvent::ScaleLengths(double factor) { ScaleFields({&END.X, &END.Y, &END.Z, &ZRAPID}, factor); }

// ---- G-code.

void CBoreEvent::WriteGCode(CModalState& modal, TString& stream) {
  // The tool comes from the modal end state, not from the TOOL field. A tool of another type
  // raises a message, but the pass is still written.
  const int tool = modal.end.tool.value;
  if (!IsBoringBar(GetSysStat().GetToolTable().GetTool(tool).GetType())) ShowToolKindMessage(kBoringBars);
  double rapid = ZRAPID.GetValueInUse();
  double bottom = END.Y.GetValueInUse();
  double x = END.X.GetValueInUse() / 2.0;
  const double r = ToolRadius(tool);
  // The previous X is a diameter too and is halved like the entered one: 10 entered incrementally
  // after a diameter of 30 gives a radius of 5 + 15 = 20.
  if (END.X.IsIncremental()) x += modal.previous.pointX.value / 2.0;
  if (ZRAPID.IsIncremental()) rapid += modal.previous.pointY.value;
  // An incremental end counts from the rapid position, so rapid must be resolved first.
  if (END.Y.IsIncremental()) bottom += rapid;
  double sign = x < 0 ? -1.0 : 1.0;
  // Leaves before anything is written, so the stream and the modal state carry no trace of an
  // empty pass.
  if (bottom == rapid) {
    ShowMessage(kNothingToCutMessage);
    return;
  }
  WriteToolChange(modal, stream);
  WriteSpindleModePrefix(modal, stream);
  if (bottom < rapid) sign = -sign;
  // The tool centre runs one tool radius off the wall. With diameter 40, tool radius 0.4 and a
  // feed towards lower Z, x is 20, sign is -1, cut is 19.6 and away is 19.346.
  const double cut = x + sign * r;
  const double away = cut + sign * kWallClearance;
  WriteRapidMove(modal, stream, cut, rapid, 0.0);
  WriteFeedMove(modal, stream, FEED.GetValueInUse(), cut, bottom, 0.0, 0);
  // The step off the wall comes before the return, so the rapid does not drag the tool along the
  // finished bore.
  WriteRapidMove(modal, stream, away, bottom, 0.0);
  WriteRapidMove(modal, stream, away, rapid, 0.0);
}

// ---- Drawing and curve file.

void CBoreEvent::ResolveWall(double running[4], double& x, double& bottom, double& rapid) const {
  // The running position keeps the diameter; the halving happens after Resolve, so the next
  // incremental X still adds to a diameter.
  x = Resolve(END.X, running[0]) / 2.0;
  bottom = Resolve(END.Y, running[1]);
  rapid = Resolve(ZRAPID, running[3]);
}

int CBoreEvent::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  double x = 0.0, bottom = 0.0, rapid = 0.0;
  ResolveWall(running, x, bottom, rapid);
  drillcycles::DrawLatheHole(style, x, bottom, rapid, box);
  return 0;
}

int CBoreEvent::WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) {
  double x = 0.0, bottom = 0.0, rapid = 0.0;
  ResolveWall(running, x, bottom, rapid);
  const CurveFile curve(GetSysStat().IsMillModel());
  // The wall is exported as one line from the bottom up to the rapid position; 0 means written and
  // 1 means the writer failed.
  return curve.WriteLine(CGeoPoint(x, bottom, 0.0), CGeoPoint(x, rapid, 0.0), style.Colour, file) ? 0 : 1;
}

// ---- Record and block line.

void CBoreEvent::SerializeFields(CProgramStream& stream) {
  if (stream.IsLoading()) {
    // With a loading stream, fields are read only while the event itself is loading; otherwise
    // they keep their values.
    if (!IsLoading()) return;
    END.X.ReadCoord(Key("XEND"));
    END.Y.ReadCoord(Key("ZEND"));
    ZRAPID.ReadCoord(Key("ZRAPID"));
    TOOL.ReadInt(Key("TOOL"));
    latheunits::ReadSpeed(RPM);
    latheunits::ReadFeed(FEED);
    AUXBEG.ReadIntAndConsume(Key("AUXBEG"));
    AUXEND.ReadIntAndConsume(Key("AUXEND"));
    COMMENT.ReadText(Key("COMMENT"));
    return;
  }
  if (stream.GetMode() == CProgramStream::eLatheBlocks) {
    // Metric lengths get two decimals and others four, with the sign printed even when positive:
    // 12.5 becomes +12.50 or +12.5000, and tool 3 becomes T03.
    const char* format = IsMetric() ? " G134 X%0+.2f%s ZB%0+.2f%s ZE%0+.2f%s T%02d" : " G134 X%0+.4f%s ZB%0+.4f%s ZE%0+.4f%s T%02d";
    std::string line = Format(format, Length(END.X.GetValueInUse()), Mark(END.X), Length(ZRAPID.GetValueInUse()),
                              Mark(ZRAPID), Length(END.Y.GetValueInUse()), Mark(END.Y), TOOL.GetInt());
    line += latheunits::SpeedAndFeedWords(RPM, FEED);
    line += LatheAuxTail(*this);
    WriteBlockLine(stream, line);
    return;
  }
  // Other saving modes write nothing for this event.
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  // These names are the ones the loading branch asks for, so a name has to change in both places
  // together.
  WriteCoord(stream, "XEND\t\t", END.X);
  WriteCoord(stream, "ZRAPID\t\t", ZRAPID);
  WriteCoord(stream, "ZEND\t\t", END.Y);
  latheunits::WriteSpeed(stream, RPM);
  latheunits::WriteFeed(stream, FEED);
  WriteInt(stream, "TOOL\t\t", TOOL.GetInt());
  WriteInt(stream, "AUXBEG\t\t", AUXBEG.GetInt());
  WriteInt(stream, "AUXEND\t\t", AUXEND.GetInt());
  WriteText(stream, "COMMENT\t\t", COMMENT.Text());
}

CEvent* CreateBoreEvent() {
  // Only mode 4 gets the B class; here the other modes all get the full event.
  if (MachineMode == 4) return MakeValid<CBoreEventB>();
  return MakeValid<CBoreEvent>();
}
