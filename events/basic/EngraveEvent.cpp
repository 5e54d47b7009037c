/*
 * Cuts, draws, exports and stores one line of engraved text. The moves, the drawing and the curve
 * file each build a CEngraveTextLayout from start point, height and text, then walk it character
 * by character; a pen-up point begins a new stroke. The moves take position, depth and rates from
 * the modal states, while drawing and curve file resolve the start point against the running
 * position. CEngraveEventB reuses the stroke code without the Z fields and adds a closing stop.
 */
#include "events/basic/EngraveEvent.h"

#include <GL/gl.h>

#include <cstring>

#include "board/SysStat.h"
#include "events/CurveFile.h"
#include "events/EventDrawing.h"
#include "events/ModalState.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "events/KeywordTable.h"
#include "events/RecordReader.h"
#include "events/basic/DrillCycles.h"
#include "events/basic/EventRecord.h"
#include "events/basic/StrokeFont.h"
#include "framework/TString.h"
#include "geometry/GeoPoint.h"
#include "geometry/GeoPosition.h"

using namespace eventrecord;

namespace {
constexpr int kEngraveMotion = 20;

bool ChecksZByHand() { return SysStat::IsTwoAxisMill() && !GetSysStat().IsTrialRun(); }

// The strokes of one character: points in part units and their pen codes.
struct CharacterStrokes {
  StrokePoint points[StrokeFont::kMaxPoints];
  int pens[StrokeFont::kMaxPoints] = {};
  // Only the first count entries of points and pens belong to the character; the arrays have room
  // for kMaxPoints, the limit also handed to GetCharStrokes.
  int count = 0;
};
}  // namespace

bool CEngraveTextField::IsEngravable(const char* text) {
  if (text == nullptr) return true;
  const size_t length = std::strlen(text);
  // strspn gives the length of the leading run of allowed characters, so it equals the full length
  // just when no other character occurs. "AB-1" gives 4 of 4 and passes; "A(B" gives 1 of 3 and is
  // refused, as is lower case.
  return length <= kMaxEngraved && std::strspn(text, kCharacters) == length;
}

bool CEngraveTextField::SetText(const char* newText) {
  if (!IsEngravable(newText)) return false;
  text = newText != nullptr ? newText : "";
  return true;
}

CEngraveEvent::CEngraveEvent() : ZRAPID(199), HEIGHT(1284), TEXT(1285) {
  START.X.SetPromptTextId(197);
  START.Y.SetPromptTextId(198);
  START.Z.SetPromptTextId(203);
  SetCuttingPrompts(MillingCuttingFields(*this, false));
  SetBasePrompts(*this, true);
}

// The base constructor has already set the full prompts, so these calls override them: 0 for the
// three Z fields, and 34 in place of 211 for the feed.
CEngraveEventB::CEngraveEventB() {
  START.Z.SetPromptTextId(0);
  ZRAPID.SetPromptTextId(0);
  ZFEEDRATE.SetPromptTextId(0);
  FEEDRATE.SetPromptTextId(34);
}

// ---- Modal state.

void CEngraveEvent::GetStartState(CModalSnapshot& snapshot) {
  snapshot.eventNumber = GetEventNumber();
  SetMotionKind(snapshot, kEngraveMotion);
  PutPoint(snapshot, START);
  snapshot.zRapid.SetFromField(ZRAPID);
  PutCuttingState(snapshot, MillingCuttingFields(*this));
}

// Builds on the start state, so point, clearance and cutting values are filled in before
// StayAtStart works on the snapshot. WriteGCode reads the point from the start state and the rates
// from the end state.
void CEngraveEvent::GetEndState(CModalSnapshot& snapshot) {
  GetStartState(snapshot);
  SetMotionKind(snapshot, kEngraveMotion);
  drillcycles::StayAtStart(snapshot);
}

void CEngraveEvent::TakeOverState(CModalSnapshot& snapshot) {
  TakeCuttingState(snapshot, MillingCuttingFields(*this));
}

// ---- Lists, table, scaling.

