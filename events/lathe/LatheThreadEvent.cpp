/*
 * Implements the lathe threading event, from its edit fields to its saved form, its G137 or G138
 * line and its drawing. Two modes steer most of it: minor mode adds a minor diameter, and depth
 * mode swaps the number of passes for a pass depth. Both decide which fields are offered and which
 * keys are saved, and loading finds them again from the keys that are present. Drawing and curve
 * export share one set of zigzag vertices.
 */
#include <GL/gl.h>

#include <cmath>

#include "board/SysStat.h"
#include "drawing/DrawPrimitives.h"
#include "events/CurveFile.h"
#include "events/EventDrawing.h"
#include "events/ModalState.h"
#include "events/ProgramStream.h"
#include "events/basic/EventRecord.h"
#include "events/lathe/DepthModeDefault.h"
#include "events/lathe/ThreadEvents.h"
#include "geometry/GeoPoint.h"
#include "geometry/GeoPosition.h"
#include "settings/CConfig.h"

using namespace eventrecord;

namespace {
constexpr int kMajorBeginPrompt = 197;
constexpr int kMajorEndPrompt = 201;
constexpr int kMinorBeginPrompt = 812;
constexpr int kMinorEndPrompt = 814;
}  // namespace

CLatheThreadEvent::CLatheThreadEvent() {
  XCENT.SetPromptTextId(kMajorBeginPrompt);
  XCENT.SetSecondTextId(kMajorAction);
  YCENT.SetPromptTextId(200);
  PITCH.SetPromptTextId(646);
  SIDE.SetPromptTextId(690);
  SIDE.SetSecondTextId(698);
  ANGLE.SetPromptTextId(805);
  PASSES.SetPromptTextId(411);
  PASSES.SetSecondTextId(kPassesAction);
  RPM.SetPromptTextId(350);
  TOOL.SetPromptTextId(116);
  XEND.SetPromptTextId(kMajorEndPrompt);
  END_Z.SetPromptTextId(203);
  MINOR_DIAMETER_L.SetPromptTextId(813);
  SPRING_PASSES.SetPromptTextId(794);
  NUMSTARTS.SetPromptTextId(795);
  PASS_DEPTH.SetPromptTextId(811);
  PASS_DEPTH.SetSecondTextId(kDepthAction);
  AUXBEG.SetPromptTextId(334);
  AUXBEG.SetSecondTextId(943);
  AUXEND.SetPromptTextId(336);
  AUXEND.SetSecondTextId(944);
  SPRING_PASSES.SetText("0");
  ANGLE.SetText("29.5");
  // A new event starts in the mode the configuration holds; loading a program sets it again from
  // the saved fields.
  depthMode = GetConfig().IsDepthOfCutLatheCycle() ? 1 : 0;
}

CLatheThreadEventB::CLatheThreadEventB() { RPM.SetPromptTextId(0); }

// Also puts back the second text id of XCENT, which OnFieldEdited finds as 0 when the switch was
// used.
void CLatheThreadEvent::SetMinorMode(bool on) {
  minorMode = on ? 1 : 0;
  XCENT.SetPromptTextId(on ? kMinorBeginPrompt : kMajorBeginPrompt);
  XEND.SetPromptTextId(on ? kMinorEndPrompt : kMajorEndPrompt);
  XCENT.SetSecondTextId(on ? kMinorAction : kMajorAction);
}

void CLatheThreadEvent::GetStartState(CModalSnapshot& snapshot) {
  snapshot.eventNumber = GetEventNumber();
  SetMotionKind(snapshot, 0);
  snapshot.pointX.SetFromField(XCENT);
  snapshot.pointY.SetFromField(YCENT);
  // YCENT holds the thread's Z begin, as the second coordinate; the ZBEG field is the third one.
  // The saved key ZBEG belongs to YCENT.
  snapshot.pointZ.SetFromField(ZBEG);
  snapshot.spindleSpeed.SetFromField(RPM);
  snapshot.speedKind.Set(0, true);
  snapshot.tool.SetFromField(TOOL);
}

// ---- Editing.

void CLatheThreadEvent::GetEditFields(EditFieldList& list) {
  list.Add(&XCENT);
  list.Add(&YCENT);
  if (IsMinorMode()) list.Add(&MINOR_DIAMETER_L);
  list.Add(&XEND);
  list.Add(&END_Z);
  list.Add(&PITCH);
  if (IsDepthMode()) list.Add(&PASS_DEPTH);
  else list.Add(&PASSES);
  list.Add(&SPRING_PASSES);
  list.Add(&ANGLE);
  list.Add(&SIDE);
  list.Add(&NUMSTARTS);
  AddSpeed(list, RPM);
  list.Add(&TOOL);
  AddAux(list, *this);
  AddComment(list, *this);
}

