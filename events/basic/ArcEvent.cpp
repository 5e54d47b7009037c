/*
 * Holds a circular arc of a contour and carries it between program text, modal state, geometry and
 * screen. SerializeFields reads or writes the fields, and GetStartState and GetEndState turn them
 * into snapshots whose centre ComputeStates makes absolute. MakeContourElement resolves the fields
 * against the running position into a CGeoArc; drawing and curve export then work on that element
 * and its successor, joined by a fillet where one can be made. CArcEventB narrows the event to X
 * and Y, and CreateArcEvent picks the class from MachineMode.
 */
#include "events/basic/ArcEvent.h"

#include <GL/gl.h>

#include <cmath>
#include <new>

#include "board/SysStat.h"
#include "events/CurveFile.h"
#include "events/EventDrawing.h"
#include "events/ModalState.h"
#include "events/ProgramStream.h"
#include "events/basic/ContourFields.h"
#include "events/basic/EventRecord.h"
#include "geometry/GeoArc.h"
#include "geometry/GeoArcData.h"
#include "geometry/GeoPoint.h"

using namespace eventrecord;

namespace {
// A normal vector shorter than this counts as having no direction; see MakeContourElement.
constexpr double kShortNormal = 0.0001;
}  // namespace

CArcEvent::CArcEvent() {
  BEGIN.X.SetPromptTextId(197);
  BEGIN.Y.SetPromptTextId(198);
  ZRAPID.SetPromptTextId(199);
  BEGIN.Z.SetPromptTextId(200);
  END.X.SetPromptTextId(201);
  END.Y.SetPromptTextId(202);
  END.Z.SetPromptTextId(203);
  CENTER.X.SetPromptTextId(204);
  CENTER.Y.SetPromptTextId(205);
  CENTER.Z.SetPromptTextId(206);
  CONRAD.SetPromptTextId(207);
  ARCDIR.SetPromptTextId(208);
  ARCDIR.SetSecondTextId(314);
  TOOL_OFFSET.SetPromptTextId(209);
  TOOL_OFFSET.SetSecondTextId(218);
  SetCuttingPrompts(MillingCuttingFields(*this, false));
  SetBasePrompts(*this, true);
  for (CCoordField* field : {&BEGIN.X, &BEGIN.Y, &BEGIN.Z, &END.X, &END.Y, &END.Z, &CENTER.X, &CENTER.Y, &CENTER.Z,
                             &ZRAPID})
    field->SetMode(CEventField::eAbsolute);
}

// ---- Modal state.

void CArcEvent::ComputeStates(ToolPathState& state) {
  // Completes the centre coordinates that SetCentre can leave relative to the start point. With an
  // incremental centre of 2 and end of 10 the item holds 12; a start value of 5 makes it 17.
  // Setting the absolute flag keeps the start from being added a second time.
  CEvent::ComputeStates(state);
  auto* modal = dynamic_cast<CModalState*>(&state);
  if (modal == nullptr) return;
  CModalDouble* centre[3] = {&modal->end.centerX, &modal->end.centerY, &modal->end.centerZ};
  const CModalDouble* start[3] = {&modal->start.pointX, &modal->start.pointY, &modal->start.pointZ};
  for (int axis = 0; axis < 3; ++axis) {
    if (centre[axis]->absolute != 0) continue;
    centre[axis]->value += start[axis]->value;
    centre[axis]->absolute = 1;
  }
}

// GetEndState builds on this snapshot too, so a value stored here also reaches the end state
// unless it is overwritten there.
void CArcEvent::GetStartState(CModalSnapshot& snapshot) {
  snapshot.eventNumber = GetEventNumber();
  SetMotionKind(snapshot, 0);
  PutPoint(snapshot, BEGIN);
  snapshot.compensation.Set(CompensationCode(TOOL_OFFSET.GetInt()), true);
  PutCuttingState(snapshot, MillingCuttingFields(*this, false));
  // A derived class of another kind leaves the snapshot's zRapid as it was.
  if (Kind() == EventKind::eArc) snapshot.zRapid.SetFromField(ZRAPID);
  snapshot.fixture.SetFromField(FIXTURE);
}

