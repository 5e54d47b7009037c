#include "run/InterpreterState.h"

void CBlockWords::ClearGiven() {
  numbered = false;
  for (IntWord* word : {&motion, &compensation, &returnCodeCopy, &cannedCycle, &M, &plane, &pathMode, &workOffset,
                        &dwell, &spindleMode, &returnCode, &M6, &M7, &M8, &M9, &T, &S, &repeatCount, &P, &L}) {
    word->given = false;
  }
  for (RealWord* word : {&F, &X, &Y, &Z, &spare[0], &spare[1], &spare[2], &D, &E, &I, &J, &K, &Q, &R}) {
    word->given = false;
  }
}
