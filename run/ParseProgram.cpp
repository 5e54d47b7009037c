#include "run/ParseProgram.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "board/SysStat.h"
#include "framework/TString.h"
#include "gcode/ByteOrderMark.h"
#include "run/FileLines.h"
#include "run/GCodeInterpreter.h"
#include "run/InterpreterState.h"
#include "run/RunProgress.h"
#include "run/RunMessage.h"
#include "run/SectionCheck.h"
#include "run/SectionEnds.h"

namespace {

constexpr int MaxSourceLine = 255;
// The share checked is noted after every so many lines (one less than a power of two, as a mask).
constexpr int PreparedShareLines = 4095;

// A line of the text source, without its line end.
bool NextSourceLine(TString& source, std::string& line) {
  if (source.GetPosition() >= source.GetLength()) return false;
  char text[MaxSourceLine + 1];
  const int length = source.ReadLine(text, MaxSourceLine);
  line.assign(text, static_cast<size_t>(length));
  return true;
}

// The text source brings the machine to a restart block; the program's own position stays the one of
// the block before it. A drilling cycle that carries on drills its holes to the depth the program gave
// it, not to the return level the text source moved the tool to.
void KeepCycleDepth(CInterpreterState& state, const CInterpreterState& startState) {
  if (state.current.cannedCycle.value == 80) return;
  state.previous.Z.value = startState.previous.Z.value;
  state.current.Z.value = startState.previous.Z.value;
}

// The record lines of a conversational program file ("SECTION\t\tHEADER", "BEGREC\t\t1"): such a
// file read as G-code would run as a string of moves to 0.
bool IsProgramFileRecord(std::string_view line) {
  for (const std::string_view keyword : {"SECTION\t", "BEGREC\t", "ENDREC\t"}) {
    if (line.substr(0, keyword.size()) == keyword) return true;
  }
  return false;
}

bool StopRequested(const SysStat& status) { return status.IsStopRequested(); }

// Whether a line may hold an N word: any N at all, in a comment or not. The library's search looks at
// many characters a step.
bool MayHoldBlockNumber(const char* text, int length) {
  const std::size_t size = static_cast<std::size_t>(length);
  return std::memchr(text, 'N', size) != nullptr || std::memchr(text, 'n', size) != nullptr;
}

// Hands one frame to the look-ahead buffer and writes what it releases.
bool PassFrame(const char* frame, size_t size, CLookAheadBuffer& buffer, CCutterCompensator& compensator,
               std::FILE* runFile, const RunLocation& where) {
  int status;
  FeedLookAhead(buffer, compensator, frame, size, status, where);
  if (status != CCutterCompensator::eDone) return false;
  bool failed = false;
  ParseFileToRunData(buffer, runFile, failed, true);
  return !failed;
}

// Hands every record of the factory's output to the look-ahead buffer, straight from the output, and
// writes what it releases.
bool PassRecords(const TString& records, CLookAheadBuffer& buffer, CCutterCompensator& compensator,
                 std::FILE* runFile, const RunLocation& where) {
  const char* data = records.GetText();
  const int size = records.GetLength();
  int offset = 0;
  while (offset + 4 <= size) {
    unsigned short length;
    std::memcpy(&length, data + offset, sizeof length);
    if (offset + 4 + length > size) break;
    const bool passed = PassFrame(data + offset, static_cast<size_t>(4 + length), buffer, compensator, runFile, where);
    offset += 4 + length;
    if (!passed) return false;
    CountRunRecord();
  }
  return true;
}

// Where the state leaves the tool, the side it offsets to and the tool in the spindle.
SectionReturn ReturnOf(const CInterpreterState& state) {
  const CBlockWords& block = state.previous;
  SectionReturn back;
  back.end[0] = block.X.value;
  back.end[1] = block.Y.value;
  back.end[2] = block.Z.value;
  back.side = OffsetSideOfGCode(block.compensation.value);
  back.tool = block.spindleTool.value;
  return back;
}

bool SameReturn(const SectionReturn& a, const SectionReturn& b) {
  return a.end[0] == b.end[0] && a.end[1] == b.end[1] && a.end[2] == b.end[2] && a.side == b.side && a.tool == b.tool;
}

// The compensator goes on after a call from where the section leaves the tool, not from the line before
// the call that the file's records follow.
bool PassSectionReturn(const CInterpreterState& state, CLookAheadBuffer& buffer, CCutterCompensator& compensator,
                       std::FILE* runFile, const RunLocation& where) {
  const std::string frame = SectionReturnFrame(ReturnOf(state));
  return PassFrame(frame.data(), frame.size(), buffer, compensator, runFile, where);
}

}  // namespace

