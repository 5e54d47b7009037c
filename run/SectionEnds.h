#pragma once
// A called section runs from its label, and the caller's next block goes on from where the section left
// the tool, in the motion, plane and units the section left in force. The records after a call were built with the words
// of the lines before it in the file; a section placed after its call (behind the program's M30) is
// followed here at the call, so that the caller's next blocks start from the section's end. A section
// before its call runs from its label down to the call, where the file's own order already stands.

#include <cstdio>
#include <map>
#include <set>

class CInterpreterState;

class CSectionEnds {
 public:
  // The G-code file, read from where the program starts.
  CSectionEnds(std::FILE* gcode, long fileStart) : gcode(gcode), fileStart(fileStart) {}

  // After a block that calls label (M98 P) from the line that starts at callLine: the state takes the
  // axes and modes the section leaves. The file stands where it stood.
  void FollowCall(CInterpreterState& state, int label, long callLine);
  // Whether some block of the file calls the label.
  bool Called(int label);

 private:
  // What a section leaves: the value of each item it sets (itself or through its own calls).
  struct SectionEnd {
    double axes[3] = {};
    bool axisSet[3] = {};
    int motion = 0, plane = 0;
    bool motionSet = false, planeSet = false;
    unsigned char metric = 0;  // the units it names last (G20, G21)
    bool metricSet = false;
  };

  // The line where each label first stands and the labels called, read once from the whole file.
  void IndexLabels();
  // What the section from the label's line leaves, entered with the state given.
  SectionEnd RunSection(CInterpreterState state, long labelLine, int depth);
  // The section a call runs, when it stands after the call; false for none.
  bool Follow(const CInterpreterState& state, int label, long callLine, int depth, SectionEnd& end);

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
