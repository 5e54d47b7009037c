#pragma once
// One row per event kind: what the system knows of a kind before it has an event of it in hand. A new
// kind is one row here, its enumerator in EventKind.h and its family's file with the factory.

#include "events/EventFactory.h"
#include "events/EventKind.h"

// The groups a kind belongs to, as bits; most kinds belong to none.
namespace EventGroup {
inline constexpr unsigned kNone = 0;
inline constexpr unsigned kSubprogram = 1u << 0;    // names a range of events by number
inline constexpr unsigned kCopyCommand = 1u << 1;   // a command on the program being edited, never stored
inline constexpr unsigned kOvuElement = 1u << 2;    // a contour element the solver completes
inline constexpr unsigned kContourStart = 1u << 3;  // starts a contour group of the Ovu elements after it
inline constexpr unsigned kIsland = 1u << 4;
inline constexpr unsigned kCyclePiece = 1u << 5;  // a position, turn or arc of a lathe cycle's profile
}  // namespace EventGroup

struct EventTypeRow {
  EventKind kind;
  const char* name;
  // The name the editor shows and the program file writes after the type number; a class whose name
  // differs by machine gives its own.
  int nameTextId;
  // Builds the class of the current machine mode; two kinds may share one factory (the class then
  // answers the kind of its mode).
  EventFactoryFunction factory;
  unsigned groups;
};

// The row of the kind, or null for a number no kind has.
const EventTypeRow* FindEventType(EventKind kind);
