/*
 * Turns one helical cut into modal states, G-code, a drawn strip, exported line segments and
 * program text. The same fields are resolved along two routes: states and G-code go through
 * MakeHelix and CGeoHelixData, drawing and curve export through PictureOf and StripPoints, so a
 * change of geometry has to be made in both. Incremental coordinates need a running position
 * first: zero for the states, the previous end point for G-code, the caller's running array for
 * drawing. Whether a cut gets its own approach depends on modal.continuation, which each written
 * helix reads and then sets again for its successor.
 */
#include "events/basic/HelixEvent.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "board/SysStat.h"
#include "events/CurveFile.h"
#include "events/EventDrawing.h"
#include "events/EventGCode.h"
#include "events/ModalState.h"
#include "events/ProgramStream.h"
#include "events/basic/ContourTransition.h"
#include "events/basic/EventRecord.h"
#include "framework/TString.h"
#include "geometry/GeoArcData.h"
#include "geometry/GeoPoint.h"

using namespace eventrecord;

namespace {
// The drawing keeps the system's own rounded constants.
constexpr double kDrawDegreesToRadians = 0.017453292222222222;
// A hair below two pi, and exactly 360 times the degree factor above, so that start angle and
// sweep are rounded alike.
constexpr double kDrawFullTurn = 6.2831852;
// The next double above 360. A sweep of k/360 turns, rounded down when stored, still floors to k
// degrees and not to k - 1.
constexpr double kDegreesPerTurn = 360.00000000000006;

// A value as used, resolved against a running value (not moved on).
double Against(const CEventField& field, double running) {
  // An incremental 0.5 against a running 2 gives 2.5; an absolute 0.5 stays 0.5.
  return field.GetValueInUse() + (field.IsIncremental() ? running : 0.0);
}

// The drawn helix: its centre, depths and rapid height, with the fixture offset where asked.
struct HelixPicture {
  double cx = 0, cy = 0, startZ = 0, endZ = 0, zRapid = 0;
  int count = 0;  // segments; 0 below one degree of sweep
  // Both in radians. The sign of step carries the direction, and step stays 0 when there are no
  // segments.
  double a0 = 0, step = 0;
};
}  // namespace

CHelixEvent::CHelixEvent() {
  CENTER.X.SetPromptTextId(204);
  CENTER.Y.SetPromptTextId(205);
  CENTER.Z.SetPromptTextId(200);
  ZRAPID.SetPromptTextId(199);
  ZEND.SetPromptTextId(203);
  RADIUS.SetPromptTextId(212);
  ANGLE.SetPromptTextId(512);
  NUMREV.SetPromptTextId(693);
  ARCDIR.SetPromptTextId(208);
  ARCDIR.SetSecondTextId(314);
  TOOL_OFFSET.SetPromptTextId(209);
  TOOL_OFFSET.SetSecondTextId(218);
  SetCuttingPrompts(MillingCuttingFields(*this, false));
  SetBasePrompts(*this, true);
}

// The base constructor has already given these fields prompts, so they are cleared again here.
CHelixEventB::CHelixEventB() {
  CENTER.Z.SetPromptTextId(0);
  ZRAPID.SetPromptTextId(0);
  ZEND.SetPromptTextId(0);
  ZFEEDRATE.SetPromptTextId(0);
}

int CHelixEvent::VertexCount(double turns) {
  return static_cast<int>(std::floor(std::fabs(turns * kDegreesPerTurn))) + 1;
}

void CHelixEvent::MakeHelix(const double running[3], double extraRadius, CGeoHelixData& helix) const {
  const double centre[3] = {Against(CENTER.X, running[0]), Against(CENTER.Y, running[1]),
                            Against(CENTER.Z, running[2])};
  // An incremental end depth counts from the running Z, not from the start depth: with running Z
  // 0.1 and ZEND -0.5 the helix ends at -0.4, wherever CENTER.Z lies.
  const double endZ = Against(ZEND, running[2]);
  // The helix takes its depth as signed travel from the centre's Z, so cutting down gives a
  // negative value. Direction is 0 for ARCDIR 1 and 1 for anything else.
  helix.Set(centre, endZ - centre[2], ANGLE.GetValueInUse(), NUMREV.GetValueInUse(),
            RADIUS.GetValueInUse() + extraRadius, ARCDIR.GetInt() == 1 ? 0 : 1);
}

