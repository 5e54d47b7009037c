#pragma once
// The words of G-code blocks and the interpreter's state between blocks. Every slot keeps its
// value until a word replaces it; only the given flags are cleared between blocks, so the record
// factory finds what changed by comparing a block with the one before it.

#include <string>

class TString;

struct IntWord {
  int value = 0;
  bool given = false;
  void Set(int v) {
    value = v;
    given = true;
  }
  // The block gives this code.
  bool Gives(int code) const { return given && value == code; }
};

struct RealWord {
  double value = 0;
  bool given = false;
  void Set(double v) {
    value = v;
    given = true;
  }
};

class CBlockWords {
 public:
  void Reset() { *this = CBlockWords{}; }
  // Clears every given flag except those of N and the return level.
  void ClearGiven();
  // The block holds a word: a number, a code or a value (not only a comment).
  bool HoldsAWord() const;
  // The block's P is the dwell of the drilling cycle in force (G82): no other code of it (G4, M98, M79,
  // G64) takes the P.
  bool CycleDwellGiven() const;

  std::string text;     // rest of the line after N, a comment, or the comment after M0
  std::string comment;  // program comment of the "$CO" directive
  IntWord N;
  IntWord motion;
  IntWord compensation{40};
  IntWord returnCodeCopy{98};
  IntWord cannedCycle{80};
  IntWord M;
  IntWord plane{17};
  IntWord pathMode{64};
  IntWord workOffset;
  IntWord dwell;
  IntWord spindleMode{97};
  IntWord returnCode{98};
  IntWord units;  // 20 or 21 where the block names its units
  IntWord M6, M7, M8, M9, T, S, repeatCount, P, L;
  // The tool in the spindle: a T word names the next tool, which M6 puts in.
  IntWord spindleTool;
  RealWord F, X, Y, Z;
  RealWord spare[3];  // never filled by a word
  RealWord D, E, I, J, K, Q, R, returnLevel;
  // The Z before the first cycle of cycles that follow each other without a G80: where G98 goes back to,
  // also after holes drilled under G99.
  RealWord cycleStartLevel;
  bool numbered = false;  // the block's own line holds an N word
};

class CInterpreterState {
 public:
  // Appends the run-data records of the current block to the output stream; returns 0, or the
  // text id of the message that refuses the block.
  int BuildRunRecord(TString& out);

  CBlockWords base;
  CBlockWords previous;
  CBlockWords current;
  unsigned char metric = 0;  // 1 millimetres, 0 inches
  // The text id that refuses the block being read (0: none); the first word at fault sets it.
  int refusal = 0;
  int refusalBlock = 0;  // the N of the line where it was found, 0 when the line had none before it
  std::string refusalWord;  // the word at fault, where the message names it
  // Lines of the G-code file read so far, so that a refusal names its line.
  int fileLines = 0;
  // The program has set a feed above 0: before that a feed move would run at whatever feed the board
  // kept from an earlier program.
  bool feedInForce = false;
  // The program has named its units (G20 or G21): before that its lengths and feeds would be read in
  // the start state's inches, whatever the file means.
  bool unitsNamed = false;
  // The "%" marks read so far; the second one ends the program, and nothing after it is read.
  int tapeMarks = 0;
  bool programEnded = false;
  // G80 ended a drilling cycle and no motion code has been written since: an axis word has no code to use it.
  bool motionEndedByG80 = false;
  // The line being read holds a comment, which an M0 on it shows.
  bool lineComment = false;
  // The words a drilling cycle holds from the block of the cycle that gives them until G80, a motion code
  // or another cycle code ends it: an R was given, G82's dwell (P) and G83's pecks (Q, I, J, K). A word of
  // another block before the cycle (an arc's I, a G64's P) is none of them.
  struct CycleWords {
    int cycle = 0;  // the cycle code they were given under, 0 for none
    bool levelGiven = false;
    IntWord dwell;
    double q = 0, i = 0, j = 0, k = 0;
  };
  CycleWords cycleWords;
  // M2 was read: a block with a word after it would run past the program's end.
  bool endCodeRead = false;
  // The feed and the speed the board holds here may differ from those of the block before it in the
  // file: a called section may have changed them, and a section is entered from its call. The next F
  // (S) given is sent even when it equals the one before it.
  bool feedUnsure = false;
  bool speedUnsure = false;

 private:
  int BuildMCodeRecords(TString& out);
  int BuildMotionRecords(TString& out);
  int BuildArcRecords(TString& out);
};