namespace {
// The centre item of one axis: an incremental centre is measured from the end point.
void SetCentre(CModalDouble& item, const CEventField& centre, const CEventField& end, const CEventField& begin) {
  // Takes centre 2, end 10 and begin 5 as an example. An absolute centre gives 2. An incremental
  // centre gives 12 with an absolute end, and 17 when the end is incremental from an absolute
  // begin. With all three incremental the result is 12 marked as not absolute, because the start
  // position is not known here; ComputeStates adds it.
  const double c = centre.GetValueInUse();
  if (centre.IsAbsolute()) item.Set(c, true);
  else if (end.IsAbsolute()) item.Set(c + end.GetValueInUse(), true);
  else if (begin.IsAbsolute()) item.Set(c + end.GetValueInUse() + begin.GetValueInUse(), true);
  else item.Set(c + end.GetValueInUse(), false);
}
}  // namespace

// Begins with the start state so that tool, feeds and fixture carry through the arc, then replaces
// motion kind and point. The order matters: calling GetStartState later would put the begin point
// back.
void CArcEvent::GetEndState(CModalSnapshot& snapshot) {
  GetStartState(snapshot);
  SetMotionKind(snapshot, ARCDIR.GetInt() == 1 ? 4 : 5);
  PutPoint(snapshot, END);
  SetCentre(snapshot.centerX, CENTER.X, END.X, BEGIN.X);
  SetCentre(snapshot.centerY, CENTER.Y, END.Y, BEGIN.Y);
  SetCentre(snapshot.centerZ, CENTER.Z, END.Z, BEGIN.Z);
}

void CArcEvent::TakeOverState(CModalSnapshot& snapshot) { contourfields::TakeOverState(*this, snapshot); }

// ---- Lists, table, scaling.

void CArcEvent::GetEditFields(EditFieldList& list) {
  for (CEventField* field : {&BEGIN.X, &BEGIN.Y, &ZRAPID, &BEGIN.Z, &END.X, &END.Y, &END.Z, &CENTER.X, &CENTER.Y,
                             &CENTER.Z})
    list.Add(field);
  contourfields::AddEditTail(list, *this, &ARCDIR);
  AddBaseEditFields(list);
}

void CArcEvent::CopyFieldValues(const EditFieldList& list) {
  CopyAttributes({&BEGIN.X, &BEGIN.Y, &ZRAPID, &BEGIN.Z, &END.X, &END.Y, &END.Z, &CENTER.X, &CENTER.Y, &CENTER.Z,
                  &CONRAD, &ARCDIR, &TOOL_OFFSET, &ZFEEDRATE, &FEEDRATE, &TOOL},
                 list);
}

void CArcEvent::GetFieldTable(EventFieldTable& table) {
  // Goes first, so that the arc's own assignments below win if both fill the same slot. The table
  // holds pointers to members of this event and must not be used after the event is gone.
  PutCuttingRoles(table, *this, MillingCuttingFields(*this));
  table.slots[FieldSlot::eClearance] = &ZRAPID;
  table.slots[FieldSlot::eCorner] = &CONRAD;
  using enum FieldSlot;
  const std::pair<FieldSlot, CEventField*> points[] = {
      {eStartX, &BEGIN.X},   {eStartY, &BEGIN.Y},   {eStartZ, &BEGIN.Z},  //
      {eEndX, &END.X},       {eEndY, &END.Y},       {eEndZ, &END.Z},      //
      {eCenterX, &CENTER.X}, {eCenterY, &CENTER.Y}, {eCenterZ, &CENTER.Z}};
  for (const auto& [slot, field] : points) table.slots[slot] = field;
  table.slots[FieldSlot::eToolOffset] = &TOOL_OFFSET;
  table.slots[FieldSlot::eArcDirection] = &ARCDIR;
}

// Feed rates and RPM are not among the scaled fields; CONRAD is, being a length like the
// coordinates.
void CArcEvent::ScaleLengths(double factor) {
  ScaleFields({&BEGIN.X, &BEGIN.Y, &ZRAPID, &BEGIN.Z, &END.X, &END.Y, &END.Z, &CENTER.X, &CENTER.Y, &CENTER.Z, &CONRAD},
              factor);
}

// ---- Record and block line of the mill classes.

