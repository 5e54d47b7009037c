#include "run/SectionCheck.h"

#include <algorithm>
#include <limits>
#include <set>

#include "run/BlockRulesOfRun.h"
#include "run/ExecuteRunData.h"
#include "run/InterpreterState.h"

void CSectionCheck::Use(Item item, const RunLocation& where) {
  for (size_t i = settled[item]; i < labels.size(); ++i) {
    if (!labels[i].found[item]) {
      labels[i].found[item] = true;
      labels[i].taken[item] = where;
    }
  }
  settled[item] = labels.size();
}

void CSectionCheck::NoteBlock(const CBlockWords& block, const RunLocation& where) {
  const size_t here = blocks++;
  if (block.numbered) {
    labelIndex.emplace(block.N.value, labels.size());
    labels.emplace_back();
    labels.back().block = here;
    // A tool change on the label's own line is the section's own: the tool before it is not taken.
    labels.back().tool = block.spindleTool.value;
  }
  // A tool change on the line of a call comes before it.
  if (block.M6.given) Set(eTool);
  if (block.M.given && block.M.value == 98 && block.P.given)
    calls.push_back({block.P.value, where, here, SpindleToolAfter(block), settled[eTool], labels.size()});
  if (block.M.given && block.M.value == 30) programEnds.push_back(here);
  if (block.plane.given && block.plane.value != 17) otherPlaneUsed = true;
  if (block.compensation.given && block.compensation.value != 40) compensationUsed = true;
  if (block.units.given) unitsUsed[block.units.value == 21] = true;

  const bool moves = block.X.given || block.Y.given || block.Z.given || block.I.given || block.J.given ||
                     block.K.given;
  const bool arc = moves && block.cannedCycle.value == 80 && (block.motion.value == 2 || block.motion.value == 3);
  // An arc starts where the block before it ended: that point must lie inside the section.
  if (arc) {
    for (const Item item : {eX, eY, eZ}) Use(item, where);
  }
  // A drilling cycle under G98 goes back to the Z the tool stood at before it, whatever Z it drills to.
  if (moves && block.cannedCycle.value != 80 && block.returnCodeCopy.value == 98) Use(eZ, where);
  if (block.X.given) Set(eX);
  if (block.Y.given) Set(eY);
  if (block.Z.given) Set(eZ);
  if (block.motion.given || block.cannedCycle.given) Set(eMotion);
  if (block.plane.given) Set(ePlane);
  if (block.compensation.given) Set(eCompensation);
  if (block.units.given) Set(eUnits);
  // A length or a feed is read in the units in force.
  if (moves || block.F.given || block.R.given || block.Q.given) Use(eUnits, where);
  if (!moves) return;
  for (const Item item : {eX, eY, eZ, eMotion, eCompensation}) Use(item, where);
  if (arc) Use(ePlane, where);
  if (block.compensation.value != 40) Use(eTool, where);
}

std::pair<size_t, size_t> CSectionCheck::CallsOfBlocks(size_t first, size_t last) const {
  const auto begin = std::lower_bound(calls.begin(), calls.end(), first,
                                      [](const Call& call, size_t block) { return call.block < block; });
  const auto end = std::upper_bound(calls.begin(), calls.end(), last,
                                    [](size_t block, const Call& call) { return block < call.block; });
  return {static_cast<size_t>(begin - calls.begin()), static_cast<size_t>(std::max(begin, end) - calls.begin())};
}

size_t CSectionCheck::LastBlockOf(const Call& call) const {
  const size_t labelBlock = labels[labelIndex.at(call.label)].block;
  // A section before its call runs down to the call; one after it runs to the program's end, and an M30
  // on the way ends it too.
  size_t lastBlock = labelBlock < call.block ? call.block - 1 : std::numeric_limits<size_t>::max();
  const auto end = std::lower_bound(programEnds.begin(), programEnds.end(), labelBlock);
  if (end != programEnds.end()) lastBlock = std::min(lastBlock, *end);
  return lastBlock;
}

