/*
 * Turns one straight cut into everything the program needs of it: modal snapshots, a record and a
 * block line, G-code, a contour element, a picture and curve export. G-code takes its geometry
 * from the modal state, which is rebuilt into a line, offset by the tool radius and then either
 * handed over to the next contour element or cut to its own end. The flag modal.continuation links
 * consecutive events: nonzero means the tool is already in the cut at this event's start, so no
 * approach is written. The MachineMode 2 class runs the same G-code path and adds a stop where Z
 * must be set by hand. Which class is built depends on MachineMode at the moment of creation.
 */
#include "events/basic/MillEvent.h"

#include <GL/gl.h>

#include <cmath>
#include <new>

#include "board/SysStat.h"
#include "events/CurveFile.h"
#include "events/EventDrawing.h"
#include "events/EventGCode.h"
#include "events/EventMessage.h"
#include "events/ModalState.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "events/basic/ContourFields.h"
#include "events/basic/ContourTransition.h"
#include "events/basic/EventRecord.h"
#include "events/lathe/LatheTurnEvent.h"
#include "framework/TString.h"
#include "geometry/GeoArc.h"
#include "geometry/GeoArcData.h"
#include "geometry/GeoLine.h"
#include "geometry/GeoTolerance.h"
#include "geometry/ToolPathMessages.h"

using namespace eventrecord;

namespace {
// Distance below which two positions count as the same, used where compensation goes off along a
// line and where the MachineMode 2 event looks for a move without XY travel.
constexpr double kXYTolerance = 1e-05;
}  // namespace

CMillEvent::CMillEvent() {
  START.X.SetPromptTextId(197);
  START.Y.SetPromptTextId(198);
  START.Z.SetPromptTextId(200);
  END.X.SetPromptTextId(201);
  END.Y.SetPromptTextId(202);
  END.Z.SetPromptTextId(203);
  ZRAPID.SetPromptTextId(199);
  CONRAD.SetPromptTextId(207);
  TOOL_OFFSET.SetPromptTextId(209);
  TOOL_OFFSET.SetSecondTextId(218);
  SetCuttingPrompts(MillingCuttingFields(*this, false));
  SetBasePrompts(*this, true);
}

// ---- Modal state.

void CMillEvent::GetStartState(CModalSnapshot& snapshot) {
  snapshot.eventNumber = GetEventNumber();
  SetMotionKind(snapshot, 0);
  PutPoint(snapshot, START);
  // A derived class that reports another kind leaves the snapshot's zRapid as it found it.
  if (Kind() == EventKind::eMill) snapshot.zRapid.SetFromField(ZRAPID);
  snapshot.compensation.Set(CompensationCode(TOOL_OFFSET.GetInt()), true);
  PutCuttingState(snapshot, MillingCuttingFields(*this));
}

// Both ends of the line share tool, feed, speed and compensation, so the start state is filled
// first and then motion kind and position are overwritten. Reversing the order would leave START
// in the end snapshot.
void CMillEvent::GetEndState(CModalSnapshot& snapshot) {
  GetStartState(snapshot);
  SetMotionKind(snapshot, 3);
  PutPoint(snapshot, END);
}

void CMillEvent::TakeOverState(CModalSnapshot& snapshot) { contourfields::TakeOverState(*this, snapshot); }

// The values must be taken over before the fields are marked as entered, because the marks declare
// that what now stands in the fields counts as the operator's own input.
bool CMillEvent::TakeOverStateAndAccept(CModalSnapshot& snapshot) {
  TakeOverState(snapshot);
  for (CEventField* field : {static_cast<CEventField*>(&TOOL), static_cast<CEventField*>(&RPM),
                             static_cast<CEventField*>(&FEEDRATE), static_cast<CEventField*>(&TOOL_OFFSET)})
    field->SetState(CEventField::eEntered);
  // CMillEventB reports eMill as well, so the kind alone cannot tell it apart; the cast keeps its
  // ZFEEDRATE, which its reduced edit list does not offer, from being marked.
  if (Kind() == EventKind::eMill && dynamic_cast<CMillEventB*>(this) == nullptr) ZFEEDRATE.SetState(CEventField::eEntered);
  if (UsesAux()) {
    AUXBEG.SetState(CEventField::eEntered);
    AUXEND.SetState(CEventField::eEntered);
  }
  if (UsesComments()) COMMENT.SetState(CEventField::eEntered);
  if (UsesFixture()) FIXTURE.SetState(CEventField::eEntered);
  return true;
}

