// The lathe arc: X as a diameter, the lathe's Z in the Y members, a radius in place of a centre and a
// corner radius or chamfer into the next element.

#include <GL/gl.h>

#include <cmath>

#include "board/SysStat.h"
#include "events/EventDrawing.h"
#include "events/ModalState.h"
#include "events/ProgramStream.h"
#include "events/basic/ArcEvent.h"
#include "events/basic/CornerKinds.h"
#include "events/basic/EventRecord.h"
#include "events/basic/LatheUnits.h"
#include "events/lathe/FinishSpindle.h"
#include "geometry/GeoArcData.h"
#include "geometry/GeoPoint.h"

using namespace eventrecord;
using lathefinish::SetPrompt;

namespace {
constexpr int kPerMinuteKind = 2;
}  // namespace

CLatheArcEvent::CLatheArcEvent() {
  // Only the members a lathe arc uses have prompts.
  for (CEventField* field : {static_cast<CEventField*>(&BEGIN.Z), static_cast<CEventField*>(&END.Z),
                             static_cast<CEventField*>(&CENTER.X), static_cast<CEventField*>(&CENTER.Y),
                             static_cast<CEventField*>(&CENTER.Z), static_cast<CEventField*>(&ZRAPID),
                             static_cast<CEventField*>(&CONRAD), static_cast<CEventField*>(&ZFEEDRATE),
                             static_cast<CEventField*>(&FIXTURE)})
    field->SetPromptTextId(0);
  BEGIN.Y.SetPromptTextId(200);
  END.Y.SetPromptTextId(203);
  RADIUS.SetPromptTextId(212);
  CORNER.SetPromptTextId(219);
  CORNER.SetSecondTextId(770);
  // The second texts of feed and speed go in pairs, 762 with 760 and 761 with 759; OnFieldEdited
  // relies on that pairing.
  const bool metric = GetSysStat().IsMetric();
  FEEDRATE.SetPromptTextId(221);
  FEEDRATE.SetSecondTextId(metric ? 762 : 761);
  RPM.SetPromptTextId(220);
  RPM.SetSecondTextId(metric ? 760 : 759);
  RPM.SetUnitPrompts(350, 766);
}

CLatheArcEventB::CLatheArcEventB() {
  RPM.SetPromptTextId(0);
  RPM.SetSecondTextId(0);
  FEEDRATE.SetPromptTextId(34);
  FEEDRATE.SetSecondTextId(0);
}

namespace {
}  // namespace

// Brings the prompts into line with the units now chosen and returns true when something shown has
// changed.
bool CLatheArcEvent::OnFieldEdited(EditFieldList&) {
  bool changed = false;
  if (RPM.IsPromptStale()) {
    // Called for its effect, not its result: fetching the prompt makes it the current one.
    RPM.GetPromptTextId();
    changed = true;
  }
  // The |= evaluates its right side even when changed is already true, so both prompts are
  // updated. Written with || the second could be skipped.
  changed |= SetPrompt(FEEDRATE, FEEDRATE.GetUnitKind() == kPerMinuteKind ? 768 : 767);
  changed |= SetPrompt(CORNER, CORNER.GetUnitKind() == kCornerRadiusKind ? 207 : 219);
  const int feedUnits = GetSysStat().IsMetric() ? 762 : 761;
  // Only the feed's text is compared; the speed's text is switched along with it.
  if (FEEDRATE.GetSecondTextId() != feedUnits) {
    FEEDRATE.SetSecondTextId(feedUnits);
    RPM.SetSecondTextId(feedUnits == 762 ? 760 : 759);
    changed = true;
  }
  return changed;
}

// Does not call the base version, which would replace the feed prompt set in this class's
// constructor and give the speed a second text again.
bool CLatheArcEventB::OnFieldEdited(EditFieldList&) {
  return SetPrompt(CORNER, CORNER.GetUnitKind() == kCornerRadiusKind ? 207 : 219);
}

