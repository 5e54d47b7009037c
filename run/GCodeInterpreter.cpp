#include "run/GCodeInterpreter.h"

#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>

#include "framework/TString.h"
#include "run/InterpreterState.h"

namespace {

constexpr int MaxBlockText = 255;
constexpr double MillimetresPerInch = 25.4;

using WordHandler = void (*)(CInterpreterState&, TString&);

// Integers are truncated toward zero; values beyond an int are held at its limits.
int TruncateWord(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

double ReadNumber(TString& line) {
  double value = 0;
  line.ReadDouble(value);
  return value;
}

double ReadLength(CInterpreterState& state, TString& line) {
  const double value = ReadNumber(line);
  return state.metric ? value : value * MillimetresPerInch;
}

// The unread rest of the line without its line end, at most the block text's size.
std::string RestOfLine(const TString& line) {
  const char* rest = line.GetText() + line.GetPosition();
  const char* end = line.GetText() + line.GetLength();
  const char* stop = static_cast<const char*>(std::memchr(rest, '\n', static_cast<size_t>(end - rest)));
  if (!stop) stop = end;
  if (stop > rest && stop[-1] == '\r') --stop;
  if (stop - rest > MaxBlockText) stop = rest + MaxBlockText;
  return std::string(rest, stop);
}

void OnWordG(CInterpreterState& state, TString& line) {
  CBlockWords& block = state.current;
  const int code = TruncateWord(ReadNumber(line));
  if ((code >= 0 && code <= 3) || (code >= 5 && code <= 9)) {
    block.motion.Set(code);
  } else if (code == 4) {
    block.dwell.Set(4);
  } else if (code >= 16 && code <= 19) {
    block.plane.Set(code);
  } else if (code == 20 || code == 21) {
    state.metric = code == 21;
  } else if (code >= 40 && code <= 42) {
    block.compensation.Set(code);
  } else if (code >= 54 && code <= 59) {
    block.workOffset.Set(code);
  } else if (code >= 61 && code <= 64) {
    block.pathMode.Set(code);
  } else if (code >= 80 && code <= 85) {
    block.cannedCycle.Set(code);
  } else if (code == 96 || code == 97) {
    block.spindleMode.Set(code);
  } else if (code == 98 || code == 99) {
    block.returnCode.Set(code);
    block.returnCodeCopy.Set(code);
  }
}

// M0 takes the whole rest of the line; its last parenthesised text becomes the block text.
void ReadProgramStopText(CInterpreterState& state, TString& line) {
  const std::string rest = RestOfLine(line);
  std::string found;
  std::string collecting;
  bool inside = false;
  for (const char c : rest) {
    if (c == '(') {
      inside = true;
      collecting.clear();
    } else if (c == ')' && inside) {
      inside = false;
      found = collecting;
    } else if (inside && collecting.size() < MaxBlockText) {
      collecting += c;
    }
  }
  state.current.text = found;
  line.Seek(line.GetLength());
}

void OnWordM(CInterpreterState& state, TString& line) {
  CBlockWords& block = state.current;
  const double number = ReadNumber(line);
  if (number == 6) {
    block.M6.given = true;
  } else if (number == 7) {
    block.M7.given = true;
  } else if (number == 8) {
    block.M8.given = true;
  } else if (number == 9) {
    block.M9.given = true;
  } else if (number == 0) {
    ReadProgramStopText(state, line);
    block.M.Set(0);
  } else {
    block.M.Set(TruncateWord(number));
  }
}

void OnWordN(CInterpreterState& state, TString& line) {
  state.current.N.Set(TruncateWord(ReadNumber(line)));
  state.current.text = RestOfLine(line);
}

void OnWordT(CInterpreterState& state, TString& line) { state.current.T.Set(TruncateWord(ReadNumber(line))); }
void OnWordF(CInterpreterState& state, TString& line) { state.current.F.Set(ReadLength(state, line)); }

void OnWordS(CInterpreterState& state, TString& line) {
  double speed = ReadNumber(line);
  // Surface speed written in feet per minute is held in metres per minute.
  if (!state.metric && state.previous.spindleMode.value == 96) speed *= 0.3048;
  state.current.S.Set(TruncateWord(speed));
}

void OnWordD(CInterpreterState& state, TString& line) { state.current.D.Set(ReadNumber(line)); }
void OnWordE(CInterpreterState& state, TString& line) { state.current.E.Set(ReadNumber(line)); }
void OnWordX(CInterpreterState& state, TString& line) { state.current.X.Set(ReadLength(state, line)); }
void OnWordY(CInterpreterState& state, TString& line) { state.current.Y.Set(ReadLength(state, line)); }
void OnWordZ(CInterpreterState& state, TString& line) { state.current.Z.Set(ReadLength(state, line)); }
void OnWordI(CInterpreterState& state, TString& line) { state.current.I.Set(ReadLength(state, line)); }
void OnWordJ(CInterpreterState& state, TString& line) { state.current.J.Set(ReadLength(state, line)); }
void OnWordK(CInterpreterState& state, TString& line) { state.current.K.Set(ReadLength(state, line)); }
void OnWordL(CInterpreterState& state, TString& line) { state.current.L.Set(TruncateWord(ReadNumber(line))); }
void OnWordP(CInterpreterState& state, TString& line) { state.current.P.Set(TruncateWord(ReadNumber(line))); }
void OnWordQ(CInterpreterState& state, TString& line) { state.current.Q.Set(ReadLength(state, line)); }
void OnWordR(CInterpreterState& state, TString& line) { state.current.R.Set(ReadLength(state, line)); }

void OnUnknownWord(CInterpreterState&, TString& line) { ReadNumber(line); }

void OnDirectiveRepeat(CInterpreterState& state, const char* directive) {
  // Read as "%s %d": a word, then a number after blanks.
  const char* p = directive;
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (!*p) return;
  while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  const char* digits = p;
  if (*digits == '+' || *digits == '-') ++digits;
  if (!std::isdigit(static_cast<unsigned char>(*digits))) return;
  long long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*digits)) && value <= INT_MAX; ++digits) value = value * 10 + (*digits - '0');
  if (value > INT_MAX) value = INT_MAX;
  state.current.repeatCount.Set(static_cast<int>(*p == '-' ? -value : value));
}