int ParseFileToRunData(CLookAheadBuffer& buffer, std::FILE* runFile, bool& failed, bool gather) {
  // Written from the window's own buffer, which keeps its size from record to record.
  std::string& released = buffer.output;
  failed = false;
  if (released.empty()) return 0;
  // Every record reaches the file at once while the run thread keeps its lead of 1000 records; after
  // that the records gather into pieces of GatheredRunBytes, since one flush, or even one write call
  // for every few records, costs much of the preparation. The run thread waits at a record not yet
  // written until the preparation has ended.
  const bool flush = GetRunRecordCount() <= RunLeadRecords;
  if (gather && !flush && released.size() < GatheredRunBytes) return 0;
  if (std::fwrite(released.data(), 1, released.size(), runFile) != released.size() ||
      (flush && std::fflush(runFile) != 0)) {
    ShowRunTextBox("Error in ParseFileToRunData(FILE, FILE).", "fwrite error");
    released.clear();
    failed = true;
    return 0;
  }
  const int written = static_cast<int>(released.size());
  released.clear();
  return written;
}

namespace {

class CMachineToolRadii final : public CToolRadii {
 public:
  double RadiusOf(int tool) const override { return GetSysStat().GetToolTable().GetRecord(tool).GetDiameter() / 2; }
  // A lathe's tool of no nose radius is sharp: its programmed point is the path.
  bool Holds(int tool) const override { return SysStat::IsLathe() || RadiusOf(tool) > 0; }
};

}  // namespace

const CToolRadii& MachineToolRadii() {
  static const CMachineToolRadii radii;
  return radii;
}

