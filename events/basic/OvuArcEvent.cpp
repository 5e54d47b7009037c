/*
 * Covers the input, storage and listing of a contour arc, once for the mill and once for the
 * lathe. Both classes get the solver hand-over from their shared template base and add field
 * lists, text form and the modal values that must survive the element. The mill arc saves a state
 * beside its values and guesses for its end and centre, so a reloaded arc can go back to the
 * solver with the same givens. SerializeFields handles both directions: the loading branch returns
 * first, then the stream mode selects a block line or keyed text.
 */
#include "events/basic/OvuArcEvent.h"

#include <cmath>

#include "board/SysStat.h"
#include "events/EditFieldAdd.h"
#include "events/ModalState.h"
#include "events/ProgramStream.h"
#include "events/basic/EventRecord.h"
#include "events/basic/OvuRecord.h"
#include "geometry/GeoArc.h"
#include "geometry/GeoElement.h"

using namespace eventrecord;

namespace {
// Largest difference at which the entered radius and an element's radius still count as equal. A
// field of 10.05 against an element of 10 differs by 0.05 and matches; 10.07 differs by 0.07 and
// does not.
constexpr double kRadiusMatch = 0.0635;

}  // namespace

// ---- The mill's Ovu arc.

COvuArcEvent::COvuArcEvent() {
  BEGIN.Y.SetPromptTextId(198);
  END.Y.SetPromptTextId(202);
  CENTER.Y.SetPromptTextId(205);
  CONRAD.SetPromptTextId(207);
  // 2 means "no" here: the base's MakeSolverElement takes the arc as tangent for the value 1
  // alone.
  TANGENT.SetInt(2);
}

void COvuArcEvent::GetStartState(CModalSnapshot& snapshot) {
  // The copy has to be taken before the base call, which works on the same snapshot. Restoring
  // afterwards lets the next event see the tool, fixture, feeds and speed that held before this
  // arc, while other changes made by the base stay.
  const ovuexchange::CuttingStateKeeper before(snapshot);
  CArcEvent::GetStartState(snapshot);
  before.Restore(snapshot);
}

void COvuArcEvent::GetEditFieldsReduced(EditFieldList& list) {
  AddAll(list, {&TANGENT, &ARCDIR, &BEGIN.X, &BEGIN.Y, &END.X, &END.Y, &CONRAD, &RADIUS, &CHORD_LENGTH, &CHORD_ANGLE});
}

// Offers the centre and leaves out the start point, the reverse of the reduced list.
void COvuArcEvent::GetEditFieldsForEntry(EditFieldList& list) {
  AddAll(list,
         {&TANGENT, &ARCDIR, &END.X, &END.Y, &CENTER.X, &CENTER.Y, &CONRAD, &RADIUS, &CHORD_LENGTH, &CHORD_ANGLE});
}

void COvuArcEvent::ScaleLengths(double factor) {
  CArcEvent::ScaleLengths(factor);
  // The chord length is declared in the template above CArcEvent, so the base call cannot reach
  // it. With a factor of 25.4 a chord of 2 becomes 50.8; the chord angle must stay out of this
  // list because angles do not scale.
  ScaleFields({&CHORD_LENGTH}, factor);
}