// ---- Modal state.

void CHelixEvent::GetStartState(CModalSnapshot& snapshot) {
  snapshot.eventNumber = GetEventNumber();
  SetMotionKind(snapshot, 14);
  // Against a zero origin an incremental field contributes its bare offset. The position before
  // this event is not known here; WriteGCode resolves the helix again once it is.
  const double origin[3] = {0.0, 0.0, 0.0};
  CGeoHelixData helix;
  MakeHelix(origin, 0.0, helix);
  double start[3];
  helix.GetStartPoint(start);
  PutPoint(snapshot, start);
  snapshot.compensation.Set(CompensationCode(TOOL_OFFSET.GetInt()), true);
  PutCuttingState(snapshot, MillingCuttingFields(*this));
  snapshot.zRapid.SetFromField(ZRAPID);
}

void CHelixEvent::GetEndState(CModalSnapshot& snapshot) {
  // Everything but the point is the same at both ends, so the start state is filled in first and
  // its point then replaced. The other order would leave the start point in the end state.
  GetStartState(snapshot);
  const double origin[3] = {0.0, 0.0, 0.0};
  CGeoHelixData helix;
  MakeHelix(origin, 0.0, helix);
  double end[3];
  helix.GetEndPoint(end);
  PutPoint(snapshot, end);
}

void CHelixEvent::TakeOverState(CModalSnapshot& snapshot) {
  TakeCuttingState(snapshot, MillingCuttingFields(*this));
}

// ---- G-code.

void CHelixEvent::WriteGCode(CModalState& modal, TString& stream) {
  const double r = ToolRadius(modal.end.tool.value);
  // Read now because the transition call further down can replace modal.end.zRapid with the next
  // element's height.
  const double zRapid = modal.end.zRapid.value;
  const double zFeed = modal.end.zFeedRate.value;
  const double feed = modal.end.feedRate.value;
  const int offset = TOOL_OFFSET.GetInt();
  // Leaves before any motion is written and before modal.continuation changes.
  if (RefusedWithoutToolRadius(*this, r, ToolOffsetSide(offset))) return;
  double extra = 0.0;
  // The tool centre runs on a circle larger or smaller by the tool radius. Reversing the direction
  // swaps inside and outside for the same offset, hence the opposite signs: radius 2 with tool
  // radius 0.25 and offset 1 runs at 1.75 for ARCDIR 1 and at 2.25 otherwise.
  if (offset == 1) extra = ARCDIR.GetInt() == 1 ? -r : r;
  else if (offset == 2) extra = ARCDIR.GetInt() == 1 ? r : -r;
  // The states resolved the helix against zero; where the event before ended is in the previous
  // snapshot.
  const double before[3] = {modal.previous.pointX.value, modal.previous.pointY.value, modal.previous.pointZ.value};
  CGeoHelixData helix;
  MakeHelix(before, extra, helix);
  double start[3];
  helix.GetStartPoint(start);
  // Where the element before brought the tool here it ran at its own speed; the helix runs at the event's.
  if (modal.continuation == 0) WriteApproachToCut(modal, stream, zRapid, zFeed, start);
  else WriteSpindleSpeed(modal, stream, true);
  int error = 0;
  // Asked only after the approach has been decided, since that still needs the old
  // modal.continuation. The transitions of this class write no motion themselves; they just answer
  // whether the next element can follow directly.
  const bool continues = WriteTransitionToNext(modal, stream, error, true);
  // Undoes the height a line or arc transition put there, so the end state again holds this
  // event's own rapid height.
  modal.end.zRapid.Set(zRapid, true);
  modal.continuation = continues ? 1 : 0;
  WriteHelixMove(modal, stream, feed, helix, true);
}

