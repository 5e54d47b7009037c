#include "events/pockets/BoltHoleEvent.h"

#include <cmath>
#include <numbers>

#include "board/SysStat.h"
#include "events/CurveFile.h"
#include "events/EventDrawing.h"
#include "events/EventMessage.h"
#include "events/ModalState.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "events/basic/DrillCycles.h"
#include "events/basic/EventRecord.h"
#include "framework/TString.h"
#include "geometry/GeoPoint.h"
#include "geometry/GeoPosition.h"

using namespace eventrecord;
using namespace drillcycles;

namespace {
constexpr int kNoHolesMessage = 9061;
// The picture's own constants: it does not wrap the angle as the G-code does.
constexpr double kDrawnTurn = 6.2831853;
constexpr double kDrawnDegree = 0.0174532925;
constexpr int kTappingColour = 0x3F7FFF;
}  // namespace

CBoltHoleEvent::CBoltHoleEvent()
    : NUMHOLES(579), XCENT(204), YCENT(205), ZEND(203), ZRAPID(199), RADIUS(212), ANGLE(512),
      PECKS(kPecksPrompt, kPeckChoiceMarker), DWELL(678), PITCH(646) {
  const bool spindle = GetSysStat().HasSpindleOutput();
  DRILLORBORE.SetPromptTextId(spindle ? 1290 : 578);
  DRILLORBORE.SetSecondTextId(spindle ? 1289 : 581);
  RADIUS.SetMode(CEventField::eNoMode);
  ANGLE.SetMode(CEventField::eNoMode);
  SetCuttingPrompts({.tool = &TOOL, .speed = &RPM, .zFeed = &ZFEEDRATE});
  PECKTYPE.SetText("0");
  SetBasePrompts(*this, true);
}

// ---- Modal state.

void CBoltHoleEvent::GetStartState(CModalSnapshot& snapshot) {
  PutHoleStart(snapshot, GetEventNumber(), XCENT, YCENT, ZEND, ZRAPID,
               {.tool = &TOOL, .speed = &RPM, .zFeed = &ZFEEDRATE, .fixture = &FIXTURE, .pecks = &PECKS});
}

void CBoltHoleEvent::GetEndState(CModalSnapshot& snapshot) {
  GetStartState(snapshot);
  StayAtStart(snapshot);
}

void CBoltHoleEvent::TakeOverState(CModalSnapshot& snapshot) {
  TakeCuttingState(snapshot, {.tool = &TOOL, .speed = &RPM, .zFeed = &ZFEEDRATE, .fixture = &FIXTURE, .pecks = &PECKS});
}

// ---- Lists, table, scaling.

bool CBoltHoleEvent::OnFieldEdited(EditFieldList& list) {
  return FollowHoleKindEdit(*this, list, DRILLORBORE, lastKind, PECKS, PECKTYPE);
}

void CBoltHoleEvent::GetEditFields(EditFieldList& list) {
  if (GetSysStat().HasSpindleOutput()) {
    DRILLORBORE.SetPromptTextId(1290);
    DRILLORBORE.SetSecondTextId(1289);
  } else {
    DRILLORBORE.SetPromptTextId(578);
    DRILLORBORE.SetSecondTextId(581);
    if (DRILLORBORE.GetInt() == 3) DRILLORBORE.SetInt(1);
  }
  const int kind = DRILLORBORE.GetInt();
  for (CEventField* field : {static_cast<CEventField*>(&DRILLORBORE), static_cast<CEventField*>(&NUMHOLES),
                             static_cast<CEventField*>(&XCENT), static_cast<CEventField*>(&YCENT),
                             static_cast<CEventField*>(&ZRAPID), static_cast<CEventField*>(&ZEND),
                             static_cast<CEventField*>(&RADIUS), static_cast<CEventField*>(&ANGLE)})
    list.Add(field);
  if (kind == 1) {
    FollowPeckTypePrompt(PECKS, PECKTYPE, false);
    list.Add(&PECKS);
  } else if (kind == 3) {
    list.Add(&PITCH);
  }
  AddSpeed(list, RPM);
  if (kind != 3) list.Add(&ZFEEDRATE);
  list.Add(&TOOL);
  if (Program().USE_DWELL != 0) list.Add(&DWELL);
  AddBaseEditFields(list);
}

