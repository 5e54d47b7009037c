#pragma once
// What every converter of QENInput shares: the checks of its request, the run over the input's lines
// with the progress display and the abort keys, the record numbering, the modal state and the output,
// which is saved whole when the conversion succeeds and not at all when it fails.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "converters/ConvertCodes.h"
#include "converters/ConvertRequest.h"
#include "converters/GCodeModalState.h"
#include "converters/InputText.h"
#include "converters/OutputEmptying.h"
#include "converters/ProgramTextOutput.h"
#include "converters/ToolDiameterTable.h"
#include "converters/ConversionDisplay.h"
#include "events/EventKind.h"
#include "gcode/BlockRules.h"
#include "gcode/GCodeLine.h"

// G80, which ends a drilling cycle.
inline constexpr int kCycleEndCode = 80;

// A rapid to where the tool already stands (within this on every axis, in the file's units: 0.0005 in is
// the converters' place tolerance in inches) writes no position record.
constexpr double kRapidTolerance = 0.0005;
inline bool Near(double a, double b, double tolerance) { return std::fabs(a - b) < tolerance; }

// The refusal of an arc that names no centre (no I, J, K or R).
inline constexpr const char* kArcWithoutCentreNotice = "G2 or G3 without a centre (I, J, K or R): the arc has no path.";
// The refusal of an arc given by its radius that ends where it starts (or names no end): every circle
// through that point has the radius.
inline constexpr const char* kRadiusArcWithoutEndNotice =
    "G2 or G3 with R that ends where it starts: the radius places no centre; write the centre as I, J or K.";

// The refusal of an arc whose end lies off the circle its centre and start make: the control's arc runs
// about a centre moved onto the chord's bisector, which would cut a path other than the file's.
inline constexpr const char* kArcEndOffCircleNotice =
    "G2 or G3 whose end is not as far from its centre as its start (or whose R is shorter than half the way "
    "to its end): the arc would be cut about another centre.";

// The refusal of a length or a feed before the file names its units: taken as inches, every length of a
// millimetre file would be multiplied by 25.4.
inline constexpr const char* kUnitsNotNamedNotice =
    "A length or a feed (X, Y, Z, I, J, K, R, Q or F) comes before G20 (inches) or G21 (millimetres): the "
    "file does not name its units. Write G21 or G20 at its start.";

// The refusal of a file in which FADAL's own units codes could stand.
inline constexpr const char* kFadalUnitsNotNamedNotice =
    "A length or a feed (X, Y, Z, I, J, K, R, Q or F) comes before G20 or G70 (inches) or G21 or G71 "
    "(millimetres): the file does not name its units. Write G21 or G20 at its start.";

// The refusals of what a line holds but the dialect does not read: skipped, each would change the path
// without a word. The text follows the letter, the code or the character.
inline constexpr const char* kWordWithoutNumberNotice = " without a number: the word cannot be read.";
inline constexpr const char* kNotOneNumberNotice =
    ": its number is not one number (a sign, digits and one point, no comma): the word cannot be read.";
inline constexpr const char* kNotAWordNotice = " is not a word of this dialect: the line cannot be converted.";
inline constexpr const char* kNotACharacterNotice = " is not a character of G-code: the line cannot be converted.";
inline constexpr const char* kFractionalCodeNotice =
    " is not recognized: a code with a fraction is a code of its own, not the whole code.";

// The refusals of X, Y and Z words that no code of their block uses.
inline constexpr const char* kDwellWithAxisNotice =
    "G4 with X, Y or Z: a dwell's X is a time on some controls and an axis on others; write the dwell's time "
    "as P and the move on a line of its own.";
inline constexpr const char* kAxisWithoutMotionNotice =
    "X, Y or Z without a motion code (G0, G1, G2 or G3) in force: the move has no kind.";
// The refusal of a G92 whose X, Y and Z are not alone to say where the tool stands.
inline constexpr const char* kShiftNotAloneNotice =
    "G92 without X, Y or Z, or beside G0, G1, G2, G3 or a cycle: G92 names where the tool stands; write "
    "it with X, Y or Z on a line without a move.";
