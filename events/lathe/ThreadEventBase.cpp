/*
 * Holds what thread events share: their state in the modal snapshot, their field roles, their
 * program text, and a helix picture for the screen and the curve file. Draw and WriteCurveElement
 * both start from ThreadHelixPictureOf, which resolves incremental values against the running
 * position, moves that position on, and then adds the fixture offset; HelixVertex turns the result
 * into points. The running position therefore changes even when no helix is put out. The factory
 * at the end picks the event class from the machine mode.
 */
#include <GL/gl.h>

#include <cmath>
#include <numbers>

#include "board/SysStat.h"
#include "drawing/DrawPrimitives.h"
#include "events/CurveFile.h"
#include "events/EventDrawing.h"
#include "events/ModalState.h"
#include "events/ProgramStream.h"
#include "events/basic/EventRecord.h"
#include "events/lathe/ThreadEvents.h"
#include "geometry/GeoPoint.h"
#include "settings/CConfig.h"

using namespace eventrecord;

// Starts above 0, so the finish speed and feed count as listed until an edit records another
// value.
CThreadEventBase::CThreadEventBase() { FINCUT_SEEN.SetDouble(0.1); }

void CThreadEventBase::GetStartState(CModalSnapshot& snapshot) {
  snapshot.eventNumber = GetEventNumber();
  SetMotionKind(snapshot, 0);
  snapshot.pointX.SetFromField(XCENT);
  snapshot.pointY.SetFromField(YCENT);
  snapshot.pointZ.SetFromField(ZBEG);
  PutCuttingState(snapshot,
                  {.tool = &TOOL, .speed = &RPM, .feed = &FEEDRATE, .zFeed = &ZFEEDRATE, .fixture = &FIXTURE});
  snapshot.zRapid.SetFromField(ZRAPID);
  snapshot.finishFeedRate.SetFromField(FINFEEDRATE);
}

void CThreadEventBase::TakeOverState(CModalSnapshot& snapshot) {
  TakeCuttingState(snapshot, {.tool = &TOOL, .speed = &RPM, .feed = &FEEDRATE, .zFeed = &ZFEEDRATE});
  // FINRPM falls back on the plain spindle speed, FINFEEDRATE on the snapshot's own finish feed.
  // Entered values stay, yet both fields are marked either way.
  if (!FINRPM.IsEntered()) FINRPM.SetDouble(snapshot.spindleSpeed.value);
  if (!FINFEEDRATE.IsEntered()) FINFEEDRATE.SetDouble(snapshot.finishFeedRate.value);
  FINRPM.SetMarked();
  FINFEEDRATE.SetMarked();
  // Fields left blank on a lathe get defaults, a 29.5 degree angle and one pass; entered ones are
  // untouched.
  if (SysStat::IsLathe()) {
    if (!ANGLE.IsEntered()) {
      ANGLE.SetText("29.5");
      ANGLE.SetMarked();
    }
    if (!PASSES.IsEntered()) {
      PASSES.SetText("1");
      PASSES.SetMarked();
    }
  }
  TakeCuttingState(snapshot, {.fixture = &FIXTURE});
}

void CThreadEventBase::GetFieldTable(EventFieldTable& table) {
  PutCuttingRoles(table, *this,
                  {.tool = &TOOL, .speed = &RPM, .feed = &FEEDRATE, .zFeed = &ZFEEDRATE, .fixture = &FIXTURE});
  table.slots[FieldSlot::eFinishSpeed] = &FINRPM;
  table.slots[FieldSlot::eFinishFeed] = &FINFEEDRATE;
  table.slots[FieldSlot::eClearance] = &ZRAPID;
  table.slots[FieldSlot::eStartZ] = &ZBEG;
  table.slots[FieldSlot::eEndZ] = &ZEND;
  table.slots[FieldSlot::eCenterX] = &XCENT;
  table.slots[FieldSlot::eCenterY] = &YCENT;
  table.slots[FieldSlot::ePasses] = &PASSES;
  table.slots[FieldSlot::eFinishCut] = &FINCUT;
  table.slots[FieldSlot::eArcDirection] = &ARCDIR;
  table.slots[FieldSlot::ePitch] = &PITCH;
}

// ---- The thread mill's picture: a helix at the mean diameter from the begin to the end Z.