void CEngraveEvent::GetEditFields(EditFieldList& list) {
  for (CEventField* field : {static_cast<CEventField*>(&START.X), static_cast<CEventField*>(&START.Y),
                             static_cast<CEventField*>(&ZRAPID), static_cast<CEventField*>(&START.Z),
                             static_cast<CEventField*>(&HEIGHT), static_cast<CEventField*>(&TEXT)})
    list.Add(field);
  AddCuttingFields(list, {.tool = &TOOL, .speed = &RPM, .feed = &FEEDRATE, .zFeed = &ZFEEDRATE});
  AddAuxFixtureComment(list, *this);
}

void CEngraveEventB::GetEditFields(EditFieldList& list) {
  for (CEventField* field : {static_cast<CEventField*>(&START.X), static_cast<CEventField*>(&START.Y),
                             static_cast<CEventField*>(&HEIGHT), static_cast<CEventField*>(&TEXT)})
    list.Add(field);
  AddCuttingFields(list, {.tool = &TOOL, .speed = &RPM, .feed = &FEEDRATE});
  AddAuxFixtureComment(list, *this);
}

void CEngraveEvent::GetFieldTable(EventFieldTable& table) {
  PutCuttingRoles(table, *this, MillingCuttingFields(*this));
  table.slots[FieldSlot::eClearance] = &ZRAPID;
  table.slots[FieldSlot::eStartX] = &START.X;
  table.slots[FieldSlot::eStartY] = &START.Y;
  table.slots[FieldSlot::eStartZ] = &START.Z;
}

void CEngraveEventB::GetFieldTable(EventFieldTable& table) {
  // The base call must come first: the loop then replaces its three Z roles with the shared null
  // field. In the other order the real fields would be put back.
  CEngraveEvent::GetFieldTable(table);
  for (FieldSlot role : {FieldSlot::eZFeed, FieldSlot::eClearance, FieldSlot::eStartZ})
    table.slots[role] = &CNullField::Instance();
}

// HEIGHT scales with the coordinates, so the lettering keeps its proportion to the part; the feeds
// are not lengths and stay as they are.
void CEngraveEvent::ScaleLengths(double factor) {
  ScaleFields({&START.X, &START.Y, &START.Z, &ZRAPID, &HEIGHT}, factor);
}

void CEngraveEventB::ScaleLengths(double factor) { ScaleFields({&START.X, &START.Y, &HEIGHT}, factor); }

bool CEngraveEvent::GetStartPoint(CGeoPosition& out) {
  ReadPoint(START, out);
  return true;
}

bool CEngraveEvent::SetStartXY(double x, double y) {
  SetEntered(START.X, x);
  SetEntered(START.Y, y);
  return true;
}

// ---- G-code.

void CEngraveEvent::WriteGCode(CModalState& modal, TString& stream) {
  const double depth = modal.start.pointZ.value;
  const double rapid = modal.end.zRapid.value;
  const double feed = modal.end.feedRate.value;
  const double plunge = modal.end.zFeedRate.value;
  const CEngraveTextLayout layout(static_cast<float>(modal.start.pointX.value),
                                  static_cast<float>(modal.start.pointY.value),
                                  static_cast<float>(HEIGHT.GetValueInUse()), TEXT.Text().c_str());
  for (int i = 0; i < layout.Length(); ++i) {
    CharacterStrokes strokes;
    strokes.count = layout.GetCharStrokes(strokes.points, strokes.pens, StrokeFont::kMaxPoints, i);
    // A character without strokes gives no moves and no stop; points[0] may be used only after
    // this test.
    if (strokes.count == 0) continue;
    if (i != 0 && ChecksZByHand()) stream.Append("M00 (CHECK Z)\n");
    WriteApproachMove(modal, stream, rapid, plunge, strokes.points[0].x, strokes.points[0].y, depth, 0);
    // Point 0 was reached by the approach, so the loop starts at 1. With pen codes down, up, down
    // for points 1 to 3, it feeds to 1, approaches 2 anew and feeds to 3.
    for (int k = 1; k < strokes.count; ++k) {
      const double x = strokes.points[k].x;
      const double y = strokes.points[k].y;
      if (strokes.pens[k] == CEngraveTextLayout::kPenUp) {
        if (ChecksZByHand()) stream.Append("M00 (CHECK Z)\n");
        WriteApproachMove(modal, stream, rapid, plunge, x, y, depth, 0);
      } else {
        WriteFeedMove(modal, stream, feed, x, y, depth, 0);
      }
    }
  }
}

