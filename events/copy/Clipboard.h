#pragma once
// The event clipboard: copies of program events in program order, filled by the edit menu's copy and
// inserted again by the clipboard insert event. Within it the first event is absolute (its incremental
// coordinates resolved where it stood) and the ranges of copied subprogram events count from the
// first clipboard event as 1, so the events can be inserted anywhere.

class EventList;

// The one clipboard of the control; empty at start.
EventList& EventClipboard();

// Replaces the clipboard's content with copies of events first..last (1-based) of the program. False
// on a list error or a range outside the program; the clipboard is then empty.
bool CopyEventsToClipboard(EventList& program, int first, int last);

// Whether the clipboard may be inserted at the current event of the current program; a refusal shows
// its message (an empty clipboard refuses without one).
bool CanInsertClipboardHere();
