/*
 * Holds the steps that hole events have in common, from the edit form to the NC text and the
 * picture. The peck type lives in three places that HandlePeckType keeps in step: the event's own
 * field, two flags in the machine configuration, and the prompt of the pecks field. For output,
 * HoleAt gathers a Hole from the end state in the modal record, and the cycle writers work from
 * that Hole alone, so modal.end must be filled before HoleAt is called. The drawing helpers
 * instead resolve the fields against a running position that is passed from event to event.
 */
#include "events/basic/DrillCycles.h"

#include <GL/gl.h>

#include <cmath>

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventDrawing.h"
#include "events/EventField.h"
#include "events/ModalState.h"
#include "events/ProgramDoc.h"
#include "events/basic/EventRecord.h"
#include "framework/TString.h"
#include "settings/CConfig.h"

namespace drillcycles {

namespace {
constexpr int kFirstPeckTypePrompt = 1355;
constexpr double kDefaultHoleRadius = 3.175;
// Written beside the machine's settings, whatever folder the process works in.
constexpr const char* kPeckChoiceFile = "C:\\QEN\\QENQZConfig.ini";

// Types 1, 2 and 3 give the consecutive prompts 1355, 1356 and 1357. There is no range check here,
// so callers pass only 1 to 3.
int PromptOfPeckType(int type) { return kFirstPeckTypePrompt + type - 1; }

}  // namespace

// The variable depth flag is tested first and wins if both flags are set; with neither set the
// answer is 2.
int DefaultPeckType() {
  const CConfig& config = GetConfig();
  if (config.IsVariableDepthDrillPecking()) return 1;
  return config.IsChipBreakDrillPecking() ? 3 : 2;
}

bool FollowHoleKindEdit(CEvent& event, EditFieldList& list, const CEventField& kind, int& lastKind, CUIntField& pecks,
                        CUIntField& peckType) {
  bool changed = false;
  if (kind.GetInt() != lastKind) {
    // GetEditFields adds to the list it is given, so the list is emptied first; otherwise the
    // fields of the old kind would stay in it.
    list = EditFieldList{};
    event.GetEditFields(list);
    lastKind = kind.GetInt();
    changed = true;
  }
  // HandlePeckType stands left of the || so that it runs even when the list was rebuilt; the other
  // way round, a pending choice would be skipped.
  return HandlePeckType(pecks, peckType) || changed;
}

// The second text id of pecks doubles as a mailbox: 1 to 3 is a fresh choice, kPeckChoiceMarker
// means none is waiting. A fresh choice is handled before the pecks value is looked at.
bool HandlePeckType(CUIntField& pecks, CUIntField& peckType) {
  const int choice = pecks.GetSecondTextId();
  if (choice >= 1 && choice <= 3) {
    CConfig& config = GetConfig();
    // Type 2 has no flag of its own: it clears both, which DefaultPeckType reads back as 2.
    config.SetVariableDepthDrillPecking(choice == 1 ? 1 : 0);
    config.SetChipBreakDrillPecking(choice == 3 ? 1 : 0);
    pecks.SetPromptTextId(PromptOfPeckType(choice));
    peckType.SetInt(choice);
    peckType.SetState(CEventField::eEntered);
    config.WriteConfigFile(kPeckChoiceFile);
    // Putting the marker back uses up the choice, so the next edit doesn't store it and write the
    // file again.
    pecks.SetSecondTextId(kPeckChoiceMarker);
    return true;
  }
  if (choice != kPeckChoiceMarker) {
    // A cancelled choice or another key: the choice stays on offer.
    pecks.SetSecondTextId(kPeckChoiceMarker);
    return false;
  }
  if (pecks.IsEntered() && pecks.GetInt() == 1) {
    peckType.SetText("0");
    pecks.SetPromptTextId(kPecksPrompt);
    return true;
  }
  if (pecks.IsEmpty()) {
    const int type = DefaultPeckType();
    peckType.SetInt(type);
    pecks.SetPromptTextId(PromptOfPeckType(type));
    return true;
  }
  return false;
}

// Changes only the prompt, never the stored type. A type outside 1 to 3 leaves the prompt as it
// was, except that the drill form treats 0 as 1.
void FollowPeckTypePrompt(CUIntField& pecks, const CUIntField& peckType, bool drillForm) {
  if (pecks.GetInt() <= 1) return;
  if (drillForm && !pecks.IsEntered()) return;
  int type = peckType.GetInt();
  if (drillForm && type <= 1) type = 1;
  if (type >= 1 && type <= 3) pecks.SetPromptTextId(PromptOfPeckType(type));
}

void PutHoleStart(CModalSnapshot& snapshot, int eventNumber, const CEventField& x, const CEventField& y,
                  const CEventField& z, const CEventField& zRapid, const eventrecord::CuttingFields& fields) {
  snapshot.eventNumber = eventNumber;
  eventrecord::SetMotionKind(snapshot, 0);
  snapshot.pointX.SetFromField(x);
  snapshot.pointY.SetFromField(y);
  snapshot.pointZ.SetFromField(z);
  snapshot.zRapid.SetFromField(zRapid);
  eventrecord::PutCuttingState(snapshot, fields);
}

Hole HoleAt(const CModalState& modal, double feed, int pecks) {
  Hole hole;
  hole.x = modal.end.pointX.value;
  hole.y = modal.end.pointY.value;
  hole.bottom = modal.end.pointZ.value;
  hole.rapid = modal.end.zRapid.value;
  hole.feed = feed;
  // At least one peck, so that cycle writers can divide by the count.
  hole.pecks = pecks < 1 ? 1 : pecks;
  return hole;
}

void StayAtStart(CModalSnapshot& snapshot) {
  for (CModalDouble* item : {&snapshot.pointX, &snapshot.pointY, &snapshot.pointZ, &snapshot.zRapid})
    item->Set(0.0, false);
}

double DwellMilliseconds(const CEventField& dwell) {
  if (eventrecord::Program().USE_DWELL == 0) return 0.0;
  // Whole milliseconds, cut down; a time such as 1.001 s is 1000.9999... ms in binary and stays 1001.
  return std::floor(dwell.GetValueInUse() * 1000.0 + 1e-9);
}

void WriteDwell(TString& stream, double milliseconds) {
  if (milliseconds > 0) stream.Append("G4 P").AppendInt(static_cast<int>(milliseconds)).Append("\n");
}

void WriteCannedCycle(CEvent& event, CModalState& modal, TString& stream, Cycle cycle, const Hole& hole,
                      bool withG98, const char* extra) {
  // The approach takes the hole's values as they are; only the numbers of the cycle line below go
  // through Length.
  event.WriteApproachMove(modal, stream, hole.rapid, hole.feed, hole.x, hole.y, hole.rapid, 0);
  const double x = eventrecord::Length(hole.x);
  const double y = eventrecord::Length(hole.y);
  const double z = eventrecord::Length(hole.bottom);
  const double r = eventrecord::Length(hole.rapid);
  const double f = eventrecord::Length(hole.feed);
  if (withG98) stream.Append("G98\n");
  stream.Append(cycle == Cycle::eDrill ? "G83" : cycle == Cycle::eBore ? "G85" : "G84");
  stream.Append(" X").AppendDouble(x).Append(" Y").AppendDouble(y).Append(" Z").AppendDouble(z);
  stream.Append(" R").AppendDouble(r).Append(" F").AppendDouble(f);
  const int n = hole.pecks;
  if (cycle != Cycle::eDrill || n <= 1) {
    stream.Append(" L").AppendInt(1);
  } else if (GetConfig().IsVariableDepthDrillPecking()) {
    // Each peck is one q shorter than the one before. With r - z = 10 and n = 4 the divisor is 10
    // and q is 1, giving I4 J1 K1: cuts of 4, 3, 2 and 1 that add up to 10.
    const double q = (r - z) / (n * (n + 1) / 2.0);
    stream.Append(" I").AppendDouble(n * q).Append(" J").AppendDouble(q).Append(" K").AppendDouble(q);
  } else {
    // Equal pecks: 10 deep in 4 pecks gives Q2.5.
    stream.Append(" Q").AppendDouble((r - z) / n);
  }
  stream.Append("\n");
  // The extra text has to come before G80, which cancels the canned cycle.
  if (extra != nullptr) stream.Append(extra);
  stream.Append("G80\n");
}

void WriteTapStart(TString& stream) { stream.Append("M79 P19\n"); }

void WriteTapStrokes(CEvent& event, CModalState& modal, TString& stream, const Hole& hole) {
  stream.Append("M79 P21\nG64\n");
  event.WriteFeedMove(modal, stream, hole.feed, hole.x, hole.y, hole.bottom, 0);
  stream.Append("M79 P20\n");
  // The way out is a feed move at the same rate as the way in, because the tap is still engaged in
  // the thread.
  event.WriteFeedMove(modal, stream, hole.feed, hole.x, hole.y, hole.rapid, 0);
  stream.Append("M79 P20\nM79 P22\n");
}

void ResolveMillHole(const CEventField& x, const CEventField& y, const CEventField& z, const CEventField& zRapid,
                     int fixture, double running[4], double point[3], double& rapid) {
  point[0] = eventrecord::Resolve(x, running[0]);
  point[1] = eventrecord::Resolve(y, running[1]);
  point[2] = eventrecord::Resolve(z, running[2]);
  rapid = eventrecord::Resolve(zRapid, running[3]);
  double offset[3];
  eventrecord::FixtureOffset(fixture, offset);
  // Added after Resolve, so the running position stays free of the offset. With running X 10, an
  // incremental X of 5 and an offset of 100, the hole is at 115 while running X becomes 15; the
  // next incremental hole doesn't add the offset twice.
  for (int i = 0; i < 3; ++i) point[i] += offset[i];
  rapid += offset[2];
}

void DrawHoleOf(const EventDrawStyle& style, const CEventField& x, const CEventField& y, const CEventField& z,
                const CEventField& zRapid, int fixture, double running[4], double box[6]) {
  double point[3];
  double rapid = 0.0;
  ResolveMillHole(x, y, z, zRapid, fixture, running, point, rapid);
  DrawMillHole(style, point, rapid, false, box);
}

void DrawMillHole(const EventDrawStyle& style, const double point[3], double rapid, bool ring, double box[6]) {
  DrawRapidMarker(style, point[0], point[1], rapid, point[2], box);
  SetEventColour(style.Colour);
  if (ring) DrawCircleMarker(point[0], point[1], point[2]);
  else DrawCrossMarker(point[0], point[1], point[2]);
  GrowBox(box, point[0], point[1], point[2]);
}

void DrawLatheHole(const EventDrawStyle& style, double x, double bottom, double rapid, double box[6]) {
  SetEventColour(style.Colour);
  DrawArrowMarker(x, bottom, 0.0);
  glLineWidth(1.0f);
  glEnable(GL_LINE_SMOOTH);
  glBegin(GL_LINES);
  // The lathe's spindle axis is plotted as the second coordinate, so bottom and rapid go where a
  // mill hole has its Y.
  glVertex3d(x, bottom, 0.0);
  glVertex3d(x, rapid, 0.0);
  glEnd();
  DrawEventPoint(x, rapid, 0.0, true, box);
  GrowBox(box, x, bottom, 0.0);
}

double HoleRadius(int tool) {
  const double radius = eventrecord::ToolRadius(tool);
  return radius > 0.0 ? radius : kDefaultHoleRadius;
}

}  // namespace drillcycles
