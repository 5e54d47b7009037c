#pragma once
// The mill converters' shared part: the block scanner of the CAM mill and FADAL dialects, the program
// header and end, the end of a block, and the record writers with the rules by which a record replaces
// the rapid move before it and by which the cuts of a two-axis mill are chained.

#include <cstddef>
#include <string>

#include "tools/input/GCodeConverter.h"

// Where the mill dialects write their records differently.
struct MillRecordStyle {
  bool writesComments = true;          // a COMMENT line in every record
  double dwellScale = 0.001;           // P of G82 and G89 to seconds
  bool helixOnZChange = true;          // an arc that changes Z is a HELIX record
  bool pauseClosesChain = true;        // a PAUSE record ends the two-axis chain
  bool millInPlaceIsPosition = false;  // a G1 that does not move writes a POSITION record
  bool rapidWritesPosition = true;     // a G0 writes a POSITION record (else it only moves the tool)
};

// The refusal of a move from the height a G98 cycle went back up to when that is where the run starts.
inline constexpr const char* kReturnToUnknownHeightNotice =
    "A move after G98 before the file sets a Z: the height the cycle went back up to is not known; set a Z "
    "before the cycle.";

// The refusal of a hole whose R level lies below its depth (under G91 R counts from where the cycles began
// and Z from R): the tool would rapid below the hole's bottom and cross to the next hole there.
inline constexpr const char* kCycleLevelBelowBottomNotice =
    "A drilling cycle whose R lies below its Z: the tool would rapid below the hole's bottom and cross to the "
    "next hole there. Give R a level above Z (under G91 R counts from where the cycles began, Z from R).";

// The words of the mill dialects.
inline constexpr WordLetters kMillLetters("FGIJKLMNPQRSTXYZ");

class CMillInput : public CGCodeConverter {
 public:
  CMillInput(const ConvertRequest& request, int ownSourceCode, const MillRecordStyle& style);
  void SetTwoAxisMode(unsigned char on) { twoAxis = on; }

 protected:
  void ConvertLine(const std::string& line) override { ScanBlock(line, kMillLetters); }
  void ScaleKeptLengths(double factor) override;
  bool ReadsAbsoluteArcCentres() const override { return true; }
  void FinishOutput() override;

  // The words of the mill dialects; G and M codes go to the dialect.
  void InterpretWord(char letter, double value) override;
  virtual void InterpretGCode(int code) = 0;
  virtual void InterpretMCode(int code);
  // The G codes the mill dialects share; false for any other.
  bool ApplySharedGCode(int code);
  void CycleEnded() override;
  void EndOfBlock() override;
  virtual void HandleStops();
  // The axis shift of G92 (FADAL only).
  virtual bool TakesShift() const { return false; }

  void WriteHeader(std::string name) override;
  // The record of the block's motion mode when no canned cycle is in force.
  void WriteMotion();
  // Notes the axes whose place the block's move has set.
  void NoteAxesSet();
  void WriteMotionRecord();
  void WriteRapidEnd();
  virtual void WritePosition();
  void WritePause();
  void WriteMill();
  void WriteArcMove(bool counterClockwise);
  void WriteArc(bool counterClockwise, const GCodePoint& centre);
  void WriteHelix(bool counterClockwise, const GCodePoint& centre);
  void WriteCannedCycle(int cycle);
  // The level a cycle goes back up to after its hole: R under G99, else where its group began.
  double CycleReturnLevel();
  // The R level of the cycle's hole, once its group is open (under G91 R counts from where it began).
  double RLevel() const { return modal.RLevel(cycleStartLevel); }
  void OpenCycleGroup();
  // After a G98 hole whose cycles began before the file set a Z, the file's tool stands at the height
  // where the run starts, which no record can name: a block that moves on from there without setting
  // its own Z is refused (true), with the notice.
  bool RefusedAtLostHeight() { return heightLost && RefusedWhileHeightLost(); }
  bool RefusedWhileHeightLost();
  // A hole whose R level lies below its depth is refused (true), with the notice; its group is open.
  bool RefusedLevelBelowBottom();
  // Where the tool's height stands after a hole: known, or lost at the height where the run starts.
  void LeaveAtReturnLevel();
  // Takes the tool over to the hole at the height it stands at before a cycle goes down to its R level.
  void GoOverHole(double holeX, double holeY);
  void WriteCycleRecord(int cycle);

