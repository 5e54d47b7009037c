/*
 * Carries the events of one contour into a solver chain and the solved records back. SolveOvuChain
 * sets the mode, collects, solves, stores and frees, all under one lock because the solver's state
 * is shared. Event startIndex + n and chain position n belong together in both directions.
 */
#include "geometry/solver/OvuChainDriver.h"

#include "geometry/GeoPosition.h"
#include "geometry/solver/OvuSolver.h"
#include "geometry/solver/OvuSolverEvent.h"

namespace {
COvuSolverEvent* EventAt(EventList& events, int index) {
  if (!events.SeekTo(index) || events.ErrorFlags() != 0) return nullptr;
  return events.Current<COvuSolverEvent>();
}

void SetGivenBegin(COvuCell& cell, double value, bool absolute) {
  cell.Value = value;
  cell.State = OvuGiven;
  cell.Flags = (cell.Flags & ~OvuModeMask) | (absolute ? OvuAbsolute : OvuIncremental);
}
}  // namespace

void CollectOvuChain(EventList& events, int startIndex, int lastIndex, COvuChainNode* chain, bool lathe) {
  // Errors left from earlier use would make EventAt fail at the first event.
  events.ClearErrors();
  COvuSolverEvent* start = EventAt(events, startIndex);
  if (start == nullptr) return;
  CGeoPosition position;
  if (!start->GetSolverStartPosition(position)) return;
  for (int index = startIndex + 1; index <= lastIndex; ++index) {
    COvuSolverEvent* event = EventAt(events, index);
    if (event == nullptr) return;
    COvuElement* record = event->MakeSolverElement();
    if (record == nullptr) return;
    if (index == startIndex + 1) {
      // The begin is set before the record is added, because the chain takes a copy. An arc goes
      // through the same cast, which relies on its line cells lying where a line has them.
      auto& line = reinterpret_cast<COvuLineElement*>(record)->line;
      // A diameter of 50 enters the solver as 25.
      SetGivenBegin(line.beginX, lathe ? position.x / 2 : position.x, position.xAbs != 0);
      SetGivenBegin(line.beginY, position.y, position.yAbs != 0);
      SetGivenBegin(line.beginZ, position.z, position.zAbs != 0);
    }
    COvuElement* added = AddContourElement(chain, record);
    FreeContourElement(record);
    // A record the chain cannot hold ends the chain here, so that events and records stay matched.
    if (added == nullptr) return;
  }
}

int StoreOvuChainResults(COvuChainNode* chain, int startIndex, int lastIndex, EventList& events) {
  events.ClearErrors();
  int position = 1;
  for (int index = startIndex + 1; index <= lastIndex; ++index, ++position) {
    COvuSolverEvent* event = EventAt(events, index);
    if (event == nullptr) return -1;
    COvuElement* record = GetContourElement(position, chain);
    if (record == nullptr) return 0;
    event->TakeSolverElement(*record);
  }
  return lastIndex;
}

void SolveOvuChain(EventList& events, int startIndex, int lastIndex, bool lathe) {
  auto lock = OvuSolverLock();
  SetContourLatheMode(lathe ? 1 : 0);
  COvuChainNode* chain = NewContourChain();
  if (chain == nullptr) return;
  CollectOvuChain(events, startIndex, lastIndex, chain, lathe);
  // A collection that stopped early is still solved; storing then ends at the first event without
  // a record.
  SolveContourChain(chain);
  StoreOvuChainResults(chain, startIndex, lastIndex, events);
  FreeContourChain(chain);
}