bool ParseProgramStream(TString& textSource, std::FILE* gcode, std::FILE* runFile, int startBlock,
                        CInterpreterState& startState, const CToolRadii& radii) {
  // Looked up once: the stop request is asked before every line.
  const SysStat& sysStat = GetSysStat();
  CInterpreterState state = startState;
  CLookAheadBuffer buffer;
  CCutterCompensator compensator(radii);
  compensator.SetStart(startState);
  if (!gcode) return !StopRequested(sysStat);

  TString records;
  CSectionCheck sections;
  // Where the program starts in the file; the lines are read from there.
  const long fileStart = std::ftell(gcode);
  CSectionEnds sectionEnds(gcode, fileStart);
  // Where the block just assembled stands: its own N, else its line of the file (none for the lines
  // of the text source).
  bool fromFile = false;
  auto placeOf = [&](const CBlockWords& block) {
    return RunLocation{block.numbered ? block.N.value : 0, fromFile ? state.fileLines : 0};
  };
  // Returns false when the block or one of its records is refused.
  auto interpret = [&](const char* text, int length) {
    DispatchLine(state, text, length);
    // A called section is entered from its call, with the feed and the speed in force there.
    if (fromFile && state.current.numbered && sectionEnds.Called(state.current.N.value)) {
      state.feedUnsure = state.speedUnsure = true;
    }
    records.SetLength(0);
    records.Seek(0);
    // A word at fault names the N written before it: a later "N" of the same line may be the fault.
    const bool wordRefused = state.refusal != 0;
    if (const int refused = AssembleBlock(state, records)) {
      RunLocation where = placeOf(state.previous);
      if (wordRefused) {
        where.block = state.refusalBlock;
        where.word = state.refusalWord;
      }
      ShowRunRefusal(refused, where);
      return false;
    }
    return true;
  };

  bool ok = interpret("G64\n", 4) && (!runFile || PassRecords(records, buffer, compensator, runFile, RunLocation{}));
  std::string sourceLine;
  // Where the next file line starts, counted rather than asked of the file at every line. The lines are
  // read ahead in large pieces; the file is put back where the lines taken end.
  // The length of the file, for the share of it that the run screen shows checked.
  long fileEnd = -1;
  if (runFile && fileStart >= 0 && std::fseek(gcode, 0, SEEK_END) == 0) {
    fileEnd = std::ftell(gcode);
    if (std::fseek(gcode, fileStart, SEEK_SET) != 0) fileEnd = -1;
  }
  CFileLines fileLines(gcode);
  long nextLineStart = fileStart;
  bool fileEnded = false;
  bool readSource = false;
  bool atStartBlock = false;
  // Made once: an optional state made afresh for every line is cleared byte by byte each time.
  std::optional<CInterpreterState> before;
  while (ok && !StopRequested(sysStat)) {
    const long lineStart = nextLineStart;
    const bool wasFromFile = fromFile;
    fromFile = !NextSourceLine(textSource, sourceLine);
    if (!fromFile) readSource = true;
    const char* text = sourceLine.data();
    int length = static_cast<int>(sourceLine.size());
    bool control = false;
    const CFileLines::Read read = fromFile ? fileLines.Next(text, length, control) : CFileLines::Read::Line;
    // A scan stops before the start block: the run begins at that block's start point. Only a line with
    // an N can be that block, so only then is the state kept.
    if (startBlock && read != CFileLines::Read::End && MayHoldBlockNumber(text, length)) before = state;
    if (fromFile && !wasFromFile && readSource) KeepCycleDepth(state, startState);
    if (fromFile) {
      if (read == CFileLines::Read::End) {
        fileEnded = true;
        NotePreparedShare(fileEnd - fileStart, fileEnd - fileStart);
        break;
      }
      nextLineStart += length;
      ++state.fileLines;
      if ((state.fileLines & PreparedShareLines) == 0)
        NotePreparedShare(nextLineStart - fileStart, fileEnd - fileStart);
      // A byte-order mark before the file's first character is no part of its first line.
      if (lineStart == 0) {
        const int mark = static_cast<int>(ByteOrderMarkLength(std::string_view(text, static_cast<size_t>(length))));
        text += mark;
        length -= mark;
      }
      // A longer line would be cut into pieces that read as other words (X12345 as X123 and 45).
      // Control characters do not occur in G-code: such a line comes from a file that is not a program.
      const int refused = read == CFileLines::Read::TooLong ? RunTextLineTooLong
                          : control || IsProgramFileRecord(std::string_view(text, static_cast<size_t>(length)))
                              ? RunTextNotGCode
                              : 0;
      if (refused) {
        ShowRunRefusal(refused, RunLocation{0, state.fileLines});
        ok = false;
        break;
      }
    }
    if (!interpret(text, length)) {
      ok = false;
      break;
    }
    if (startBlock && state.previous.numbered && state.previous.N.value == startBlock) {
      nextLineStart = lineStart;
      atStartBlock = true;
      const CBlockWords reached = state.previous;
      state = *before;
      // The block's label keeps its own text.
      state.current.text = reached.text;
      state.current.comment = reached.comment;
      compensator.StoreRestartPosition(state);
      startState = state;
      break;
    }
    if (fromFile) sections.NoteBlock(state.previous, placeOf(state.previous));
    if (runFile && !PassRecords(records, buffer, compensator, runFile, placeOf(state.previous))) ok = false;
    // The blocks after a call go on from where the called section leaves the tool.
    const CBlockWords& block = state.previous;
    if (fromFile && block.M.given && block.M.value == 98 && block.P.given && block.P.value != 0) {
      const RunLocation call = placeOf(block);
      const SectionReturn before = ReturnOf(state);
      // A section that leaves the tool where it stood, on the same side and with the same tool, leaves the
      // compensated path unbroken: its corner is cut as if there were no call.
      if (sectionEnds.FollowCall(state, block.P.value, lineStart) && runFile && ok &&
          !SameReturn(before, ReturnOf(state)) && !PassSectionReturn(state, buffer, compensator, runFile, call))
        ok = false;
    }
    // What follows the closing "%" is no part of the program.
    if (ok && state.programEnded) {
      fileEnded = true;
      NotePreparedShare(fileEnd - fileStart, fileEnd - fileStart);
      break;
    }
  }
  // The file stands where the lines taken end, as if read line by line: at the start block's line for a
  // scan that found it.
  if (fileStart >= 0 && (atStartBlock || fileLines.HasRead())) std::fseek(gcode, nextLineStart, SEEK_SET);
  // Records gathered for one write reach the file whatever ended the scan, as they did one by one.
  if (runFile) {
    bool failed = false;
    ParseFileToRunData(buffer, runFile, failed);
    if (failed) ok = false;
  }
  // A scan that reaches the end without the start block would leave nothing to run.
  if (ok && fileEnded && startBlock > 0 && !atStartBlock) {
    ShowRunRefusal(RunTextStartBlockMissing, RunLocation{startBlock, 0});
    ok = false;
  }
  if (ok && fileEnded && runFile) {
    RunLocation where;
    if (const int refused = sections.Finish(where)) {
      ShowRunRefusal(refused, where);
      ok = false;
    }
  }
  while (ok && runFile && !StopRequested(sysStat)) {
    int status;
    const int pending = FeedLookAhead(buffer, compensator, std::string(), status);
    bool failed = false;
    ParseFileToRunData(buffer, runFile, failed);
    if (status != CCutterCompensator::eDone || failed) ok = false;
    if (pending == 0) break;
  }
  if (runFile && std::fflush(runFile) != 0 && ok) {
    ShowRunTextBox("Error in ParseFileToRunData(FILE, FILE).", "fwrite error");
    ok = false;
  }
  return ok && !StopRequested(sysStat);
}