void CBoltHoleEvent::CopyFieldValues(const EditFieldList& list) {
  CopyAttributes({&DRILLORBORE, &NUMHOLES, &XCENT, &YCENT, &ZRAPID, &ZEND, &RADIUS, &ANGLE, &PECKS, &PITCH, &RPM,
                  &ZFEEDRATE, &TOOL},
                 list);
}

void CBoltHoleEvent::GetFieldTable(EventFieldTable& table) {
  PutCuttingRoles(table, *this, {.tool = &TOOL, .speed = &RPM, .zFeed = &ZFEEDRATE, .fixture = &FIXTURE, .pecks = &PECKS});
  table.slots[FieldSlot::eClearance] = &ZRAPID;
  table.slots[FieldSlot::eEndZ] = &ZEND;
  table.slots[FieldSlot::eCenterX] = &XCENT;
  table.slots[FieldSlot::eCenterY] = &YCENT;
  table.slots[FieldSlot::eAngle] = &ANGLE;
  table.slots[FieldSlot::eHoles] = &NUMHOLES;
}

void CBoltHoleEvent::ScaleLengths(double factor) {
  ScaleFields({&XCENT, &YCENT, &ZEND, &ZRAPID, &RADIUS, &PITCH}, factor);
}

bool CBoltHoleEvent::GetCenterPoint(CGeoPosition& out) {
  out.SetXYZ(XCENT.GetValueInUse(), YCENT.GetValueInUse(), ZEND.GetValueInUse());
  return true;
}

bool CBoltHoleEvent::SetCenterXY(double x, double y) {
  SetEntered(XCENT, x, true);
  SetEntered(YCENT, y, true);
  return true;
}

// ---- G-code.

double CBoltHoleEvent::FirstHoleAngle() const {
  // fmod keeps the sign of the angle: -30 gives -30, which is 330.
  double angle = std::fmod(ANGLE.GetValueInUse(), 360.0);
  if (angle < 0) angle += 360.0;
  return angle;
}

double CBoltHoleEvent::Feed() const {
  if (DRILLORBORE.GetInt() == 3) return RPM.GetValueInUse() * PITCH.GetValueInUse();
  return ZFEEDRATE.GetValueInUse();
}

namespace {
// Calls visit(x, y, first) for every hole of the circle in the order the G-code makes them.
template <class Visit>
void ForEachHole(const CBoltHoleEvent& event, double xc, double yc, int count, Visit visit) {
  double angle = event.FirstHoleAngle();
  const double step = 360.0 / count;
  const double r = event.RADIUS.GetValueInUse();
  for (int i = 1; i <= count; ++i) {
    const double theta = angle * std::numbers::pi / 180.0;
    visit(xc + r * std::cos(theta), yc + r * std::sin(theta), i == 1);
    angle += step;
    if (angle > 360.0) angle -= 360.0;
  }
}
}  // namespace

