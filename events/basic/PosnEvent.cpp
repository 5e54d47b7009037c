/*
 * Moves the tool to a programmed position, with a mill branch, a lathe branch and a position for
 * the lathe's cycle. An event's fields are loaded by SerializeFields, gaps in tool, speed and
 * fixture are filled from the running state by TakeOverState, and GetStartState and GetEndState
 * pass the result on in a snapshot. The G-code writers take their coordinates from the modal end
 * state rather than from the fields, so the states have to be computed before anything is written.
 * On the lathe END.X is a diameter and END.Y holds the lathe's Z, which is why X is halved
 * wherever geometry or G-code is made.
 */
#include "events/basic/PosnEvent.h"

#include <GL/gl.h>

#include <new>

#include "board/SysStat.h"
#include "events/CurveFile.h"
#include "events/EventDrawing.h"
#include "events/EventGCode.h"
#include "events/EventMessage.h"
#include "events/ModalState.h"
#include "events/ProgramStream.h"
#include "events/basic/EventRecord.h"
#include "framework/TString.h"
#include "geometry/GeoLine.h"
#include "geometry/GeoPoint.h"

using namespace eventrecord;

CPosnFamily::CPosnFamily() {
  END.X.SetPromptTextId(201);
  END.Y.SetPromptTextId(202);
}

// The virtual GetStartState runs first, so each class puts in its own tool and speed before the
// end point is added. END.Z is overwritten from ZRAPID here, so a Z loaded from ZEND or given to
// SetEndPoint lasts only until this call.
void CPosnFamily::GetEndState(CModalSnapshot& snapshot) {
  GetStartState(snapshot);
  // The end Z of a position is its Z rapid.
  END.Z = ZRAPID;
  END.Z.SetDouble(ZRAPID.GetDouble());
  END.Z.SetAltValue(ZRAPID.GetAltValue());
  PutPoint(snapshot, END);
  SetMotionKind(snapshot, 0);
}

// Values the operator entered stay; the others take the running value. All three fields are marked
// in either case.
void CPosnFamily::TakeOverState(CModalSnapshot& snapshot) {
  if (!TOOL.IsEntered()) TOOL.SetInt(snapshot.tool.value);
  if (!RPM.IsEntered()) {
    RPM.SetDouble(snapshot.spindleSpeed.value);
    // Mode 1 is surface speed and mode 2 is spindle rpm, the same numbers SerializeLathe sets on
    // loading.
    if (MachineMode == 3) RPM.SetMode(snapshot.speedKind.value != 0 ? 1 : 2);
  }
  TOOL.SetMarked();
  RPM.SetMarked();
  if (!FIXTURE.IsEntered()) FIXTURE.SetInt(snapshot.fixture.value);
  FIXTURE.SetMarked();
}

// Fills the slots for the whole family; the classes that do not offer a field call this first and
// then put the null field over its slot.
void CPosnFamily::GetFieldTable(EventFieldTable& table) {
  table.typeCode = GetTypeCode();
  table.nameTextId = GetNameTextId();
  table.slots[FieldSlot::eTool] = &TOOL;
  table.slots[FieldSlot::eSpindleSpeed] = &RPM;
  table.slots[FieldSlot::eClearance] = &ZRAPID;
  table.slots[FieldSlot::eEndX] = &END.X;
  table.slots[FieldSlot::eEndY] = &END.Y;
  table.slots[FieldSlot::eAuxBegin] = &AUXBEG;
  table.slots[FieldSlot::eAuxEnd] = &AUXEND;
  table.slots[FieldSlot::eFixture] = &FIXTURE;
}

// The rapid height is resolved against running[3], not against the third coordinate in running[2].
void CPosnFamily::DrawnPoint(double running[4], double point[3]) {
  point[0] = Resolve(END.X, running[0]);
  point[1] = Resolve(END.Y, running[1]);
  point[2] = Resolve(ZRAPID, running[3]);
  double offset[3];
  FixtureOffset(FIXTURE.GetInt(), offset);
  // The fixture offset goes in before the lathe halves X, so it counts as a diameter too: X 40
  // with an offset of 2 is drawn at 21.
  for (int i = 0; i < 3; ++i) point[i] += offset[i];
  if (SysStat::IsLathe()) point[0] /= 2.0;
}

int CPosnFamily::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  double point[3];
  DrawnPoint(running, point);
  SetEventColour(style.Colour);
  DrawEventPoint(point[0], point[1], point[2], false, box);
  return 0;
}

