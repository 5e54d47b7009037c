#pragma once
// The walk over a list of events that the part drawing and the curve file share: each contour
// element is built with its successor, an Ovu chain that closes on itself gets its closing corner
// rounded, and each event is handed to the visitor with its element and the neighbour it meets.

#include <functional>

#include "events/EventKind.h"

class CEvent;
class CGeoElement;
class EventList;

struct ContourWalkStep {
  CEvent& event;
  int number;  // 1-based
  EventKind kind;
  // Set from an irregular pocket, island or lathe cycle start to the next irregular profile start.
  bool inRegion;
  // The event's own contour element, or null when it has none; the element it meets after it.
  CGeoElement* element;
  CGeoElement* next;
  double* running;
};

// Visits every event while the stop request is clear; the visitor answers non-zero for an event it
// could not handle. False when the list fails (the walk ends there).
bool WalkContourEvents(EventList& list, const std::function<int(const ContourWalkStep&)>& visit, int& failures);
