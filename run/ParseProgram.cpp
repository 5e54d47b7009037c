#include "run/ParseProgram.h"

#include <cstring>
#include <string>

#include "board/SysStat.h"
#include "framework/TString.h"
#include "run/GCodeInterpreter.h"
#include "run/InterpreterState.h"
#include "run/RunProgress.h"
#include "run/RunMessage.h"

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

// A line of the file with its line end. A longer line would be cut into pieces that read as other
// words (X12345 as X123 and 45), so it is refused.
LineRead NextFileLine(std::FILE* file, std::string& line) {
  line.clear();
  int c;
  while ((c = getc_unlocked(file)) != EOF) {
    line += static_cast<char>(c);
    if (c == '\n') return LineRead::Line;
    if (static_cast<int>(line.size()) >= MaxFileLine) return LineRead::TooLong;
  }
  return line.empty() ? LineRead::End : LineRead::Line;
}

// Control characters do not occur in G-code: such a line comes from a file that is not a program.
bool HoldsControlCharacters(const std::string& line) {
  for (const char c : line) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n') return true;
  }
  return false;
}

bool StopRequested() { return GetSysStat().IsStopRequested(); }

// Hands every record of the factory's output to the look-ahead buffer and writes what it releases.
bool PassRecords(const TString& records, CLookAheadBuffer& buffer, CCutterCompensator& compensator,
                 std::FILE* runFile) {
  const char* data = records.GetText();
  const int size = records.GetLength();
  int offset = 0;
  while (offset + 4 <= size) {
    unsigned short length;
    std::memcpy(&length, data + offset, sizeof length);
    if (offset + 4 + length > size) break;
    const std::string stored(data + offset, static_cast<size_t>(4 + length));
    offset += 4 + length;
    int status;
    FeedLookAhead(buffer, compensator, stored, status);
    if (status != CCutterCompensator::eDone) return false;
    bool failed = false;
    ParseFileToRunData(buffer, runFile, failed);
    if (failed) return false;
    CountRunRecord();
  }
  return true;
}

}  // namespace

int ParseFileToRunData(CLookAheadBuffer& buffer, std::FILE* runFile, bool& failed) {
  std::string released;
  TakeReleasedRecords(buffer, released);
  failed = false;
  if (released.empty()) return 0;
  // Every record reaches the file at once while the run thread keeps its lead of 1000 records; after
  // that the file's own buffer gathers them, since one flush per record costs nine tenths of the
  // preparation. The run thread waits at a record not yet written until the preparation has ended.
  const bool flush = GetRunRecordCount() <= RunLeadRecords;
  if (std::fwrite(released.data(), 1, released.size(), runFile) != released.size() ||
      (flush && std::fflush(runFile) != 0)) {
    ShowRunTextBox("Error in ParseFileToRunData(FILE, FILE).", "fwrite error");
    failed = true;
    return 0;
  }
  return static_cast<int>(released.size());
}

bool ParseProgramStream(TString& textSource, std::FILE* gcode, std::FILE* runFile, int startBlock,
                        CInterpreterState& startState) {
  CInterpreterState state = startState;
  CLookAheadBuffer buffer;
  CCutterCompensator compensator;
  compensator.SetStart(startState);
  if (!gcode) return !StopRequested();

  TString records;
  // Returns false when the block or one of its records is refused.
  auto interpret = [&](const std::string& text) {
    TString line;
    line.AppendBytes(text.data(), static_cast<int>(text.size()));
    DispatchWords(state, line);
    records.SetLength(0);
    records.Seek(0);
    if (const int refused = AssembleBlock(state, records)) {
      ShowRunMessage(refused, state.previous.N.value, 2);
      return false;
    }
    return true;
  };

  bool ok = interpret("G64\n") && (!runFile || PassRecords(records, buffer, compensator, runFile));
  std::string text;
  // Where the next file line starts, counted rather than asked of the file at every line.
  long nextLineStart = std::ftell(gcode);
  while (ok && !StopRequested()) {
    const long lineStart = nextLineStart;
    if (!NextSourceLine(textSource, text)) {
      const LineRead read = NextFileLine(gcode, text);
      nextLineStart += static_cast<long>(text.size());
      if (read == LineRead::End) break;
      const int refused = read == LineRead::TooLong           ? RunTextLineTooLong
                          : HoldsControlCharacters(text) ? RunTextNotGCode
                                                         : 0;
      if (refused) {
        ShowRunMessage(refused, state.previous.N.value, 2);
        ok = false;
        break;
      }
    }
    if (!interpret(text)) {
      ok = false;
      break;
    }
    if (startBlock && state.previous.N.value == startBlock) {
      std::fseek(gcode, lineStart, SEEK_SET);
      compensator.StoreRestartPosition(state);
      startState = state;
      break;
    }
    if (runFile && !PassRecords(records, buffer, compensator, runFile)) ok = false;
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