void CEngraveEventB::WriteGCode(CModalState& modal, TString& stream) {
  TString strokes;
  CEngraveEvent::WriteGCode(modal, strokes);
  stream.AppendString(strokes);
  // The base code puts its stops between strokes; this one follows the last stroke. It is written
  // even when the text gave no moves.
  if (!GetSysStat().IsTrialRun()) stream.Append("M00 (CHECK Z)\n");
}

void CEngraveEvent::WriteExportGCode(CModalState& modal, TString& stream) {
  if ((GetListingLevel() & drillcycles::eEngraveCycle) == 0) {
    CEvent::WriteExportGCode(modal, stream);
    return;
  }
  const double x = modal.start.pointX.value;
  const double y = modal.start.pointY.value;
  const double rapid = modal.end.zRapid.value;
  // The clearance height stands in the place of the depth, so going down to the engraving depth is
  // left to the cycle line below.
  WriteApproachMove(modal, stream, rapid, modal.end.zFeedRate.value, x, y, rapid, 0);
  stream.Append("G47 P0 X").AppendDouble(Length(x)).Append(" Y").AppendDouble(Length(y));
  stream.Append(" J").AppendDouble(Length(HEIGHT.GetValueInUse())).Append(" R").AppendDouble(Length(rapid));
  stream.Append(" Z").AppendDouble(Length(modal.start.pointZ.value));
  stream.Append(" F").AppendDouble(Length(modal.end.feedRate.value));
  stream.Append(" E").AppendDouble(Length(modal.end.zFeedRate.value));
  // The allowed characters include no parenthesis, so the text cannot close the group early.
  stream.Append(" (").Append(TEXT.Text().c_str()).Append(")\n");
}

// ---- Drawing and curve file.

void CEngraveEvent::ResolveStart(double running[4], double point[3]) const {
  point[0] = Resolve(START.X, running[0]);
  point[1] = Resolve(START.Y, running[1]);
  point[2] = Resolve(START.Z, running[2]);
  // Called for its effect on running[3]; the returned height is not needed.
  Resolve(ZRAPID, running[3]);
  double offset[3];
  FixtureOffset(FIXTURE.GetInt(), offset);
  // The offset is added after resolving and only to the result, so it does not build up in the
  // running position. With running X 10, an incremental 5 and an offset of 100, point[0] is 115
  // and running[0] is 15.
  for (int i = 0; i < 3; ++i) point[i] += offset[i];
}

int CEngraveEvent::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  double point[3];
  ResolveStart(running, point);
  const CEngraveTextLayout layout(static_cast<float>(point[0]), static_cast<float>(point[1]),
                                  static_cast<float>(HEIGHT.GetValueInUse()), TEXT.Text().c_str());
  SetEventColour(style.Colour);
  glLineWidth(style.LineWidth);
  glDisable(GL_LINE_SMOOTH);
  for (int i = 0; i < layout.Length(); ++i) {
    CharacterStrokes strokes;
    strokes.count = layout.GetCharStrokes(strokes.points, strokes.pens, StrokeFont::kMaxPoints, i);
    glBegin(GL_LINE_STRIP);
    for (int k = 0; k < strokes.count; ++k) {
      // Ending the strip keeps GL from joining two separate strokes with a line. If the first
      // point is pen up, the strip before it is empty and draws nothing.
      if (strokes.pens[k] == CEngraveTextLayout::kPenUp) {
        glEnd();
        glBegin(GL_LINE_STRIP);
      }
      glVertex3d(strokes.points[k].x, strokes.points[k].y, point[2]);
    }
    glEnd();
  }
  GrowBox(box, point[0], layout.GetBottom(), point[2]);
  GrowBox(box, point[0] + layout.GetWidth(), layout.GetTop(), point[2]);
  return 0;
}

