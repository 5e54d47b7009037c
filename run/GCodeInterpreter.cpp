#include "run/GCodeInterpreter.h"

#include <array>
#include <charconv>
#include <cctype>
#include <climits>
#include <cstddef>
#include <cmath>
#include <cstring>

#include "framework/TString.h"
#include "run/InterpreterState.h"
#include "run/RunMessage.h"

namespace {

constexpr int MaxBlockText = 255;
constexpr double MillimetresPerInch = 25.4;
// The board counts 6400 steps a millimetre in 32 bits; a longer length cannot be commanded.
constexpr double MaxLength = 2147483647.0 / 6400.0;
// Feeds and values taken as written: far beyond any machine, still well inside a double.
constexpr double MaxValue = 1e9;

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

// What follows a word's letter, looked at before the scanner reads it: nothing, a plain decimal
// number, or text that reads as some other number (1.2.3, a lone sign, 1E5 whose exponent the scanner
// would take for an E word).
enum class Digits { Number, Missing, Unreadable };

// The scanner reads at most this many characters of a number.
constexpr std::ptrdiff_t MaxNumberText = 255;

// A number of at most 15 digits and 22 decimals is an exact integer over an exact power of ten, so
// one division rounds it as from_chars would, at a fraction of the cost. Anything else is left to it.
bool ReadShortDecimal(const char* first, const char* last, double& value) {
  static constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* p = first;
  const bool negative = p < last && *p == '-';
  if (negative) ++p;
  long long mantissa = 0;
  int digits = 0;
  int decimals = 0;
  bool point = false;
  for (; p < last; ++p) {
    if (*p >= '0' && *p <= '9') {
      if (++digits > 15) return false;
      mantissa = mantissa * 10 + (*p - '0');
      if (point) ++decimals;
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (digits == 0 || decimals > 22) return false;
  const double magnitude = static_cast<double>(mantissa) / PowersOfTen[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
}

// numberAt, when given, receives where the number's characters start and end.
Digits LookAtNumber(const TString& line, double& value, const char** numberAt = nullptr) {
  const char* p = line.GetText() + line.GetPosition();
  const char* end = line.GetText() + line.GetLength();
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  const char* first = p;
  while (p < end && TString::IsNumberChar(*p)) ++p;
  if (numberAt) {
    numberAt[0] = first;
    numberAt[1] = p;
  }
  if (p == first) return Digits::Missing;
  const char* digits = *first == '+' ? first + 1 : first;
  if (!ReadShortDecimal(digits, p, value)) {
    const auto parsed = std::from_chars(digits, p, value);
    if (parsed.ec != std::errc() || parsed.ptr != p || !std::isfinite(value)) return Digits::Unreadable;
  }
  if (p + 1 < end && (*p == 'e' || *p == 'E') && (std::isdigit(static_cast<unsigned char>(p[1])) || p[1] == '-' || p[1] == '+')) {
    return Digits::Unreadable;
  }
  return Digits::Number;
}

// A plain number is converted once: the scanner would read the same characters to the same value,
// so the read position only moves past them as the scanner moves it. Anything else goes through the
// scanner as always.
Digits ReadLookedAtNumber(TString& line, double& value) {
  const char* number[2] = {nullptr, nullptr};
  const Digits digits = LookAtNumber(line, value, number);
  if (digits != Digits::Number || number[1] - number[0] >= MaxNumberText) {
    line.ReadDouble(value);
    return digits;
  }
  line.Seek(static_cast<int>(number[1] - line.GetText()));
  // The scanner marks the end of the line when the number runs up to it.
  if (line.GetPosition() >= line.GetLength()) line.ReadBlock(nullptr, 0);
  return digits;
}

void Refuse(CInterpreterState& state, int textId) {
  if (state.refusal != 0) return;
  state.refusal = textId;
  state.refusalBlock = state.current.numbered ? state.current.N.value : 0;
}

// The number of a word whose letter moves or sets something: a missing number does not read as 0
// there, and a number the machine or the record cannot hold is refused.
double ReadValue(CInterpreterState& state, TString& line, double limit) {
  double value = 0;
  const Digits digits = ReadLookedAtNumber(line, value);
  if (digits == Digits::Missing) Refuse(state, RunTextWordWithoutNumber);
  if (digits == Digits::Unreadable || !(std::fabs(value) < limit)) Refuse(state, RunTextNumberNotHeld);
  return value;
}

// Whole numbers (S, T, N, P, L) must not reach the bounds of an int, where they would be held there.
int ReadWhole(CInterpreterState& state, TString& line) {
  return TruncateWord(ReadValue(state, line, static_cast<double>(INT_MAX)));
}

double ReadLength(CInterpreterState& state, TString& line) {
  const double value = ReadValue(state, line, MaxValue);
  const double length = state.metric ? value : value * MillimetresPerInch;
  if (!(std::fabs(length) < MaxLength)) Refuse(state, RunTextNumberNotHeld);
  return length;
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
  const int code = TruncateWord(ReadValue(state, line, MaxValue));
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
  const double number = ReadValue(state, line, MaxValue);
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

// N without digits reads 0 as the scanner always did: it only labels the block.
void OnWordN(CInterpreterState& state, TString& line) {
  double value = 0;
  const Digits digits = LookAtNumber(line, value);
  value = ReadNumber(line);
  if (digits != Digits::Missing && (digits == Digits::Unreadable || !(std::fabs(value) < INT_MAX))) {
    Refuse(state, RunTextNumberNotHeld);
  }
  state.current.N.Set(TruncateWord(value));
  state.current.numbered = true;
  state.current.text = RestOfLine(line);
}

void OnWordT(CInterpreterState& state, TString& line) { state.current.T.Set(ReadWhole(state, line)); }

void OnWordF(CInterpreterState& state, TString& line) {
  const double value = ReadValue(state, line, MaxValue);
  if (value < 0) Refuse(state, RunTextNumberNotHeld);
  state.current.F.Set(state.metric ? value : value * MillimetresPerInch);
}

void OnWordS(CInterpreterState& state, TString& line) {
  double speed = ReadValue(state, line, static_cast<double>(INT_MAX));
  if (speed < 0) Refuse(state, RunTextNumberNotHeld);
  // Surface speed written in feet per minute is held in metres per minute.
  if (!state.metric && state.previous.spindleMode.value == 96) speed *= 0.3048;
  state.current.S.Set(TruncateWord(speed));
}

void OnWordD(CInterpreterState& state, TString& line) { state.current.D.Set(ReadValue(state, line, MaxValue)); }
void OnWordE(CInterpreterState& state, TString& line) { state.current.E.Set(ReadNumber(line)); }
void OnWordX(CInterpreterState& state, TString& line) { state.current.X.Set(ReadLength(state, line)); }
void OnWordY(CInterpreterState& state, TString& line) { state.current.Y.Set(ReadLength(state, line)); }
void OnWordZ(CInterpreterState& state, TString& line) { state.current.Z.Set(ReadLength(state, line)); }
void OnWordI(CInterpreterState& state, TString& line) { state.current.I.Set(ReadLength(state, line)); }
void OnWordJ(CInterpreterState& state, TString& line) { state.current.J.Set(ReadLength(state, line)); }
void OnWordK(CInterpreterState& state, TString& line) { state.current.K.Set(ReadLength(state, line)); }
void OnWordL(CInterpreterState& state, TString& line) { state.current.L.Set(ReadWhole(state, line)); }
void OnWordP(CInterpreterState& state, TString& line) { state.current.P.Set(ReadWhole(state, line)); }
// Q is only skipped when it has no number; a number it has must still be one the record holds.
void OnWordQ(CInterpreterState& state, TString& line) {
  double value = 0;
  if (LookAtNumber(line, value) == Digits::Missing) {
    state.current.Q.Set(0);
    ReadNumber(line);
    return;
  }
  state.current.Q.Set(ReadLength(state, line));
}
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
    line.ReadOneChar(c);
    if (line.GetErrors() & TString::eEndOfData) return;
    LetterTable[static_cast<unsigned char>(c)](state, line);
    if (line.GetErrors() & TString::eEndOfData) return;
  }
}

int AssembleBlock(CInterpreterState& state, TString& out) {
  const int refused = state.refusal;
  state.refusal = 0;
  const int status = refused ? refused : state.BuildRunRecord(out);
  state.previous = state.current;
  state.current.ClearGiven();
  return status;
}