// ---- Edit lists and the field table.

void CMillEvent::GetEditFields(EditFieldList& list) {
  // The order of this list is the order in which the fields are added for editing, with the rapid
  // height placed before the start depth.
  for (CEventField* field : {&START.X, &START.Y, &ZRAPID, &START.Z, &END.X, &END.Y, &END.Z}) list.Add(field);
  contourfields::AddEditTail(list, *this, nullptr);
  AddBaseEditFields(list);
}

// Teach mode asks for the end XY and the corner radius alone, since SetTeachMode has already
// entered the start point, END.Z and ZRAPID as incremental zeros. Outside teach mode the full edit
// list is used.
void CMillEvent::GetEditFieldsForEntry(EditFieldList& list) {
  if (!IsInTeachMode()) {
    GetEditFields(list);
    return;
  }
  list.Add(&END.X);
  list.Add(&END.Y);
  list.Add(&CONRAD);
}

void CMillEvent::CopyFieldValues(const EditFieldList& list) {
  CopyAttributes({&START.X, &START.Y, &ZRAPID, &START.Z, &END.X, &END.Y, &END.Z, &CONRAD, &TOOL_OFFSET, &ZFEEDRATE,
                  &FEEDRATE, &TOOL},
                 list);
}

// Kept apart from the virtual GetFieldTable so that CMillEventB can fill the whole table and
// afterwards replace the Z roles it does without.
void CMillEvent::FillFieldTable(EventFieldTable& table) {
  PutCuttingRoles(table, *this, MillingCuttingFields(*this));
  table.slots[FieldSlot::eClearance] = &ZRAPID;
  table.slots[FieldSlot::eCorner] = &CONRAD;
  table.slots[FieldSlot::eStartX] = &START.X;
  table.slots[FieldSlot::eStartY] = &START.Y;
  table.slots[FieldSlot::eStartZ] = &START.Z;
  table.slots[FieldSlot::eEndX] = &END.X;
  table.slots[FieldSlot::eEndY] = &END.Y;
  table.slots[FieldSlot::eEndZ] = &END.Z;
  table.slots[FieldSlot::eToolOffset] = &TOOL_OFFSET;
}

void CMillEvent::GetFieldTable(EventFieldTable& table) { FillFieldTable(table); }

// Passes on lengths only; feeds, speed and tool number keep their values here. A new length field
// must be added to this list and, if MachineMode 2 uses it, to the one in CMillEventB.
void CMillEvent::ScaleLengths(double factor) {
  ScaleFields({&START.X, &START.Y, &START.Z, &END.X, &END.Y, &END.Z, &ZRAPID, &CONRAD, &SECOND}, factor);
}

// ---- Record and block line.