const RunLocation* CSectionCheck::OtherToolTaken(size_t call, int tool, std::set<std::pair<size_t, int>>& clear) const {
  // A call followed before with the same tool offsets nothing wrongly; the nesting is bounded (NestsTooDeep).
  if (!clear.emplace(call, tool).second) return nullptr;
  const Call& own = calls[call];
  const size_t index = labelIndex.at(own.label);
  const Label& label = labels[index];
  if (label.found[eTool] && label.tool != tool) return &label.taken[eTool];
  // A section at its own call's line runs nothing of its own.
  if (label.block == own.block) return nullptr;
  const auto [first, last] = CallsOfBlocks(label.block, LastBlockOf(own));
  for (size_t inner = first; inner < last; ++inner) {
    const Call& nested = calls[inner];
    if (nested.label == 0) continue;
    // Until the section changes the tool, the one it calls runs with the tool of its own call.
    const bool kept = nested.toolKept <= index && index < nested.labelsBefore;
    if (const RunLocation* taken = OtherToolTaken(inner, kept ? tool : nested.tool, clear)) return taken;
  }
  return nullptr;
}

int CSectionCheck::CallHeight(size_t call, int level, std::vector<int>& heights, RunLocation& where) const {
  if (level > MaxRunCallDepth) {
    where = calls[call].where;
    return -1;
  }
  // A height found before settles the call unless it passes the limit from this level: then the way
  // down is walked again to name the call that passes it.
  if (heights[call] > 0 && level - 1 + heights[call] <= MaxRunCallDepth) return heights[call];
  const Call& own = calls[call];
  const size_t labelBlock = labels[labelIndex.at(own.label)].block;
  if (labelBlock == own.block) return heights[call] = 1;
  const auto [first, last] = CallsOfBlocks(labelBlock, LastBlockOf(own));
  int below = 0;
  for (size_t inner = first; inner < last; ++inner) {
    if (calls[inner].label == 0) continue;
    const int height = CallHeight(inner, level + 1, heights, where);
    if (height < 0) return -1;
    below = std::max(below, height);
  }
  return heights[call] = below + 1;
}

bool CSectionCheck::NestsTooDeep(RunLocation& where) const {
  std::vector<int> heights(calls.size(), 0);
  const size_t lastBlock = programEnds.empty() ? std::numeric_limits<size_t>::max() : programEnds.front();
  const auto [first, last] = CallsOfBlocks(0, lastBlock);
  for (size_t call = first; call < last; ++call) {
    if (calls[call].label != 0 && CallHeight(call, 1, heights, where) < 0) return true;
  }
  return false;
}

int CSectionCheck::Finish(RunLocation& where) const {
  for (const Call& call : calls) {
    const auto found = labelIndex.find(call.label);
    if (found == labelIndex.end()) {
      where = call.where;
      return RunTextLabelMissing;
    }
    const Label& label = labels[found->second];
    const RunLocation* first = nullptr;
    for (int item = 0; item < eItems; ++item) {
      // The plane, the compensation and the units matter only where the program changes them somewhere.
      // The tool matters only where a call has another in the spindle (below).
      if (!label.found[item] || item == eTool || (item == ePlane && !otherPlaneUsed) ||
          (item == eCompensation && !compensationUsed) || (item == eUnits && !(unitsUsed[0] && unitsUsed[1]))) {
        continue;
      }
      if (!first || label.taken[item].line < first->line) first = &label.taken[item];
    }
    if (first) {
      where = *first;
      return RunTextSectionTakesState;
    }
  }
  // Every label is there: the nesting can be followed. Calls nested past the run's limit are refused
  // with the section message, the one the control has for calls that cannot run as written.
  if (NestsTooDeep(where)) return RunTextCallsNestTooDeep;
  // The compensated moves of a section were offset by the tool in force before its label: a call with
  // another in the spindle would cut them at the wrong offset. The program's own calls (before its first
  // M30) are followed into the sections they run.
  const size_t lastBlock = programEnds.empty() ? std::numeric_limits<size_t>::max() : programEnds.front();
  const auto [first, last] = CallsOfBlocks(0, lastBlock);
  std::set<std::pair<size_t, int>> clear;
  for (size_t call = first; call < last; ++call) {
    if (calls[call].label == 0) continue;
    if (const RunLocation* taken = OtherToolTaken(call, calls[call].tool, clear)) {
      where = *taken;
      return RunTextSectionTakesState;
    }
  }
  return 0;
}
