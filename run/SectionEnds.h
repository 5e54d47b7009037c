#pragma once
// A called section runs from its label, and the caller's next block goes on from where the section left
// the tool, in every mode the section left in force (motion or none after G80, plane, units, feed,
// speed, compensation, drilling cycle and its words, return level, tool). The records after a call were built with the words
// of the lines before it in the file; a section placed after its call (behind the program's M30) is
// followed here at the call, so that the caller's next blocks start from the section's end. A section
// before its call runs from its label down to the call, where the file's own order already stands.

#include <cstdio>
#include <map>
#include <set>

#include "run/InterpreterState.h"

class CSectionEnds {
 public:
  // The G-code file, read from where the program starts.
  CSectionEnds(std::FILE* gcode, long fileStart) : gcode(gcode), fileStart(fileStart) {}

  // After a block that calls label (M98 P) from the line that starts at callLine: the state takes the
  // axes and modes the section leaves. The file stands where it stood. True when the section was followed
  // there (one placed before its call already stands in the state).
  bool FollowCall(CInterpreterState& state, int label, long callLine);
  // Whether some block of the file calls the label.
  bool Called(int label);

 private:
  // What a section leaves: the value of each item it sets (itself or through its own calls), given
  // where it sets it; what it does not set stays the caller's.
  struct SectionEnd {
    CBlockWords modes;            // the modal slots it sets
    IntWord metric;               // the units it names last (G20, G21)
    IntWord motionEndedByG80;     // whether its last motion or cycle code was a G80 without a motion
    bool cycleWordsGiven = false;  // the words of the drilling cycle it leaves in force
    CInterpreterState::CycleWords cycleWords;
    // Takes what the block just assembled in state sets.
    void Record(const CInterpreterState& state);
    // Takes what a section called from this one sets, after what this one set before the call.
    void Merge(const SectionEnd& inner);
  };

  // The state goes on from what the section leaves; so does the end of the section that called it, when given.
  static void TakeEnd(const SectionEnd& section, CInterpreterState& state, SectionEnd* end);
  // The line where each label first stands and the labels called, read once from the whole file.
  void IndexLabels();
  // What the section from the label's line leaves, entered with the state given. readTo is the line
  // of the call the file's pass stands at.
  SectionEnd RunSection(CInterpreterState state, long labelLine, int depth, long readTo);
  // The section a call runs, when the file's pass has not read it before the line readTo; false for none.
  bool Follow(const CInterpreterState& state, int label, long readTo, int depth, SectionEnd& end);

  std::FILE* gcode;
  long fileStart;
  bool indexed = false;
  std::map<int, long> labelLines;
  std::set<int> calledLabels;
  // Each section is followed once: calls that branch at every level would otherwise take without end.
  std::map<int, SectionEnd> followed;
  // Lines read in following sections: many sections that each run to the end of a long file would
  // take the preparation's time many times over.
  long linesLeft = 5000000;
};