void CMillEvent::SerializeFields(CProgramStream& stream) {
  // FIXTURE belongs to the record on a mill model alone, and the same flag guards its reading and
  // its writing, so both sides stay in step.
  const bool mill = GetSysStat().IsMillModel();
  // One method serves loading, the one-line block listing and the program text; other modes write
  // nothing. Each key read here has its writer in the last part under the same spelling, the tabs
  // being added on writing alone, so a renamed key must change in both places.
  if (stream.IsLoading()) {
    if (!IsLoading()) return;
    START.X.ReadCoord(Key("XBEG"));
    START.Y.ReadCoord(Key("YBEG"));
    START.Z.ReadCoord(Key("ZBEG"));
    ZRAPID.ReadCoord(Key("ZRAPID"));
    END.X.ReadCoord(Key("XEND"));
    END.Y.ReadCoord(Key("YEND"));
    END.Z.ReadCoord(Key("ZEND"));
    CONRAD.ReadDouble(Key("CONRAD"));
    TOOL_OFFSET.ReadInt(Key("TOOL_OFFSET"));
    TOOL.ReadInt(Key("TOOL"));
    RPM.ReadDoubleOrZero(Key("RPM"));
    FEEDRATE.ReadDouble(Key("FEEDRATE"));
    CONTINUE.ReadInt(Key("CONTINUE"));
    ZFEEDRATE.ReadDouble(Key("ZFEEDRATE"));
    AUXBEG.ReadIntAndConsume(Key("AUXBEG"));
    AUXEND.ReadIntAndConsume(Key("AUXEND"));
    COMMENT.ReadText(Key("COMMENT"));
    if (mill) FIXTURE.ReadInt(Key("FIXTURE"));
    return;
  }
  if (stream.GetMode() == CProgramStream::eMillBlocks) {
    const bool metric = IsMetric();
    // Metric lengths get two decimals and inch lengths four, and the plus flag prints the sign of
    // positive numbers too: 12.5 gives XB+12.50 or XB+12.5000. One argument list serves both
    // strings, so their conversions must agree in number, order and type.
    const char* format =
        metric ? " G101 XB%0+.2f%s YB%0+.2f%s ZR%0+.2f%s ZB%0+.2f%s XE%0+.2f%s YE%0+.2f%s ZE%0+.2f%s TC%d F%0.1f "
                 "FZ%0.1f D%0.2f %s%sS%0d T%02d"
               : " G101 XB%0+.4f%s YB%0+.4f%s ZR%0+.4f%s ZB%0+.4f%s XE%0+.4f%s YE%0+.4f%s ZE%0+.4f%s TC%d F%0.1f "
                 "FZ%0.1f D%0.4f %s%sS%0d T%02d";
    // On a two-axis mill a line that does not continue (CONTINUE 2) shows "CR-" in place of a
    // radius. Otherwise a radius of 0.25 gives CR0.25 in metric and CR0.2500 in inch.
    const std::string corner = SysStat::IsTwoAxisMill() && CONTINUE.GetInt() == 2
                                   ? std::string("CR-")
                                   : Format(metric ? "CR%0.2f" : "CR%0.4f", Length(CONRAD.GetValueInUse()));
    auto v = [](const CEventField& f) { return Length(f.GetValueInUse()); };
    // The arguments follow the format string one by one, each coordinate with its mark behind it.
    // The cast cuts off a fraction of the speed, so 1500.7 is listed as S1500, and tool 5 becomes
    // T05.
    WriteBlockLine(stream, Format(format, v(START.X), Mark(START.X), v(START.Y), Mark(START.Y), v(ZRAPID),
                                  Mark(ZRAPID), v(START.Z), Mark(START.Z), v(END.X), Mark(END.X), v(END.Y),
                                  Mark(END.Y), v(END.Z), Mark(END.Z), TOOL_OFFSET.GetInt(), v(FEEDRATE),
                                  v(ZFEEDRATE), Length(ToolDiameter(TOOL.GetInt())), corner.c_str(),
                                  MillAuxGroup(*this).c_str(), static_cast<int>(RPM.GetValueInUse()),
                                  TOOL.GetInt()));
    return;
  }
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  WriteCoord(stream, "XBEG\t\t", START.X);
  WriteCoord(stream, "YBEG\t\t", START.Y);
  WriteCoord(stream, "ZBEG\t\t", START.Z);
  WriteCoord(stream, "ZRAPID\t\t", ZRAPID);
  WriteCoord(stream, "XEND\t\t", END.X);
  WriteCoord(stream, "YEND\t\t", END.Y);
  WriteCoord(stream, "ZEND\t\t", END.Z);
  WriteDouble(stream, "CONRAD\t", CONRAD.GetValueInUse());
  WriteInt(stream, "TOOL_OFFSET\t", TOOL_OFFSET.GetInt());
  WriteInt(stream, "TOOL\t\t", TOOL.GetInt());
  WriteDouble(stream, "RPM\t\t", RPM.GetValueInUse());
  WriteDouble(stream, "FEEDRATE\t", FEEDRATE.GetValueInUse());
  WriteInt(stream, "CONTINUE\t", CONTINUE.GetInt());
  WriteDouble(stream, "ZFEEDRATE\t", ZFEEDRATE.GetValueInUse());
  WriteInt(stream, "AUXBEG\t\t", AUXBEG.GetInt());
  WriteInt(stream, "AUXEND\t\t", AUXEND.GetInt());
  WriteText(stream, "COMMENT\t\t", COMMENT.Text());
  if (mill) WriteInt(stream, "FIXTURE\t\t", FIXTURE.GetInt());
}

// ---- G-code.

void CMillEvent::WriteGCode(CModalState& modal, TString& stream) { WriteLineGCode(modal, stream, false); }

void CMillEvent::WriteExportGCode(CModalState& modal, TString& stream) { WriteLineGCode(modal, stream, true); }

