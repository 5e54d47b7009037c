#pragma once
// A subprogram section runs from its label wherever it is called, but its records were built with the
// words of the lines before its label in the file: an axis, the motion, the plane, the compensation or
// the units that the section does not set itself would be taken from there, not from where the call stands.
// So would the tool its compensated moves are offset by: a call with another tool in the spindle would cut
// them at the other tool's offset (a gouge where that tool is the larger).
// The check follows the blocks of a G-code file and, at its end, refuses a call whose label is missing
// or whose section takes such a word from before its label, and calls that nest deeper than the run
// can follow them (the run would stop there with the machine in the middle of the part).

#include <map>
#include <set>
#include <utility>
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
  enum Item { eX, eY, eZ, eMotion, ePlane, eCompensation, eUnits, eTool, eItems };
  struct Label {
    RunLocation taken[eItems];  // the first block of the section that takes each item from before it
    bool found[eItems] = {};
    size_t block = 0;           // the block that carries the label, counted from 0
    int tool = 0;               // the tool in force before the label, as the file's lines leave it
  };
  struct Call {
    int label;
    RunLocation where;
    size_t block;  // the block of the call
    int tool;      // the tool in the spindle at the call, as the run reaches it
    // The labels from toolKept on, up to labelsBefore, have not changed the tool since they began: a
    // section among them runs the called one with the tool of its own call.
    size_t toolKept;
    size_t labelsBefore;
  };

  // How deep the calls nest from the call on (itself counted), at the nesting level it is called at;
  // -1 when that passes the run's limit, with where the call that passes it. heights keeps what was
  // found for each call.
  int CallHeight(size_t call, int level, std::vector<int>& heights, RunLocation& where) const;
  // The first and one past the last call of the blocks first to last (inclusive).
  std::pair<size_t, size_t> CallsOfBlocks(size_t first, size_t last) const;
  // The first call that nests too deep from the program's own calls (those before its first M30).
  bool NestsTooDeep(RunLocation& where) const;
  // The last block of the section a call runs: down to the call for a section before it, else to the
  // first M30 after its label.
  size_t LastBlockOf(const Call& call) const;
  // Where the section a call runs, or one it calls before it changes the tool, offsets a compensated
  // move by another tool than the one in the spindle at the call (tool); null where none does.
  // clear holds the calls already followed with a tool.
  const RunLocation* OtherToolTaken(size_t call, int tool, std::set<std::pair<size_t, int>>& clear) const;

  void Use(Item item, const RunLocation& where);
  void Set(Item item) { settled[item] = labels.size(); }

  std::vector<Label> labels;
  std::map<int, size_t> labelIndex;  // the first label of each N, which a call reaches
  std::vector<Call> calls;
  std::vector<size_t> programEnds;  // the blocks with M30, where a section after its call ends
  size_t blocks = 0;
  size_t settled[eItems] = {};  // labels before this index have set the item since they began
  bool otherPlaneUsed = false;
  bool compensationUsed = false;
  bool unitsUsed[2] = {};  // inches, millimetres named somewhere
};