// The refusal of an arc's centre words on a block that cuts no arc: the interpreter of the file would
// refuse them, and a converter that dropped them would cut a line where an arc may have been meant.
inline constexpr const char* kCentreWithoutArcNotice =
    "I, J or K without G2 or G3 (or a HAAS G12, G13 or G70) to use them: write the arc's code and end point "
    "on their line, or delete them.";
inline constexpr const char* kRadiusWithoutUseNotice =
    "R without a drilling cycle or G2 or G3 to use it: write it on a cycle's or an arc's line, or delete it.";
// The refusal of an offset word that names another tool than the one the records cut with: the control
// offsets by the radius and length of the tool in the spindle.
inline constexpr const char* kOffsetOfAnotherToolNotice =
    "D or H names another tool than the one in the spindle: the control offsets by the spindle tool's own "
    "radius and length; write that tool's number or leave the word out.";
inline constexpr const char* kOffsetWithoutCompensationNotice =
    "D without G41 or G42: the control takes the tool's radius from its tool table; write the D word beside "
    "G41 or G42 or leave it out.";

// The refusals of a drilling cycle's hole that lacks a word of the cycle: without R the hole would be drilled
// from where the tool stands, and a G82's P of another code (G64 P, G4 P) is no dwell of it.
inline constexpr const char* kCycleWithoutLevelNotice =
    "A drilling cycle without R: the level the hole is drilled from is not given; write R on the cycle's first "
    "line.";
inline constexpr const char* kCycleWithoutDwellNotice =
    "G82 or G89 without P: the dwell at the hole's bottom is not given; write P on the cycle's first line.";

// The refusal of a subprogram call or return that the dialect's converter does not follow.
inline constexpr const char* kSubprogramNotFollowedNotice =
    "M98 or M99: this converter follows no such subprogram call or return; write the calls out.";

class CGCodeConverter {
 public:
  // Opens the input, checks that the output can be created, and checks both codes against the class's
  // own source code and the program-text target.
  CGCodeConverter(const ConvertRequest& request, int ownSourceCode);
  virtual ~CGCodeConverter() = default;
  CGCodeConverter(const CGCodeConverter&) = delete;
  CGCodeConverter& operator=(const CGCodeConverter&) = delete;

  // Converts the whole input and saves the output; the status. The display may be null.
  int RunConversion(ConversionDisplay* display);
  // Converts without saving (the output stays in memory unless it streams into a file); the status.
  int ConvertOnly(ConversionDisplay* display);

  int Status() const { return status; }
  int UnknownGCode() const { return unknownGCode; }
  const std::string& Notice() const { return notice; }
  int FaultLine() const { return faultLine; }
  const ProgramTextOutput& Output() const { return output; }
  virtual int TitleTextId() const = 0;

 protected:
  virtual LineRead ReadNextLine(std::string& line) = 0;
  virtual void ConvertLine(const std::string& line) = 0;
  // Whether the run goes on after a line: not after the program's end (M2, M30), whatever its block
  // holds besides, since the lines after it (sections, other programs) are no part of the path.
  virtual bool StepAfterLine() { return !programEnded; }
  virtual void FinishOutput() = 0;