// A tool offset rules continuing out, because WriteGCode has then moved the cut's end away from
// the programmed end point. When needsCheck is false the value of passes is ignored.
bool CHelixEvent::ContinuesInto(CModalState& modal, CModalState& next, bool needsCheck, bool passes) {
  return IsContinuousWith(modal, next, true) && TOOL_OFFSET.GetInt() == 0 && (!needsCheck || passes);
}

bool CHelixEvent::WriteTransitionToLine(CModalState& modal, CModalState& next, TString&, int& error) {
  error = 0;
  // The next element's rapid height stands in the end state while continuity is judged; WriteGCode
  // puts this event's own back afterwards.
  modal.end.zRapid.Set(next.start.zRapid.value, true);
  CGeoLineData line;
  MakeLineFromState(next, line);
  // A following line is joined only when it is level; a sloping one gets its own approach.
  return ContinuesInto(modal, next, true, line.IsLevel());
}

bool CHelixEvent::WriteTransitionToArc(CModalState& modal, CModalState& next, TString&, int& error) {
  error = 0;
  modal.end.zRapid.Set(next.start.zRapid.value, true);
  CGeoArcData arc;
  MakeArcFromState(next, arc);
  return ContinuesInto(modal, next, true, arc.IsInXYPlane());
}

// Helix to helix needs no test of plane or level, and the rapid height in the end state is left
// alone.
bool CHelixEvent::WriteTransitionToHelix(CModalState& modal, CModalState& next, TString&, int& error) {
  error = 0;
  return ContinuesInto(modal, next, false, true);
}

// There is no written cut to run on from, so all three transitions of this class answer no, with
// error cleared for the caller.
bool CHelixEventB::WriteTransitionToLine(CModalState&, CModalState&, TString&, int& error) {
  error = 0;
  return false;
}
bool CHelixEventB::WriteTransitionToArc(CModalState&, CModalState&, TString&, int& error) {
  error = 0;
  return false;
}
bool CHelixEventB::WriteTransitionToHelix(CModalState&, CModalState&, TString&, int& error) {
  error = 0;
  return false;
}

// ---- Lists and table.

void CHelixEvent::GetEditFields(EditFieldList& list) {
  for (CEventField* field : {static_cast<CEventField*>(&CENTER.X), static_cast<CEventField*>(&CENTER.Y),
                             static_cast<CEventField*>(&ZRAPID), static_cast<CEventField*>(&CENTER.Z),
                             static_cast<CEventField*>(&ZEND), static_cast<CEventField*>(&RADIUS),
                             static_cast<CEventField*>(&ANGLE), static_cast<CEventField*>(&NUMREV),
                             static_cast<CEventField*>(&ARCDIR), static_cast<CEventField*>(&TOOL_OFFSET)})
    list.Add(field);
  AddCuttingFields(list, {.tool = &TOOL, .speed = &RPM, .feed = &FEEDRATE, .zFeed = &ZFEEDRATE});
  AddBaseEditFields(list);
}

void CHelixEventB::GetEditFields(EditFieldList& list) {
  for (CEventField* field : {static_cast<CEventField*>(&CENTER.X), static_cast<CEventField*>(&CENTER.Y),
                             static_cast<CEventField*>(&RADIUS), static_cast<CEventField*>(&ANGLE),
                             static_cast<CEventField*>(&NUMREV), static_cast<CEventField*>(&ARCDIR),
                             static_cast<CEventField*>(&TOOL_OFFSET)})
    list.Add(field);
  AddCuttingFields(list, {.tool = &TOOL, .speed = &RPM, .feed = &FEEDRATE});
  AddAuxFixtureComment(list, *this);
}

void CHelixEvent::GetFieldTable(EventFieldTable& table) {
  PutCuttingRoles(table, *this, MillingCuttingFields(*this));
  table.slots[FieldSlot::eClearance] = &ZRAPID;
  table.slots[FieldSlot::eStartZ] = &CENTER.Z;
  table.slots[FieldSlot::eEndZ] = &ZEND;
  table.slots[FieldSlot::eCenterX] = &CENTER.X;
  table.slots[FieldSlot::eCenterY] = &CENTER.Y;
  table.slots[FieldSlot::eToolOffset] = &TOOL_OFFSET;
  table.slots[FieldSlot::eArcDirection] = &ARCDIR;
  table.slots[FieldSlot::eAngle] = &ANGLE;
}