// Reads the line from the modal state, leaves early when there is nothing to cut or the move is
// purely in Z, brings the tool to the start and then tries the transition to the next element. The
// line's own end is fed to only if no transition took over. The export form keeps the programmed
// contour and passes the compensation code to the approach, where the running form offsets the
// path itself and passes 0.
void CMillEvent::WriteLineGCode(CModalState& modal, TString& stream, bool exportForm) {
  if (IsTeachPending()) {
    ShowMessage(kNotConfirmedMessage);
    return;
  }
  const double r = ToolRadius(modal.end.tool.value);
  const OffsetSide side = ToolOffsetSide(TOOL_OFFSET.GetInt());
  if (!exportForm && RefusedWithoutToolRadius(*this, r, side)) return;
  CGeoLineData line;
  MakeLineFromState(modal, line);
  // Tested before the Z move below: a line with both ends equal has zero XY length as well and
  // would otherwise be taken for a plunge of no depth.
  if (PointsCoincide(line.start, line.end)) {
    ShowMessage(kNothingToCutMessage);
    return;
  }
  // A pure Z line has no XY direction from which an offset side could be found, so its join
  // depends on the neighbouring element and is worked out in WriteZMove.
  if (!exportForm && line.IsZeroLengthXY()) {
    WriteZMove(modal, stream, line, r, side);
    return;
  }
  // The offset is applied to a copy, because the compensation change and the feed along the line
  // below still need the programmed line.
  CGeoLineData path = line;
  // A tool-path program's uncompensated line is the tool centre's path as it stands: an offset, even
  // one with no side, would move the end of a line that climbs or falls off the line.
  const bool asProgrammed = Program().IS_TOOLPATH != 0 && side == OffsetSide::None;
  // OffsetLineData does its work inside this condition: it changes path and returns 0 on failure.
  // The two tests before it must stay in front, so that it is not called for the export form or
  // for a line taken as programmed.
  if (!exportForm && !asProgrammed && OffsetLineData(path, r, side) == 0) {
    ShowMessage(kOffsetFailedMessage);
    return;
  }
  // Has to follow the offset, since it replaces the start that the offset has just computed.
  if (!exportForm) StartOrEndCompensation(modal, line, path, r, side);
  const int code = exportForm ? modal.start.compensation.value : 0;
  // Inside a running contour the element before has brought the tool here, so the speed is all
  // that is written. Otherwise a full approach is made on a two-axis mill, when the tool stands
  // elsewhere or when the tool last written differs; a tool already standing at the start with the
  // right number goes on from there.
  if (modal.continuation != 0) {
    WriteSpindleSpeed(modal, stream, true);
  } else if (SysStat::IsTwoAxisMill() || !ToolStandsAt(modal, path.start) ||
             modal.lastToolWritten != modal.end.tool.value) {
    WriteApproachMove(modal, stream, modal.end.zRapid.value, modal.end.zFeedRate.value, path.start[0], path.start[1],
                      path.start[2], code);
  } else {
    WriteGoingOnWhereToolStands(modal, stream, modal.end.zRapid.value, modal.end.zFeedRate.value, path.start);
  }
  int error = 0;
  // A true result means the transition has written this line up to its joint and any connecting
  // arc, so nothing may be fed to path.end afterwards. False with error 0 means no join, and the
  // line is cut on its own.
  const bool transition = WriteTransitionToNext(modal, stream, error, !exportForm);
  if (error == 0 && !transition) {
    modal.continuation = 0;
    FeedAlongLine(*this, modal, stream, modal.end.feedRate.value, line, path.end, error);
  }
  if (error != 0) {
    // A join that failed has shown its own message.
    if (error != kContourNotJoined) ShowMessage(kOffsetFailedMessage, 2);
    if (StopsTheProgram(error)) GetSysStat().SetStopFlags(2);
    return;
  }
  // Tells the next event that the tool is already at its start, so that it goes without an
  // approach.
  if (transition) modal.continuation = 1;
  // The corner arc is made by a transition alone. A radius of 5 on the last line of a contour thus
  // leaves the line at full length and shows this message.
  if (CONRAD.GetValueInUse() > 0 && !transition) ShowMessage(kCornerNotMadeMessage);
}

