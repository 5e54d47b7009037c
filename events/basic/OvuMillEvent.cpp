/*
 * Provides the straight element of an irregular contour, as a mill event and as the lathe's cycle
 * turn. Each hands its fields to the contour solver, takes the completed values back with the
 * solved mark, and reads or writes its own program text. The mill line keeps states and guesses in
 * the text because these steer the next solve. The lathe line stores plain values, starts where
 * the previous element ended, and has one corner field that serves as either radius or chamfer.
 * The factories choose between the two by machine mode.
 */
#include "events/basic/OvuMillEvent.h"

#include "board/SysStat.h"
#include "events/ModalState.h"
#include "events/ProgramStream.h"
#include "events/basic/CornerKinds.h"
#include "events/basic/EventRecord.h"
#include "events/basic/LatheUnits.h"
#include "events/basic/OvuRecord.h"
#include "geometry/GeoPosition.h"

using namespace eventrecord;

namespace {
// The two answers of the TANGENT field. Only kYes is passed to the solver as tangent.
constexpr int kYes = 1;
constexpr int kNo = 2;
}  // namespace

COvuMillEvent::COvuMillEvent() {
  START.X.SetPromptTextId(197);
  START.Y.SetPromptTextId(198);
  END.X.SetPromptTextId(201);
  END.Y.SetPromptTextId(202);
  CONRAD.SetPromptTextId(207);
  // A new line is not tangent until the operator or SetTangent says so.
  TANGENT.SetInt(kNo);
}

void COvuMillEvent::GetStartState(CModalSnapshot& snapshot) {
  // Built before the base call so that it holds the incoming tool, fixture, feeds and speed. Built
  // after it, Restore would merely put back what the base had left.
  const ovuexchange::CuttingStateKeeper before(snapshot);
  CMillEvent::GetStartState(snapshot);
  before.Restore(snapshot);
}

void COvuMillEvent::GetEditFieldsReduced(EditFieldList& list) {
  for (CEventField* field : {static_cast<CEventField*>(&TANGENT), static_cast<CEventField*>(&START.X),
                             static_cast<CEventField*>(&START.Y), static_cast<CEventField*>(&END.X),
                             static_cast<CEventField*>(&END.Y), static_cast<CEventField*>(&CONRAD),
                             static_cast<CEventField*>(&ANGLE_END), static_cast<CEventField*>(&LENGTH),
                             static_cast<CEventField*>(&LINE_ANGLE)})
    list.Add(field);
}

// Same fields as the reduced list without the start point, which is not asked for when the line is
// entered.
void COvuMillEvent::GetEditFieldsForEntry(EditFieldList& list) {
  for (CEventField* field : {static_cast<CEventField*>(&TANGENT), static_cast<CEventField*>(&END.X),
                             static_cast<CEventField*>(&END.Y), static_cast<CEventField*>(&CONRAD),
                             static_cast<CEventField*>(&ANGLE_END), static_cast<CEventField*>(&LENGTH),
                             static_cast<CEventField*>(&LINE_ANGLE)})
    list.Add(field);
}

void COvuMillEvent::GetFieldTable(EventFieldTable& table) {
  FillFieldTable(table);
  // These slots are overwritten after the table has been filled, so the order matters. Code that
  // looks up a tool, feed, clearance or rectangle corner finds the shared null field instead of a
  // value this line does not use.
  for (FieldSlot role : {FieldSlot::eTool, FieldSlot::eSpindleSpeed, FieldSlot::eFinishSpeed, FieldSlot::eFeed,
                         FieldSlot::eFinishFeed, FieldSlot::eZFeed, FieldSlot::eClearance, FieldSlot::ePecks,
                         FieldSlot::eRectX1, FieldSlot::eRectY1, FieldSlot::eRectX2, FieldSlot::eRectY2,
                         FieldSlot::ePasses})
    table.slots[role] = &CNullField::Instance();
  // The line's angle takes the general angle slot, so a lookup by slot reaches the same field the
  // solver fills.
  table.slots[FieldSlot::eAngle] = &LINE_ANGLE;
}

void COvuMillEvent::ScaleLengths(double factor) {
  CMillEvent::ScaleLengths(factor);
  // LENGTH is scaled here in addition to what the base scales; a factor of 25.4 turns 2 into 50.8.
  // ANGLE_END and LINE_ANGLE are angles and must not be scaled.
  ScaleFields({&LENGTH}, factor);
}