void CLatheArcEvent::GetStartState(CModalSnapshot& snapshot) {
  snapshot.eventNumber = GetEventNumber();
  SetMotionKind(snapshot, 0);
  PutPoint(snapshot, BEGIN);
  snapshot.compensation.Set(CompensationCode(TOOL_OFFSET.GetInt()), true);
  PutCuttingState(snapshot, {.tool = &TOOL, .speed = &RPM, .feed = &FEEDRATE});
  // Speed and feed are bare numbers, so their unit kinds have to travel in the snapshot with them.
  PutLatheUnitKinds(snapshot, RPM, FEEDRATE);
}

void CLatheArcEvent::GetEndState(CModalSnapshot& snapshot) { CArcEvent::GetEndState(snapshot); }

// Completes the states in a fixed order, because each step needs the one before: the base resolves
// the start, the start gives the centre, and only then can the end state be taken with a valid
// CENTER.
void CLatheArcEvent::ComputeStates(ToolPathState& state) {
  CEvent::ComputeStates(state);
  auto* modal = dynamic_cast<CModalState*>(&state);
  // Any other kind of state keeps just what the base computed, and CENTER is not refreshed.
  if (modal == nullptr) return;
  ComputeCenterFromRadius(modal->start.pointX.value, modal->start.pointY.value);
  GetEndState(modal->end);
  CGeoPosition base;
  modal->start.GetPoint(base);
  CGeoPosition end;
  // The end is resolved against the start, so incremental end values become absolute before the
  // current position is passed on.
  modal->GetEndPointAbsolute(end, base);
  modal->SetEndPoint(end);
  modal->SetCurrentPosition(end);
}

// Finds the centre from both end points and RADIUS. It works with X halved from diameter to radius
// and negated, and converts back at the end. From X0 Z0 to X2 Z-1 with radius 1, ARCDIR 1 gives
// centre X0 Z-1 and any other direction X2 Z0. Both lie 1 from either end; the direction picks the
// side of the chord.
bool CLatheArcEvent::ComputeCenterFromRadius(double beginX, double beginZ) {
  const double xs = -beginX / 2.0;
  const double zs = beginZ;
  const double ze = END.Y.GetValueInUse() + (END.Y.IsIncremental() ? beginZ : 0.0);
  const double xe = -(END.X.GetValueInUse() + (END.X.IsIncremental() ? beginX : 0.0)) / 2.0;
  const double R = RADIUS.GetValueInUse();
  // u and w are half the chord, so start plus (u, w) is its midpoint and h is half its length.
  const double u = (xe - xs) / 2.0;
  const double w = (ze - zs) / 2.0;
  const double h = std::sqrt(u * u + w * w);
  // With start and end in one point the chord has no direction and h could not be divided by.
  // CENTER keeps its former value.
  if (h == 0.0) return false;
  // Distance from the chord's midpoint to the centre, by Pythagoras: in the example above h and c
  // are both about 0.7071. A radius shorter than h cannot reach both ends; c is then 0 and the
  // midpoint serves as centre, so radius 0.5 gives X1 Z-0.5.
  const double c = h < R ? std::sqrt(R * R - h * h) : 0.0;
  double xc = 0.0;
  double zc = 0.0;
  if (ARCDIR.GetInt() == 1) {
    // (-w, u) / h is the unit vector square to the chord; the other branch goes the opposite way.
    xc = xs + u - w * c / h;
    zc = zs + w + u * c / h;
  } else {
    xc = xs + u + w * c / h;
    zc = zs + w - u * c / h;
  }
  // Stored as a diameter again and marked absolute, since the begin point is already included.
  CENTER.X.SetDouble(-2.0 * xc);
  CENTER.X.SetMode(CEventField::eAbsolute);
  CENTER.Y.SetDouble(zc);
  CENTER.Y.SetMode(CEventField::eAbsolute);
  return true;
}

void CLatheArcEvent::GetEditFields(EditFieldList& list) {
  for (CEventField* field : {static_cast<CEventField*>(&BEGIN.X), static_cast<CEventField*>(&BEGIN.Y),
                             static_cast<CEventField*>(&END.X), static_cast<CEventField*>(&END.Y),
                             static_cast<CEventField*>(&RADIUS), static_cast<CEventField*>(&CORNER),
                             static_cast<CEventField*>(&ARCDIR), static_cast<CEventField*>(&TOOL_OFFSET)})
    list.Add(field);
  AddCuttingFields(list, {.tool = &TOOL, .speed = &RPM, .feed = &FEEDRATE});
  AddAux(list, *this);
  AddComment(list, *this);
}

