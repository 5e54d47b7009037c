#pragma once
// What the Ovu chain driver needs of a program's events: the Ovu line and arc events hand the solver
// a record of their entered values and take the completed values back; a contour's start event says
// where it leaves the tool.

#include "framework/EventList.h"

struct COvuElement;
class CGeoPosition;

class COvuSolverEvent : public EventListItem {
public:
  // A new record made with NewContourElement and owned by the caller; none for other events.
  virtual COvuElement* MakeSolverElement() { return nullptr; }
  // Copies every cell of the record back and sets the solved flag from it; the record stays the caller's.
  virtual void TakeSolverElement(const COvuElement&) {}
  // Where the event leaves the tool (its modal end state), each axis with its absolute flag; false
  // when the event cannot say.
  virtual bool GetSolverStartPosition(CGeoPosition&) { return false; }
};