// Returns 1 only when the write fails. Outside machine mode 2 nothing is written and the result is
// 0, the same as for success.
int CPosnFamily::WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) {
  double point[3];
  DrawnPoint(running, point);
  if (!SysStat::IsMachineMode2()) return 0;
  return CurveFile::WritePoint(CGeoPoint(point[0], point[1], point[2]), style.Colour, file) ? 0 : 1;
}

bool CPosnFamily::GetEndPoint(CGeoPosition& out) {
  ReadPoint(END, out);
  return true;
}

bool CPosnFamily::SetEndPoint(const CGeoPosition& point) {
  CCoordField* fields[3] = {&END.X, &END.Y, &END.Z};
  const double values[3] = {point.x, point.y, point.z};
  for (int i = 0; i < 3; ++i) {
    fields[i]->SetDouble(values[i]);
    fields[i]->SetState(CEventField::eEntered);
    fields[i]->SetMode(CEventField::eAbsolute);
  }
  return true;
}

// Unlike SetEndPoint, this leaves Z and the absolute or incremental mode alone, so x and y must be
// given in the mode the fields already have.
bool CPosnFamily::SetEndXY(double x, double y) {
  END.X.SetDouble(x);
  END.Y.SetDouble(y);
  END.X.SetState(CEventField::eEntered);
  END.Y.SetState(CEventField::eEntered);
  return true;
}

// ---- The mill classes.

CPosnEvent::CPosnEvent() {
  ZRAPID.SetPromptTextId(199);
  TOOL.SetPromptTextId(116);
  RPM.SetPromptTextId(350);
  SetBasePrompts(*this, true);
}

void CPosnEvent::GetStartState(CModalSnapshot& snapshot) {
  snapshot.eventNumber = GetEventNumber();
  SetMotionKind(snapshot, 0);
  snapshot.tool.SetFromField(TOOL);
  snapshot.spindleSpeed.SetFromField(RPM);
  snapshot.zRapid.SetFromField(ZRAPID);
  // The start is wherever the tool is.
  snapshot.pointX.Set(0.0, false);
  snapshot.pointY.Set(0.0, false);
  snapshot.pointZ.Set(0.0, false);
  snapshot.fixture.SetFromField(FIXTURE);
}

// An event whose taught position is not yet confirmed gives a message and no G-code.
void CPosnEvent::WriteMillGCode(CModalState& modal, TString& stream) {
  if (IsTeachPending()) {
    ShowMessage(kNotConfirmedMessage);
    return;
  }
  const double zRapid = modal.end.zRapid.value;
  // The rapid height is passed both as the height to travel at and as the target Z, so the tool
  // ends above the point without going down to it.
  WriteApproachMove(modal, stream, zRapid, modal.end.zFeedRate.value, modal.end.pointX.value, modal.end.pointY.value,
                    zRapid, 0);
}

void CPosnEvent::WriteGCode(CModalState& modal, TString& stream) { WriteMillGCode(modal, stream); }

void CPosnEvent::GetEditFields(EditFieldList& list) {
  list.Add(&END.X);
  list.Add(&END.Y);
  list.Add(&ZRAPID);
  AddCuttingFields(list, {.tool = &TOOL, .speed = &RPM});
  AddAuxFixtureComment(list, *this);
}

void CPosnEvent::GetFieldTable(EventFieldTable& table) { CPosnFamily::GetFieldTable(table); }

// END.Z is scaled together with ZRAPID, since GetEndState keeps the two equal.
void CPosnEvent::ScaleLengths(double factor) {
  ScaleFields({&END.X, &END.Y, &END.Z, &ZRAPID}, factor);
}