// Acts only where compensation changes from the previous event to this one. If it was on and stays
// on, or was off and stays off, the path is left as the offset made it. Inside a running contour
// nothing is changed, because the tool's position there comes from the transition before.
void CMillEvent::StartOrEndCompensation(const CModalState& modal, const CGeoLineData& line, CGeoLineData& path,
                                        double r, OffsetSide side) {
  if (Program().IS_TOOLPATH == 0 || modal.continuation != 0) return;
  const bool compensatedBefore = IsCompensationCode(modal.previous.compensation.value);
  if (side != OffsetSide::None && !compensatedBefore) {
    // Compensation comes on along this line: it starts where the uncompensated path before it left the
    // tool (its programmed start) and reaches the offset path at its end.
    for (int i = 0; i < 3; ++i) path.start[i] = line.start[i];
    return;
  }
  const CGeoPosition& at = modal.lastWritten;
  // The last written position is taken over only if it lies at the line's start height and within
  // one tool radius of the start. With a radius of 5, a tool standing 5 beside the start
  // qualifies, while one 8 away does not and the line keeps its programmed start.
  if (side == OffsetSide::None && compensatedBefore && std::fabs(at.z - line.start[2]) < kXYTolerance &&
      std::hypot(at.x - line.start[0], at.y - line.start[1]) <= r + kXYTolerance) {
    // Compensation goes off along this line: it leaves from where the offset path ended, never from the
    // programmed contour, where the tool would stand on the wall.
    path.start[0] = at.x;
    // Z needs no copy, as the condition has found both heights equal within the tolerance.
    path.start[1] = at.y;
  }
}

// ---- Contour element, drawing and curve export.

std::unique_ptr<CGeoElement> CMillEvent::MakeContourElement(double& corner, double running[3]) {
  // The corner radius goes out through the reference, as the element itself holds the bare line.
  // Both points are resolved against the running position, which incremental fields need.
  corner = CONRAD.GetValueInUse();
  CGeoPoint start(Resolve(START.X, running[0]), Resolve(START.Y, running[1]), Resolve(START.Z, running[2]));
  CGeoPoint end(Resolve(END.X, running[0]), Resolve(END.Y, running[1]), Resolve(END.Z, running[2]));
  // X is halved on a lathe, so a field value of 50 gives the element an X of 25.
  if (SysStat::IsLathe()) {
    start.x /= 2.0;
    end.x /= 2.0;
  }
  // The non-throwing new gives null when memory runs out; the caller then gets a null element, for
  // which drawing and curve export return 1.
  auto line = std::unique_ptr<CGeoLine>(new (std::nothrow) CGeoLine(start, end));
  if (!line) return nullptr;
  line->SetToolNumber(TOOL.GetInt());
  line->SetCompSide(TOOL_OFFSET.GetInt() == 0 ? 1 : 0);
  return line;
}

namespace {
// The element's points with the fixture offset, the corner into the next element filleted.
struct LinePicture {
  CGeoPoint p0, p1;
  CGeoArcData corner;
  // While this is false, corner holds nothing that may be drawn or exported.
  bool cornerMade = false;
  double zRapid = 0.0;
  double offset[3] = {0, 0, 0};
};

// The fillet comes first and works on the caller's elements themselves, so that the end points
// read afterwards are those left by it. Without a next element there is no corner, and the line
// keeps its full length.
LinePicture LinePictureOf(CMillEvent& event, CGeoElement& element, CGeoElement* next, double running[4]) {
  LinePicture picture;
  if (next != nullptr) FilletElements(element, *next, event.CONRAD.GetValueInUse(), picture.corner, picture.cornerMade);
  picture.p0 = element.GetStartPoint();
  picture.p1 = element.GetEndPoint();
  picture.zRapid = Resolve(event.ZRAPID, running[3]);
  FixtureOffset(event.FIXTURE.GetInt(), picture.offset);
  // Shifts the two line points alone. The corner arc keeps its unshifted coordinates, so whoever
  // uses it must add picture.offset.
  for (CGeoPoint* p : {&picture.p0, &picture.p1}) {
    p->x += picture.offset[0];
    p->y += picture.offset[1];
    p->z += picture.offset[2];
  }
  return picture;
}

}  // namespace

int CMillEvent::DrawContourElement(const EventDrawStyle& style, CGeoElement* element, CGeoElement* next,
                                   double running[4], double box[6]) {
  if (element == nullptr) return 1;
  LinePicture picture = LinePictureOf(*this, *element, next, running);
  DrawRapidMarker(style, picture.p0.x, picture.p0.y, picture.zRapid, picture.p0.z, box);
  if (SysStat::IsLathe()) {
    picture.p0.x /= 2.0;
    picture.p1.x /= 2.0;
  }
  glDisable(GL_LINE_SMOOTH);
  DrawStyledLine(style, picture.p0, picture.p1, box);
  // The arc is still without the fixture offset, which the line's points already contain, so each
  // of its three points is shifted here.
  if (picture.cornerMade)
    DrawStyledPathElement(style, Shifted(picture.corner.start, picture.offset),
                          Shifted(picture.corner.end, picture.offset), Shifted(picture.corner.center, picture.offset),
                          picture.corner.direction == 0, box);
  return 0;
}