using lathedepth::RememberDepthMode;

// A second text id of 0 is the sign that the field's action was used. Each branch switches the
// mode and restores the id, since otherwise the next edit would switch again. Returns true when
// the list was rebuilt.
bool CLatheThreadEvent::OnFieldEdited(EditFieldList& list) {
  bool changed = false;
  if (XCENT.GetSecondTextId() == 0) {
    SetMinorMode(!IsMinorMode());
    changed = true;
  }
  if (!IsDepthMode() && PASSES.GetSecondTextId() == 0) {
    PASSES.SetSecondTextId(kPassesAction);
    SetDepthMode(true);
    RememberDepthMode(true);
    changed = true;
  }
  // Tested after the branch above may have turned depth mode on; PASS_DEPTH still has its own id
  // then, so the mode does not flip straight back.
  if (IsDepthMode() && PASS_DEPTH.GetSecondTextId() == 0) {
    PASS_DEPTH.SetSecondTextId(kDepthAction);
    SetDepthMode(false);
    RememberDepthMode(false);
    changed = true;
  }
  if (changed) {
    list = EditFieldList();
    GetEditFields(list);
  }
  return changed;
}

void CLatheThreadEvent::GetFieldTable(EventFieldTable& table) {
  // The base fills the table first, so that the slots set below win over its entries.
  CThreadEventBase::GetFieldTable(table);
  table.slots[FieldSlot::eEndX] = &XEND;
  table.slots[FieldSlot::eEndY] = &END_Z;
  table.slots[FieldSlot::eSpringPasses] = &SPRING_PASSES;
  table.slots[FieldSlot::eSecondAngle] = &ANGLE;
  table.slots[FieldSlot::eStarts] = &NUMSTARTS;
  // Roles a thread has no field for get the shared null field in place of a pointer to something
  // unrelated.
  for (FieldSlot role : {FieldSlot::eFeed, FieldSlot::eFinishFeed, FieldSlot::eZFeed, FieldSlot::eClearance,
                         FieldSlot::eStartZ, FieldSlot::eEndZ, FieldSlot::eFinishCut})
    table.slots[role] = &CNullField::Instance();
}

// ---- Accessors.

bool CLatheThreadEvent::GetStartPoint(CGeoPosition& out) {
  out.SetXYZ(XCENT.GetValueInUse(), YCENT.GetValueInUse(), ZBEG.GetValueInUse());
  return true;
}

bool CLatheThreadEvent::GetEndPoint(CGeoPosition& out) {
  out.SetXYZ(XEND.GetValueInUse(), END_Z.GetValueInUse(), END_THIRD.GetValueInUse());
  return true;
}

// Takes the X and the Z; the third coordinate, END_THIRD, stays as it is.
bool CLatheThreadEvent::SetEndXY(double x, double z) {
  SetEntered(XEND, x);
  SetEntered(END_Z, z);
  return true;
}

bool CLatheThreadEvent::SetStartXY(double x, double z) {
  SetEntered(XCENT, x);
  SetEntered(YCENT, z);
  return true;
}

// ---- Record and event line.

std::string CLatheThreadEvent::EventLine() {
  const bool metric = IsMetric();
  auto v = [](const CEventField& f) { return Length(f.GetValueInUse()); };
  const int passes = PASSES.GetInt();
  const int springs = SPRING_PASSES.GetInt();
  const double angle = ANGLE.GetValueInUse();
  // Written one lower than the field: SIDE 1 gives SI0.
  const int side = SIDE.GetInt() - 1;
  const int starts = NUMSTARTS.GetInt();
  const int tool = TOOL.GetInt();
  if (IsMinorMode()) {
    return Format(metric ? " G138 XB%0+.2f%s ZB%0+.2f%s XM%0+.2f%s XE%0+.2f%s ZE%0+.2f%s PI%0+.2f NP%02d SP%02d "
                           "A%0+.2f SI%d ST%02d T%02d"
                         : " G138 XB%0+.4f%s ZB%0+.4f%s XM%0+.4f%s XE%0+.4f%s ZE%0+.4f%s PI%0+.4f NP%02d SP%02d "
                           "A%0+.4f SI%d ST%02d T%02d",
                  v(XCENT), Mark(XCENT), v(YCENT), Mark(YCENT), v(MINOR_DIAMETER_L), Mark(MINOR_DIAMETER_L), v(XEND),
                  Mark(XEND), v(END_Z), Mark(END_Z), v(PITCH), passes, springs, angle, side, starts, tool);
  }
  return Format(metric ? " G137 XB%0+.2f%s ZB%0+.2f%s XE%0+.2f%s ZE%0+.2f%s PI%0+.2f NP%02d SP%02d A%0+.2f SI%d "
                         "ST%02d T%02d"
                       : " G137 XB%0+.4f%s ZB%0+.4f%s XE%0+.4f%s ZE%0+.4f%s PI%0+.4f NP%02d SP%02d A%0+.4f SI%d "
                         "ST%02d T%02d",
                v(XCENT), Mark(XCENT), v(YCENT), Mark(YCENT), v(XEND), Mark(XEND), v(END_Z), Mark(END_Z), v(PITCH),
                passes, springs, angle, side, starts, tool);
}