// One method serves loading, the G100 block line and the keyword text, and any other stream mode
// writes nothing. A key added to the reading part needs its counterpart in the text part; FIXTURE
// is read and written under the same mill model test.
void CPosnEvent::SerializeMill(CProgramStream& stream) {
  const bool mill = GetSysStat().IsMillModel();
  if (stream.IsLoading()) {
    if (!IsLoading()) return;
    END.X.ReadCoord(Key("XEND"));
    END.Y.ReadCoord(Key("YEND"));
    END.Z.ReadCoord(Key("ZEND"));
    ZRAPID.ReadCoord(Key("ZRAPID"));
    TOOL.ReadInt(Key("TOOL"));
    RPM.ReadDoubleOrZero(Key("RPM"));
    CONTINUE.ReadInt(Key("CONTINUE"));
    AUXBEG.ReadIntAndConsume(Key("AUXBEG"));
    AUXEND.ReadIntAndConsume(Key("AUXEND"));
    COMMENT.ReadText(Key("COMMENT"));
    if (mill) FIXTURE.ReadInt(Key("FIXTURE"));
    return;
  }
  if (stream.GetMode() == CProgramStream::eMillBlocks) {
    // Metric lengths get two decimals and the others four, so 12.5 prints as +12.50 or +12.5000.
    // The %s after each coordinate takes its mark, and the one after D takes the aux group.
    const char* format = IsMetric() ? " G100 X%0+.2f%s Y%0+.2f%s ZR%0+.2f%s D%0.2f%sS%0d T%02d"
                                    : " G100 X%0+.4f%s Y%0+.4f%s ZR%0+.4f%s D%0.4f%sS%0d T%02d";
    // The cast drops the fraction of the speed, so 1200.7 is written as S1200; the keyword text
    // below keeps the full value.
    WriteBlockLine(stream, Format(format, Length(END.X.GetValueInUse()), Mark(END.X), Length(END.Y.GetValueInUse()),
                                  Mark(END.Y), Length(ZRAPID.GetValueInUse()), Mark(ZRAPID),
                                  Length(ToolDiameter(TOOL.GetInt())), MillAuxGroup(*this).c_str(),
                                  static_cast<int>(RPM.GetValueInUse()), TOOL.GetInt()));
    return;
  }
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  WriteCoord(stream, "XEND\t\t", END.X);
  WriteCoord(stream, "YEND\t\t", END.Y);
  WriteCoord(stream, "ZEND\t\t", END.Z);
  WriteCoord(stream, "ZRAPID\t\t", ZRAPID);
  WriteInt(stream, "TOOL\t\t", TOOL.GetInt());
  WriteDouble(stream, "RPM\t\t", RPM.GetValueInUse());
  WriteInt(stream, "CONTINUE\t", CONTINUE.GetInt());
  WriteInt(stream, "AUXBEG\t\t", AUXBEG.GetInt());
  WriteInt(stream, "AUXEND\t\t", AUXEND.GetInt());
  WriteText(stream, "COMMENT\t\t", COMMENT.Text());
  if (mill) WriteInt(stream, "FIXTURE\t\t", FIXTURE.GetInt());
}

void CPosnEvent::SerializeFields(CProgramStream& stream) { SerializeMill(stream); }

// Machine mode 2 does not offer the rapid height: it has no prompt here, is missing from the edit
// list, has a null slot in the field table and is not scaled.
CPosnEventB::CPosnEventB() { ZRAPID.SetPromptTextId(0); }

void CPosnEventB::GetEditFields(EditFieldList& list) {
  list.Add(&END.X);
  list.Add(&END.Y);
  AddCuttingFields(list, {.tool = &TOOL, .speed = &RPM});
  AddAuxFixtureComment(list, *this);
}

void CPosnEventB::GetFieldTable(EventFieldTable& table) {
  CPosnEvent::GetFieldTable(table);
  table.slots[FieldSlot::eClearance] = &CNullField::Instance();
}

void CPosnEventB::ScaleLengths(double factor) {
  ScaleFields({&END.X, &END.Y}, factor);
}

// ---- The lathe classes.

CLathePosnEvent::CLathePosnEvent() {
  // END.Y carries the lathe's Z, so it needs another prompt than the one the family constructor
  // gave it.
  END.Y.SetPromptTextId(203);
  TOOL.SetPromptTextId(116);
  RPM.SetPromptTextId(220);
  RPM.SetSecondTextId(759);
  RPM.SetUnitPrompts(350, 766);
  CONTINUE.SetPromptTextId(222);
  CONTINUE.SetSecondTextId(604);
  SetBasePrompts(*this, false);
}

void CLathePosnEvent::GetStartState(CModalSnapshot& snapshot) {
  snapshot.eventNumber = GetEventNumber();
  SetMotionKind(snapshot, 0);
  snapshot.tool.SetFromField(TOOL);
  snapshot.spindleSpeed.SetFromField(RPM);
  // A speedKind of 1 stands for surface speed and 0 for rpm; TakeOverState turns it back into the
  // field's mode.
  snapshot.speedKind.Set(RPM.GetUnitKind() == 1 ? 1 : 0, true);
}