// Both directions of the solver exchange use this one list, so a value returns to the field it
// came from. The order follows the members of LineFields: end angle, line angle, length.
ovuexchange::LineFields COvuMillEvent::SolverFields() {
  return {{&START.X, &START.Y, &START.Z}, {&END.X, &END.Y, &END.Z}, &ANGLE_END, &LINE_ANGLE, &LENGTH};
}

COvuElement* COvuMillEvent::MakeSolverElement() {
  // The last argument says this is no lathe, so X passes unscaled. The result is null when no
  // record could be made.
  return ovuexchange::MakeLineRecord(SolverFields(), TANGENT.GetInt() == kYes, IsSolved(), false);
}

void COvuMillEvent::TakeSolverElement(const COvuElement& record) {
  // The mark is taken over in both cases, so a line that was solved earlier loses it when the
  // latest solve did not complete it.
  if (record.Solved != 0) SetSolved();
  else ClearSolved();
  ovuexchange::TakeLineRecord(record, SolverFields(), false);
}

// Fills the point through the base but reports false every time, so a caller that tests the result
// will not use it as a start point.
bool COvuMillEvent::GetStartPoint(CGeoPosition& out) {
  CMillEvent::GetStartPoint(out);
  return false;
}

bool COvuMillEvent::SetTangent(bool tangent) {
  TANGENT.SetInt(tangent ? kYes : kNo);
  // Marking the field as entered makes the answer count as given, and the TANGENT state saved with
  // the program carries that along.
  TANGENT.SetState(CEventField::eEntered);
  return true;
}

void COvuMillEvent::SerializeFields(CProgramStream& stream) {
  if (stream.IsLoading()) {
    // If the event itself is not loading, the stream's loading mode has no effect and all fields
    // keep their values.
    if (!IsLoading()) return;
    TANGENT.ReadInt(Key("TANGENT"));
    END.X.ReadCoord(Key("XEND"));
    END.Y.ReadCoord(Key("YEND"));
    CONRAD.ReadDouble(Key("CONRAD"));
    ANGLE_END.ReadDouble(Key("ANGLE_END"));
    LENGTH.ReadDouble(Key("LENGTH"));
    LINE_ANGLE.ReadDouble(Key("LINE_ANGLE"));
    // Read after the values so that the stored states decide which fields are givens and which are
    // open. The list must name the same fields as the one used for writing below.
    ovurecord::ReadStates({{"TANGENT", &TANGENT}, {"XEND", &END.X}, {"YEND", &END.Y}, {"CONRAD", &CONRAD},
                           {"ANGLE_END", &ANGLE_END}, {"LENGTH", &LENGTH}, {"LINE_ANGLE", &LINE_ANGLE}});
    // End coordinates alone have guesses; lengths and angles reach the solver without one.
    ovurecord::ReadGuesses({{"XEND", &END.X}, {"YEND", &END.Y}});
    return;
  }
  if (stream.GetMode() == CProgramStream::eMillBlocks) {
    const bool metric = IsMetric();
    auto v = [](const CEventField& f) { return Length(f.GetValueInUse()); };
    // One argument list serves both formats. Every coordinate brings a number and a mark, CR a
    // number alone, so a word added to one format must be added to the other at the same place.
    WriteBlockLine(stream, Format(metric ? " G201 XB%0+.2f%s YB%0+.2f%s ZR%0+.2f%s ZB%0+.2f%s XE%0+.2f%s "
                                           "YE%0+.2f%s ZE%0+.2f%s CR%0.2f"
                                         : " G201 XB%0+.4f%s YB%0+.4f%s ZR%0+.4f%s ZB%0+.4f%s XE%0+.4f%s "
                                           "YE%0+.4f%s ZE%0+.4f%s CR%0.4f",
                                  v(START.X), Mark(START.X), v(START.Y), Mark(START.Y), v(ZRAPID), Mark(ZRAPID),
                                  v(START.Z), Mark(START.Z), v(END.X), Mark(END.X), v(END.Y), Mark(END.Y), v(END.Z),
                                  Mark(END.Z), v(CONRAD)));
    return;
  }
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  WriteInt(stream, "TANGENT\t\t", TANGENT.GetInt());
  // The start point is not saved, just as it is not read above.
  WriteCoord(stream, "XEND\t\t", END.X);
  WriteCoord(stream, "YEND\t\t", END.Y);
  WriteDouble(stream, "CONRAD\t", CONRAD.GetValueInUse());
  WriteDouble(stream, "ANGLE_END\t\t", ANGLE_END.GetValueInUse());
  WriteDouble(stream, "LENGTH\t\t", LENGTH.GetValueInUse());
  WriteDouble(stream, "LINE_ANGLE\t\t", LINE_ANGLE.GetValueInUse());
  ovurecord::WriteStates(stream, {{"TANGENT", &TANGENT}, {"XEND", &END.X}, {"YEND", &END.Y}, {"CONRAD", &CONRAD},
                                  {"ANGLE_END", &ANGLE_END}, {"LENGTH", &LENGTH}, {"LINE_ANGLE", &LINE_ANGLE}});
  ovurecord::WriteGuesses(stream, {{"XEND", &END.X}, {"YEND", &END.Y}});
}

