#pragma once
// The state that G-code carries from block to block while a converter reads it: the modal groups, the
// words of the current block, the tool's position and the requests the dialects keep. Lengths are in
// the input's own units (inch or millimetre).

#include <string>

#include "converters/WordValue.h"
#include "gcode/BlockRules.h"

struct GCodePoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

enum class GCodeAxis { eX, eY, eZ };

class CGCodeModalState {
 public:
  static constexpr std::size_t kCommentMaximum = 259;

  CGCodeModalState();

  // Every field to its start value, then the block's fields.
  void Reset();
  // The fields that last one block; Z, R, P and Q only while no canned cycle is in force.
  void ResetBlock();

  // Coordinate words: incremental ones keep their value, absolute ones add the axis shift. Inline: most
  // words of a file are axis words.
  void SetAxisWord(GCodeAxis axis, double value) {
    if (axis == GCodeAxis::eZ) {
      zNumber = value;
      zNumberGiven = true;
    }
    const double axisShift = axis == GCodeAxis::eX ? shift.x : (axis == GCodeAxis::eY ? shift.y : shift.z);
    CWordValue& word = Word(axis);
    if (incremental) word.Set(value, 'I');
    else word.Set(value + axisShift, 'A');
    word.found = 1;
    axisWordGiven = true;
    changed = 1;
  }
  void SetRWord(double value);
  void SetAbsoluteWord(GCodeAxis axis, double value);
  void SetI(double value) { i = value; iGiven = true; changed = 1; }
  void SetJ(double value) { j = value; jGiven = true; changed = 1; }
  void SetK(double value) { k = value; kGiven = true; changed = 1; }
  // The drilling cycle in force: the converter's kind of it (0 for none) and its G code.
  void SetCycle(int kind, int gCode) {
    cannedCycle = kind;
    cycleCode = kind != 0 ? gCode : 0;
  }
  // No drilling cycle is in force any more: what it kept from the blocks before goes with it, so a move
  // after it stays at the height where the cycle left the tool.
  void EndCycle();
  // What the drilling cycle kept of its blocks (its level, dwell and peck) is no word of the cycle now in force.
  void ForgetCycleWords() {
    cycleWordsCode = 0;
    cycleLevelGiven = cycleDwellGiven = false;
    cycleDwell = cyclePeck = 0.0;
  }
  void SetComment(const std::string& text);
  void ClearComment() { comment.clear(); }

  CWordValue& Word(GCodeAxis axis) { return axis == GCodeAxis::eX ? xWord : (axis == GCodeAxis::eY ? yWord : zWord); }
  const CWordValue& Word(GCodeAxis axis) const {
    return axis == GCodeAxis::eX ? xWord : (axis == GCodeAxis::eY ? yWord : zWord);
  }
  GCodePoint CurrentPosition() const { return current; }
  // The current position moved by the words: absolute words replace, others add.
  void ApplyWords();
  GCodePoint TargetOf() const;
  // G92: the given axes' words name where the tool stands, whatever G90 or G91 is in force; nothing moves.
  void TakeShift();

  bool SamePoint(const GCodePoint& a, const GCodePoint& b) const;
  static GCodePoint OppositePoint(double startX, double startY, double centreX, double centreY, double z);
  // The centre of an arc from the start to the end: from I and J when either is set (under G90.1 where
  // they are, like an absolute X and Y), else from R. Without a defined centre (R 0 or shorter than half
  // the chord) the centre is the chord's midpoint.
  GCodePoint ArcCentre(const GCodePoint& start, double endX, double endY, bool counterClockwise) const;
  // Whether the block's I and J name no centre: incremental ones both 0, absolute ones not both given.
  bool NoArcCentre() const;
  // The lengths that stand for places and speeds, times the factor, when the units change (G20, G21): the
  // tool stays where it is. The words of earlier blocks that a canned cycle keeps stay as written.
  void ScaleLengths(double factor);
  // A drilling cycle's R level and its hole's depth, from the R and Z it keeps as they were written, read
  // as the block of the hole reads them: under G90 where they are, under G91 R from the level the cycles
  // began at (startLevel) and the depth from R. Without an R the level is startLevel, and without a Z the
  // depth is the R level.
  double RLevel(double startLevel) const;
  double CycleDepth(double startLevel) const;

  int AuxBeginCode() const;
  int AuxEndCode() const;
  bool AuxPending() const { return AuxBeginCode() > 0 || AuxEndCode() > 0; }
  void ClearAuxRequest() { coolant = 0; aux3 = 0; }

  // The modal groups and kept values (names as the converters speak of them).
  int metric = 0;
  int compensation = 0;
  int incremental = 0;
  int returnPlane = 0;
  int tool = 0;  // the tool in the spindle
  int repeatCount = 0;
  double feed = 0.0;
  double speed = 0.0;
  int fixture = 0;
  CWordValue xWord, yWord, zWord, rWord;
  double i = 0.0, j = 0.0, k = 0.0;
  bool iGiven = false, jGiven = false, kGiven = false;
  bool rGiven = false;  // the block holds an R (rWord may be a cycle's, kept from an earlier block)
  bool arcCentresAbsolute = false;  // G90.1: I and J are where the centre is, G91.1: from the start
  double p = 0.0, q = 0.0;
  int motion = 0;
  int stop = 0;
  int coolant = 0;
  int aux3 = 0;
  int cannedCycle = 0;
  int shiftRequest = 0;
  int circlePocketRequest = 0;
  int boltHoleRequest = 0;
  int subprogramRequest = 0;
  int spindleMode = 1;
  int feedMode = 1;
  unsigned char changed = 0;
  bool axisWordGiven = false;  // the block holds an X, Y or Z word
  bool offsetWordGiven = false;  // the block holds a D word
  bool pGiven = false, qGiven = false, eGiven = false;  // the block holds a P, a Q, an E word
  CodeSet gCodes, mCodes;        // the whole G and M codes the block holds
  bool toolGiven = false;        // the block holds a T word
  int nextTool = 0;              // the tool the last T word named, which a tool change puts in the spindle
  int cycleCode = 0;             // the G code of the drilling cycle in force, 0 for none
  // The R and Z a drilling cycle keeps, as written, and what it keeps of the blocks of it that gave them:
  // its level (R), its dwell (P of G82 or G89) and its peck (Q of G73 or G83).
  double rNumber = 0.0, zNumber = 0.0;
  bool rNumberGiven = false, zNumberGiven = false;
  int cycleWordsCode = 0;  // the cycle code in force when they were given, 0 for none
  bool cycleLevelGiven = false, cycleDwellGiven = false;
  double cycleDwell = 0.0, cyclePeck = 0.0;
  GCodePoint current;
  GCodePoint shift;
  int lastMotionRecord = 0;
  int blockNumber = 0;
  int subprogramTarget = 0;
  std::string comment;
};