void CHelixEventB::GetFieldTable(EventFieldTable& table) {
  // The base fills the table first; called last, it would put the Z fields back into the slots
  // blanked below.
  CHelixEvent::GetFieldTable(table);
  for (FieldSlot role : {FieldSlot::eZFeed, FieldSlot::eStartZ, FieldSlot::eEndZ, FieldSlot::eCenterZ})
    table.slots[role] = &CNullField::Instance();
}

void CHelixEvent::ScaleLengths(double factor) {
  // Only lengths are listed. ANGLE and NUMREV have no unit of length: scaling by 25.4 turns radius
  // 1 into 25.4, but 3 turns stay 3.
  ScaleFields({&CENTER.X, &CENTER.Y, &CENTER.Z, &ZRAPID, &ZEND, &RADIUS}, factor);
}

// ---- Drawing and curve export.

namespace {
// Resolves the fields and moves running on to the centre, end depth and rapid height. X and Y are
// not final until MoveRunningToEnd is called. The fixture offset is left out, since the callers
// add it and running must stay free of it.
HelixPicture PictureOf(CHelixEvent& event, double running[4]) {
  HelixPicture picture;
  picture.cx = Against(event.CENTER.X, running[0]);
  picture.cy = Against(event.CENTER.Y, running[1]);
  picture.startZ = Against(event.CENTER.Z, running[2]);
  picture.endZ = Against(event.ZEND, running[2]);
  picture.zRapid = Against(event.ZRAPID, running[3]);
  // Updated only after all five values are resolved, because both depths count from the same old
  // running Z.
  running[0] = picture.cx;
  running[1] = picture.cy;
  running[2] = picture.endZ;
  running[3] = picture.zRapid;
  const double turns = event.NUMREV.GetValueInUse();
  picture.count = CHelixEvent::VertexCount(turns) - 1;
  picture.a0 = event.ANGLE.GetValueInUse() * kDrawDegreesToRadians;
  if (picture.count > 0) {
    // The sweep is divided by the whole segment count, so the last vertex lands on the true end:
    // 0.5014 turns is 180.504 degrees, drawn as 180 steps of about 1.0028 degrees. Negative turns
    // reverse the direction that ARCDIR gives.
    picture.step = turns * kDrawFullTurn / picture.count;
    if (event.ARCDIR.GetInt() == 1) picture.step = -picture.step;
  }
  return picture;
}

// The end of the helix, the running position the next event starts from.
void MoveRunningToEnd(const HelixPicture& picture, double radius, double running[4]) {
  // With no segments this is the start angle, so the running point is still on the circle and not
  // at its centre.
  const double a = picture.a0 + picture.count * picture.step;
  running[0] = picture.cx + radius * std::cos(a);
  running[1] = picture.cy + radius * std::sin(a);
}

// Guards the division for a helix of a single vertex, which then sits at the start depth.
double Fraction(int i, int count) { return count > 0 ? static_cast<double>(i) / count : 0.0; }

// The vertices of the drawn helix, one a degree, shifted by the fixture offset.
std::vector<CGeoPoint> StripPoints(const HelixPicture& picture, double radius, const double offset[3]) {
  const double travel = picture.endZ - picture.startZ;
  std::vector<CGeoPoint> points;
  points.reserve(static_cast<std::size_t>(picture.count) + 1);
  for (int i = 0; i <= picture.count; ++i) {
    const double a = picture.a0 + i * picture.step;
    points.emplace_back(picture.cx + offset[0] + radius * std::cos(a), picture.cy + offset[1] + radius * std::sin(a),
                        picture.startZ + offset[2] + travel * Fraction(i, picture.count));
  }
  return points;
}
}  // namespace