namespace {
// Centre and heights include the fixture offset; a0 is in radians, turns may be fractional, and
// count is 0 when there is no helix to draw.
struct ThreadHelixPicture {
  double cx = 0, cy = 0, beginZ = 0, endZ = 0, zRapid = 0;
  double radius = 0, turns = 0, a0 = 0;
  int count = 0;  // segments of the helix
};

ThreadHelixPicture ThreadHelixPictureOf(CThreadEventBase& event, double running[4]) {
  ThreadHelixPicture p;
  const double x0 = running[0];
  const double y0 = running[1];
  const double z0 = running[2];
  p.cx = event.XCENT.GetValueInUse() + (event.XCENT.IsIncremental() ? x0 : 0.0);
  p.cy = event.YCENT.GetValueInUse() + (event.YCENT.IsIncremental() ? y0 : 0.0);
  p.beginZ = event.ZBEG.GetValueInUse() + (event.ZBEG.IsIncremental() ? z0 : 0.0);
  // An incremental end counts from the previous Z, as the begin does, not from the begin: with z0
  // = 5, begin -1 and end -11 give 4 and -6.
  p.endZ = event.ZEND.GetValueInUse() + (event.ZEND.IsIncremental() ? z0 : 0.0);
  p.zRapid = event.ZRAPID.GetValueInUse() + (event.ZRAPID.IsIncremental() ? running[3] : 0.0);
  // Stored before the fixture offset is added, or an incremental event after this one would have
  // the offset counted twice.
  running[0] = p.cx;
  running[1] = p.cy;
  running[2] = p.endZ;
  running[3] = p.zRapid;
  // Half of the mean diameter: 20 and 17 give a radius of 9.25.
  p.radius = (event.MAJOR_DIAMETER.GetValueInUse() + event.MINOR_DIAMETER.GetValueInUse()) / 4.0;
  const double pitch = event.PITCH.GetValueInUse();
  p.turns = pitch != 0.0 ? std::fabs(p.endZ - p.beginZ) / pitch : 0.0;
  p.a0 = event.ANGLE.GetValueInUse() * std::numbers::pi / 180.0;
  // One segment per degree: 10 of height at a pitch of 2 is 5 turns and 1800 segments. A zero
  // pitch or a turn count that is not finite gives none, since casting such a value to int is
  // undefined.
  p.count = pitch != 0.0 && std::isfinite(p.turns) ? static_cast<int>(std::floor(std::fabs(360.0 * p.turns))) : 0;
  double offset[3];
  FixtureOffset(event.FIXTURE.GetInt(), offset);
  p.cx += offset[0];
  p.cy += offset[1];
  p.beginZ += offset[2];
  p.endZ += offset[2];
  p.zRapid += offset[2];
  return p;
}

// Vertex j of the helix, relative to the centre at the begin Z.
CGeoPoint HelixVertex(const ThreadHelixPicture& p, int j) {
  const double sweep = 2.0 * std::numbers::pi * p.turns;
  // Needs a count above 0, which both callers check. Dividing the sweep by the count makes the
  // last vertex land on the end Z even though the count was rounded down.
  const double a = p.a0 + j * (sweep / p.count);
  return CGeoPoint(p.radius * std::cos(a), p.radius * std::sin(a), (a - p.a0) * (p.endZ - p.beginZ) / sweep);
}

void GrowByCircle(double box[6], double cx, double cy, double z, double radius) {
  GrowBox(box, cx - radius, cy - radius, z);
  GrowBox(box, cx + radius, cy + radius, z);
}
}  // namespace

int CThreadEventBase::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  const ThreadHelixPicture p = ThreadHelixPictureOf(*this, running);
  if (style.MoveLineWidth > 0.0f) {
    DrawRapidMarker(style, p.cx, p.cy, p.zRapid, p.beginZ, box);
    GrowByCircle(box, p.cx, p.cy, p.zRapid, p.radius);
  }
  GrowByCircle(box, p.cx, p.cy, p.beginZ, p.radius);
  GrowByCircle(box, p.cx, p.cy, p.endZ, p.radius);
  // The box has already grown by the begin and end circles, so an event without a helix still
  // takes up room in it.
  if (p.count <= 0) return 0;
  glDisable(GL_LINE_SMOOTH);
  SetEventColour(style.Colour);
  glLineWidth(style.LineWidth);
  glPushMatrix();
  glTranslated(p.cx, p.cy, p.beginZ);
  glBegin(GL_LINE_STRIP);
  for (int j = 0; j <= p.count; ++j) {
    const CGeoPoint v = HelixVertex(p, j);
    glVertex3d(v.x, v.y, v.z);
  }
  glEnd();
  glPopMatrix();
  return 0;
}

int CThreadEventBase::WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) {
  const ThreadHelixPicture p = ThreadHelixPictureOf(*this, running);
  if (p.count <= 0) return 0;
  const CurveFile curve(GetSysStat().IsMillModel());
  // With no matrix to shift the points, the centre is added to each vertex by hand.
  const CGeoPoint centre(p.cx, p.cy, p.beginZ);
  CGeoPoint previous = HelixVertex(p, 0);
  for (int j = 1; j <= p.count; ++j) {
    const CGeoPoint vertex = HelixVertex(p, j);
    // Each line starts where the last one ended; the first failed write ends the element with 1.
    if (!curve.WriteLine(CGeoPoint(centre.x + previous.x, centre.y + previous.y, centre.z + previous.z),
                         CGeoPoint(centre.x + vertex.x, centre.y + vertex.y, centre.z + vertex.z), style.Colour, file))
      return 1;
    previous = vertex;
  }
  return 0;
}