void CLathePosnEvent::WriteLatheGCode(CModalState& modal, TString& stream, bool exportForm) {
  SysStat& status = GetSysStat();
  const int tool = TOOL.GetInt();
  // The message does not end the method; the G-code is still written after it.
  if (!exportForm && status.GetToolTable().GetTool(tool).GetType() == 0) ShowToolKindMessage({});
  double dx = 0.0;
  double dz = 0.0;
  status.GetToolNoseOffset(&dx, &dz, tool);
  if (exportForm) {
    // The export form and tool kinds 5 and 12 drop the X offset, while dz is applied in every
    // case.
    dx = 0.0;
  } else {
    const int kind = status.GetToolKind(0);
    if (kind == 5 || kind == 12) dx = 0.0;
  }
  WriteToolChange(modal, stream);
  WriteSpindleModePrefix(modal, stream);
  WriteRapidMove(modal, stream, modal.end.pointX.value / 2.0 + dx, modal.end.pointY.value + dz, 0.0);
  modal.continuation = 0;
  // A CONTINUE of 2 stops the spindle and the program, after the move so that the tool already
  // stands at the position.
  if (CONTINUE.GetInt() == 2) stream.Append("M05\nM00\nM01\n");
}

void CLathePosnEvent::WriteGCode(CModalState& modal, TString& stream) { WriteLatheGCode(modal, stream, false); }

void CLathePosnEvent::WriteExportGCode(CModalState& modal, TString& stream) { WriteLatheGCode(modal, stream, true); }

void CLathePosnEvent::GetEditFields(EditFieldList& list) {
  list.Add(&END.X);
  list.Add(&END.Y);
  list.Add(&CONTINUE);
  AddCuttingFields(list, {.tool = &TOOL, .speed = &RPM});
  AddAux(list, *this);
  AddComment(list, *this);
}

void CLathePosnEvent::GetFieldTable(EventFieldTable& table) {
  CPosnFamily::GetFieldTable(table);
  table.slots[FieldSlot::eClearance] = &CNullField::Instance();
}

// Shared by the plain position and the cycle position, which differ in the code word of the block
// line and in speedAlways. Without speedAlways the speed is read and written only on a machine
// with spindle output.
void CLathePosnEvent::SerializeLathe(CProgramStream& stream, const char* code, bool speedAlways) {
  const bool withSpeed = speedAlways || GetSysStat().HasSpindleOutput();
  if (stream.IsLoading()) {
    if (!IsLoading()) return;
    END.X.ReadCoord(Key("XEND"));
    END.Y.ReadCoord(Key("ZEND"));
    TOOL.ReadInt(Key("TOOL"));
    if (withSpeed) {
      RPM.ReadDoubleAndConsume(Key("RPM"));
      // The file holds the speed under one of two keys. If the RPM key leaves the field entered,
      // the value is rpm; otherwise SURFACE_SPEED is read, and the mode and prompt follow the key.
      if (RPM.IsEntered()) {
        RPM.SetPromptTextId(350);
        RPM.SetMode(2);
      } else {
        RPM.ReadDoubleOrZero(Key("SURFACE_SPEED"));
        RPM.SetMode(1);
        RPM.SetPromptTextId(766);
      }
    }
    CONTINUE.ReadInt(Key("CONTINUE"));
    AUXBEG.ReadIntAndConsume(Key("AUXBEG"));
    AUXEND.ReadIntAndConsume(Key("AUXEND"));
    COMMENT.ReadText(Key("COMMENT"));
    return;
  }
  if (stream.GetMode() == CProgramStream::eLatheBlocks) {
    // CT is 1 only for a CONTINUE of 1, so the stopping value 2 is written as CT0.
    const char* format = IsMetric() ? "%s X%0+.2f%s Z%0+.2f%s CT%01d T%02d" : "%s X%0+.4f%s Z%0+.4f%s CT%01d T%02d";
    std::string line = Format(format, code, Length(END.X.GetValueInUse()), Mark(END.X), Length(END.Y.GetValueInUse()),
                              Mark(END.Y), CONTINUE.GetInt() == 1 ? 1 : 0, TOOL.GetInt());
    line += LatheSpeedWord(RPM);
    line += LatheAuxTail(*this);
    WriteBlockLine(stream, line);
    return;
  }
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  WriteCoord(stream, "XEND\t\t", END.X);
  WriteCoord(stream, "ZEND\t\t", END.Y);
  WriteInt(stream, "TOOL\t\t", TOOL.GetInt());
  // The unit kind survives only through the key's name, so this choice must match the one made on
  // loading.
  if (withSpeed) WriteDouble(stream, RPM.GetUnitKind() == 2 ? "RPM\t\t" : "SURFACE_SPEED\t\t", RPM.GetValueInUse());
  WriteInt(stream, "CONTINUE\t", CONTINUE.GetInt());
  WriteInt(stream, "AUXBEG\t\t", AUXBEG.GetInt());
  WriteInt(stream, "AUXEND\t\t", AUXEND.GetInt());
  WriteText(stream, "COMMENT\t\t", COMMENT.Text());
}

