#pragma once
// An island event cuts its own pocket round the island it leaves standing; a pocket of another event
// that reaches over the island cuts it away. The drawing warns of it before it draws.

class EventList;

struct PocketOverIsland {
  int pocket = 0;  // the event number of the pocket, 0 when no pocket reaches an island
  int island = 0;  // the event number of the island it reaches over
};

// The first pocket (circle or rectangle pocket, or the pocket of a circle or rectangle island event)
// whose area overlaps the island of another island event.
PocketOverIsland FindPocketOverIsland(EventList& events);