void CLatheArcEvent::CopyFieldValues(const EditFieldList& list) {
  CopyAttributes({&BEGIN.X, &BEGIN.Y, &END.X, &END.Y, &RADIUS, &CORNER, &ARCDIR, &TOOL_OFFSET, &RPM, &FEEDRATE, &TOOL},
                 list);
}

void CLatheArcEvent::GetFieldTable(EventFieldTable& table) {
  CArcEvent::GetFieldTable(table);
  // One field serves as radius or chamfer, so just one of the two slots points to it and the other
  // gets the null field.
  const bool radius = CORNER.GetUnitKind() == kCornerRadiusKind;
  table.slots[FieldSlot::eCorner] = radius ? static_cast<CEventField*>(&CORNER) : &CNullField::Instance();
  table.slots[FieldSlot::eChamfer] = radius ? static_cast<CEventField*>(&CNullField::Instance()) : &CORNER;
  table.slots[FieldSlot::eRadius] = &RADIUS;
  // Blanks what the base arc has put in for the mill, so it has to come after the base call.
  for (FieldSlot role : {FieldSlot::eZFeed, FieldSlot::eClearance, FieldSlot::eStartZ, FieldSlot::eEndZ,
                         FieldSlot::eCenterX, FieldSlot::eCenterY, FieldSlot::eCenterZ, FieldSlot::eFixture})
    table.slots[role] = &CNullField::Instance();
}

void CLatheArcEvent::SerializeFields(CProgramStream& stream) {
  if (stream.IsLoading()) {
    if (!IsLoading()) return;
    BEGIN.X.ReadCoord(Key("XBEG"));
    // The lathe's Z is kept in the Y members, here and in WriteArcLines. Reading it into BEGIN.Z
    // would leave the arc without a length along Z.
    BEGIN.Y.ReadCoord(Key("ZBEG"));
    END.X.ReadCoord(Key("XEND"));
    END.Y.ReadCoord(Key("ZEND"));
    RADIUS.ReadDouble(Key("RADIUS"));
    ReadCorner();
    ARCDIR.ReadInt(Key("ARCDIR"));
    TOOL_OFFSET.ReadInt(Key("TOOL_OFFSET"));
    TOOL.ReadInt(Key("TOOL"));
    latheunits::ReadSpeed(RPM);
    latheunits::ReadFeed(FEEDRATE);
    AUXBEG.ReadIntAndConsume(Key("AUXBEG"));
    AUXEND.ReadIntAndConsume(Key("AUXEND"));
    COMMENT.ReadText(Key("COMMENT"));
    return;
  }
  if (stream.GetMode() == CProgramStream::eLatheBlocks) {
    WriteBlockLine(stream, LatheBlockLine(ARCDIR.GetInt() == 1 ? " G102" : " G103"));
    return;
  }
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  WriteArcLines(stream);
  WriteInt(stream, "TOOL_OFFSET\t", TOOL_OFFSET.GetInt());
  latheunits::WriteSpeed(stream, RPM);
  latheunits::WriteFeed(stream, FEEDRATE);
  WriteInt(stream, "TOOL\t\t", TOOL.GetInt());
  WriteInt(stream, "AUXBEG\t\t", AUXBEG.GetInt());
  WriteInt(stream, "AUXEND\t\t", AUXEND.GetInt());
  WriteText(stream, "COMMENT\t\t", COMMENT.Text());
}

// The key that is present decides the kind. CONRAD is tried first and wins if both exist; with
// neither, the kind is chamfer. WriteArcLines writes only the key of the current kind, so the
// choice survives saving and loading.
void CLatheArcEvent::ReadCorner() {
  CORNER.ReadDoubleAndConsume(Key("CONRAD"));
  if (CORNER.IsEntered()) {
    CORNER.SetPromptTextId(207);
    CORNER.SetMode(kCornerRadiusKind);
  } else {
    CORNER.ReadDouble(Key("CHAMFER"));
    CORNER.SetMode(kChamferKind);
    CORNER.SetPromptTextId(219);
  }
}