void CArcEvent::SerializeFields(CProgramStream& stream) {
  // Serves three uses by the state of the stream: loading a record, writing a mill block line, and
  // writing program text. In any other mode nothing is written. FIXTURE is read and written only
  // for a mill model, so both sides of that condition must stay alike.
  const bool mill = GetSysStat().IsMillModel();
  if (stream.IsLoading()) {
    // A loading stream fills only an event that is itself loading; the return also keeps a load
    // from reaching the writing branches.
    if (!IsLoading()) return;
    const std::pair<CEventField*, const char*> coords[] = {
        {&BEGIN.X, "XBEG"}, {&BEGIN.Y, "YBEG"}, {&BEGIN.Z, "ZBEG"},   {&ZRAPID, "ZRAPID"},  {&END.X, "XEND"},
        {&END.Y, "YEND"},   {&END.Z, "ZEND"},   {&CENTER.X, "XCENT"}, {&CENTER.Y, "YCENT"}, {&CENTER.Z, "ZCENT"}};
    // These names must match the keywords written at the end of this method, or a saved value is
    // not found again on loading.
    for (const auto& [field, key] : coords) field->ReadCoord(Key(key));
    CONRAD.ReadDouble(Key("CONRAD"));
    ARCDIR.ReadInt(Key("ARCDIR"));
    TOOL_OFFSET.ReadInt(Key("TOOL_OFFSET"));
    TOOL.ReadInt(Key("TOOL"));
    RPM.ReadDoubleOrZero(Key("RPM"));
    FEEDRATE.ReadDouble(Key("FEEDRATE"));
    ZFEEDRATE.ReadDouble(Key("ZFEEDRATE"));
    CONTINUE.ReadInt(Key("CONTINUE"));
    AUXBEG.ReadIntAndConsume(Key("AUXBEG"));
    AUXEND.ReadIntAndConsume(Key("AUXEND"));
    COMMENT.ReadText(Key("COMMENT"));
    if (mill) FIXTURE.ReadInt(Key("FIXTURE"));
    return;
  }
  if (stream.GetMode() == CProgramStream::eMillBlocks) {
    const bool metric = IsMetric();
    // Both formats take the same arguments in the same order, each coordinate a number followed by
    // its mark, so a change to one string needs the same change in the other and in the call
    // below. A converted length of 12.5 prints as +12.50 in metric and +12.5000 otherwise.
    const char* format =
        metric ? " XB%0+.2f%s YB%0+.2f%s ZR%0+.2f%s ZB%0+.2f%s XE%0+.2f%s YE%0+.2f%s ZE%0+.2f%s XC%0+.2f%s "
                 "YC%0+.2f%s ZC%0+.2f%s TC%d F%0.1f FZ%0.1f D%0.2f %s%sS%0d T%02d"
               : " XB%0+.4f%s YB%0+.4f%s ZR%0+.4f%s ZB%0+.4f%s XE%0+.4f%s YE%0+.4f%s ZE%0+.4f%s XC%0+.4f%s "
                 "YC%0+.4f%s ZC%0+.4f%s TC%d F%0.1f FZ%0.1f D%0.4f %s%sS%0d T%02d";
    // On a two-axis mill a CONTINUE of 2 prints a bare CR- in place of the corner radius;
    // otherwise a converted radius of 2 gives CR2.00 or CR2.0000.
    const std::string corner = SysStat::IsTwoAxisMill() && CONTINUE.GetInt() == 2
                                   ? std::string("CR-")
                                   : Format(metric ? "CR%0.2f" : "CR%0.4f", Length(CONRAD.GetValueInUse()));
    auto v = [](const CEventField& f) { return Length(f.GetValueInUse()); };
    std::string line = ARCDIR.GetInt() == 1 ? " G102" : " G103";
    // The cast drops the fraction of RPM, so 1500.9 prints as S1500, while the program text below
    // keeps the full value.
    line += Format(format, v(BEGIN.X), Mark(BEGIN.X), v(BEGIN.Y), Mark(BEGIN.Y), v(ZRAPID), Mark(ZRAPID), v(BEGIN.Z),
                   Mark(BEGIN.Z), v(END.X), Mark(END.X), v(END.Y), Mark(END.Y), v(END.Z), Mark(END.Z), v(CENTER.X),
                   Mark(CENTER.X), v(CENTER.Y), Mark(CENTER.Y), v(CENTER.Z), Mark(CENTER.Z), TOOL_OFFSET.GetInt(),
                   v(FEEDRATE), v(ZFEEDRATE), Length(ToolDiameter(TOOL.GetInt())), corner.c_str(),
                   MillAuxGroup(*this).c_str(), static_cast<int>(RPM.GetValueInUse()), TOOL.GetInt());
    WriteBlockLine(stream, line);
    return;
  }
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  // The tabs end the keyword for the record reader, which then skips them before it parses the
  // value, so their number only affects the layout.
  WriteCoord(stream, "XBEG\t\t", BEGIN.X);
  WriteCoord(stream, "YBEG\t\t", BEGIN.Y);
  WriteCoord(stream, "ZBEG\t\t", BEGIN.Z);
  WriteCoord(stream, "ZRAPID\t\t", ZRAPID);
  WriteCoord(stream, "XEND\t\t", END.X);
  WriteCoord(stream, "YEND\t\t", END.Y);
  WriteCoord(stream, "ZEND\t\t", END.Z);
  WriteCoord(stream, "XCENT\t\t", CENTER.X);
  WriteCoord(stream, "YCENT\t\t", CENTER.Y);
  WriteCoord(stream, "ZCENT\t\t", CENTER.Z);
  WriteDouble(stream, "CONRAD\t", CONRAD.GetValueInUse());
  WriteInt(stream, "ARCDIR\t", ARCDIR.GetInt());
  WriteInt(stream, "TOOL_OFFSET\t", TOOL_OFFSET.GetInt());
  WriteInt(stream, "TOOL\t\t", TOOL.GetInt());
  WriteDouble(stream, "RPM\t\t", RPM.GetValueInUse());
  WriteDouble(stream, "FEEDRATE\t", FEEDRATE.GetValueInUse());
  WriteDouble(stream, "ZFEEDRATE\t", ZFEEDRATE.GetValueInUse());
  WriteInt(stream, "CONTINUE\t", CONTINUE.GetInt());
  WriteInt(stream, "AUXBEG\t\t", AUXBEG.GetInt());
  WriteInt(stream, "AUXEND\t\t", AUXEND.GetInt());
  WriteText(stream, "COMMENT\t\t", COMMENT.Text());
  if (mill) WriteInt(stream, "FIXTURE\t\t", FIXTURE.GetInt());
}

