#include "run/SectionCheck.h"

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
  if (block.numbered) {
    labelIndex.emplace(block.N.value, labels.size());
    labels.emplace_back();
  }
  if (block.M.given && block.M.value == 98 && block.P.given) calls.push_back({block.P.value, where});
  if (block.plane.given && block.plane.value != 17) otherPlaneUsed = true;
  if (block.compensation.given && block.compensation.value != 40) compensationUsed = true;

  const bool moves = block.X.given || block.Y.given || block.Z.given || block.I.given || block.J.given ||
                     block.K.given;
  const bool arc = moves && block.cannedCycle.value == 80 && (block.motion.value == 2 || block.motion.value == 3);
  // An arc starts where the block before it ended: that point must lie inside the section.
  if (arc) {
    for (const Item item : {eX, eY, eZ}) Use(item, where);
  }
  if (block.X.given) Set(eX);
  if (block.Y.given) Set(eY);
  if (block.Z.given) Set(eZ);
  if (block.motion.given || block.cannedCycle.given) Set(eMotion);
  if (block.plane.given) Set(ePlane);
  if (block.compensation.given) Set(eCompensation);
  if (!moves) return;
  for (const Item item : {eX, eY, eZ, eMotion, eCompensation}) Use(item, where);
  if (arc) Use(ePlane, where);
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
      // The plane and the compensation matter only where the program changes them somewhere.
      if (!label.found[item] || (item == ePlane && !otherPlaneUsed) ||
          (item == eCompensation && !compensationUsed)) {
        continue;
      }
      if (!first || label.taken[item].line < first->line) first = &label.taken[item];
    }
    if (first) {
      where = *first;
      return RunTextSectionTakesState;
    }
  }
  return 0;
}