void CLatheArcEvent::WriteArcLines(CProgramStream& stream) {
  WriteCoord(stream, "XBEG\t\t", BEGIN.X);
  WriteCoord(stream, "ZBEG\t\t", BEGIN.Y);
  WriteCoord(stream, "XEND\t\t", END.X);
  WriteCoord(stream, "ZEND\t\t", END.Y);
  WriteDouble(stream, "RADIUS\t\t", RADIUS.GetValueInUse());
  WriteDouble(stream, CORNER.GetUnitKind() == kCornerRadiusKind ? "CONRAD\t" : "CHAMFER\t", CORNER.GetValueInUse());
  WriteInt(stream, "ARCDIR\t", ARCDIR.GetInt());
}

// X values go out as the diameters they are held as. The last length is CR for a radius or CF for
// a chamfer, so a metric corner of 0.5 reads CR0.50 or CF0.50.
std::string CLatheArcEvent::LatheBlockLine(const char* code) {
  const bool metric = IsMetric();
  const bool radius = CORNER.GetUnitKind() == kCornerRadiusKind;
  auto v = [](const CEventField& f) { return Length(f.GetValueInUse()); };
  std::string line = code;
  line += Format(metric ? " XB%0+.2f%s ZB%0+.2f%s XE%0+.2f%s ZE%0+.2f%s R%0+.2f TC%d T%02d"
                        : " XB%0+.4f%s ZB%0+.4f%s XE%0+.4f%s ZE%0+.4f%s R%0+.4f TC%d T%02d",
                 v(BEGIN.X), Mark(BEGIN.X), v(BEGIN.Y), Mark(BEGIN.Y), v(END.X), Mark(END.X), v(END.Y), Mark(END.Y),
                 v(RADIUS), TOOL_OFFSET.GetInt(), TOOL.GetInt());
  line += latheunits::SpeedAndFeedWords(RPM, FEEDRATE);
  line += Format(radius ? (metric ? " CR%0.2f" : " CR%0.4f") : (metric ? " CF%0.2f" : " CF%0.4f"), v(CORNER));
  line += LatheAuxTail(*this);
  return line;
}

std::unique_ptr<CGeoElement> CLatheArcEvent::MakeContourElement(double& corner, double running[3]) {
  auto element = CArcEvent::MakeContourElement(corner, running);
  // Set after the base call so that this event's own CORNER is what the caller receives, whichever
  // kind it is.
  corner = CORNER.GetValueInUse();
  return element;
}

int CLatheArcEvent::DrawContourElement(const EventDrawStyle& style, CGeoElement* element, CGeoElement* next,
                                       double[4], double box[6]) {
  // Without an element there is nothing to draw, and the caller is told by 1.
  if (element == nullptr) return 1;
  const double c = CORNER.GetValueInUse();
  CGeoArcData fillet;
  CGeoLineData chamfer;
  bool filletMade = false;
  bool chamferMade = false;
  // The last element, or a corner of 0, is drawn without any transition.
  if (next != nullptr && c > 0) {
    if (CORNER.GetUnitKind() == kCornerRadiusKind) FilletElements(*element, *next, c, fillet, filletMade);
    else ChamferElements(*element, *next, c, chamfer, chamferMade);
  }
  glDisable(GL_LINE_SMOOTH);
  // End points are read only now, after the corner step has worked on the element, so any trimming
  // it does shows in the drawn arc.
  DrawStyledPathElement(style, element->GetStartPoint(), element->GetEndPoint(), element->GetCenterPoint(),
                        ARCDIR.GetInt() == 1, box);
  if (filletMade) {
    // The flag given as ARCDIR 1 for the arc itself is direction 0 in the geometry data.
    DrawStyledPathElement(style, CGeoPoint(fillet.start), CGeoPoint(fillet.end), CGeoPoint(fillet.center),
                          fillet.direction == 0, box);
  } else if (chamferMade) {
    DrawStyledLine(style, CGeoPoint(chamfer.start), CGeoPoint(chamfer.end), box);
  }
  return 0;
}