void OnDirectiveComment(CInterpreterState& state, const char* directive) {
  const size_t length = std::strlen(directive);
  state.current.comment = length > 7 ? std::string(directive + 7) : std::string(directive);
}

void OnDirectiveText(CInterpreterState&, const char*) {}

struct DirectiveEntry {
  const char* name;
  void (*handler)(CInterpreterState&, const char*);
};

const DirectiveEntry DirectiveTable[] = {
    {"RE", OnDirectiveRepeat},
    {"CO", OnDirectiveComment},
    {"TE", OnDirectiveText},
    {nullptr, nullptr},
};

void RunDirective(CInterpreterState& state, const char* directive) {
  for (const DirectiveEntry* entry = DirectiveTable; entry->name; ++entry) {
    if (std::toupper(static_cast<unsigned char>(directive[0])) == entry->name[0] &&
        std::toupper(static_cast<unsigned char>(directive[1])) == entry->name[1]) {
      entry->handler(state, directive);
      return;
    }
  }
}

// A comment runs to the end of the line; a final ")" is cut off.
void OnComment(CInterpreterState& state, TString& line) {
  char text[MaxBlockText + 1];
  int length = line.ReadLine(text, MaxBlockText);
  if (length > 0 && text[length - 1] == ')') text[--length] = 0;
  const char* p = text;
  while (*p == '(' || *p == ' ' || *p == '\t') ++p;
  if (*p == '$') {
    RunDirective(state, p + 1);
  } else {
    state.current.text.assign(text, static_cast<size_t>(length));
  }
}

struct LetterEntry {
  char letter;
  WordHandler handler;
};

const LetterEntry LetterList[] = {
    {'G', OnWordG}, {'g', OnWordG}, {'M', OnWordM}, {'m', OnWordM}, {'N', OnWordN}, {'n', OnWordN},
    {'T', OnWordT}, {'t', OnWordT}, {'F', OnWordF}, {'f', OnWordF}, {'S', OnWordS}, {'s', OnWordS},
    {'D', OnWordD}, {'d', OnWordD}, {'E', OnWordE}, {'e', OnWordE}, {'X', OnWordX}, {'x', OnWordX},
    {'Y', OnWordY}, {'y', OnWordY}, {'Z', OnWordZ}, {'z', OnWordZ}, {'I', OnWordI}, {'i', OnWordI},
    {'J', OnWordJ}, {'j', OnWordJ}, {'K', OnWordK}, {'k', OnWordK}, {'L', OnWordL}, {'l', OnWordL},
    {'P', OnWordP}, {'p', OnWordP}, {'Q', OnWordQ}, {'q', OnWordQ}, {'R', OnWordR}, {'r', OnWordR},
    {'(', OnComment}, {0, nullptr},
};

// Characters above 127 fall to the unknown-word handler like every other unlisted character.
const std::array<WordHandler, 256> LetterTable = [] {
  std::array<WordHandler, 256> table;
  table.fill(OnUnknownWord);
  for (const LetterEntry* entry = LetterList; entry->letter; ++entry) {
    table[static_cast<unsigned char>(entry->letter)] = entry->handler;
  }
  return table;
}();

}  // namespace

void DispatchWords(CInterpreterState& state, TString& line) {
  // Every pass consumes at least one character, so the scan ends with the line.
  for (;;) {
    char c = 0;
    line.ReadBlock(&c, 1);
    if (line.GetErrors() & TString::eEndOfData) return;
    LetterTable[static_cast<unsigned char>(c)](state, line);
    if (line.GetErrors() & TString::eEndOfData) return;
  }
}

int AssembleBlock(CInterpreterState& state, TString& out) {
  const int status = state.BuildRunRecord(out);
  state.previous = state.current;
  state.current.ClearGiven();
  return status;
}