// ---- Geometry element, drawing and curve export.

std::unique_ptr<CGeoElement> CArcEvent::MakeContourElement(double& corner, double running[3]) {
  corner = CONRAD.GetValueInUse();
  // Begin is resolved before end, both on the caller's running position. Each argument uses a
  // running coordinate of its own, so the unspecified order of argument evaluation does no harm.
  CGeoPoint begin(Resolve(BEGIN.X, running[0]), Resolve(BEGIN.Y, running[1]), Resolve(BEGIN.Z, running[2]));
  CGeoPoint end(Resolve(END.X, running[0]), Resolve(END.Y, running[1]), Resolve(END.Z, running[2]));
  const bool lathe = SysStat::IsLathe();
  // Has to come before CENTER is read below. When it fails there is no element, and the drawing
  // and export methods answer a null element with 1.
  if (lathe && !ComputeCenterFromRadius(begin.x, begin.y)) return nullptr;
  // The centre is resolved on a copy, so the running position handed on to the next event stays
  // free of it.
  double centreRunning[3] = {running[0], running[1], running[2]};
  CGeoPoint centre(Resolve(CENTER.X, centreRunning[0]), Resolve(CENTER.Y, centreRunning[1]),
                   Resolve(CENTER.Z, centreRunning[2]));
  // Lathe X values are diameters and the geometry needs radii: 40 becomes 20. Halving after all
  // fields are resolved keeps the running position in diameters.
  if (lathe) {
    begin.x /= 2.0;
    end.x /= 2.0;
    centre.x /= 2.0;
  }
  CGeoArcData data;
  // The direction flag is the reverse of the field's sense: ARCDIR 1 gives 0, anything else gives
  // 1. DrawContourElement relies on the same coding for the fillet.
  data.Set(begin.x, begin.y, begin.z, end.x, end.y, end.z, centre.x, centre.y, centre.z, ARCDIR.GetInt() != 1 ? 1 : 0);
  // The nothrow form returns null when memory runs out, which makes the check below effective.
  auto arc = std::unique_ptr<CGeoArc>(new (std::nothrow) CGeoArc());
  if (!arc) return nullptr;
  ArcDataToElement(data, *arc);
  arc->SetToolNumber(TOOL.GetInt());
  arc->SetCompSide(TOOL_OFFSET.GetInt() == 0 ? 1 : 0);
  const CGeoVector& normal = arc->GetNormal();
  // A normal of (0, 0, 0.00005) has length 0.00005, below the limit, and is replaced by the Z
  // axis.
  if (std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z) < kShortNormal)
    arc->SetNormal(0.0, 0.0, 1.0);
  return arc;
}