  // Record parts.
  // TOOL_OFFSET, FEEDRATE, ZFEEDRATE, CONRAD (when asked), TOOL and RPM of a cut.
  void WriteCutFields(bool withCornerRadius);
  void EndRecord(bool addsTool = true);
  // AUXBEG and AUXEND when requested; true when either was written.
  bool WriteAuxFields();
  void WriteFixtureField();
  void WriteCoordinate(std::string_view name, double value, std::string_view mark) {
    output.FixedLine(name, value, mark);
  }
  void WriteWord(std::string_view name, const CWordValue& word) { WriteCoordinate(name, unitFactor * word.value, word.mark); }
  // A height the tool stands at: as it is once the file has set a Z; before that, where the run starts
  // (an incremental 0), never an absolute 0 that would take the tool down to the work.
  void WriteHeightWhereItStands(std::string_view name, double z) {
    WriteCoordinate(name, zKnown ? unitFactor * z : 0.0, zKnown ? "A" : "I");
  }
  void WriteRapidHeight(const GCodePoint& c) { WriteHeightWhereItStands("ZRAPID\t\t", c.z); }
  // The four begin lines of a cut; whether it continues the two-axis chain.
  bool WriteBeginFields(const GCodePoint& c);
  void RewriteChain(bool continues);
  void CloseChainRecord();
  void ReplacePendingPosition(const GCodePoint& c, bool needsZ);
  // A rapid that takes the tool from the end of a cut to where the next cut begins, within the events'
  // tolerance of a place, keeps a POSITION of its own: the events would take the next cut as going on
  // from the one before, and the rapid would become part of its feed.
  void KeepShortRapid(const GCodePoint& c);
  void NoteCutEnd();
  // Coolant off on a cut's record turns it off where that cut ends: the file's M9 before the cut goes on
  // a POSITION of its own where the tool stands, so the cut runs without coolant.
  void EndCoolantBeforeCut();
  double Tolerance() const { return modal.metric ? 0.0127 : 0.0005; }
  // The canned cycle's own lines after its type line.
  void WriteCycleFields(bool tapping, double rLevel, double depth, int pecks, int drillOrBore, double dwell,
                        double pitch);
  void WriteMark(const char* line, std::size_t offset);

  MillRecordStyle style;
  unsigned char twoAxis = 0;
  bool commentsUsed = false, auxUsed = false, dwellUsed = false;
  std::size_t metricOffset = 0, commentsOffset = 0, auxOffset = 0, dwellOffset = 0, fixtureOffset = 0;
  int lastUnitMode = 0;
  bool positionPending = false;
  // The tool of the last record that cut or moved: a cut with another one begins where the tool stands,
  // not where the record before it ended (the control's tool change comes between them).
  int toolOfLastRecord = 0;
  // A HELIX record's rapid height is where it began, above its end: a cut that follows it begins where
  // the helix ended, said in full, never from that height.
  bool helixBefore = false;
  // Whether the file has put the tool at a Z yet; until then its Z is wherever the run starts, which only
  // an incremental 0 says (an absolute 0 would send the tool down to the work surface).
  bool zKnown = false;
  // Whether the file has put the tool at an X, a Y yet: until then the tool stands where the run starts,
  // which is no point the file names, so a rapid to any X or Y is a move (G0 X0 Y0 first among them).
  bool xKnown = false, yKnown = false;
  // The compensation the tool last moved in XY under: an arc can only go on along a compensated path,
  // never start one.
  int pathCompensation = 0;
  std::size_t positionOffset = 0;
  // The cycle record's hole is where the tool stands: a POSITION has just taken it over the hole.
  bool holeUnderTool = false;
  // Cycles that follow each other without a G80 or a move between them, and where the tool stood before
  // the first of them: G98 goes back up there, also after holes drilled under G99.
  bool cycleGroupOpen = false;
  double cycleStartLevel = 0.0;
  bool cycleStartKnown = false;
  bool heightLost = false;
  // A cycle record ends at its hole's depth, where the events go on from; the file's tool stands at
  // the cycle's return level, where the next cut begins.
  bool standsAtReturnLevel = false;
  GCodePoint positionEnd;
  // Where the last cut record left the tool, and where the text stood after it.
  GCodePoint cutEnd;
  std::size_t cutEndOffset = static_cast<std::size_t>(-1);
  bool chainOpen = false;
  double chainEndX = 0.0, chainEndY = 0.0;
  std::size_t chainOffset = 0;
};