void CThreadEventBase::SerializeFields(CProgramStream& stream) {
  // The fixture is read and written on a mill only, so both branches have to test the same flag.
  const bool mill = GetConfig().IsMill();
  if (stream.IsLoading()) {
    if (!IsLoading()) return;
    XCENT.ReadCoord(Key("XCENT"));
    YCENT.ReadCoord(Key("YCENT"));
    ZRAPID.ReadCoord(Key("ZRAPID"));
    ZBEG.ReadCoord(Key("ZBEG"));
    ZEND.ReadCoord(Key("ZEND"));
    ARCDIR.ReadInt(Key("ARCDIR"));
    PITCH.ReadDouble(Key("PITCH"));
    MAJOR_DIAMETER.ReadDouble(Key("MAJOR_DIAMETER"));
    MINOR_DIAMETER.ReadDouble(Key("MINOR_DIAMETER"));
    SIDE.ReadInt(Key("SIDE"));
    ANGLE.ReadDouble(Key("ANGLE"));
    PASSES.ReadInt(Key("PASSES"));
    FINCUT.ReadDouble(Key("FINCUT"));
    RPM.ReadDoubleOrZero(Key("RPM"));
    FINRPM.ReadDoubleOrZero(Key("FINRPM"));
    FEEDRATE.ReadDouble(Key("FEEDRATE"));
    ZFEEDRATE.ReadDouble(Key("ZFEEDRATE"));
    FINFEEDRATE.ReadDouble(Key("FINFEEDRATE"));
    TOOL.ReadInt(Key("TOOL"));
    AUXBEG.ReadIntAndConsume(Key("AUXBEG"));
    AUXEND.ReadIntAndConsume(Key("AUXEND"));
    COMMENT.ReadText(Key("COMMENT"));
    if (mill) FIXTURE.ReadInt(Key("FIXTURE"));
    return;
  }
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  // The keys here must match the names read above, or a saved value is not found again.
  WriteCoord(stream, "XCENT\t\t", XCENT);
  WriteCoord(stream, "YCENT\t\t", YCENT);
  WriteCoord(stream, "ZRAPID\t\t", ZRAPID);
  WriteCoord(stream, "ZBEG\t\t", ZBEG);
  WriteCoord(stream, "ZEND\t\t", ZEND);
  WriteInt(stream, "ARCDIR\t\t", ARCDIR.GetInt());
  WriteDouble(stream, "PITCH\t\t", PITCH.GetValueInUse());
  WriteDouble(stream, "MAJOR_DIAMETER\t", MAJOR_DIAMETER.GetValueInUse());
  WriteDouble(stream, "MINOR_DIAMETER\t", MINOR_DIAMETER.GetValueInUse());
  WriteInt(stream, "SIDE\t\t", SIDE.GetInt());
  WriteDouble(stream, "ANGLE\t\t", ANGLE.GetValueInUse());
  WriteInt(stream, "PASSES\t\t", PASSES.GetInt());
  WriteDouble(stream, "FINCUT\t\t", FINCUT.GetValueInUse());
  WriteDouble(stream, "RPM\t\t", RPM.GetValueInUse());
  WriteDouble(stream, "FINRPM\t\t", FINRPM.GetValueInUse());
  WriteDouble(stream, "FEEDRATE\t", FEEDRATE.GetValueInUse());
  WriteDouble(stream, "ZFEEDRATE\t", ZFEEDRATE.GetValueInUse());
  WriteDouble(stream, "FINFEEDRATE\t", FINFEEDRATE.GetValueInUse());
  WriteInt(stream, "TOOL\t\t", TOOL.GetInt());
  WriteInt(stream, "AUXBEG\t\t", AUXBEG.GetInt());
  WriteInt(stream, "AUXEND\t\t", AUXEND.GetInt());
  WriteText(stream, "COMMENT\t\t", COMMENT.Text());
  if (mill) WriteInt(stream, "FIXTURE\t\t", FIXTURE.GetInt());
}

// Modes 2, 3 and 4 have classes of their own; any other value yields the plain thread mill event.
CEvent* CreateThreadEvent() {
  switch (MachineMode) {
    case 2: return MakeValid<CThreadMillEventB>();
    case 3: return MakeValid<CLatheThreadEvent>();
    case 4: return MakeValid<CLatheThreadEventB>();
    default: return MakeValid<CThreadMillEvent>();
  }
}
