/*
 * Handles one straight lathe cut from editing to output: it sets up and refreshes the field
 * prompts, fills the modal snapshot, reads and writes the event's record, and draws the cut. The
 * class reuses the mill line's fields, so lathe Z sits in the Y members and SECOND holds the
 * corner, whose unit kind decides between radius and chamfer. Drawing and the curve file share
 * CornerOf, which works out the corner into the next contour element before the line itself is put
 * out. The second class drops the speed prompts and keeps its feed prompt fixed.
 */
#include "events/lathe/LatheTurnEvent.h"

#include <GL/gl.h>

#include "board/SysStat.h"
#include "drawing/DrawPrimitives.h"
#include "events/CurveFile.h"
#include "events/EventDrawing.h"
#include "events/ModalState.h"
#include "events/ProgramStream.h"
#include "events/basic/EventRecord.h"
#include "events/basic/LatheUnits.h"
#include "events/lathe/FinishSpindle.h"
#include "geometry/GeoArcData.h"
#include "geometry/GeoElement.h"

using namespace eventrecord;
using lathefinish::SetPrompt;

namespace {
constexpr int kRadiusPrompt = 207;
constexpr int kChamferPrompt = 219;

int CornerPrompt(const CLengthField& corner) {
  return corner.GetUnitKind() == CLatheTurnEvent::kCornerRadius ? kRadiusPrompt : kChamferPrompt;
}
}  // namespace

CLatheTurnEvent::CLatheTurnEvent() {
  // The mill layout's members that a turn does not use keep no prompt.
  for (CEventField* field : {static_cast<CEventField*>(&START.Z), static_cast<CEventField*>(&END.Z),
                             static_cast<CEventField*>(&ZRAPID), static_cast<CEventField*>(&CONRAD),
                             static_cast<CEventField*>(&ZFEEDRATE), static_cast<CEventField*>(&CONTINUE),
                             static_cast<CEventField*>(&TEACH), static_cast<CEventField*>(&FIXTURE)})
    field->SetPromptTextId(0);
  START.Y.SetPromptTextId(200);
  END.Y.SetPromptTextId(203);
  SECOND.SetPromptTextId(kChamferPrompt);
  SECOND.SetSecondTextId(770);
  // Speed and feed unit texts come in pairs, 760 with 762 for metric and 759 with 761 otherwise;
  // OnFieldEdited relies on that pairing.
  const bool metric = GetSysStat().IsMetric();
  RPM.SetPromptTextId(220);
  RPM.SetUnitPrompts(350, 766);
  RPM.SetSecondTextId(metric ? 760 : 759);
  FEEDRATE.SetPromptTextId(221);
  FEEDRATE.SetSecondTextId(metric ? 762 : 761);
}

// Runs after the base constructor, so it takes back the speed prompts set there; its own
// OnFieldEdited does not call the base's, which would set the feed prompt again.
CLatheTurnEventB::CLatheTurnEventB() {
  RPM.SetPromptTextId(0);
  RPM.SetUnitPrompts(0, 0);
  RPM.SetSecondTextId(0);
  FEEDRATE.SetPromptTextId(34);
  FEEDRATE.SetSecondTextId(0);
}

// The result tells whether a prompt or unit text changed; unit kinds not named here leave the
// prompts as they were.
bool CLatheTurnEvent::OnFieldEdited(EditFieldList&) {
  bool changed = false;
  if (RPM.IsPromptStale()) {
    RPM.GetPromptTextId();
    changed = true;
  }
  const int feedKind = FEEDRATE.GetUnitKind();
  if (feedKind == latheunits::kPerMinute) changed |= SetPrompt(FEEDRATE, 768);
  if (feedKind == latheunits::kPerRevolution) changed |= SetPrompt(FEEDRATE, 767);
  const int cornerKind = SECOND.GetUnitKind();
  if (cornerKind == kCornerRadius || cornerKind == kChamfer) changed |= SetPrompt(SECOND, CornerPrompt(SECOND));
  const int feedUnits = GetSysStat().IsMetric() ? 762 : 761;
  // The feed's text shows whether the unit system changed since the texts were set, and the
  // speed's text follows it, so both have to be set together.
  if (FEEDRATE.GetSecondTextId() != feedUnits) {
    FEEDRATE.SetSecondTextId(feedUnits);
    RPM.SetSecondTextId(feedUnits == 762 ? 760 : 759);
    changed = true;
  }
  return changed;
}

bool CLatheTurnEventB::OnFieldEdited(EditFieldList&) {
  const int cornerKind = SECOND.GetUnitKind();
  if (cornerKind != kCornerRadius && cornerKind != kChamfer) return false;
  return SetPrompt(SECOND, CornerPrompt(SECOND));
}

// ---- Modal state.