namespace {
// What drawing and export share. The three points already include the fixture offset, but fillet
// does not: whoever uses it must add offset, and only when filletMade is true.
struct ArcPicture {
  CGeoPoint start, end, centre;
  CGeoArcData fillet;
  bool filletMade = false;
  double offset[3] = {0, 0, 0};
};

CGeoPoint Shifted(const CGeoPoint& p, const double offset[3]) {
  return CGeoPoint(p.x + offset[0], p.y + offset[1], p.z + offset[2]);
}

ArcPicture ArcPictureOf(CArcEvent& event, CGeoElement& element, CGeoElement* next) {
  ArcPicture picture;
  // Runs before the element's points are read, so any change the fillet makes to the element shows
  // in the picture. The last element has no successor and gets no fillet.
  if (next != nullptr) FilletElements(element, *next, event.CONRAD.GetValueInUse(), picture.fillet, picture.filletMade);
  FixtureOffset(event.FIXTURE.GetInt(), picture.offset);
  picture.start = Shifted(element.GetStartPoint(), picture.offset);
  picture.end = Shifted(element.GetEndPoint(), picture.offset);
  picture.centre = Shifted(element.GetCenterPoint(), picture.offset);
  return picture;
}
}  // namespace

int CArcEvent::DrawContourElement(const EventDrawStyle& style, CGeoElement* element, CGeoElement* next,
                                  double running[4], double box[6]) {
  if (element == nullptr) return 1;
  const ArcPicture picture = ArcPictureOf(*this, *element, next);
  glDisable(GL_LINE_SMOOTH);
  DrawStyledPathElement(style, picture.start, picture.end, picture.centre, ARCDIR.GetInt() == 1, box);
  // Direction 0 stands for the same sense as ARCDIR 1 above.
  if (picture.filletMade)
    DrawStyledPathElement(style, Shifted(picture.fillet.start, picture.offset),
                          Shifted(picture.fillet.end, picture.offset), Shifted(picture.fillet.center, picture.offset),
                          picture.fillet.direction == 0, box);
  // Resolved even when no marker is drawn, so running[3] is treated alike in both cases. The
  // fixture offset goes into the result only, not into the running value.
  const double zRapid = Resolve(ZRAPID, running[3]) + picture.offset[2];
  if (style.MoveLineWidth != 0.0f) DrawRapidMarker(style, picture.start.x, picture.start.y, zRapid, picture.start.z, box);
  return 0;
}

int CArcEvent::WriteCurveContourElement(const EventDrawStyle& style, CGeoElement* element, CGeoElement* next,
                                        double[4], std::FILE* file) {
  if (element == nullptr) return 1;
  const ArcPicture picture = ArcPictureOf(*this, *element, next);
  const CurveFile curve(GetSysStat().IsMillModel());
  if (!curve.WriteArc(picture.start, picture.end, picture.centre, ARCDIR.GetInt() == 1, style.Colour, file)) return 1;
  // If this write fails, the arc itself has already gone to the file although the result is 1.
  if (picture.filletMade && !curve.WriteShiftedArc(picture.fillet, picture.offset, style.Colour, file)) return 1;
  return 0;
}

// ---- Accessors.

bool CArcEvent::GetStartPoint(CGeoPosition& out) {
  ReadPoint(BEGIN, out);
  return true;
}
bool CArcEvent::SetStartPoint(const CGeoPosition& point) {
  EnterPoint(BEGIN, point);
  return true;
}
bool CArcEvent::GetEndPoint(CGeoPosition& out) {
  ReadPoint(END, out);
  return true;
}
bool CArcEvent::GetCenterPoint(CGeoPosition& out) {
  ReadPoint(CENTER, out);
  return true;
}
bool CArcEvent::SetStartXY(double x, double y) {
  SetEntered(BEGIN.X, x, true);
  SetEntered(BEGIN.Y, y, true);
  return true;
}
bool CArcEvent::SetEndXY(double x, double y) {
  SetEntered(END.X, x);
  SetEntered(END.Y, y);
  return true;
}
bool CArcEvent::SetCenterXY(double x, double y) {
  SetEntered(CENTER.X, x, true);
  SetEntered(CENTER.Y, y, true);
  return true;
}
// Puts start, end and centre at one height, which keeps the arc parallel to the XY plane. The mode
// must become absolute as well: a depth of -5 left incremental at the end would count from the
// start and end up at -10.
bool CArcEvent::SetDepth(double z) {
  for (CCoordField* field : {&BEGIN.Z, &END.Z, &CENTER.Z}) {
    field->SetDouble(z);
    field->SetMode(CEventField::eAbsolute);
  }
  return true;
}
bool CArcEvent::SetZRapid(double z) {
  SetEntered(ZRAPID, z);
  return true;
}
bool CArcEvent::SetToolOffset(int offset) {
  SetEnteredInt(TOOL_OFFSET, offset);
  return true;
}