void CLathePosnEvent::SerializeFields(CProgramStream& stream) { SerializeLathe(stream, " G100", false); }

CLathePosnEventB::CLathePosnEventB() {
  RPM.SetPromptTextId(0);
  RPM.SetSecondTextId(0);
}

// ---- The cycle position.

CLatheG200Event::CLatheG200Event() {
  // The cycle position does not ask for tool, speed or continue, so their prompts are cleared.
  TOOL.SetPromptTextId(0);
  RPM.SetPromptTextId(0);
  RPM.SetSecondTextId(0);
  CONTINUE.SetPromptTextId(0);
  CONTINUE.SetSecondTextId(0);
}

// Tool and speed in the snapshot are left as they came in, so this position does not change them
// for the events that follow.
void CLatheG200Event::GetStartState(CModalSnapshot& snapshot) {
  snapshot.eventNumber = GetEventNumber();
  SetMotionKind(snapshot, 0);
}

void CLatheG200Event::GetEditFields(EditFieldList& list) {
  list.Add(&END.X);
  list.Add(&END.Y);
  AddAux(list, *this);
  AddComment(list, *this);
}

void CLatheG200Event::GetFieldTable(EventFieldTable& table) {
  CPosnFamily::GetFieldTable(table);
  // This must come after the family call, which fills the tool, speed and clearance slots with
  // real fields.
  for (FieldSlot role : {FieldSlot::eTool, FieldSlot::eSpindleSpeed, FieldSlot::eClearance, FieldSlot::eEndZ})
    table.slots[role] = &CNullField::Instance();
}

// The true keeps the speed line in the record even on a machine without spindle output.
void CLatheG200Event::SerializeFields(CProgramStream& stream) { SerializeLathe(stream, " G200", true); }

// Draws a dashed line from the running position to the end point. The start is taken from running
// before the end is resolved, and both X values are halved from diameters.
int CLatheG200Event::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  const double start[3] = {running[0] / 2.0, running[1], 0.0};
  double end[3];
  end[0] = Resolve(END.X, running[0]) / 2.0;
  end[1] = Resolve(END.Y, running[1]);
  // An incremental ZRAPID needs the previous height, so running[3] is read here before the next
  // line replaces it.
  end[2] = END.Z.GetValueInUse() + (ZRAPID.IsIncremental() ? running[3] : 0.0);
  running[3] = ZRAPID.GetValueInUse();
  glEnable(GL_LINE_STIPPLE);
  // The pattern gives dashes of four pixels with gaps of four; stippling is switched off after the
  // line so that later drawing is solid.
  glLineStipple(1, 0xF0F0);
  SetEventColour(style.Colour);
  glLineWidth(style.LineWidth);
  glDisable(GL_LINE_SMOOTH);
  glBegin(GL_LINES);
  glVertex3d(start[0], start[1], start[2]);
  glVertex3d(end[0], end[1], end[2]);
  glEnd();
  glDisable(GL_LINE_STIPPLE);
  SetEventColour(style.Colour);
  DrawEventPoint(end[0], end[1], end[2], false, box);
  return 0;
}

// Returns a line owned by the caller, or null when the allocation fails. With X 40 and Z -5 the
// line ends at 20, -5.
std::unique_ptr<CGeoElement> CLatheG200Event::MakeCycleElement(double&, double running[3]) {
  const double x = Resolve(END.X, running[0]);
  const double z = Resolve(END.Y, running[1]);
  const double third = Resolve(END.Z, running[2]);
  // The start is a placeholder that the cycle replaces with the end of the element before.
  auto line = std::unique_ptr<CGeoLine>(new (std::nothrow)
                                            CGeoLine(CGeoPoint(-1000.0, -1000.0, -1000.0), CGeoPoint(x / 2.0, z, third)));
  if (!line) return nullptr;
  line->SetToolNumber(TOOL.GetInt());
  line->SetCompSide(0);
  return line;
}

// ---- Factories.

CEvent* CreatePosnEvent() {
  // Modes 3 and 4 are the lathe's; any mode outside 2 to 4 gets the plain mill position.
  switch (MachineMode) {
    case 2: return MakeValid<CPosnEventB>();
    case 3: return MakeValid<CLathePosnEvent>();
    case 4: return MakeValid<CLathePosnEventB>();
    default: return MakeValid<CPosnEvent>();
  }
}

// The cycle position is the same class in every machine mode.
CEvent* CreateLatheG200Event() { return MakeValid<CLatheG200Event>(); }