void CBoltHoleEvent::WriteGCode(CModalState& modal, TString& stream) {
  Hole hole = HoleAt(modal, Feed(), PECKS.GetInt());
  if (!(hole.bottom < hole.rapid)) {
    ShowMessage(kRapidBelowDepthMessage);
    return;
  }
  const int count = NUMHOLES.GetInt();
  if (count == 0) {
    ShowMessage(kNoHolesMessage);
    return;
  }
  const int kind = DRILLORBORE.GetInt();
  const double dwell = DwellMilliseconds(DWELL);
  ForEachHole(*this, hole.x, hole.y, count, [&](double x, double y, bool first) {
    hole.x = x;
    hole.y = y;
    if (first) {
      WriteApproachMove(modal, stream, hole.rapid, hole.feed, x, y, hole.rapid, 0);
      if (kind == 3) WriteTapStart(stream);
    } else {
      WriteRapidMove(modal, stream, x, y, hole.rapid);
    }
    if (kind == 1) {
      WriteZPasses(modal, stream, hole.rapid, hole.pecks, hole.feed, x, y, hole.bottom, dwell, PECKTYPE.GetInt());
    } else if (kind == 3) {
      WriteTapStrokes(*this, modal, stream, hole);
    } else {
      WriteFeedMove(modal, stream, hole.feed, x, y, hole.bottom, 0);
      WriteDwell(stream, dwell);
      WriteFeedMove(modal, stream, hole.feed, x, y, hole.rapid, 0);
    }
  });
}

void CBoltHoleEvent::WriteExportGCode(CModalState& modal, TString& stream) {
  if ((GetListingLevel() & eBoltCircle) == 0) {
    CEvent::WriteExportGCode(modal, stream);
    return;
  }
  const Hole hole = HoleAt(modal, Feed(), PECKS.GetInt());
  double radius = RADIUS.GetValueInUse();
  GetSysStat().MmToDisplay(&radius);
  TString circle;
  circle.Append("G70 I").AppendDouble(radius).Append(" J").AppendDouble(ANGLE.GetValueInUse());
  circle.Append(" L").AppendInt(NUMHOLES.GetInt()).Append("\n");
  const int kind = DRILLORBORE.GetInt();
  const Cycle cycle = kind == 1 ? Cycle::eDrill : kind == 2 ? Cycle::eBore : Cycle::eTap;
  WriteCannedCycle(*this, modal, stream, cycle, hole, cycle != Cycle::eTap, circle.GetText());
}

// ---- Drawing and curve file.

void CBoltHoleEvent::ResolveCircle(double running[4], double centre[3], double& rapid) const {
  ResolveMillHole(XCENT, YCENT, ZEND, ZRAPID, FIXTURE.GetInt(), running, centre, rapid);
}

namespace {
void DrawnHole(const CBoltHoleEvent& event, const double centre[3], int i, double& x, double& y) {
  const int count = event.NUMHOLES.GetInt();
  const double theta = i * kDrawnTurn / count + event.ANGLE.GetValueInUse() * kDrawnDegree;
  x = centre[0] + event.RADIUS.GetValueInUse() * std::cos(theta);
  y = centre[1] + event.RADIUS.GetValueInUse() * std::sin(theta);
}
}  // namespace

int CBoltHoleEvent::Draw(const EventDrawStyle& givenStyle, double running[4], double box[6]) {
  const int count = NUMHOLES.GetInt();
  if (count == 0) return 1;
  const bool tapping = DRILLORBORE.GetInt() == 3;
  EventDrawStyle style = givenStyle;
  if (tapping) style.Colour = kTappingColour;
  double centre[3];
  double rapid = 0.0;
  ResolveCircle(running, centre, rapid);
  if (style.MoveLineWidth > 0.0f) {
    DrawRapidMarker(style, centre[0], centre[1], rapid, centre[2], box);
    GrowBox(box, centre[0], centre[1], centre[2]);
  }
  for (int i = 0; i < count; ++i) {
    double x = 0.0;
    double y = 0.0;
    DrawnHole(*this, centre, i, x, y);
    SetEventColour(style.Colour);
    if (tapping) DrawCircleMarker(x, y, centre[2]);
    else DrawCrossMarker(x, y, centre[2]);
    GrowBox(box, x, y, centre[2]);
  }
  return 0;
}

