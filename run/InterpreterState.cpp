/*
 * Clears and queries the given flags of a block's words and leaves their values alone, so a
 * compensation of 41 can still be read in later blocks that do not repeat it.
 */
#include "run/InterpreterState.h"

#include "gcode/BlockDialects.h"
#include "run/BlockRulesOfRun.h"

// A new word slot must be added here as well, or its flag would carry over into the next block.
void CBlockWords::ClearGiven() {
  // Written out, not looped over a list of slots: this runs after every block.
  numbered = false;
  motion.given = compensation.given = returnCodeCopy.given = cannedCycle.given = M.given = plane.given = false;
  pathMode.given = workOffset.given = dwell.given = spindleMode.given = returnCode.given = units.given = false;
  M6.given = M7.given = M8.given = M9.given = T.given = S.given = repeatCount.given = P.given = L.given = false;
  F.given = X.given = Y.given = Z.given = spare[0].given = spare[1].given = spare[2].given = false;
  D.given = E.given = I.given = J.given = K.given = Q.given = R.given = spindleTool.given = false;
}

bool CBlockWords::CycleDwellGiven() const {
  return P.given && CycleTakes('P', CodesOf(*this, false), RunPathDialect());
}

// Tests numbered rather than N.given, which ClearGiven leaves set and which would make later empty
// blocks count as holding a word.
bool CBlockWords::HoldsAWord() const {
  return numbered || motion.given || compensation.given || returnCodeCopy.given || cannedCycle.given || M.given ||
         plane.given || pathMode.given || workOffset.given || dwell.given || spindleMode.given || returnCode.given ||
         units.given || M6.given || M7.given || M8.given || M9.given || T.given || S.given || repeatCount.given ||
         P.given || L.given || F.given || X.given || Y.given || Z.given || D.given || E.given || I.given || J.given ||
         K.given || Q.given || R.given;
}