CEvent* CreateOvuMillEvent() {
  // Modes 3 and 4 stand for a lathe, which gets the cycle turn in place of the mill line.
  if (MachineMode == 3 || MachineMode == 4) return CreateLatheG201Event();
  return MakeValid<COvuMillEvent>();
}

CEvent* CreateLatheG201Event() { return MakeValid<CLatheG201Event>(); }

// ---- The lathe's cycle turn.

namespace {
}  // namespace

CLatheG201Event::CLatheG201Event() {
  // An incremental 0 that counts as entered ties the start to the end of the element before, so
  // the turn needs no start point from the operator.
  for (CCoordField* field : {&START.X, &START.Y}) {
    field->SetDouble(0.0);
    field->SetMode(CEventField::eIncremental);
    field->SetState(CEventField::eEntered);
  }
  START.X.SetPromptTextId(197);
  START.Y.SetPromptTextId(200);
  END.X.SetPromptTextId(201);
  END.Y.SetPromptTextId(203);
  // The prompt starts as the chamfer's, 219; loading a program with a radius changes it to 207.
  Corner().SetPromptTextId(219);
  Corner().SetSecondTextId(770);
  TANGENT.SetInt(kNo);
}

void CLatheG201Event::GetEditFieldsReduced(EditFieldList& list) {
  for (CEventField* field : {static_cast<CEventField*>(&START.X), static_cast<CEventField*>(&START.Y),
                             static_cast<CEventField*>(&END.X), static_cast<CEventField*>(&END.Y),
                             static_cast<CEventField*>(&Corner())})
    list.Add(field);
}

// Leaves out the start, which is already set to an incremental 0 by the constructor.
void CLatheG201Event::GetEditFieldsForEntry(EditFieldList& list) {
  for (CEventField* field : {static_cast<CEventField*>(&END.X), static_cast<CEventField*>(&END.Y),
                             static_cast<CEventField*>(&Corner())})
    list.Add(field);
}

void CLatheG201Event::GetFieldTable(EventFieldTable& table) {
  // The turn's own table comes first, then its tool, speed and feed slots are emptied. In the
  // opposite order the base could fill them again.
  CLatheTurnEvent::GetFieldTable(table);
  for (FieldSlot role : {FieldSlot::eTool, FieldSlot::eSpindleSpeed, FieldSlot::eFinishSpeed, FieldSlot::eFeed,
                         FieldSlot::eFinishFeed})
    table.slots[role] = &CNullField::Instance();
}

COvuElement* CLatheG201Event::MakeSolverElement() {
  // The field order must match the one in TakeSolverElement, or solved values would land in the
  // wrong fields. The final true marks a lathe: a diameter of 40 in X is solved as 20 and comes
  // back as 40.
  return ovuexchange::MakeLineRecord({{&START.X, &START.Y, &START.Z}, {&END.X, &END.Y, &END.Z}, &ANGLE_END,
                                      &LINE_ANGLE, &LENGTH},
                                     TANGENT.GetInt() == kYes, IsSolved(), true);
}

void CLatheG201Event::TakeSolverElement(const COvuElement& record) {
  if (record.Solved != 0) SetSolved();
  else ClearSolved();
  ovuexchange::TakeLineRecord(
      record, {{&START.X, &START.Y, &START.Z}, {&END.X, &END.Y, &END.Z}, &ANGLE_END, &LINE_ANGLE, &LENGTH}, true);
}

bool CLatheG201Event::GetStartPoint(CGeoPosition& out) {
  CMillEvent::GetStartPoint(out);
  return false;
}