void CLatheTurnEvent::GetStartState(CModalSnapshot& snapshot) {
  snapshot.eventNumber = GetEventNumber();
  SetMotionKind(snapshot, 0);
  snapshot.pointX.SetFromField(START.X);
  snapshot.pointY.SetFromField(START.Y);
  snapshot.pointZ.SetFromField(START.Z);
  snapshot.tool.SetFromField(TOOL);
  snapshot.compensation.Set(CompensationCode(TOOL_OFFSET.GetInt()), true);
  PutCuttingState(snapshot, {.speed = &RPM, .feed = &FEEDRATE});
  PutLatheUnitKinds(snapshot, RPM, FEEDRATE);
}

// Saves the four values around the full start state, since that call puts this event's own speed
// and feed in their place.
void CLatheTurnEvent::GetStartStateKeepFeeds(CModalSnapshot& snapshot) {
  const CModalInt speedKind = snapshot.speedKind;
  const CModalInt feedKind = snapshot.feedKind;
  const CModalDouble speed = snapshot.spindleSpeed;
  const CModalDouble feed = snapshot.feedRate;
  // Named with its class so that an override in a derived class is not run.
  CLatheTurnEvent::GetStartState(snapshot);
  snapshot.speedKind = speedKind;
  snapshot.feedKind = feedKind;
  snapshot.spindleSpeed = speed;
  snapshot.feedRate = feed;
  // Marks the restored values as set, even if they came in unset.
  for (unsigned char* set : {&snapshot.speedKind.set, &snapshot.feedKind.set, &snapshot.spindleSpeed.set,
                             &snapshot.feedRate.set})
    *set = 1;
}

// ---- Edit lists and the field table.

void CLatheTurnEvent::GetEditFields(EditFieldList& list) {
  for (CEventField* field : {static_cast<CEventField*>(&START.X), static_cast<CEventField*>(&START.Y),
                             static_cast<CEventField*>(&END.X), static_cast<CEventField*>(&END.Y),
                             static_cast<CEventField*>(&SECOND), static_cast<CEventField*>(&TOOL_OFFSET)})
    list.Add(field);
  AddSpeed(list, RPM);
  list.Add(&FEEDRATE);
  list.Add(&TOOL);
  AddAux(list, *this);
  AddComment(list, *this);
}

void CLatheTurnEvent::CopyFieldValues(const EditFieldList& list) {
  CopyAttributes({&START.X, &START.Y, &ZRAPID, &START.Z, &END.X, &END.Y, &END.Z, &CONRAD, &TOOL_OFFSET, &ZFEEDRATE,
                  &FEEDRATE, &TOOL},
                 list);
}

void CLatheTurnEvent::GetFieldTable(EventFieldTable& table) {
  FillFieldTable(table);
  // Runs after FillFieldTable so that these entries win; the null field stands for roles a turn
  // does not have.
  for (FieldSlot role : {FieldSlot::eZFeed, FieldSlot::eClearance, FieldSlot::eStartZ, FieldSlot::eEndZ})
    table.slots[role] = &CNullField::Instance();
  // SECOND fills exactly one of the two corner roles, by its kind, and the null field fills the
  // other; any kind but a radius counts as a chamfer.
  const bool radius = IsCornerRadius();
  table.slots[FieldSlot::eCorner] = radius ? static_cast<CEventField*>(&SECOND) : &CNullField::Instance();
  table.slots[FieldSlot::eChamfer] = radius ? static_cast<CEventField*>(&CNullField::Instance()) : &SECOND;
}

std::unique_ptr<CGeoElement> CLatheTurnEvent::MakeContourElement(double& corner, double running[3]) {
  auto element = CMillEvent::MakeContourElement(corner, running);
  // Replaces whatever the mill version left in corner; the value alone does not say whether it is
  // a radius or a chamfer.
  corner = SECOND.GetValueInUse();
  return element;
}

// ---- Record and block line.

