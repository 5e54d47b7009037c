#pragma once
// What the line and the arc transitions of a milled contour share.

#include "events/Event.h"
#include "events/ModalState.h"

// The corner of a transition does not lie in one plane.
constexpr int kNotInOnePlane = 1024;

// The state after the next element, and whether the contour goes on into it.
inline bool ContourGoesOn(CEvent& event, const CModalState& next, CModalState& after, EventKind& kind) {
  after = next;
  kind = kNoEventKind;
  if (!event.PeekNextState(after, kind)) return false;
  return event.IsContinuousWith(next, after, true);
}