int CMillEvent::WriteCurveContourElement(const EventDrawStyle& style, CGeoElement* element, CGeoElement* next,
                                         double running[4], std::FILE* file) {
  if (element == nullptr) return 1;
  LinePicture picture = LinePictureOf(*this, *element, next, running);
  if (SysStat::IsLathe()) {
    picture.p0.x /= 2.0;
    picture.p1.x /= 2.0;
  }
  const CurveFile curve(GetSysStat().IsMillModel());
  // The first failed write ends the method with 1, so the file may then hold the line without its
  // corner arc.
  if (!curve.WriteLine(picture.p0, picture.p1, style.Colour, file)) return 1;
  if (picture.cornerMade && !curve.WriteShiftedArc(picture.corner, picture.offset, style.Colour, file)) return 1;
  return 0;
}

// ---- Accessors.

bool CMillEvent::GetStartPoint(CGeoPosition& out) {
  ReadPoint(START, out);
  return true;
}

bool CMillEvent::SetStartPoint(const CGeoPosition& point) {
  EnterPoint(START, point);
  return true;
}

bool CMillEvent::GetEndPoint(CGeoPosition& out) {
  ReadPoint(END, out);
  return true;
}

bool CMillEvent::SetEndPoint(const CGeoPosition& point) {
  EnterPoint(END, point);
  return true;
}

bool CMillEvent::SetZRapid(double z) {
  SetEntered(ZRAPID, z);
  return true;
}
bool CMillEvent::SetConrad(double radius) {
  SetEntered(CONRAD, radius);
  return true;
}
bool CMillEvent::SetToolOffset(int offset) {
  SetEnteredInt(TOOL_OFFSET, offset);
  return true;
}

// Gives both ends the same absolute Z, which makes the line level whatever increments the two
// fields held before.
bool CMillEvent::SetDepth(double z) {
  START.Z.SetDouble(z);
  START.Z.SetMode(CEventField::eAbsolute);
  END.Z.SetDouble(z);
  END.Z.SetMode(CEventField::eAbsolute);
  return true;
}

bool CMillEvent::SetStartXY(double x, double y) {
  SetEntered(START.X, x);
  SetEntered(START.Y, y);
  return true;
}

bool CMillEvent::SetEndXY(double x, double y) {
  SetEntered(END.X, x);
  SetEntered(END.Y, y);
  return true;
}

// The field holds 1 for yes and 2 for no, so a plain 0 must be turned into 2. IsContinue tests for
// "not 2", and a stored 0 would therefore count as yes.
bool CMillEvent::SetContinue(int on) {
  SetEnteredInt(CONTINUE, on != 0 ? 1 : 2);
  return true;
}

// Switching off resets the flag alone; the fields keep the incremental zeros that switching on
// gave them.
bool CMillEvent::SetTeachMode(bool on) {
  if (!on) {
    SetEnteredInt(TEACH, 2);
    return true;
  }
  SetEnteredInt(TEACH, 1);
  // END.X and END.Y are left out because they are the values to be taught. The others become
  // incremental zeros, adding nothing to the position they are resolved against.
  for (CCoordField* field : {&START.X, &START.Y, &START.Z, &END.Z, &ZRAPID}) {
    SetEntered(*field, 0.0);
    field->SetMode(CEventField::eIncremental);
  }
  if (UsesAux()) {
    AUXBEG.SetState(CEventField::eEntered);
    AUXEND.SetState(CEventField::eEntered);
  }
  if (UsesComments()) COMMENT.SetState(CEventField::eEntered);
  return true;
}

// ---- MachineMode 2.

CMillEventB::CMillEventB() {
  // Runs after the base constructor, so these ids replace the ones set there. The four set to 0
  // belong to the Z fields that the reduced edit list leaves out.
  START.Z.SetPromptTextId(0);
  END.Z.SetPromptTextId(0);
  ZRAPID.SetPromptTextId(0);
  ZFEEDRATE.SetPromptTextId(0);
  FEEDRATE.SetPromptTextId(34);
  CONTINUE.SetPromptTextId(222);
  CONTINUE.SetSecondTextId(604);
}

