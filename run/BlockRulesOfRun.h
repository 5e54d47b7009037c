#pragma once
// The run path's blocks as the block rules read them (gcode/BlockRules.h): which code takes each word,
// which word no code takes, and which words a drilling cycle keeps.

#include "gcode/BlockRules.h"

class CBlockWords;
class CInterpreterState;

// The codes of the block that can take its words. After G80 (motionEndedByG80) no motion is in force
// until a block names one.
BlockCodes CodesOf(const CBlockWords& block, bool motionEndedByG80);
// The word of the state's current block that no code of it takes, or 0.
char WordWithoutUse(const CInterpreterState& state);
// The tool in the spindle once the block has run: the one its T names where it changes the tool.
int SpindleToolAfter(const CBlockWords& block);