// The local copies of centre and depths carry the fixture offset for the marker and box.
// StripPoints gets the picture without it and adds the offset itself, so passing shifted values
// there would apply it twice.
int CHelixEvent::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  HelixPicture picture = PictureOf(*this, running);
  const double radius = RADIUS.GetValueInUse();
  double offset[3];
  FixtureOffset(FIXTURE.GetInt(), offset);
  const double cx = picture.cx + offset[0];
  const double cy = picture.cy + offset[1];
  const double startZ = picture.startZ + offset[2];
  const double endZ = picture.endZ + offset[2];
  const double zRapid = picture.zRapid + offset[2];
  const double rim[4][2] = {{radius, 0}, {0, radius}, {-radius, 0}, {0, -radius}};
  // The rapid height enlarges the box only when rapid moves are drawn.
  if (style.MoveLineWidth > 0.0f) {
    DrawRapidMarker(style, cx, cy, zRapid, startZ, box);
    for (const auto& p : rim) GrowBox(box, cx + p[0], cy + p[1], zRapid);
  }
  // The box takes in the whole circle at both depths, even for a sweep of less than a turn.
  for (const auto& p : rim) {
    GrowBox(box, cx + p[0], cy + p[1], startZ);
    GrowBox(box, cx + p[0], cy + p[1], endZ);
  }
  if (!style.Batch) glDisable(GL_LINE_SMOOTH);
  DrawStyledStrip(style, StripPoints(picture, radius, offset), box);
  MoveRunningToEnd(picture, radius, running);
  return 0;
}

// Writes the strip that Draw shows as separate lines, one per segment. A helix below one degree
// writes none and still succeeds. On a failed write it returns 1 with running X and Y still at the
// centre.
int CHelixEvent::WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) {
  HelixPicture picture = PictureOf(*this, running);
  const double radius = RADIUS.GetValueInUse();
  double offset[3];
  FixtureOffset(FIXTURE.GetInt(), offset);
  const std::vector<CGeoPoint> points = StripPoints(picture, radius, offset);
  const CurveFile curve(GetSysStat().IsMillModel());
  for (std::size_t i = 1; i < points.size(); ++i)
    if (!curve.WriteLine(points[i - 1], points[i], style.Colour, file)) return 1;
  MoveRunningToEnd(picture, radius, running);
  return 0;
}

// ---- Record and block line.

