/*
 * Handles an irregular island, whose outline is the contour group behind the event, inside a
 * rectangular pocket. Fields, drawing and records join the contour start helpers with the pocket
 * parts of the island family. For cutting, BuildIslandContour turns the group into a list of path
 * elements at a given height and offset, and it relies on IslandCounterClockwise to know which
 * side is outward.
 */
#include "events/pockets/IrregIslandEvent.h"

#include "board/SysStat.h"
#include "events/EventDrawing.h"
#include "events/EventMessage.h"
#include "events/ModalState.h"
#include "events/basic/EventRecord.h"
#include "events/pockets/ContourStartEvent.h"
#include "framework/EventList.h"

using namespace eventrecord;

CIrregIslandEvent::CIrregIslandEvent() { contourstart::HideArcDirection(*this); }

void CIrregIslandEvent::GetStartState(CModalSnapshot& snapshot) { FillStartState(snapshot, 18, XBEG, YBEG); }

void CIrregIslandEvent::GetEndState(CModalSnapshot& snapshot) {
  GetStartState(snapshot);
  SetMotionKind(snapshot, 8);
}

void CIrregIslandEvent::GetEditFields(EditFieldList& list) {
  AddShown(list, {&XBEG, &YBEG, &ZRAPID, &ZEND, &PASSES, &RAMPTYPE, &FINCUT});
  AddPocketFields(list);
  AddCuttingFields(list, IslandFinishShown(), MovesZByHand());
}

void CIrregIslandEvent::GetFieldTable(EventFieldTable& table) {
  FillSharedRoles(table);
  table.slots[FieldSlot::eArcDirection] = &CNullField::Instance();
  table.slots[FieldSlot::eStartX] = &XBEG;
  table.slots[FieldSlot::eStartY] = &YBEG;
  AddPocketRoles(table);
  if (MovesZByHand()) table.slots[FieldSlot::eFinishSpeed] = &CNullField::Instance();
}

void CIrregIslandEvent::ScaleLengths(double factor) {
  std::vector<CEventField*> lengths = PocketLengths();
  lengths.insert(lengths.end(), {&XBEG, &YBEG, &FINCUT});
  // When Z is moved by hand, the Z fields are left out of the scaling.
  if (!MovesZByHand()) lengths.insert(lengths.end(), {&ZRAPID, &ZEND, &ZFINCUT});
  for (CEventField* field : lengths) ScaleFields({field}, factor);
}

int CIrregIslandEvent::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  contourstart::MoveRunning(XBEG, YBEG, ZEND, ZRAPID, running);
  contourstart::DrawStartPoint(style, FIXTURE.GetInt(), running, SysStat::IsLathe(), box);
  // The pocket's corners move on from the island's start; the running position keeps it.
  double pocketRunning[4] = {running[0], running[1], running[2], running[3]};
  DrawPocket(style, pocketRunning, running[2], running[3], box);
  return 0;
}

int CIrregIslandEvent::WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) {
  contourstart::MoveRunning(XBEG, YBEG, ZEND, ZRAPID, running);
  // The pocket gets a copy here too, so running ends at the island's start point.
  double pocketRunning[4] = {running[0], running[1], running[2], running[3]};
  return WritePocketCurve(style, pocketRunning, running[2], running[3], file);
}

std::vector<RecordKey> CIrregIslandEvent::RecordKeys() {
  std::vector<RecordKey> keys = contourstart::LeadingKeys(*this, XBEG, YBEG);
  AddPocketKeys(keys);
  return keys;
}

// Returns false if the group cannot be measured, if no path comes out, or if loops had to be
// removed from it. The list may already have been changed by then, so its content counts only
// after true.
bool CIrregIslandEvent::BuildIslandContour(const CModalState& modal, double z, double offset, EventList& contour) {
  ContourFacts facts;
  if (!contourstart::GetFacts(*this, modal, facts)) return false;
  // The walk computes the elements' states on its own copy of the program state.
  CModalState state = modal;
  // The outline is grown outward, which is side 1 for a counterclockwise contour and -1 for a
  // clockwise one. Offset 0 takes side 0 without asking for the direction; IslandCounterClockwise
  // calls back with offset 0, so this test also keeps the two methods from calling each other
  // endlessly.
  const int side = offset > 0 ? (IslandCounterClockwise(modal) ? 1 : -1) : 0;
  ContourPathRequest request = contourstart::PathRequest(*this, state, facts, z, offset, side);
  contour.RemoveAll();
  request.Collect = &contour;
  if (!WriteContourPath(request) || contour.Count() == 0) return false;
  // A grown outline that crosses itself (a notch closing up) cannot be cut around.
  return RemoveContourLoops(contour) == 0;
}

// Returns 0 when the island can be used, otherwise a message number. A group that cannot be walked
// gets the same message as an open one.
int CIrregIslandEvent::CheckIsland(const CModalState& modal) {
  ContourFacts facts;
  if (!contourstart::GetFacts(*this, modal, facts)) return kContourNotClosedMessage;
  return facts.open ? kContourNotClosedMessage : 0;
}

bool CIrregIslandEvent::IslandCounterClockwise(const CModalState& modal) {
  ContourFacts facts;
  if (!contourstart::GetFacts(*this, modal, facts)) return true;
  // The direction from the facts is a first value, which MakeChordContour may replace after
  // working on the unoffset outline. If that outline cannot be built, the first value stands; if
  // even the facts fail, the answer is counterclockwise.
  int ccw = facts.counterClockwise;
  EventList raw;
  if (BuildIslandContour(modal, modal.start.pointZ.value, 0, raw)) MakeChordContour(ccw, raw, facts.minY);
  return ccw != 0;
}

CEvent* CreateIrregIslandEvent() {
  // Mode 2 gets the variant whose constructor switches to Z moved by hand.
  if (MachineMode == 2) return MakeValid<CIrregIslandEventB>();
  return MakeValid<CIrregIslandEvent>();
}
