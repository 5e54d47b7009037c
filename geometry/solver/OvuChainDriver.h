#pragma once
// Solves the Ovu line and arc events of one contour of a program: the events after the start event
// up to the last index become a solver chain, and each event takes its solved record back.

#include "framework/EventList.h"

struct COvuChainNode;

// lathe: the machine is a lathe (X values are diameters, the solver works in radius).
void SolveOvuChain(EventList& events, int startIndex, int lastIndex, bool lathe);
void CollectOvuChain(EventList& events, int startIndex, int lastIndex, COvuChainNode* chain, bool lathe);
// The last index; 0 when the chain has no record for an event; -1 when the list reports an error.
int StoreOvuChainResults(COvuChainNode* chain, int startIndex, int lastIndex, EventList& events);