void CHelixEvent::SerializeFields(CProgramStream& stream) {
  const bool mill = GetSysStat().IsMillModel();
  if (stream.IsLoading()) {
    // The stream can be in loading mode while this event is not, in which case its fields keep
    // their values.
    if (!IsLoading()) return;
    CENTER.X.ReadCoord(Key("XCENT"));
    CENTER.Y.ReadCoord(Key("YCENT"));
    ZRAPID.ReadCoord(Key("ZRAPID"));
    CENTER.Z.ReadCoord(Key("ZBEG"));
    ZEND.ReadCoord(Key("ZEND"));
    RADIUS.ReadDouble(Key("RADIUS"));
    ANGLE.ReadDouble(Key("ANGLE"));
    NUMREV.ReadDouble(Key("NUMREV"));
    ARCDIR.ReadInt(Key("ARCDIR"));
    TOOL_OFFSET.ReadInt(Key("TOOL_OFFSET"));
    RPM.ReadDoubleOrZero(Key("RPM"));
    ZFEEDRATE.ReadDouble(Key("ZFEEDRATE"));
    FEEDRATE.ReadDouble(Key("FEEDRATE"));
    TOOL.ReadInt(Key("TOOL"));
    AUXBEG.ReadIntAndConsume(Key("AUXBEG"));
    AUXEND.ReadIntAndConsume(Key("AUXEND"));
    COMMENT.ReadText(Key("COMMENT"));
    if (mill) FIXTURE.ReadInt(Key("FIXTURE"));
    return;
  }
  if (stream.GetMode() == CProgramStream::eMillBlocks) {
    // The arguments below must follow the order of these words exactly. The two formats differ
    // only in decimals for lengths; feeds keep one decimal in both.
    const char* format =
        IsMetric() ? " G119 XC%0+.2f%s YC%0+.2f%s ZR%0+.2f%s ZB%0+.2f%s ZE%0+.2f%s R%0.2f A%0.3f NR%0+.4f DR%d TC%d "
                     "FZ%0.1f F%0.1f D%0.2f%sS%0d T%02d"
                   : " G119 XC%0+.4f%s YC%0+.4f%s ZR%0+.4f%s ZB%0+.4f%s ZE%0+.4f%s R%0.4f A%0.3f NR%0+.4f DR%d TC%d "
                     "FZ%0.1f F%0.1f D%0.4f%sS%0d T%02d";
    // Converts to the unit of the block line. It is used for lengths and feeds, while angle, turns
    // and speed are printed as held. Speed is cut to a whole number, so 1500.7 gives S1500.
    auto v = [](const CEventField& f) { return Length(f.GetValueInUse()); };
    WriteBlockLine(stream, Format(format, v(CENTER.X), Mark(CENTER.X), v(CENTER.Y), Mark(CENTER.Y), v(ZRAPID),
                                  Mark(ZRAPID), v(CENTER.Z), Mark(CENTER.Z), v(ZEND), Mark(ZEND), v(RADIUS),
                                  ANGLE.GetValueInUse(), NUMREV.GetValueInUse(), ARCDIR.GetInt(),
                                  TOOL_OFFSET.GetInt(), v(ZFEEDRATE), v(FEEDRATE), Length(ToolDiameter(TOOL.GetInt())),
                                  MillAuxGroup(*this).c_str(), static_cast<int>(RPM.GetValueInUse()),
                                  TOOL.GetInt()));
    return;
  }
  // The keys below must match those read when loading. In the remaining modes nothing is written.
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  WriteCoord(stream, "XCENT\t\t", CENTER.X);
  WriteCoord(stream, "YCENT\t\t", CENTER.Y);
  WriteCoord(stream, "ZRAPID\t\t", ZRAPID);
  WriteCoord(stream, "ZBEG\t\t", CENTER.Z);
  WriteCoord(stream, "ZEND\t\t", ZEND);
  WriteDouble(stream, "RADIUS\t\t", RADIUS.GetValueInUse());
  WriteDouble(stream, "ANGLE\t\t", ANGLE.GetValueInUse());
  WriteDouble(stream, "NUMREV\t\t", NUMREV.GetValueInUse());
  WriteInt(stream, "ARCDIR\t\t", ARCDIR.GetInt());
  WriteInt(stream, "TOOL_OFFSET\t", TOOL_OFFSET.GetInt());
  WriteDouble(stream, "RPM\t\t", RPM.GetValueInUse());
  WriteDouble(stream, "ZFEEDRATE\t", ZFEEDRATE.GetValueInUse());
  WriteDouble(stream, "FEEDRATE\t", FEEDRATE.GetValueInUse());
  WriteInt(stream, "TOOL\t\t", TOOL.GetInt());
  WriteInt(stream, "AUXBEG\t\t", AUXBEG.GetInt());
  WriteInt(stream, "AUXEND\t\t", AUXEND.GetInt());
  WriteText(stream, "COMMENT\t\t", COMMENT.Text());
  if (mill) WriteInt(stream, "FIXTURE\t\t", FIXTURE.GetInt());
}

bool CHelixEvent::GetCenterPoint(CGeoPosition& out) {
  ReadPoint(CENTER, out);
  out.xAbs = out.yAbs = out.zAbs = 1;
  return true;
}

// Leaves CENTER.Z, the start depth, as it is.
bool CHelixEvent::SetCenterXY(double x, double y) {
  SetEntered(CENTER.X, x, true);
  SetEntered(CENTER.Y, y, true);
  return true;
}

CEvent* CreateHelixEvent() {
  if (MachineMode == 2 || MachineMode == 4) return MakeValid<CHelixEventB>();
  return MakeValid<CHelixEvent>();
}
