#pragma once
// A subprogram section runs from its label wherever it is called, but its records were built with the
// words of the lines before its label in the file: an axis, the motion, the plane or the compensation
// that the section does not set itself would be taken from there, not from where the call stands.
// The check follows the blocks of a G-code file and, at its end, refuses a call whose label is missing
// or whose section takes such a word from before its label.

#include <map>
#include <vector>

#include "run/RunMessage.h"

class CBlockWords;

class CSectionCheck {
 public:
  // Every block of the file in order, after it was assembled; where names it.
  void NoteBlock(const CBlockWords& block, const RunLocation& where);
  // The text id that refuses the program (0: none) and the place it names.
  int Finish(RunLocation& where) const;

 private:
  enum Item { eX, eY, eZ, eMotion, ePlane, eCompensation, eItems };
  struct Label {
    RunLocation taken[eItems];  // the first block of the section that takes each item from before it
    bool found[eItems] = {};
  };
  struct Call {
    int label;
    RunLocation where;
  };

  void Use(Item item, const RunLocation& where);
  void Set(Item item) { settled[item] = labels.size(); }

  std::vector<Label> labels;
  std::map<int, size_t> labelIndex;  // the first label of each N, which a call reaches
  std::vector<Call> calls;
  size_t settled[eItems] = {};  // labels before this index have set the item since they began
  bool otherPlaneUsed = false;
  bool compensationUsed = false;
};