int CEngraveEvent::WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) {
  double point[3];
  ResolveStart(running, point);
  const CEngraveTextLayout layout(static_cast<float>(point[0]), static_cast<float>(point[1]),
                                  static_cast<float>(HEIGHT.GetValueInUse()), TEXT.Text().c_str());
  const CurveFile curve(GetSysStat().IsMillModel());
  for (int i = 0; i < layout.Length(); ++i) {
    CharacterStrokes strokes;
    strokes.count = layout.GetCharStrokes(strokes.points, strokes.pens, StrokeFont::kMaxPoints, i);
    for (int k = 1; k < strokes.count; ++k) {
      // A pen-up code at k means the way from k - 1 to k is not cut, so this pair gives no line.
      if (strokes.pens[k] == CEngraveTextLayout::kPenUp) continue;
      const CGeoPoint from(strokes.points[k - 1].x, strokes.points[k - 1].y, point[2]);
      const CGeoPoint to(strokes.points[k].x, strokes.points[k].y, point[2]);
      if (!curve.WriteLine(from, to, style.Colour, file)) return 1;
    }
  }
  return 0;
}

// ---- Record: the engraving has no block line.

void CEngraveEvent::SerializeFields(CProgramStream& stream) {
  const bool mill = GetSysStat().IsMillModel();
  if (stream.IsLoading()) {
    if (!IsLoading()) return;
    START.X.ReadCoord(Key("XBEG"));
    START.Y.ReadCoord(Key("YBEG"));
    START.Z.ReadCoord(Key("ZBEG"));
    ZRAPID.ReadCoord(Key("ZRAPID"));
    HEIGHT.ReadDouble(Key("HEIGHT"));
    ZFEEDRATE.ReadDouble(Key("ZFEEDRATE"));
    FEEDRATE.ReadDouble(Key("FEEDRATE"));
    CKeywordValue* text = Key("TEXT");
    // A missing TEXT is not refused; a present one must pass the same check as text set through
    // SetText.
    if (text != nullptr && text->IsPresent() && !CEngraveTextField::IsEngravable(text->GetText().c_str()))
      stream.RefuseRecord();
    TEXT.ReadText(text);
    COMMENT.ReadText(Key("COMMENT"));
    RPM.ReadDoubleOrZero(Key("RPM"));
    TOOL.ReadInt(Key("TOOL"));
    AUXBEG.ReadIntAndConsume(Key("AUXBEG"));
    AUXEND.ReadIntAndConsume(Key("AUXEND"));
    if (mill) FIXTURE.ReadInt(Key("FIXTURE"));
    return;
  }
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  // The write order may differ from the read order above, since loading asks for each value by its
  // key. The key names in both halves must match.
  WriteCoord(stream, "XBEG\t\t", START.X);
  WriteCoord(stream, "YBEG\t\t", START.Y);
  WriteCoord(stream, "ZBEG\t\t", START.Z);
  WriteCoord(stream, "ZRAPID\t\t", ZRAPID);
  WriteDouble(stream, "HEIGHT\t\t", HEIGHT.GetValueInUse());
  WriteText(stream, "TEXT\t\t", TEXT.Text());
  WriteDouble(stream, "RPM\t\t", RPM.GetValueInUse());
  WriteDouble(stream, "ZFEEDRATE\t", ZFEEDRATE.GetValueInUse());
  WriteDouble(stream, "FEEDRATE\t", FEEDRATE.GetValueInUse());
  WriteInt(stream, "TOOL\t\t", TOOL.GetInt());
  WriteInt(stream, "AUXBEG\t\t", AUXBEG.GetInt());
  WriteInt(stream, "AUXEND\t\t", AUXEND.GetInt());
  WriteText(stream, "COMMENT\t\t", COMMENT.Text());
  if (mill) WriteInt(stream, "FIXTURE\t\t", FIXTURE.GetInt());
}

CEvent* CreateEngraveEvent() {
  // The class is chosen once, at creation; a later change of MachineMode does not turn one kind
  // into the other.
  if (MachineMode == 2 || MachineMode == 4) return MakeValid<CEngraveEventB>();
  return MakeValid<CEngraveEvent>();
}
