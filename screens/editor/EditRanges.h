#pragma once
// The list work of the edit menu on whole ranges of a program: which range may be deleted or copied,
// the copy into the event clipboard, inserting the teach program, and where a recall lands. Event
// numbers are 1-based; each answer is 0 for done or the text id of the refusal to show.

class EventList;

namespace EditRanges {

// Refusals.
constexpr int kLastBelowFirst = 674;
constexpr int kCutsContourGroup = 675;
constexpr int kCutsSubprogramRange = 4211;
constexpr int kContourNotInside = 9187;
constexpr int kSubprogramNotInside = 517;
constexpr int kCycleNotInside = 9193;
constexpr int kClipboardListError = 9188;
constexpr int kInsideContourChain = 918;

// The typed numbers as the screens take them: first below 1 becomes 1, last above the count the count.
void ClampRange(int count, int& first, int& last);

// Whether events first..last may go: no contour group cut in two, no subprogram left repeating nothing.
int CheckDeleteRange(EventList& list, int first, int last);
// Checks and deletes; the program is unchanged on a refusal.
int DeleteRange(EventList& list, int first, int last);

// Whether events first..last may be copied: every contour group, subprogram range and lathe cycle
// they touch lies wholly inside.
int CheckCopyRange(EventList& list, int first, int last);
// The event clipboard takes copies of first..last: the first one absolute from where the tool stood in
// front of it, subprogram ranges counted from the first copy as 1. A refused range leaves the clipboard
// as it was; a list error leaves it empty.
int CopyRange(EventList& list, int first, int last);

// The teach program's events go in behind event typed (in front of event typed + 1), or at the end.
int InsertTeachEvents(EventList& program, EventList& teach, int typed);

// The event a recall of number typed opens: the first event up to it that is not OK, else the event
// itself, with typed kept inside 1..count. allOk tells which.
int RecallTarget(EventList& list, int typed, bool& allOk);

}  // namespace EditRanges
