#pragma once
// The list work behind every programming screen: which events form a contour or a lathe cycle group,
// where such a group begins and ends, deleting events with the subprogram ranges kept right, the OK
// flag of every event, and solving a contour. Event numbers are 1-based; the operations take the list
// they work on, and the *InCurrent forms work on the current program.

class CEvent;
class CGeoPosition;
class CProgramDoc;
class EventList;

// Contour role by type: 1 a contour start (8, 11, 14), 2 a contour element (15, 16), 0 anything else.
int GetContourRole(const CEvent* event);
int GetContourRoleInList(EventList& list, int n);
int GetContourRoleInCurrent(int n);
// Lathe cycle role: 1 the canned cycle (28), 2 its turn or arc element (31, 32), 3 a cycle position
// (29), 0 otherwise or when there is no event n.
int GetCycleRoleInList(EventList& list, int n);
int GetCycleRoleInCurrent(int n);
// A subprogram repeat on a lathe.
bool IsLatheSubRepeatEvent(const CEvent* event);
// Event n - 1 is a contour start.
bool FollowsContourStart(EventList& list, int n);

// When event first is a contour start or element: first moves back to the group's start, last to its
// last element, true. Otherwise last = first, false.
bool GetContourGroupRange(EventList& list, int& first, int& last);
bool GetCycleGroupRange(int& first, int& last);

// From event n back to the nearest canned cycle, then its run of cycle positions: 0 found; 1 no cycle
// at or before n; 2 no position follows the cycle; 3 the run reaches the program's end (lastPos keeps
// the value it came with).
int FindCyclePositionRange(EventList& list, int& n, int& firstPos, int& lastPos);

// The group around event current - 1 (event 1 when current is 1) is a contour start with at least one
// element, and every element is solved.
bool IsContourGroupSolved(EventList& list, int current);

// Removes events first..last, the subprogram ranges kept right before each removal. False for a range
// outside the program, a range that would leave a subprogram empty, or a list error.
bool DeleteEventRange(EventList& list, int first, int last);
// Whether event n may go as far as the subprogram ranges are concerned: false when a range behind it
// would become empty. The ranges themselves follow the removal inside the list.
bool RenumberSubEventRangesAfterDelete(int n, EventList& list);
// A subprogram behind last whose whole range lies among events first..last would repeat nothing.
bool DeleteEmptiesSubRange(EventList& list, int first, int last);
// Subprogram ranges of a range copied out and cut down to start at 1: both ends lowered by k.
bool ShiftSubEventRangesDown(int k, EventList& list);

// A copy of the event becomes event n (appended past the end), the subprogram ranges behind it moved.
bool InsertEventAt(EventList& list, int n, const CEvent& event);

// Sets or clears the event's OK flag from its entry fields; contour elements are always OK (the solver
// completes them). Returns the type code, or for a cycle element the result of clearing its start.
int UpdateEventOk(CEvent& event);
void UpdateAllEventsOk(EventList& list);

// Where the tool stands at the start of event n (display units); zero for n of 1 or less.
void PositionBeforeEvent(EventList& list, int n, CGeoPosition& out);
// Solves the contour chain n..m when event n is a contour start: the start takes the state in front of
// it and its elements take their solved geometry.
void ResolveCycleContour(EventList& list, int n, int m);

// The program document of the programming screens.
CProgramDoc& CurrentProgram();
// Event n of the current program, or null (the list keeps no error then).
CEvent* CurrentProgramEvent(int n);
// A position in display units to millimetres, axis by axis.
void PositionToMm(CGeoPosition& position);
// The same point in X, Y and Z, compared exactly as the contour closing does.
bool SameXYZ(const CGeoPosition& a, const CGeoPosition& b);