// Handles loading, the lathe block output and the program text; other stream modes write nothing.
// Reading and writing have to agree on the keys, since the modes are not saved on their own.
void CLatheThreadEvent::SerializeFields(CProgramStream& stream) {
  const bool spindle = GetSysStat().HasSpindleOutput();
  if (stream.IsLoading()) {
    // While the stream loads, an event that is not itself loading leaves its fields alone.
    if (!IsLoading()) return;
    XCENT.ReadCoord(Key("XBEG"));
    YCENT.ReadCoord(Key("ZBEG"));
    XEND.ReadCoord(Key("XEND"));
    END_Z.ReadCoord(Key("ZEND"));
    PITCH.ReadDouble(Key("PITCH"));
    SIDE.ReadInt(Key("SIDE"));
    ANGLE.ReadDouble(Key("ANGLE"));
    SPRING_PASSES.ReadInt(Key("SPRING_PASSES"));
    NUMSTARTS.ReadInt(Key("NUMSTARTS"));
    TOOL.ReadInt(Key("TOOL"));
    AUXBEG.ReadIntAndConsume(Key("AUXBEG"));
    AUXEND.ReadIntAndConsume(Key("AUXEND"));
    COMMENT.ReadText(Key("COMMENT"));
    PASSES.ReadInt(Key("PASSES"));
    PASS_DEPTH.ReadDoubleAndConsume(Key("PASS_DEPTH"));
    // A saved pass depth means depth mode, which is why saving writes either PASS_DEPTH or PASSES
    // and not both.
    SetDepthMode(PASS_DEPTH.IsEntered());
    if (spindle) RPM.ReadDoubleAndConsume(Key("RPM"));
    MINOR_DIAMETER_L.ReadCoord(Key("MINOR_DIAMETER_L"));
    bool minor = MINOR_DIAMETER_L.IsEntered();
    // MINOR_DIAMETER is accepted as a second key, looked up only if the first gave no value.
    // Either one turns minor mode on.
    if (!minor) {
      MINOR_DIAMETER_L.ReadCoord(Key("MINOR_DIAMETER"));
      minor = MINOR_DIAMETER_L.IsEntered();
    }
    SetMinorMode(minor);
    return;
  }
  if (stream.GetMode() == CProgramStream::eLatheBlocks) {
    std::string line = EventLine();
    if (spindle) line += Format(" S%0.0f", RPM.GetValueInUse());
    line += LatheAuxTail(*this);
    WriteBlockLine(stream, line);
    return;
  }
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  WriteCoord(stream, "XBEG\t\t", XCENT);
  WriteCoord(stream, "ZBEG\t\t", YCENT);
  WriteCoord(stream, "XEND\t\t", XEND);
  WriteCoord(stream, "ZEND\t\t", END_Z);
  WriteDouble(stream, "PITCH\t\t", PITCH.GetValueInUse());
  WriteInt(stream, "SIDE\t\t", SIDE.GetInt());
  WriteDouble(stream, "ANGLE\t\t", ANGLE.GetValueInUse());
  WriteInt(stream, "SPRING_PASSES\t", SPRING_PASSES.GetInt());
  WriteInt(stream, "NUMSTARTS\t\t", NUMSTARTS.GetInt());
  WriteInt(stream, "TOOL\t\t", TOOL.GetInt());
  WriteInt(stream, "AUXBEG\t\t", AUXBEG.GetInt());
  WriteInt(stream, "AUXEND\t\t", AUXEND.GetInt());
  WriteText(stream, "COMMENT\t\t", COMMENT.Text());
  WriteDouble(stream, "RPM\t\t", RPM.GetValueInUse());
  if (IsDepthMode()) WriteDouble(stream, "PASS_DEPTH\t\t", PASS_DEPTH.GetValueInUse());
  else WriteInt(stream, "PASSES\t\t", PASSES.GetInt());
  // Written in minor mode only, since its presence alone turns the mode on when loading.
  if (IsMinorMode()) WriteCoord(stream, "MINOR_DIAMETER_L\t", MINOR_DIAMETER_L);
}

