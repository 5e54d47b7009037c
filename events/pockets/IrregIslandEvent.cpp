#include "events/pockets/IrregIslandEvent.h"

#include "board/SysStat.h"
#include "events/EventDrawing.h"
#include "events/ModalState.h"
#include "events/basic/EventRecord.h"
#include "events/pockets/ContourStartEvent.h"
#include "framework/EventList.h"

using namespace eventrecord;

namespace {
constexpr int kOpenContourMessage = 9132;
}  // namespace

CIrregIslandEvent::CIrregIslandEvent() {
  // The outline's own elements give the direction.
  ARCDIR.SetPromptTextId(0);
  ARCDIR.SetSecondTextId(0);
}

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
  table.slots[EventFieldTable::eArcDirection] = &CNullField::Instance();
  table.slots[9] = &XBEG;
  table.slots[10] = &YBEG;
  AddPocketRoles(table);
  if (MovesZByHand()) table.slots[EventFieldTable::eFinishSpeed] = &CNullField::Instance();
}

void CIrregIslandEvent::ScaleLengths(double factor) {
  std::vector<CEventField*> lengths = PocketLengths();
  lengths.insert(lengths.end(), {&XBEG, &YBEG, &FINCUT});
  if (!MovesZByHand()) lengths.insert(lengths.end(), {&ZRAPID, &ZEND, &ZFINCUT});
  for (CEventField* field : lengths) ScaleFields({field}, factor);
}

void CIrregIslandEvent::MoveRunning(double running[4]) const {
  running[0] = Resolve(XBEG, running[0]);
  running[1] = Resolve(YBEG, running[1]);
  running[2] = Resolve(ZEND, running[2]);
  running[3] = Resolve(ZRAPID, running[3]);
}

int CIrregIslandEvent::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  MoveRunning(running);
  double offset[3] = {0, 0, 0};
  FixtureOffset(FIXTURE.GetInt(), offset);
  const double x = running[0] + offset[0];
  SetEventColour(style.Colour);
  DrawEventPoint(SysStat::IsLathe() ? x / 2 : x, running[1] + offset[1], running[2] + offset[2], false, box);
  // The pocket's corners move on from the island's start; the running position keeps it.
  double pocketRunning[4] = {running[0], running[1], running[2], running[3]};
  DrawPocket(style, pocketRunning, running[2], running[3], box);
  return 0;
}

int CIrregIslandEvent::WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) {
  MoveRunning(running);
  double pocketRunning[4] = {running[0], running[1], running[2], running[3]};
  return WritePocketCurve(style, pocketRunning, running[2], running[3], file);
}

std::vector<RecordKey> CIrregIslandEvent::RecordKeys() {
  std::vector<RecordKey> keys = {{"XBEG\t\t", &XBEG, RecordKey::eCoord},
                                 {"YBEG\t\t", &YBEG, RecordKey::eCoord},
                                 {"ZRAPID\t\t", &ZRAPID, RecordKey::eCoord},
                                 {"ZEND\t\t", &ZEND, RecordKey::eCoord},
                                 {"PASSES\t\t", &PASSES, RecordKey::eInt},
                                 {"ZFEEDRATE\t", &ZFEEDRATE, RecordKey::eDouble},
                                 {"FEEDRATE\t", &FEEDRATE, RecordKey::eDouble},
                                 {"FINCUT\t\t", &FINCUT, RecordKey::eDouble},
                                 {"FINFEEDRATE\t", &FINFEEDRATE, RecordKey::eDouble},
                                 {"RPM\t\t", &RPM, RecordKey::eDoubleOrZero},
                                 {"FINRPM\t\t", &FINRPM, RecordKey::eDoubleOrZero},
                                 {"TOOL\t\t", &TOOL, RecordKey::eInt},
                                 {"RAMPTYPE\t\t", &RAMPTYPE, RecordKey::eInt},
                                 {"AUXBEG\t\t", &AUXBEG, RecordKey::eIntConsumed},
                                 {"AUXEND\t\t", &AUXEND, RecordKey::eIntConsumed},
                                 {"COMMENT\t\t", &COMMENT, RecordKey::eText}};
  AddPocketKeys(keys);
  return keys;
}

bool CIrregIslandEvent::Facts(const CModalState& modal, ContourFacts& facts) {
  EventList& events = EventsBeingWritten();
  facts = ContourFacts();
  facts.lastIndex = events.Count() - 1;
  return GetContourEventsBox(GetEventNumber(), modal, facts.lastIndex, facts.minX, facts.minY, facts.maxX,
                             facts.maxY, facts.counterClockwise, facts.open, facts.lastStart, events);
}

bool CIrregIslandEvent::BuildIslandContour(const CModalState& modal, double z, double offset, EventList& contour) {
  ContourFacts facts;
  if (!Facts(modal, facts)) return false;
  // The walk computes the elements' states on its own copy of the program state.
  CModalState state = modal;
  const CGeoPoint origin = state.GetStartPoint();
  contour.RemoveAll();
  ContourPathRequest request;
  request.FirstEvent = GetEventNumber();
  request.LastEvent = facts.lastIndex;
  request.State = &state;
  request.Z = z;
  request.Offset = offset;
  request.Side = offset > 0 ? (IslandCounterClockwise(modal) ? 1 : -1) : 0;
  request.ClearanceZ = state.end.zRapid.value;
  request.PlungeFeed = state.end.zFeedRate.value;
  request.CutFeed = state.end.feedRate.value;
  request.StartPosition[0] = origin.x;
  request.StartPosition[1] = origin.y;
  request.StartPosition[2] = origin.z;
  request.Collect = &contour;
  request.Events = &EventsBeingWritten();
  if (!WriteContourPath(request) || contour.Count() == 0) return false;
  // A grown outline that crosses itself (a notch closing up) cannot be cut around.
  return RemoveContourLoops(contour) == 0;
}

int CIrregIslandEvent::CheckIsland(const CModalState& modal) {
  ContourFacts facts;
  if (!Facts(modal, facts)) return kOpenContourMessage;
  return facts.open ? kOpenContourMessage : 0;
}

bool CIrregIslandEvent::IslandCounterClockwise(const CModalState& modal) {
  ContourFacts facts;
  if (!Facts(modal, facts)) return true;
  int ccw = facts.counterClockwise;
  EventList raw;
  if (BuildIslandContour(modal, modal.start.pointZ.value, 0, raw)) MakeChordContour(ccw, raw, facts.minY);
  return ccw != 0;
}

CEvent* CreateIrregIslandEvent() {
  if (MachineMode == 2) return MakeValid<CIrregIslandEventB>();
  return MakeValid<CIrregIslandEvent>();
}
