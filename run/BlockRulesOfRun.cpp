/*
 * Turns a parsed block into the codes and word letters that the dialect's block rules judge.
 * CodesOf gathers what the block gives, then works out the cycle and motion in force;
 * WordWithoutUse runs it on the interpreter's current block and hands the result to the rules'
 * overload.
 */
#include "run/BlockRulesOfRun.h"

#include "gcode/BlockDialects.h"
#include "run/InterpreterState.h"

namespace {

constexpr int kCycleEnd = 80;

}  // namespace

int SpindleToolAfter(const CBlockWords& block) {
  return block.M6.given ? block.T.value : block.spindleTool.value;
}

BlockCodes CodesOf(const CBlockWords& block, bool motionEndedByG80) {
  const BlockDialect& dialect = RunPathDialect();
  BlockCodes codes;
  for (const IntWord* group : {&block.motion, &block.dwell, &block.plane, &block.units, &block.compensation,
                               &block.workOffset, &block.pathMode, &block.cannedCycle, &block.spindleMode,
                               &block.returnCode}) {
    if (group->given) codes.gCodes.Add(group->value);
  }
  if (block.M.given) codes.mCodes.Add(block.M.value);
  if (block.M6.given) codes.mCodes.Add(6);
  if (block.M7.given) codes.mCodes.Add(7);
  if (block.M8.given) codes.mCodes.Add(8);
  if (block.M9.given) codes.mCodes.Add(9);
  const struct {
    char letter;
    bool given;
  } words[] = {{'X', block.X.given}, {'Y', block.Y.given}, {'Z', block.Z.given}, {'P', block.P.given},
               {'L', block.L.given}, {'I', block.I.given}, {'J', block.J.given}, {'K', block.K.given},
               {'Q', block.Q.given}, {'R', block.R.given}, {'D', block.D.given}, {'E', block.E.given}};
  for (const auto& word : words) {
    if (word.given) codes.words.Add(word.letter);
  }
  // A cycle value of 80 goes in as 0, no cycle; 81 goes in as 81, even when this block did not
  // give it.
  const int cycleBefore = block.cannedCycle.value != kCycleEnd ? block.cannedCycle.value : 0;
  codes.cycle = CycleAfter(cycleBefore, codes.gCodes, dialect);
  // A motion code in the block itself wins over G80: after G80, X10 alone yields -1, G1 X10 yields
  // 1. The mark is -1 because 0 is G0.
  const bool motionEnded =
      dialect.g80EndsMotion && (motionEndedByG80 || block.cannedCycle.given) && !block.motion.given;
  codes.motion = motionEnded ? -1 : block.motion.value;
  // M6 T5 D5 compares D with 5; without M6 the T is ignored and D is compared with the tool
  // already in the spindle.
  codes.offsetOfSpindleTool = block.D.value == SpindleToolAfter(block);
  return codes;
}

char WordWithoutUse(const CInterpreterState& state) {
  return WordWithoutUse(CodesOf(state.current, state.motionEndedByG80), RunPathDialect());
}