void CLatheTurnEvent::SerializeFields(CProgramStream& stream) {
  if (stream.IsLoading()) {
    // The first test asks the stream, this one the event itself; both must be loading before a key
    // is read.
    if (!IsLoading()) return;
    START.X.ReadCoord(Key("XBEG"));
    START.Y.ReadCoord(Key("ZBEG"));
    END.X.ReadCoord(Key("XEND"));
    END.Y.ReadCoord(Key("ZEND"));
    latheunits::ReadCorner(SECOND, "CONRAD", "CHAMFER", kRadiusPrompt, kChamferPrompt);
    TOOL_OFFSET.ReadInt(Key("TOOL_OFFSET"));
    TOOL.ReadInt(Key("TOOL"));
    latheunits::ReadSpeed(RPM);
    latheunits::ReadFeed(FEEDRATE);
    AUXBEG.ReadIntAndConsume(Key("AUXBEG"));
    AUXEND.ReadIntAndConsume(Key("AUXEND"));
    COMMENT.ReadText(Key("COMMENT"));
    return;
  }
  const bool radius = IsCornerRadius();
  if (stream.GetMode() == CProgramStream::eLatheBlocks) {
    const bool metric = IsMetric();
    auto v = [](const CEventField& f) { return Length(f.GetValueInUse()); };
    // Metric lengths get two decimals and inch lengths four, with the sign always shown: 12.5
    // prints as +12.50 or +12.5000, and tool 3 as T03.
    std::string line = Format(metric ? " G101 XB%0+.2f%s ZB%0+.2f%s XE%0+.2f%s ZE%0+.2f%s TC%d T%02d"
                                     : " G101 XB%0+.4f%s ZB%0+.4f%s XE%0+.4f%s ZE%0+.4f%s TC%d T%02d",
                              v(START.X), Mark(START.X), v(START.Y), Mark(START.Y), v(END.X), Mark(END.X), v(END.Y),
                              Mark(END.Y), TOOL_OFFSET.GetInt(), TOOL.GetInt());
    line += latheunits::SpeedAndFeedWords(RPM, FEEDRATE);
    line += latheunits::CornerWord(SECOND);
    line += LatheAuxTail(*this);
    WriteBlockLine(stream, line);
    return;
  }
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  WriteCoord(stream, "XBEG\t\t", START.X);
  WriteCoord(stream, "ZBEG\t\t", START.Y);
  WriteCoord(stream, "XEND\t\t", END.X);
  WriteCoord(stream, "ZEND\t\t", END.Y);
  // The key name carries the corner's kind, as only the size is written; the loading branch passes
  // both names to ReadCorner.
  WriteDouble(stream, radius ? "CONRAD\t" : "CHAMFER\t", SECOND.GetValueInUse());
  WriteInt(stream, "TOOL_OFFSET\t", TOOL_OFFSET.GetInt());
  WriteInt(stream, "TOOL\t\t", TOOL.GetInt());
  latheunits::WriteSpeed(stream, RPM);
  latheunits::WriteFeed(stream, FEEDRATE);
  WriteInt(stream, "AUXBEG\t\t", AUXBEG.GetInt());
  WriteInt(stream, "AUXEND\t\t", AUXEND.GetInt());
  WriteText(stream, "COMMENT\t\t", COMMENT.Text());
}

// ---- Drawing and curve file: the element with its corner, in radius coordinates.

namespace {
// At most one of the flags is set, and a shape has meaning only when its flag is.
struct TurnPicture {
  CGeoArcData fillet;
  CGeoLineData chamfer;
  bool filletMade = false;
  bool chamferMade = false;
};

// A missing next element or a size that is not above zero gives no corner; writing the test as a
// negation also turns away a NaN.
TurnPicture CornerOf(const CLatheTurnEvent& event, CGeoElement& element, CGeoElement* next) {
  TurnPicture picture;
  const double size = event.Corner().GetValueInUse();
  if (next == nullptr || !(size > 0)) return picture;
  if (event.IsCornerRadius()) FilletElements(element, *next, size, picture.fillet, picture.filletMade);
  else ChamferElements(element, *next, size, picture.chamfer, picture.chamferMade);
  return picture;
}
}  // namespace

int CLatheTurnEvent::DrawContourElement(const EventDrawStyle& style, CGeoElement* element, CGeoElement* next,
                                        double[4], double box[6]) {
  if (element == nullptr) return 1;
  // Taken before the end points are read, because CornerOf gets the element by non-const reference
  // and a change made there has to show in the line.
  const TurnPicture picture = CornerOf(*this, *element, next);
  glDisable(GL_LINE_SMOOTH);
  DrawStyledLine(style, element->GetStartPoint(), element->GetEndPoint(), box);
  if (picture.filletMade) {
    DrawStyledPathElement(style, CGeoPoint(picture.fillet.start), CGeoPoint(picture.fillet.end),
                          CGeoPoint(picture.fillet.center), picture.fillet.direction == 0, box);
  } else if (picture.chamferMade) {
    DrawStyledLine(style, CGeoPoint(picture.chamfer.start), CGeoPoint(picture.chamfer.end), box);
  }
  return 0;
}

// Puts out the same shapes as the drawing, the line first and then its corner. Returns 1 for a
// null element or at the first write that fails.
int CLatheTurnEvent::WriteCurveContourElement(const EventDrawStyle& style, CGeoElement* element, CGeoElement* next,
                                              double[4], std::FILE* file) {
  if (element == nullptr) return 1;
  const TurnPicture picture = CornerOf(*this, *element, next);
  const CurveFile curve(GetSysStat().IsMillModel());
  if (!curve.WriteLine(element->GetStartPoint(), element->GetEndPoint(), style.Colour, file)) return 1;
  if (picture.filletMade &&
      !curve.WriteArc(CGeoPoint(picture.fillet.start), CGeoPoint(picture.fillet.end), CGeoPoint(picture.fillet.center),
                      picture.fillet.direction == 0, style.Colour, file))
    return 1;
  if (picture.chamferMade &&
      !curve.WriteLine(CGeoPoint(picture.chamfer.start), CGeoPoint(picture.chamfer.end), style.Colour, file))
    return 1;
  return 0;
}
