#pragma once
// The kinds of conversational events. The numbers are what program files store under TYPE and what
// the part drawing and the run screens key on: never renumber one; a new kind takes the next number.
// Switches on a kind name every kind and have no default, so the compiler names a kind left out.

enum class EventKind : int {
  ePosn = 1,
  eDrill = 2,
  eBoltHole = 3,
  eMill = 4,
  eArc = 5,
  eCirclePckt = 6,
  eRectPckt = 7,
  eIrregPckt = 8,
  eCircleIsland = 9,
  eRectIsland = 10,
  eIrregIsland = 11,
  eCircleProfile = 12,
  eRectProfile = 13,
  eIrregProfile = 14,
  eOvuMill = 15,
  eOvuArc = 16,
  eCopyRepeat = 17,
  eCopyMirror = 18,
  eCopyRotateZAxis = 19,
  eSubRepeat = 20,
  eSubMirror = 21,
  eSubRotateZAxis = 22,
  ePause = 23,
  eTap = 24,
  eHelix = 25,
  eThreadMill = 26,
  eBore = 27,
  eCycle = 28,
  eCyclePosn = 29,
  eThread = 30,
  eCycleTurn = 31,
  eCycleArc = 32,
  eGroove = 33,
  eCopyInsertClipboard = 34,
  eEngrave = 35,
};

// No event, where a kind is asked of what may not be there (0 is no kind's number).
inline constexpr EventKind kNoEventKind{};
inline constexpr EventKind kFirstEventKind = EventKind::ePosn;
inline constexpr EventKind kLastEventKind = EventKind::eEngrave;

// The number a program file stores for the kind.
constexpr int TypeNumber(EventKind kind) { return static_cast<int>(kind); }
// The kind a stored number names; a number outside the kinds gives a value no switch matches.
constexpr EventKind KindOfNumber(int number) { return static_cast<EventKind>(number); }
constexpr bool IsKnownKind(EventKind kind) {
  return TypeNumber(kind) >= TypeNumber(kFirstEventKind) && TypeNumber(kind) <= TypeNumber(kLastEventKind);
}

// The groups several layers ask about, from each kind's row (EventTypes.cpp).
// The subprogram repeat, mirror and rotate: they name a range of events by number.
bool IsSubprogramKind(EventKind kind);
// The copy events: commands on the program being edited, never stored.
bool IsCopyCommandKind(EventKind kind);
// The Ovu line and arc: contour elements the solver completes.
bool IsOvuKind(EventKind kind);
// The irregular pocket, island and profile: each starts a contour group of the Ovu elements after it.
bool IsContourStartKind(EventKind kind);
bool IsIslandKind(EventKind kind);
// The position, turn and arc of a lathe cycle's profile.
bool IsCyclePieceKind(EventKind kind);