int CBoltHoleEvent::WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) {
  const int count = NUMHOLES.GetInt();
  if (count == 0) return 1;
  double centre[3];
  double rapid = 0.0;
  ResolveCircle(running, centre, rapid);
  const double radius = HoleRadius(TOOL.GetInt());
  for (int i = 0; i < count; ++i) {
    double x = 0.0;
    double y = 0.0;
    DrawnHole(*this, centre, i, x, y);
    if (!CurveFile::WriteHole(CGeoPoint(x, y, centre[2]), radius, style.Colour, file)) return 1;
  }
  return 0;
}

// ---- Record and block line.

void CBoltHoleEvent::SerializeFields(CProgramStream& stream) {
  const bool mill = GetSysStat().IsMillModel();
  if (stream.IsLoading()) {
    if (!IsLoading()) return;
    DRILLORBORE.ReadIntOrOne(Key("DRILLORBORE"));
    NUMHOLES.ReadInt(Key("NUMHOLES"));
    XCENT.ReadCoord(Key("XCENT"));
    YCENT.ReadCoord(Key("YCENT"));
    ZRAPID.ReadCoord(Key("ZRAPID"));
    ZEND.ReadCoord(Key("ZEND"));
    RADIUS.ReadDouble(Key("RADIUS"));
    ANGLE.ReadDouble(Key("ANGLE"));
    PECKS.ReadInt(Key("PECKS"));
    PECKTYPE.ReadInt(Key("PECKTYPE"));
    PITCH.ReadDouble(Key("PITCH"));
    TOOL.ReadInt(Key("TOOL"));
    RPM.ReadDoubleOrZero(Key("RPM"));
    ZFEEDRATE.ReadDouble(Key("ZFEEDRATE"));
    AUXBEG.ReadIntAndConsume(Key("AUXBEG"));
    AUXEND.ReadIntAndConsume(Key("AUXEND"));
    DWELL.ReadDoubleOrZero(Key("DWELL"));
    COMMENT.ReadText(Key("COMMENT"));
    if (mill) FIXTURE.ReadInt(Key("FIXTURE"));
    return;
  }
  if (stream.GetMode() == CProgramStream::eMillBlocks) {
    if (DRILLORBORE.GetInt() == 3) return;
    const char* format =
        IsMetric() ? " G104 XC%0+.2f%s YC%0+.2f%s ZR%0+.2f%s Z%0+.2f%s HL%02d DB%d FZ%0.1f R%0.2f A%0.3f NP%02d "
                     "D%0.2f DW%0.1f%sS%0d T%02d"
                   : " G104 XC%0+.4f%s YC%0+.4f%s ZR%0+.4f%s Z%0+.4f%s HL%02d DB%d FZ%0.1f R%0.4f A%0.3f NP%02d "
                     "D%0.4f DW%0.1f%sS%0d T%02d";
    auto v = [](const CEventField& f) { return Length(f.GetValueInUse()); };
    WriteBlockLine(stream, Format(format, v(XCENT), Mark(XCENT), v(YCENT), Mark(YCENT), v(ZRAPID), Mark(ZRAPID),
                                  v(ZEND), Mark(ZEND), NUMHOLES.GetInt(), DRILLORBORE.GetInt(), v(ZFEEDRATE), v(RADIUS),
                                  ANGLE.GetValueInUse(), PECKS.GetInt(), Length(ToolDiameter(TOOL.GetInt())),
                                  DWELL.GetValueInUse(), MillAuxGroup(*this).c_str(),
                                  static_cast<int>(RPM.GetValueInUse()), TOOL.GetInt()));
    return;
  }
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  WriteInt(stream, "DRILLORBORE\t", DRILLORBORE.GetInt());
  WriteInt(stream, "NUMHOLES\t", NUMHOLES.GetInt());
  WriteCoord(stream, "XCENT\t\t", XCENT);
  WriteCoord(stream, "YCENT\t\t", YCENT);
  WriteCoord(stream, "ZRAPID\t\t", ZRAPID);
  WriteCoord(stream, "ZEND\t\t", ZEND);
  WriteDouble(stream, "RADIUS\t\t", RADIUS.GetValueInUse());
  WriteDouble(stream, "ANGLE\t\t", ANGLE.GetValueInUse());
  WriteInt(stream, "PECKS\t\t", PECKS.GetInt());
  WriteInt(stream, "PECKTYPE\t\t", PECKTYPE.GetInt());
  WriteDouble(stream, "PITCH\t\t", PITCH.GetValueInUse());
  WriteInt(stream, "TOOL\t\t", TOOL.GetInt());
  WriteDouble(stream, "RPM\t\t", RPM.GetValueInUse());
  WriteDouble(stream, "ZFEEDRATE\t", ZFEEDRATE.GetValueInUse());
  WriteInt(stream, "AUXBEG\t\t", AUXBEG.GetInt());
  WriteInt(stream, "AUXEND\t\t", AUXEND.GetInt());
  WriteDouble(stream, "DWELL\t\t", DWELL.GetValueInUse());
  WriteText(stream, "COMMENT\t\t", COMMENT.Text());
  if (mill) WriteInt(stream, "FIXTURE\t\t", FIXTURE.GetInt());
}