// ---- MachineMode 2.

CArcEventB::CArcEventB() {
  // The CArcEvent constructor has already run, so the ids set here replace its own. The fields
  // given id 0 are ones that GetEditFieldsReduced leaves out.
  for (CEventField* field : {static_cast<CEventField*>(&BEGIN.Z), static_cast<CEventField*>(&END.Z),
                             static_cast<CEventField*>(&CENTER.Z), static_cast<CEventField*>(&ZRAPID),
                             static_cast<CEventField*>(&ZFEEDRATE)})
    field->SetPromptTextId(0);
  FEEDRATE.SetPromptTextId(34);
  CONTINUE.SetPromptTextId(222);
  CONTINUE.SetSecondTextId(604);
}

void CArcEventB::GetEditFieldsReduced(EditFieldList& list) {
  for (CEventField* field : {&BEGIN.X, &BEGIN.Y, &END.X, &END.Y, &CENTER.X, &CENTER.Y}) list.Add(field);
  list.Add(&CONRAD);
  list.Add(&ARCDIR);
  list.Add(&TOOL_OFFSET);
  list.Add(&RPM);
  list.Add(&FEEDRATE);
  list.Add(&TOOL);
  list.Add(&AUXBEG);
  list.Add(&AUXEND);
  list.Add(&FIXTURE);
  list.Add(&COMMENT);
  list.Add(&CONTINUE);
}

void CArcEventB::GetEditFieldsForEntry(EditFieldList& list) {
  contourfields::AddEntryFields(list, *this, BEGIN, {&END.X, &END.Y, &CENTER.X, &CENTER.Y}, &ARCDIR, false);
}

void CArcEventB::CopyFieldValues(const EditFieldList& list) {
  CopyAttributes(
      {&BEGIN.X, &BEGIN.Y, &END.X, &END.Y, &CENTER.X, &CENTER.Y, &CONRAD, &ARCDIR, &TOOL_OFFSET, &FEEDRATE, &TOOL},
      list);
}

void CArcEventB::GetFieldTable(EventFieldTable& table) {
  // The base fills the whole table first; the Z roles are then pointed at the shared null field,
  // so their slots still hold a valid pointer.
  CArcEvent::GetFieldTable(table);
  for (FieldSlot role : {FieldSlot::eZFeed, FieldSlot::eStartZ, FieldSlot::eEndZ, FieldSlot::eCenterZ})
    table.slots[role] = &CNullField::Instance();
}

bool CArcEventB::StartIncremental(CModalSnapshot& snapshot) {
  return contourfields::StartIncremental(*this, BEGIN, snapshot);
}

// Unlike the base version, leaves the Z coordinates and ZRAPID unscaled.
void CArcEventB::ScaleLengths(double factor) {
  ScaleFields({&BEGIN.X, &BEGIN.Y, &END.X, &END.Y, &CENTER.X, &CENTER.Y, &CONRAD}, factor);
}

// Leaves both states and the string untouched; error is 0, so the false does not report a failure.
bool CArcEventB::WriteTransitionToHelix(CModalState&, CModalState&, TString&, int& error) {
  error = 0;
  return false;
}

// MachineMode is read only at creation, so an existing event keeps its class if the mode changes
// later. Any mode other than 2, 3 or 4 gets the plain CArcEvent.
CEvent* CreateArcEvent() {
  CEvent* event = nullptr;
  switch (MachineMode) {
    case 2: event = MakeValid<CArcEventB>(); break;
    case 3: event = MakeValid<CLatheArcEvent>(); break;
    case 4: event = MakeValid<CLatheArcEventB>(); break;
    default: event = MakeValid<CArcEvent>(); break;
  }
  return event;
}