  // The block scanner of the CAM and FADAL dialects: the first "%" names the program, "(" and ")"
  // hold the block's comment, and each word letter with its number goes to InterpretWord.
  void ScanBlock(const std::string& line, WordLetters wordLetters);
  // What the G-code reader reads in a converter's line: the dialect's word letters, and D, H and O besides.
  static GCodeDialect DialectOf(WordLetters wordLetters);
  // A thing the reader found outside a comment: a word letter and its number go to InterpretWord. False
  // when the rest of the line is not read: after ";" (a comment to the line's end), or when the line is
  // refused (a letter without one number, a letter or a character the dialect does not read).
  bool ReadItem(const GCodeItem& item, WordLetters wordLetters) {
    // Most of what a line holds is a word of the dialect with its number.
    const bool word = item.kind == GCodeItemKind::eWord && item.number.form == NumberForm::eNumber;
    if (word && wordLetters.Has(item.letter) && item.letter != 'D' && item.letter != 'H') {
      InterpretWord(item.letter, item.number.value);
      return true;
    }
    return ReadOtherItem(item, wordLetters);
  }
  bool ReadOtherItem(const GCodeItem& item, WordLetters wordLetters);
  // The rest of the line after a "%" or an O that names the program, as the header takes it.
  static std::string NameAfter(const std::string& line, const char* mark) {
    return line.substr(static_cast<std::size_t>(mark - line.data()) + 1);
  }
  // Whether the line, a piece cut at the line limit, ends inside a comment that goes on in the next piece
  // (whose words would otherwise be read from the comment's text).
  void NoteCommentCut(const std::string& line, bool inComment);
  virtual void WriteHeader(std::string name) = 0;
  // The header of a program whose input names none, before its first record.
  void EnsureHeader();
  virtual void InterpretWord(char letter, double value) = 0;
  // Takes a word every dialect reads alike (F, I, J, K, N, P, Q, R, S, X, Y, Z), after refusing a length
  // before the units; false for any other letter, which the dialect takes itself.
  // Inline: nearly every word of every block is one of these.
  bool ReadSharedWord(char letter, double value) {
    if (!unitsNamed) RefuseLengthBeforeUnits(letter);
    switch (letter) {
      case 'F': modal.feed = value; return true;
      case 'I': modal.SetI(value); return true;
      case 'J': modal.SetJ(value); return true;
      case 'K': modal.SetK(value); return true;
      case 'N': modal.blockNumber = WholePart(value); return true;
      case 'P':
        modal.p = value;
        modal.pGiven = true;
        return true;
      case 'Q':
        modal.q = value;
        modal.qGiven = true;
        return true;
      case 'R': modal.SetRWord(value); return true;
      case 'S': modal.speed = value; return true;
      case 'X': modal.SetAxisWord(GCodeAxis::eX, value); return true;
      case 'Y': modal.SetAxisWord(GCodeAxis::eY, value); return true;
      case 'Z': modal.SetAxisWord(GCodeAxis::eZ, value); return true;
      default: return false;
    }
  }
  // The whole code of a G or M word, noted for the block's rules; none for a code with a fraction, which
  // ReadFractionalCode has taken or refused.
  std::optional<int> TakeCode(char letter, double value) {
    // Most codes are small whole numbers (G1, M3), taken here without the fraction's test.
    if (value >= 0.0 && value < kIndexedCodes) {
      const int code = static_cast<int>(value);
      if (code == value) {
        NoteCode(letter, code);
        return code;
      }
    }
    return TakeOtherCode(letter, value);
  }
  // Any other code: a fraction's, a negative or a large one.
  std::optional<int> TakeOtherCode(char letter, double value);
  virtual void EndOfBlock() = 0;
  // The G codes every dialect reads alike (motion 0-3, dwell 4, units 20/21, compensation 40-42) and the M codes
  // of stops and coolant; false for any other.
  bool ApplySharedMotionCode(int code);
  // The dialect's block rules: which code takes each word, what ends a drilling cycle, T and M6.
  virtual const BlockDialect& Dialect() const = 0;
  // Notes a whole G or M code the block gives, and a T word's tool (the next tool).
  void NoteCode(char letter, int code) {
    if (letter == 'G') modal.gCodes.Add(code);
    if (letter == 'M') modal.mCodes.Add(code);
  }
  void NoteTool(int tool);
  // The G code of the motion in force, -1 for none.
  int MotionCode() const { return modal.motion >= 1 && modal.motion <= 4 ? modal.motion - 1 : OtherMotionCode(); }
  // The G code of a motion in force of the dialect's own, other than G0 to G3; -1 for none.
  virtual int OtherMotionCode() const { return -1; }
  // What a converter keeps of a drilling cycle of its own goes when the cycle ends.
  virtual void CycleEnded() {}
  // Refuses the block (true) when it holds words whose meaning no record can carry: a word no code of it
  // takes (an X, Y or Z beside G4 or without a motion code in force, an arc's centre or radius without the
  // arc, a D without G41 or G42 or of another tool than the one in the spindle), an H of another tool, or
  // a hole of a drilling cycle that lacks its R or its dwell. Before that the block's codes take effect:
  // the tool change, and the end of the drilling cycle in force.
  bool RefusedBlockWords();
  // Refuses the line (the units notice) when the word is a length or a feed and no G20 or G21 has been
  // read yet.
  void RefuseLengthBeforeUnits(char letter);
  virtual const char* UnitsNotNamedNotice() const { return kUnitsNotNamedNotice; }
  // G20 (0) or G21 (1): what is kept of places and feeds goes over into the new units.
  void SetUnits(int metric);
  // The places a converter keeps of its own, times the factor, when the units change.
  virtual void ScaleKeptLengths(double factor) = 0;
  // A code word (G, M, T) with a fraction is a code of its own, never the whole code (G91.1 is no G91):
  // the arc centre modes G90.1 and G91.1 are read where the dialect has them, any other is refused by
  // name. False for a whole code.
  bool ReadFractionalCode(char letter, double value);
  // Whether the dialect reads G90.1 (the centre's I and J where it is, not from the arc's start).
  virtual bool ReadsAbsoluteArcCentres() const { return false; }
  bool ApplySharedMCode(int code);
  // The header record up to its EVENT_GROUP line (the name loses a line feed, then a ")", at its end);
  // the offset of its METRIC_DISPLAY line.
  std::size_t WriteHeaderStart(std::string name, int isToolpath, int eventGroup);
  // ENDREC, the end of the header section and the start of the events section.
  void WriteHeaderEnd();
  // The line that closes the events section, without which the control takes a program as cut short.
  void WriteEventsEnd();
  // Pecks of a deep-hole cycle from the R level down to the depth in steps of its Q, held to 1 ... 99.
  int CyclePecks(double rLevel, double depth) const;

