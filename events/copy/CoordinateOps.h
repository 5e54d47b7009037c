#pragma once
// The operations every copy, clipboard and subprogram event builds its copies with. They reach an
// event's values through its field table by role and change them through the fields' texts, so all
// arithmetic runs in display units: a copy keeps exactly the digits the operator can see.

#include <array>
#include <memory>

#include "events/EventKind.h"
#include "events/FieldSlot.h"

class CEvent;
class CEventField;
class EventList;

// X, Y, Z and Z rapid in display units.
using RunningPosition = std::array<double, 4>;

// The coordinate roles of a type, in the order an incremental value counts from: role and axis
// (0 X, 1 Y, 2 Z, 3 Z rapid). advancing: the shorter list that moves the running position.
struct CoordRole {
  FieldSlot role;
  int axis;
};
int CoordRolesOfType(EventKind kind, CEvent& event, bool advancing, CoordRole out[16]);
// A rectangle's two corners (x1, y1, x2, y2): eRectX1 to eRectY2, or the start and end slots where
// its family keeps them there.
void RectCornerRoles(CEvent& event, FieldSlot roles[4]);

void AccumulateCoord(CEventField& field, double& coordinate);
void AdvancePosition(CEvent& event, RunningPosition& position);
// The position at the start of event n (1-based) of the list; zeros for n <= 1. False on a list error.
bool PositionBeforeEvent(EventList& list, int n, RunningPosition& position);
// The same on the current program.
bool PositionBeforeEvent(int n, RunningPosition& position);

void ResolveFieldAgainst(CEventField& field, double& coordinate, bool switchToAbsolute);
void RestoreFieldAgainst(CEventField& field, double& coordinate);
// Every coordinate of the event absolute against the position, which moves on to the event's end.
void MakeEventAbsolute(CEvent& event, RunningPosition& position, bool switchToAbsolute);
// The inverse: fields still marked incremental take their increments from the position again.
void RestoreIncrementalFields(CEvent& event, RunningPosition& position);

void ShiftFieldText(CEventField& field, double offset, int n);
void AddToFieldInt(CEventField& field, int shift);
void SetFieldInt(CEventField& field, int value);
void ScaleFieldByPercent(CEventField& field, int percent);
void ShiftEventFields(CEvent& event, double dx, double dy, double dz, double dzr, int eventShift, int n);
// A copied Ovu element keeps the values the solver gave it as its own.
void FreezeOvuElement(CEvent& event);

// Contour groups: a start (8, 11, 14) with the Ovu elements after it. When event first lies in one,
// first and last become its start and last element and the answer is true; else last = first.
bool ContourGroupInList(EventList& list, int& first, int& last);
// Solves again the contour groups of the current program from event n on.
void ResolveContourGroupsFrom(int n);
// Solves the contour groups of an expansion list from index start on.
void SolveExpansionGroups(EventList& list, int start);

// The number the value text reads as, 0 when it reads as none.
double FieldValue(CEventField& field);
// "%f" text of a value into a field.
void SetFieldDouble(CEventField& field, double value);
// A clone the copy operations hold while they work on it, released as a factory-made event.
struct CloneRelease {
  void operator()(CEvent* event) const;
};
using OwnedEvent = std::unique_ptr<CEvent, CloneRelease>;
// The field of an event's role (the null field where it has none).
CEventField& RoleOf(CEvent& event, FieldSlot role);
// Event n (1-based) of the list, or null; the list's error flags are left for the caller.
CEvent* EventNumbered(EventList& list, int n);
