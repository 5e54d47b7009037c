#pragma once
// What the copy events share when the operator confirms one: the range they copy, the checks of the
// events in it, the positions copies are moved between, and the insertion of each copy at the
// program's current event.

#include <functional>

#include "events/copy/CoordinateOps.h"

class CEvent;
class CProgramDoc;
class CRangeFamily;

// What a range check answers for an event type: nothing wrong, a message number, or one of these.
enum RangeCheck { kRangeFine = 0, kGroupMustFit = -1, kSubRangeMustFit = -2 };
using RangeRule = std::function<int(CEvent& event)>;
// The message of a range that does not lie within the program.
constexpr int kBadRange = 505;

// Events first..last of the list against the rule; the first refusal shows its message (629 for a
// contour group cut by the range, 517 for a subprogram range reaching outside it) and answers false.
bool CheckEventRange(EventList& list, int first, int last, const RangeRule& rule);

// The range of a copy event cut to the events before the insertion point, checked, with the
// positions at its first event (source) and at the insertion point (target).
struct CopyRange {
  int insertAt = 0;
  int first = 0;
  int last = 0;
  RunningPosition source{};
  RunningPosition target{};
};
bool BeginCopy(CRangeFamily& event, const RangeRule& rule, CopyRange& out);

// Inserts copies one after the other from a program number on, each taking the copy event's comment
// unless that is two blanks. While it lives the progress pop-up is up.
class CopyInserter {
public:
  CopyInserter(CProgramDoc& program, int insertAt, const CEvent& copyEvent);
  ~CopyInserter();
  CopyInserter(const CopyInserter&) = delete;
  CopyInserter& operator=(const CopyInserter&) = delete;
  // False when the program's list fails.
  bool Insert(CEvent& copy);
  int Next() const { return next; }
  // Contours after the insertion point solved again and the current event on the last copy.
  bool Finish();
  // Shows which copy comes next, pass and source event number (a pass of 0 is left out of the text);
  // true when the operator asked to stop: the copying ends, what was inserted stays.
  bool Announce(int pass, int source);
  // The same with the text of a reversed mirror.
  bool AnnounceReversed(int source);

private:
  CProgramDoc& program;
  const CEvent& copyEvent;
  int insertAt;
  int next;
};

// The events last down to first of the list as a reversed mirror takes them: a contour start is taken
// with its chain, before the chain's elements, and starts where the chain ended; every other event is
// taken at its own place. Each is cloned, takes its predecessor's corner and continuation when both
// are lines or arcs (else keepOwnCorner, or the chain's end corner), is made absolute from the
// position before it, and is handed to finish with its program number. False when the list fails or
// finish answers false; stop, asked with the number of each event visited, ends the walk early with true.
bool ForEachReversedCopy(EventList& events, int first, int last, bool keepOwnCorner, bool switchToAbsolute,
                         const std::function<bool(int j)>& stop,
                         const std::function<bool(CEvent& copy, int k)>& finish);