void COvuArcEvent::SerializeFields(CProgramStream& stream) {
  // Loading and saving use the same two tables, so a field added here is handled in both
  // directions. Its value still needs its own read and write line below.
  const std::initializer_list<ovurecord::NamedField> states = {
      {"TANGENT", &TANGENT}, {"ARCDIR", &ARCDIR},   {"XEND", &END.X},   {"YEND", &END.Y},
      {"XCENT", &CENTER.X},  {"YCENT", &CENTER.Y}, {"CONRAD", &CONRAD}, {"RADIUS", &RADIUS},
      {"CHORD_LENGTH", &CHORD_LENGTH}, {"CHORD_ANGLE", &CHORD_ANGLE}};
  // Only coordinates are listed, because the scalar cells of a solver record are filled without a
  // guess.
  const std::initializer_list<ovurecord::NamedGuess> guesses = {
      {"XCENT", &CENTER.X}, {"YCENT", &CENTER.Y}, {"XEND", &END.X}, {"YEND", &END.Y}};
  if (stream.IsLoading()) {
    // The second test asks the event itself, not the stream. If it says no, the fields keep their
    // values and nothing is written either.
    if (!IsLoading()) return;
    TANGENT.ReadInt(Key("TANGENT"));
    ARCDIR.ReadInt(Key("ARCDIR"));
    for (auto [field, key] : {std::pair<CEventField*, const char*>{&END.X, "XEND"}, {&END.Y, "YEND"},
                              {&CENTER.X, "XCENT"}, {&CENTER.Y, "YCENT"}})
      field->ReadCoord(Key(key));
    for (auto [field, key] : {std::pair<CEventField*, const char*>{&CONRAD, "CONRAD"}, {&RADIUS, "RADIUS"},
                              {&CHORD_LENGTH, "CHORD_LENGTH"}, {&CHORD_ANGLE, "CHORD_ANGLE"}})
      field->ReadDouble(Key(key));
    // States follow the values, so a stored state has the last word over whatever reading a value
    // left in the field.
    ovurecord::ReadStates(states);
    ovurecord::ReadGuesses(guesses);
    return;
  }
  if (stream.GetMode() == CProgramStream::eMillBlocks) {
    const bool metric = IsMetric();
    auto v = [](const CEventField& f) { return Length(f.GetValueInUse()); };
    std::string line = ARCDIR.GetInt() == 1 ? " G202" : " G203";
    // Each coordinate takes two arguments, the number and its mark, while CR takes a number alone.
    // The metric and inch formats share one argument list, so their conversions must stay in the
    // same order and differ in decimals only, two against four.
    line += Format(metric ? " XB%0+.2f%s YB%0+.2f%s ZR%0+.2f%s ZB%0+.2f%s XE%0+.2f%s YE%0+.2f%s ZE%0+.2f%s "
                            "XC%0+.2f%s YC%0+.2f%s ZC%0+.2f%s CR%0.2f"
                          : " XB%0+.4f%s YB%0+.4f%s ZR%0+.4f%s ZB%0+.4f%s XE%0+.4f%s YE%0+.4f%s ZE%0+.4f%s "
                            "XC%0+.4f%s YC%0+.4f%s ZC%0+.4f%s CR%0.4f",
                   v(BEGIN.X), Mark(BEGIN.X), v(BEGIN.Y), Mark(BEGIN.Y), v(ZRAPID), Mark(ZRAPID), v(BEGIN.Z),
                   Mark(BEGIN.Z), v(END.X), Mark(END.X), v(END.Y), Mark(END.Y), v(END.Z), Mark(END.Z), v(CENTER.X),
                   Mark(CENTER.X), v(CENTER.Y), Mark(CENTER.Y), v(CENTER.Z), Mark(CENTER.Z), v(CONRAD));
    WriteBlockLine(stream, line);
    return;
  }
  // Any mode other than the two handled here writes nothing.
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  WriteInt(stream, "TANGENT\t\t", TANGENT.GetInt());
  WriteInt(stream, "ARCDIR\t", ARCDIR.GetInt());
  WriteCoord(stream, "XEND\t\t", END.X);
  WriteCoord(stream, "YEND\t\t", END.Y);
  WriteCoord(stream, "XCENT\t\t", CENTER.X);
  WriteCoord(stream, "YCENT\t\t", CENTER.Y);
  WriteDouble(stream, "CONRAD\t", CONRAD.GetValueInUse());
  WriteDouble(stream, "RADIUS\t\t", RADIUS.GetValueInUse());
  WriteDouble(stream, "CHORD_LENGTH\t\t", CHORD_LENGTH.GetValueInUse());
  WriteDouble(stream, "CHORD_ANGLE\t\t", CHORD_ANGLE.GetValueInUse());
  ovurecord::WriteStates(stream, states);
  ovurecord::WriteGuesses(stream, guesses);
}

// ---- The lathe's cycle arc.

CLatheOvuArcEvent::CLatheOvuArcEvent() {
  // An entered incremental 0 in both axes makes the arc start where the element before it ended,
  // without the operator giving a start point.
  for (CCoordField* field : {&BEGIN.X, &BEGIN.Y}) {
    field->SetDouble(0.0);
    field->SetMode(CEventField::eIncremental);
    field->SetState(CEventField::eEntered);
  }
  BEGIN.Y.SetPromptTextId(200);
  END.Y.SetPromptTextId(203);
  CENTER.Y.SetPromptTextId(206);
  TANGENT.SetInt(2);
}