// Returns the start to the position of the element before, for example after a load has put XBEG
// and ZBEG there. The state is not set here.
bool CLatheG201Event::ClearStartPoint() {
  for (CCoordField* field : {&START.X, &START.Y}) {
    field->SetDouble(0.0);
    field->SetMode(CEventField::eIncremental);
  }
  return true;
}

bool CLatheG201Event::SetTangent(bool tangent) {
  TANGENT.SetInt(tangent ? kYes : kNo);
  TANGENT.SetState(CEventField::eEntered);
  return true;
}

void CLatheG201Event::SerializeFields(CProgramStream& stream) {
  // The corner is fetched once because loading and saving both work on this one field, whichever
  // meaning it has.
  CLengthField& corner = Corner();
  if (stream.IsLoading()) {
    if (!IsLoading()) return;
    START.X.ReadCoord(Key("XBEG"));
    // Y carries the lathe's Z axis, hence the ZBEG and ZEND keys.
    START.Y.ReadCoord(Key("ZBEG"));
    END.X.ReadCoord(Key("XEND"));
    END.Y.ReadCoord(Key("ZEND"));
    // CONRAD is tried first and CHAMFER is read only if that left the corner not entered, so a
    // radius wins when a program has both. A program with neither ends up as a chamfer.
    corner.ReadDoubleAndConsume(Key("CONRAD"));
    if (corner.IsEntered()) {
      corner.SetPromptTextId(207);
      // The field's mode doubles as the mark for radius or chamfer. Saving looks at it to choose
      // the key, so it must be set in both branches.
      corner.SetMode(kCornerRadiusKind);
    } else {
      corner.ReadDouble(Key("CHAMFER"));
      corner.SetMode(kChamferKind);
      corner.SetPromptTextId(219);
    }
    AUXBEG.ReadIntAndConsume(Key("AUXBEG"));
    AUXEND.ReadIntAndConsume(Key("AUXEND"));
    COMMENT.ReadText(Key("COMMENT"));
    return;
  }
  // Decides the word for both output forms: CR or CF in the block line, CONRAD or CHAMFER in the
  // text.
  const bool radius = corner.GetUnitKind() == kCornerRadiusKind;
  if (stream.GetMode() == CProgramStream::eLatheBlocks) {
    const bool metric = IsMetric();
    auto v = [](const CEventField& f) { return Length(f.GetValueInUse()); };
    // T is padded to two digits, so tool 5 prints as T05. The marks follow the coordinates as in
    // the mill's line, in the same order for both units.
    std::string line = Format(metric ? " G201 XB%0+.2f%s ZB%0+.2f%s XE%0+.2f%s ZE%0+.2f%s TC%d T%02d"
                                     : " G201 XB%0+.4f%s ZB%0+.4f%s XE%0+.4f%s ZE%0+.4f%s TC%d T%02d",
                              v(START.X), Mark(START.X), v(START.Y), Mark(START.Y), v(END.X), Mark(END.X),
                              v(END.Y), Mark(END.Y), TOOL_OFFSET.GetInt(), TOOL.GetInt());
    line += latheunits::SpeedAndFeedWords(RPM, FEEDRATE);
    // Unit and corner kind together select one of four formats. A corner of 2 in metric gives
    // CR2.00 as a radius and CF2.00 as a chamfer; in inches it has four decimals.
    line += Format(radius ? (metric ? " CR%0.2f" : " CR%0.4f") : (metric ? " CF%0.2f" : " CF%0.4f"), v(corner));
    line += LatheAuxTail(*this);
    WriteBlockLine(stream, line);
    return;
  }
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  WriteCoord(stream, "XBEG\t\t", START.X);
  WriteCoord(stream, "ZBEG\t\t", START.Y);
  WriteCoord(stream, "XEND\t\t", END.X);
  WriteCoord(stream, "ZEND\t\t", END.Y);
  // Writes the one key that fits the corner's kind, so the loading branch finds the same meaning
  // again.
  WriteDouble(stream, radius ? "CONRAD\t" : "CHAMFER\t", corner.GetValueInUse());
  WriteInt(stream, "AUXBEG\t\t", AUXBEG.GetInt());
  WriteInt(stream, "AUXEND\t\t", AUXEND.GetInt());
  WriteText(stream, "COMMENT\t\t", COMMENT.Text());
}