void CLatheThreadEvent::WriteExportGCode(CModalState&, TString& stream) {
  // Drops the leading space of the event line, so " G137 ..." becomes "G137 ...".
  std::string line = EventLine().substr(1);
  if (GetSysStat().HasSpindleOutput()) line += Format(" S%0.0f", RPM.GetValueInUse());
  if (UsesAux()) line += Format(" AB%d AE%d", AUXBEG.GetInt(), AUXEND.GetInt());
  line += "\n";
  stream.Append(line.c_str());
}

// ---- Drawing: a 60-degree zigzag one pitch per tooth below the begin and end diameters.

namespace {
struct ThreadPicture {
  double beginX = 0, beginZ = 0, endX = 0, endZ = 0, pitch = 0;
  // Zero means there is nothing to draw; both users stop on it before asking for a vertex.
  int teeth = 0;
};

ThreadPicture ThreadPictureOf(CLatheThreadEvent& event, double running[4]) {
  ThreadPicture p;
  p.beginX = Resolve(event.XCENT, running[0]);
  p.beginZ = Resolve(event.YCENT, running[1]);
  p.endX = Resolve(event.XEND, running[0]);
  p.endZ = Resolve(event.END_Z, running[1]);
  p.pitch = event.PITCH.GetValueInUse();
  // Keeps a zero, tiny or negative pitch out of the division; teeth then stays 0.
  if (p.pitch >= 1e-6) {
    // Whole pitches only: a length of 10 at pitch 1.5 gives 6 teeth. Less than one pitch, or a
    // million and more, counts as none, which also keeps 4 * teeth within an int.
    const double n = std::floor(std::fabs(p.endZ - p.beginZ) / p.pitch);
    p.teeth = n > 0 && n < 1e6 ? static_cast<int>(n) : 0;
  }
  return p;
}

// Vertex i of the zigzag, in radius coordinates.
CGeoPoint ZigzagVertex(const ThreadPicture& p, int i) {
  const int n4 = 4 * p.teeth;
  // A quarter of a tooth, signed by the cutting direction; teeth must not be 0. The teeth are
  // stretched to fill the length, so they may be a little wider than the pitch.
  const double dz = (p.endZ - p.beginZ) / p.teeth / 4.0;
  // The middle line of the zigzag, 0.433 pitch below the begin radius, so that the crests touch
  // that radius when the teeth fit exactly.
  const double x0 = p.beginX / 2.0 - 0.433 * p.pitch;
  // Vertices 1 and 3 of each four lie on opposite sides of the middle line. With diameter 20,
  // pitch 2 and Z from 0 to -8, dz is -0.5 and the middle 9.134: vertex 1 is at radius 8.268,
  // vertex 3 at 10.
  const double tooth = i % 4 == 1 ? 1.732 * dz : i % 4 == 3 ? -1.732 * dz : 0.0;
  return CGeoPoint(x0 + i * (p.endX / 2.0 - p.beginX / 2.0) / n4 + tooth, p.beginZ + i * dz, 0.0);
}
}  // namespace

int CLatheThreadEvent::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  const ThreadPicture p = ThreadPictureOf(*this, running);
  // Returns 1 when the thread gives no tooth, 0 once it is drawn.
  if (p.teeth <= 0) return 1;
  glDisable(GL_LINE_SMOOTH);
  CGeoPoint previous = ZigzagVertex(p, 0);
  for (int i = 1; i <= 4 * p.teeth; ++i) {
    const CGeoPoint vertex = ZigzagVertex(p, i);
    DrawStyledLine(style, previous, vertex, box);
    previous = vertex;
  }
  // The last vertex lies on the middle line, so the end point on the full radius is added to the
  // box by itself.
  GrowBox(box, p.endX / 2.0, p.endZ, 0.0);
  return 0;
}

// Writes the same lines that Draw shows. A failed write stops at once with 1, and the lines before
// it stay in the file.
int CLatheThreadEvent::WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) {
  const ThreadPicture p = ThreadPictureOf(*this, running);
  if (p.teeth <= 0) return 1;
  const CurveFile curve(GetSysStat().IsMillModel());
  CGeoPoint previous = ZigzagVertex(p, 0);
  for (int i = 1; i <= 4 * p.teeth; ++i) {
    const CGeoPoint vertex = ZigzagVertex(p, i);
    if (!curve.WriteLine(previous, vertex, style.Colour, file)) return 1;
    previous = vertex;
  }
  return 0;
}
