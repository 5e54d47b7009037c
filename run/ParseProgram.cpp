#include "run/ParseProgram.h"

#include <cstring>
#include <optional>
#include <string>

#include "board/SysStat.h"
#include "framework/TString.h"
#include "run/GCodeInterpreter.h"
#include "run/InterpreterState.h"
#include "run/RunProgress.h"
#include "run/RunMessage.h"
#include "run/SectionCheck.h"

namespace {

constexpr int MaxSourceLine = 255;
constexpr int MaxFileLine = 254;

enum class LineRead { Line, End, TooLong };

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

// A line of the file with its line end: LF, CR LF, or a lone CR, as older editors end lines. A longer
// line would be cut into pieces that read as other words (X12345 as X123 and 45), so it is refused.
LineRead NextFileLine(std::FILE* file, std::string& line) {
  // Gathered in a local array and handed over once: appending a character at a time costs a fifth of
  // the whole preparation.
  char text[MaxFileLine + 2];
  int length = 0;
  int c;
  LineRead read = LineRead::End;
  while ((c = getc_unlocked(file)) != EOF) {
    text[length++] = static_cast<char>(c);
    if (c == '\n') {
      read = LineRead::Line;
      break;
    }
    if (c == '\r') {
      const int next = getc_unlocked(file);
      if (next == '\n') {
        text[length++] = '\n';
      } else if (next != EOF) {
        ungetc(next, file);
      }
      read = LineRead::Line;
      break;
    }
    if (length >= MaxFileLine) {
      read = LineRead::TooLong;
      break;
    }
  }
  if (read == LineRead::End && length > 0) read = LineRead::Line;
  line.assign(text, static_cast<size_t>(length));
  return read;
}

// Control characters do not occur in G-code: such a line comes from a file that is not a program.
bool HoldsControlCharacters(const std::string& line) {
  for (const char c : line) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n') return true;
  }
  return false;
}

// The record lines of a conversational program file ("SECTION\t\tHEADER", "BEGREC\t\t1"): such a
// file read as G-code would run as a string of moves to 0.
bool IsProgramFileRecord(const std::string& line) {
  for (const char* keyword : {"SECTION\t", "BEGREC\t", "ENDREC\t"}) {
    if (line.rfind(keyword, 0) == 0) return true;
  }
  return false;
}

bool StopRequested() { return GetSysStat().IsStopRequested(); }

// Hands every record of the factory's output to the look-ahead buffer and writes what it releases.
// stored is the caller's buffer for one record, kept from record to record so that a record costs no
// allocation of its own.
bool PassRecords(const TString& records, CLookAheadBuffer& buffer, CCutterCompensator& compensator,
                 std::FILE* runFile, const RunLocation& where, std::string& stored) {
  const char* data = records.GetText();
  const int size = records.GetLength();
  int offset = 0;
  while (offset + 4 <= size) {
    unsigned short length;
    std::memcpy(&length, data + offset, sizeof length);
    if (offset + 4 + length > size) break;
    stored.assign(data + offset, static_cast<size_t>(4 + length));
    offset += 4 + length;
    int status;
    FeedLookAhead(buffer, compensator, stored, status, where);
    if (status != CCutterCompensator::eDone) return false;
    bool failed = false;
    ParseFileToRunData(buffer, runFile, failed, true);
    if (failed) return false;
    CountRunRecord();
  }
  return true;
}

}  // namespace

int ParseFileToRunData(CLookAheadBuffer& buffer, std::FILE* runFile, bool& failed, bool gather) {
  // Written from the window's own buffer, which keeps its size from record to record.
  std::string& released = buffer.output;
  failed = false;
  if (released.empty()) return 0;
  // Every record reaches the file at once while the run thread keeps its lead of 1000 records; after
  // that the records gather into pieces of about one file buffer, since one flush, or even one write
  // call, per record costs most of the preparation. The run thread waits at a record not yet written
  // until the preparation has ended.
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

bool ParseProgramStream(TString& textSource, std::FILE* gcode, std::FILE* runFile, int startBlock,
                        CInterpreterState& startState) {
  CInterpreterState state = startState;
  CLookAheadBuffer buffer;
  CCutterCompensator compensator;
  compensator.SetStart(startState);
  if (!gcode) return !StopRequested();

  TString records;
  std::string stored;
  CSectionCheck sections;
  // Where the block just assembled stands: its own N, else its line of the file (none for the lines
  // of the text source).
  bool fromFile = false;
  auto placeOf = [&](const CBlockWords& block) {
    return RunLocation{block.numbered ? block.N.value : 0, fromFile ? state.fileLines : 0};
  };
  // Returns false when the block or one of its records is refused.
  // One text for every line, so a line costs no allocation.
  TString line;
  auto interpret = [&](const std::string& text) {
    line.Clear();
    line.AppendBytes(text.data(), static_cast<int>(text.size()));
    DispatchWords(state, line);
    records.SetLength(0);
    records.Seek(0);
    // A word at fault names the N written before it: a later "N" of the same line may be the fault.
    const bool wordRefused = state.refusal != 0;
    if (const int refused = AssembleBlock(state, records)) {
      RunLocation where = placeOf(state.previous);
      if (wordRefused) where.block = state.refusalBlock;
      ShowRunRefusal(refused, where);
      return false;
    }
    return true;
  };

  bool ok = interpret("G64\n") && (!runFile || PassRecords(records, buffer, compensator, runFile, RunLocation{}, stored));
  std::string text;
  // Where the next file line starts, counted rather than asked of the file at every line.
  long nextLineStart = std::ftell(gcode);
  bool fileEnded = false;
  bool readSource = false;
  // Made once: an optional state made afresh for every line is cleared byte by byte each time.
  std::optional<CInterpreterState> before;
  while (ok && !StopRequested()) {
    const long lineStart = nextLineStart;
    // A scan stops before the start block: the run begins at that block's start point.
    if (startBlock) before = state;
    const bool wasFromFile = fromFile;
    fromFile = !NextSourceLine(textSource, text);
    if (!fromFile) readSource = true;
    if (fromFile && !wasFromFile && readSource) KeepCycleDepth(state, startState);
    if (fromFile) {
      const LineRead read = NextFileLine(gcode, text);
      nextLineStart += static_cast<long>(text.size());
      if (read == LineRead::End) {
        fileEnded = true;
        break;
      }
      ++state.fileLines;
      const int refused = read == LineRead::TooLong           ? RunTextLineTooLong
                          : HoldsControlCharacters(text) || IsProgramFileRecord(text) ? RunTextNotGCode
                                                         : 0;
      if (refused) {
        ShowRunRefusal(refused, RunLocation{0, state.fileLines});
        ok = false;
        break;
      }
    }
    if (!interpret(text)) {
      ok = false;
      break;
    }
    if (startBlock && state.previous.numbered && state.previous.N.value == startBlock) {
      std::fseek(gcode, lineStart, SEEK_SET);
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
    if (runFile && !PassRecords(records, buffer, compensator, runFile, placeOf(state.previous), stored)) ok = false;
  }
  // Records gathered for one write reach the file whatever ended the scan, as they did one by one.
  if (runFile) {
    bool failed = false;
    ParseFileToRunData(buffer, runFile, failed);
    if (failed) ok = false;
  }
  if (ok && fileEnded && runFile) {
    RunLocation where;
    if (const int refused = sections.Finish(where)) {
      ShowRunRefusal(refused, where);
      ok = false;
    }
  }
  while (ok && runFile && !StopRequested()) {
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
  return ok && !StopRequested();
}