// ---- MachineMode 2.

CBoltHoleEventB::CBoltHoleEventB() {
  HidePrompts({&DRILLORBORE, &ZEND, &ZRAPID, &PECKS, &ZFEEDRATE, &DWELL, &PITCH});
  PECKTYPE.SetInt(1);
}

void CBoltHoleEventB::WriteGCode(CModalState& modal, TString& stream) {
  const int count = NUMHOLES.GetInt();
  if (count == 0) {
    ShowMessage(kNoHolesMessage);
    return;
  }
  const double rapid = modal.end.zRapid.value;
  ForEachHole(*this, modal.end.pointX.value, modal.end.pointY.value, count, [&](double x, double y, bool) {
    WriteApproachMove(modal, stream, rapid, Feed(), x, y, rapid, 0);
  });
}

void CBoltHoleEventB::GetEditFields(EditFieldList& list) {
  for (CEventField* field : {static_cast<CEventField*>(&NUMHOLES), static_cast<CEventField*>(&XCENT),
                             static_cast<CEventField*>(&YCENT), static_cast<CEventField*>(&RADIUS),
                             static_cast<CEventField*>(&ANGLE)})
    list.Add(field);
  AddCuttingFields(list, {.tool = &TOOL, .speed = &RPM});
  AddBaseEditFields(list);
}

void CBoltHoleEventB::CopyFieldValues(const EditFieldList& list) {
  CopyAttributes({&DRILLORBORE, &NUMHOLES, &XCENT, &YCENT, &RADIUS, &ANGLE, &TOOL}, list);
}

void CBoltHoleEventB::GetFieldTable(EventFieldTable& table) {
  CBoltHoleEvent::GetFieldTable(table);
  table.slots[FieldSlot::eZFeed] = &CNullField::Instance();
  table.slots[FieldSlot::eClearance] = &CNullField::Instance();
}

void CBoltHoleEventB::ScaleLengths(double factor) { ScaleFields({&XCENT, &YCENT, &RADIUS}, factor); }

// ---- The lathe classes.

CLatheBoltHoleEvent::CLatheBoltHoleEvent() {
  HidePrompts({&DRILLORBORE, &NUMHOLES, &XCENT, &YCENT, &ZEND, &ZRAPID, &RADIUS, &ANGLE, &PECKS, &TOOL, &RPM,
                    &ZFEEDRATE, &DWELL, &PITCH, &FIXTURE});
  PECKTYPE.SetInt(1);
}

CEvent* CreateBoltHoleEvent() {
  switch (MachineMode) {
    case 2: return MakeValid<CBoltHoleEventB>();
    case 3: return MakeValid<CLatheBoltHoleEvent>();
    case 4: return MakeValid<CLatheBoltHoleEventB>();
    default: return MakeValid<CBoltHoleEvent>();
  }
}