void CLatheOvuArcEvent::GetStartState(CModalSnapshot& snapshot) {
  // These values are copied before the base call and put back after it, so the arc does not pass
  // on feed or speed settings of its own. Unlike the mill's keeper, this covers the kinds of feed
  // and speed too, but not the tool, fixture or Z feed.
  const CModalInt feedKind = snapshot.feedKind, speedKind = snapshot.speedKind;
  const CModalDouble feed = snapshot.feedRate, speed = snapshot.spindleSpeed;
  CLatheArcEvent::GetStartState(snapshot);
  snapshot.feedKind.Set(feedKind.value, true);
  snapshot.speedKind.Set(speedKind.value, true);
  snapshot.feedRate.Set(feed.value, true);
  snapshot.spindleSpeed.Set(speed.value, true);
}

void CLatheOvuArcEvent::GetEditFieldsReduced(EditFieldList& list) {
  AddAll(list, {&ARCDIR, &BEGIN.X, &BEGIN.Y, &END.X, &END.Y, &RADIUS, &CORNER, &CENTER.X, &CENTER.Y});
}

void CLatheOvuArcEvent::GetEditFieldsForEntry(EditFieldList& list) {
  AddAll(list, {&ARCDIR, &END.X, &END.Y, &RADIUS, &CORNER});
}

void CLatheOvuArcEvent::GetFieldTable(EventFieldTable& table) {
  // The base has to fill the table first; the loop then replaces its tool, speed and feed entries
  // with the shared null field, as the contour element does not supply them.
  CLatheArcEvent::GetFieldTable(table);
  for (FieldSlot role : {FieldSlot::eTool, FieldSlot::eSpindleSpeed, FieldSlot::eFinishSpeed, FieldSlot::eFeed,
                         FieldSlot::eFinishFeed})
    table.slots[role] = &CNullField::Instance();
}

bool CLatheOvuArcEvent::MatchesElement(const CGeoElement& element) const {
  // The element's radius is measured from its start point to its centre. Position, direction and
  // end point play no part, so two arcs of equal radius elsewhere in the contour both match.
  const double radius = PointDistance(element.GetStartPoint(), element.GetCenterPoint());
  return std::fabs(RADIUS.GetValueInUse() - radius) <= kRadiusMatch;
}

// Puts back the constructor's incremental 0 but does not set the state, which the constructor
// marks as entered.
bool CLatheOvuArcEvent::ClearStartPoint() {
  for (CCoordField* field : {&BEGIN.X, &BEGIN.Y}) {
    field->SetDouble(0.0);
    field->SetMode(CEventField::eIncremental);
  }
  return true;
}

void CLatheOvuArcEvent::SerializeFields(CProgramStream& stream) {
  if (stream.IsLoading()) {
    if (!IsLoading()) return;
    BEGIN.X.ReadCoord(Key("XBEG"));
    // The lathe's Z axis lives in the Y members, so the ZBEG and ZEND keys belong to Y. The Z
    // members go to the solver as a flat 0.
    BEGIN.Y.ReadCoord(Key("ZBEG"));
    END.X.ReadCoord(Key("XEND"));
    END.Y.ReadCoord(Key("ZEND"));
    RADIUS.ReadDouble(Key("RADIUS"));
    ReadCorner();
    ARCDIR.ReadInt(Key("ARCDIR"));
    AUXBEG.ReadIntAndConsume(Key("AUXBEG"));
    AUXEND.ReadIntAndConsume(Key("AUXEND"));
    COMMENT.ReadText(Key("COMMENT"));
    return;
  }
  if (stream.GetMode() == CProgramStream::eLatheBlocks) {
    // Direction 1 gives G202 and every other value G203, as on the mill.
    WriteBlockLine(stream, LatheBlockLine(ARCDIR.GetInt() == 1 ? " G202" : " G203"));
    return;
  }
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  WriteArcLines(stream);
  WriteInt(stream, "AUXBEG\t\t", AUXBEG.GetInt());
  WriteInt(stream, "AUXEND\t\t", AUXEND.GetInt());
  WriteText(stream, "COMMENT\t\t", COMMENT.Text());
}

CEvent* CreateOvuArcEvent() {
  // Modes 3 and 4 are the lathe modes, where the mill arc must not be created.
  if (MachineMode == 3 || MachineMode == 4) return CreateCycleArcEvent();
  return MakeValid<COvuArcEvent>();
}

CEvent* CreateCycleArcEvent() { return MakeValid<CLatheOvuArcEvent>(); }