// Decides on the stop after a line. CONTINUE 2 ends the contour and stops even if a transition was
// made; otherwise the stop comes only when no transition was made, as the tool then has to be
// lifted by hand before the next cut. A trial run updates the continuation flag in the same way
// but writes no stop.
void CMillEventB::CheckZAfter(CModalState& modal, TString& stream) {
  const bool trial = GetSysStat().IsTrialRun();
  if (CONTINUE.GetInt() == 2) {
    modal.continuation = 0;
    if (!trial) stream.Append("M00 (CHECK Z)\n");
  } else if (modal.continuation == 0 && !trial) {
    stream.Append("M00 (CHECK Z)\n");
  }
}

void CMillEventB::WriteGCode(CModalState& modal, TString& stream) {
  // Without XY travel nothing is left for the machine to do, as Z is set by hand, so the event
  // shrinks to the stop and ends the contour. X and Y are compared separately, each against the
  // tolerance.
  if (std::fabs(modal.start.pointX.value - modal.end.pointX.value) <= kXYTolerance &&
      std::fabs(modal.start.pointY.value - modal.end.pointY.value) <= kXYTolerance) {
    modal.continuation = 0;
    if (!GetSysStat().IsTrialRun()) stream.Append("M00 (CHECK Z)\n");
    return;
  }
  WriteLineGCode(modal, stream, false);
  CheckZAfter(modal, stream);
}

void CMillEventB::WriteExportGCode(CModalState& modal, TString& stream) {
  WriteLineGCode(modal, stream, true);
  CheckZAfter(modal, stream);
}

void CMillEventB::GetEditFieldsReduced(EditFieldList& list) {
  for (CEventField* field : {&START.X, &START.Y, &END.X, &END.Y}) list.Add(field);
  list.Add(&CONRAD);
  list.Add(&TOOL_OFFSET);
  // No Z feed is named here, as the machine does not drive Z in this mode.
  AddCuttingFields(list, {.tool = &TOOL, .speed = &RPM, .feed = &FEEDRATE});
  AddBaseEditFields(list);
  list.Add(&CONTINUE);
}

void CMillEventB::GetEditFieldsForEntry(EditFieldList& list) {
  contourfields::AddEntryFields(list, *this, START, {&END.X, &END.Y}, nullptr, IsInTeachMode());
}

void CMillEventB::CopyFieldValues(const EditFieldList& list) {
  CopyAttributes({&START.X, &START.Y, &END.X, &END.Y, &CONRAD, &TOOL_OFFSET, &FEEDRATE, &TOOL}, list);
}

void CMillEventB::GetFieldTable(EventFieldTable& table) {
  FillFieldTable(table);
  // FillFieldTable has entered the real Z fields, so this must come after it. The shared null
  // field stands in their place, and a caller finds a field object in these slots rather than a
  // null pointer.
  for (FieldSlot role : {FieldSlot::eZFeed, FieldSlot::eStartZ, FieldSlot::eEndZ})
    table.slots[role] = &CNullField::Instance();
}

bool CMillEventB::StartIncremental(CModalSnapshot& snapshot) {
  return contourfields::StartIncremental(*this, START, snapshot);
}

void CMillEventB::ScaleLengths(double factor) {
  ScaleFields({&START.X, &START.Y, &END.X, &END.Y, &CONRAD, &SECOND}, factor);
}

// A helix needs driven Z, so there is no join. Error 0 with false makes WriteLineGCode feed this
// line to its own end as an ordinary last cut.
bool CMillEventB::WriteTransitionToHelix(CModalState&, CModalState&, TString&, int& error) {
  error = 0;
  return false;
}

// MachineMode is read once, at creation; an existing event keeps its class if the mode changes
// later. Modes 3 and 4 give lathe turning events, and any value not listed gives the plain mill
// line.
CEvent* CreateMillEvent() {
  CEvent* event = nullptr;
  switch (MachineMode) {
    case 2: event = MakeValid<CMillEventB>(); break;
    case 3: event = MakeValid<CLatheTurnEvent>(); break;
    case 4: event = MakeValid<CLatheTurnEventB>(); break;
    default: event = MakeValid<CMillEvent>(); break;
  }
  return event;
}