  // Looks for the abort keys; true (status 13) when one was pressed.
  bool AbortRequested();
  // A G code the dialect does not know.
  void RefuseGCode(int code);
  // Ends the conversion after this line with a notice for the operator.
  void EndWithNotice(const std::string& text) { notice = text; }
  // Refuses the line with the notice (status 12), unless an earlier word of it was refused already: the
  // first fault of a line is the one the operator reads (G19 G3 is refused for G19, not for its arc).
  void RefuseLine(const std::string& text) {
    if (status != eConvertDone) return;
    status = eConvertMissingWord;
    notice = text;
  }
  void AddCurrentTool() { tools.Add(modal.tool, 0.0); }
  // The tool a record names: the T word in force, or tool 1 (the tool a program starts with on this
  // control) when the input set none before the move; the control refuses tool 0.
  int RecordTool() const { return ToolOrFirst(modal.tool); }
  static int ToolOrFirst(int tool) { return tool >= 1 ? tool : kToolWithoutTWord; }
  static constexpr int kToolWithoutTWord = 1;
  // "--------------------------", BEGREC and EVENT with their numbers, then the type line: "TYPE",
  // two tabs, the code and the name with its own tabs in front ("\tPOSITION").
  // The name holds no line feed.
  void BeginRecord(EventKind kind, std::string_view typeName);

  std::optional<InputText> input;
  ProgramTextOutput output;
  std::string outputPath;
  int status = eConvertDone;
  int unknownGCode = -1;
  int nextRecord = 1;
  int nextEvent = 1;
  double unitFactor = 25.4;
  bool headerWritten = false;
  bool unitsNamed = false;  // a G20 or G21 has been read
  bool commentCut = false;  // the last piece of a line ended inside a comment
  bool programEnded = false;  // an M2 or M30 has been read
  // The block's D and H words (the tool whose offsets they name).
  std::optional<double> blockD, blockH;
  CGCodeModalState modal;
  CToolDiameterTable tools;

 private:
  // The block's codes, taken once its words are read: they take effect, and say which code takes a word.
  BlockCodes TakeBlockCodes(const BlockDialect& dialect);

  // The dialect's block rules, once they are first looked at.
  const BlockDialect* rules = nullptr;

  ConversionDisplay* display = nullptr;
  OutputEmptying earlierOutput;
  std::string notice;
  int faultLine = 0;
};
