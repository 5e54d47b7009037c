#pragma once
// The steps the board makes of a canned drilling cycle over its hole, l + 1 times: the rapid to R, the
// feeds and pecks, the dwell, the tap's spindle codes and the rapid back to the return height. The
// board runs them; the time estimate counts them, so both follow one list.

#include <functional>

#include "board/SlaveInterface.h"

enum class DrillCycleKind {
  eG81,  // drill: feed to the bottom, rapid out
  eG82,  // spot face: as G81 with a dwell at the bottom
  eG83,  // peck drill
  eG84,  // tap: the spindle reverses at the bottom and the tap feeds out
  eG85,  // bore: feed in and feed out
};

// The cycle's G code: 81 to 85.
int DrillCycleCode(DrillCycleKind kind);

struct DrillCycleStep {
  enum class Kind {
    eRapid,      // a rapid to (xe, ye) at height z: in the plane first unless z lies above
    eFeed,       // a feed at the feed in force to (xe, ye) at height z
    eDwell,      // a wait of value milliseconds
    eOCode,      // the board's O code value
    eExactStop,  // the moves after it stop exactly on their ends
  };
  Kind kind = Kind::eRapid;
  double z = 0;
  int value = 0;
};

// Hands each step of one repeat of the cycle in order to take; false as soon as take returns false.
bool ForEachDrillCycleStep(const SlaveCycleRecord& cycle, DrillCycleKind kind,
                           const std::function<bool(const DrillCycleStep&)>& take);
