#include "run/GCodeInterpreter.h"

#include <array>
#include <cctype>
#include <climits>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "board/SysStat.h"
#include "framework/TString.h"
#include "gcode/GCodeLine.h"
#include "run/BlockRulesOfRun.h"
#include "run/InterpreterState.h"
#include "run/RunMessage.h"

namespace {

constexpr int MaxBlockText = 255;
constexpr double MillimetresPerInch = 25.4;
// The board counts 6400 steps a millimetre in 32 bits; a longer length cannot be commanded.
constexpr double MaxLength = 2147483647.0 / 6400.0;
// Feeds and values taken as written: far beyond any machine, still well inside a double.
constexpr double MaxValue = 1e9;

// This control's dialect: its word letters; a number that runs into an E (an exponent, or an E word that
// would cut the number short) is no number the control holds; a comma is a character of its own; bytes
// above 127 say nothing; a line comes with its line end.
constexpr GCodeDialect RunDialect{WordLetters("DEFGIJKLMNPQRSTXYZ"), true, false, true, true};

// Each word gets its letter's item, and the line's end for the words that take the rest of the line.
using WordHandler = void (*)(CInterpreterState&, const GCodeItem&, const char* lineEnd);

void Refuse(CInterpreterState& state, int textId, std::string word = std::string()) {
  if (state.refusal != 0) return;
  state.refusal = textId;
  state.refusalBlock = state.current.numbered ? state.current.N.value : 0;
  state.refusalWord = std::move(word);
}

// A letter or a G-code group given twice in one block: only the last would be carried out. The word the
// refusal names is made only for it: every block passes here for each of its words.
template <class WordText>
bool GivenAgain(CInterpreterState& state, bool given, WordText word) {
  if (given) Refuse(state, RunTextWordsClash, word());
  return given;
}

// The number of a word whose letter moves or sets something: a missing number does not read as 0
// there, and a number the machine or the record cannot hold is refused.
double ReadValue(CInterpreterState& state, const WordNumber& number, double limit) {
  if (number.form == NumberForm::eMissing) Refuse(state, RunTextWordWithoutNumber);
  if (number.form == NumberForm::eMalformed || !(std::fabs(number.value) < limit)) Refuse(state, RunTextNumberNotHeld);
  return number.value;
}

// Whole numbers (S, T, N, P, L) must not reach the bounds of an int, where they would be held there.
int ReadWhole(CInterpreterState& state, const WordNumber& number) {
  return WholePart(ReadValue(state, number, static_cast<double>(INT_MAX)));
}

// Before the program names its units a length or a feed would be read in the start state's inches,
// whatever the file means.
void RequireUnits(CInterpreterState& state) {
  if (!state.unitsNamed) Refuse(state, RunTextUnitsNotNamed);
}

double ReadLength(CInterpreterState& state, const WordNumber& number) {
  RequireUnits(state);
  const double value = ReadValue(state, number, MaxValue);
  const double length = state.metric ? value : value * MillimetresPerInch;
  if (!(std::fabs(length) < MaxLength)) Refuse(state, RunTextNumberNotHeld);
  return length;
}

// The rest of the line from at without its line end, at most the block text's size.
std::string_view RestOfLine(const char* at, const char* end) {
  const char* stop = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
  if (!stop) stop = end;
  if (stop > at && stop[-1] == '\r') --stop;
  if (stop - at > MaxBlockText) stop = at + MaxBlockText;
  return std::string_view(at, static_cast<size_t>(stop - at));
}

// The G code as written, for the message that names it: "G38.2".
std::string WrittenCode(const char* from, const char* to) {
  while (from < to && (*from == ' ' || *from == '\t')) ++from;
  return "G" + std::string(from, static_cast<size_t>(to - from));
}

// Codes outside the dialect that leave every move where the file puts it: G90, since every coordinate
// is absolute already; G49, since no tool length offset is ever in force; G94 on a mill, whose feed is
// always per minute.
bool SkippedAsWritten(int code) {
  return code == 90 || code == 49 || (code == 94 && !SysStat::IsLathe());
}

// One slot of a modal group: a second code of the group in the block is refused.
void SetGroup(CInterpreterState& state, IntWord& slot, int code) {
  if (GivenAgain(state, slot.given, [code] { return "G" + std::to_string(code); })) return;
  slot.Set(code);
}

void OnWordG(CInterpreterState& state, const GCodeItem& word, const char*) {
  CBlockWords& block = state.current;
  const double number = ReadValue(state, word.number, MaxValue);
  const int code = WholePart(number);
  // The dialect has no code with a fraction: cut to its whole number it would be another code.
  if (number != code) {
    Refuse(state, RunTextGCodeNotKnown, WrittenCode(word.at + 1, word.number.end));
    return;
  }
  if ((code >= 0 && code <= 3) || (code >= 5 && code <= 9)) {
    SetGroup(state, block.motion, code);
  } else if (code == 4) {
    SetGroup(state, block.dwell, 4);
  } else if (code >= 16 && code <= 19) {
    SetGroup(state, block.plane, code);
  } else if (code == 20 || code == 21) {
    SetGroup(state, block.units, code);
    state.metric = code == 21;
    state.unitsNamed = true;
  } else if (code >= 40 && code <= 42) {
    SetGroup(state, block.compensation, code);
  } else if (code >= 54 && code <= 59) {
    SetGroup(state, block.workOffset, code);
  } else if (code >= 61 && code <= 64) {
    SetGroup(state, block.pathMode, code);
  } else if (code >= 80 && code <= 85) {
    SetGroup(state, block.cannedCycle, code);
  } else if (code == 96 || code == 97) {
    SetGroup(state, block.spindleMode, code);
  } else if (code == 98 || code == 99) {
    SetGroup(state, block.returnCode, code);
    block.returnCodeCopy.Set(code);
  } else if (code == 91) {
    // Every coordinate here is absolute: a program counted from point to point would cut another path.
    Refuse(state, RunTextIncremental);
  } else if (!SkippedAsWritten(code)) {
    // Skipped, its axis words would run as a move of the modal motion: G28 X0 as a cut, G73 Z-5 as a rapid.
    Refuse(state, RunTextGCodeNotKnown, WrittenCode(word.at + 1, word.number.end));
  }
}

void OnWordM(CInterpreterState& state, const GCodeItem& word, const char*) {
  CBlockWords& block = state.current;
  const double number = ReadValue(state, word.number, MaxValue);
  if (number == 6) {
    block.M6.given = true;
  } else if (number == 7) {
    block.M7.given = true;
  } else if (number == 8) {
    block.M8.given = true;
  } else if (number == 9) {
    block.M9.given = true;
  } else if (number == 0) {
    // The stop shows the line's comment (set where the line has been read), not the text of a block before.
    block.M.Set(0);
  } else if (number == 99) {
    // A section runs to M30 or the end of the file; skipped, M99 would let it run on into the next one.
    Refuse(state, RunTextReturnNotKnown, "M99");
  } else {
    block.M.Set(WholePart(number));
  }
}

// N without digits reads 0 as the scanner always did: it only labels the block.
void OnWordN(CInterpreterState& state, const GCodeItem& word, const char* lineEnd) {
  const WordNumber& number = word.number;
  if (number.form != NumberForm::eMissing &&
      (number.form == NumberForm::eMalformed || !(std::fabs(number.value) < INT_MAX))) {
    Refuse(state, RunTextNumberNotHeld);
  }
  state.current.N.Set(WholePart(number.value));
  state.current.numbered = true;
  state.current.text.assign(RestOfLine(number.end, lineEnd));
}

// A word of a letter that moves or sets something, once a block: X1 X2 would run with X2 alone.
void SetOnce(CInterpreterState& state, IntWord& slot, char letter, int value) {
  if (!GivenAgain(state, slot.given, [letter] { return std::string(1, letter); })) slot.Set(value);
}
void SetOnce(CInterpreterState& state, RealWord& slot, char letter, double value) {
  if (!GivenAgain(state, slot.given, [letter] { return std::string(1, letter); })) slot.Set(value);
}
void SetWhole(CInterpreterState& state, const GCodeItem& word, IntWord& slot) {
  SetOnce(state, slot, word.letter, ReadWhole(state, word.number));
}
void SetLength(CInterpreterState& state, const GCodeItem& word, RealWord& slot) {
  SetOnce(state, slot, word.letter, ReadLength(state, word.number));
}

void OnWordT(CInterpreterState& state, const GCodeItem& word, const char*) { SetWhole(state, word, state.current.T); }

void OnWordF(CInterpreterState& state, const GCodeItem& word, const char*) {
  RequireUnits(state);
  const double value = ReadValue(state, word.number, MaxValue);
  if (value < 0) Refuse(state, RunTextNumberNotHeld);
  SetOnce(state, state.current.F, 'F', state.metric ? value : value * MillimetresPerInch);
}

void OnWordS(CInterpreterState& state, const GCodeItem& word, const char*) {
  double speed = ReadValue(state, word.number, static_cast<double>(INT_MAX));
  if (speed < 0) Refuse(state, RunTextNumberNotHeld);
  // Surface speed written in feet per minute is held in metres per minute.
  if (!state.metric && state.previous.spindleMode.value == 96) speed *= 0.3048;
  SetOnce(state, state.current.S, 'S', WholePart(speed));
}

void OnWordD(CInterpreterState& state, const GCodeItem& word, const char*) {
  SetOnce(state, state.current.D, 'D', ReadValue(state, word.number, MaxValue));
}
// No code uses E: whatever its number, the word is refused as one without use.
void OnWordE(CInterpreterState& state, const GCodeItem& word, const char*) { state.current.E.Set(word.number.value); }
void OnWordX(CInterpreterState& state, const GCodeItem& word, const char*) { SetLength(state, word, state.current.X); }
void OnWordY(CInterpreterState& state, const GCodeItem& word, const char*) { SetLength(state, word, state.current.Y); }
void OnWordZ(CInterpreterState& state, const GCodeItem& word, const char*) { SetLength(state, word, state.current.Z); }
void OnWordI(CInterpreterState& state, const GCodeItem& word, const char*) { SetLength(state, word, state.current.I); }
void OnWordJ(CInterpreterState& state, const GCodeItem& word, const char*) { SetLength(state, word, state.current.J); }
void OnWordK(CInterpreterState& state, const GCodeItem& word, const char*) { SetLength(state, word, state.current.K); }
void OnWordL(CInterpreterState& state, const GCodeItem& word, const char*) { SetWhole(state, word, state.current.L); }
void OnWordP(CInterpreterState& state, const GCodeItem& word, const char*) { SetWhole(state, word, state.current.P); }
// Q is only skipped when it has no number; a number it has must still be one the record holds.
void OnWordQ(CInterpreterState& state, const GCodeItem& word, const char*) {
  if (word.number.form == NumberForm::eMissing) {
    SetOnce(state, state.current.Q, 'Q', 0.0);
    return;
  }
  SetOnce(state, state.current.Q, 'Q', ReadLength(state, word.number));
}
void OnWordR(CInterpreterState& state, const GCodeItem& word, const char*) { SetLength(state, word, state.current.R); }

// Any character the reader finds outside a word is one the dialect does not read: skipped with its
// number, A90 or U-10 would leave a move out, and X1,5 or R1=-3 would run as X1 and R1. The refusal
// names it with that number; the line is read on after it.
void OnOtherCharacter(CInterpreterState& state, const GCodeItem& item, CGCodeLine& line) {
  const char* skipped = ReadWordNumber(item.at + 1, line.End(), RunDialect).end;
  line.ReadOnAt(skipped);
  Refuse(state, RunTextWordNotKnown, std::string(item.at, static_cast<size_t>(skipped - item.at)));
}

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

// A comment runs to its ")": the words after it are the block's own, as in G1 X10 (along X) Y20. A
// comment left open is refused: where its ")" was lost, the words meant after it would not run.
void OnComment(CInterpreterState& state, const GCodeItem& comment) {
  if (!comment.closed) Refuse(state, RunTextWordNotKnown, "(");
  // At most the block text's size is kept.
  const std::string_view kept = comment.text.substr(0, MaxBlockText);
  char text[MaxBlockText + 1];
  kept.copy(text, kept.size());
  text[kept.size()] = 0;
  const char* p = text;
  while (*p == '(' || *p == ' ' || *p == '\t') ++p;
  if (*p == '$') {
    RunDirective(state, p + 1);
  } else {
    state.current.text.assign(kept);
    state.lineComment = true;
  }
}

// The handler of each word letter.
const std::array<WordHandler, 26> WordHandlers = [] {
  std::array<WordHandler, 26> handlers{};
  const std::pair<char, WordHandler> letters[] = {
      {'G', OnWordG}, {'M', OnWordM}, {'N', OnWordN}, {'T', OnWordT}, {'F', OnWordF}, {'S', OnWordS},
      {'D', OnWordD}, {'E', OnWordE}, {'X', OnWordX}, {'Y', OnWordY}, {'Z', OnWordZ}, {'I', OnWordI},
      {'J', OnWordJ}, {'K', OnWordK}, {'L', OnWordL}, {'P', OnWordP}, {'Q', OnWordQ}, {'R', OnWordR},
  };
  for (const auto& [letter, handler] : letters) handlers[letter - 'A'] = handler;
  return handlers;
}();

}  // namespace

void DispatchLine(CInterpreterState& state, const char* text, int length) {
  state.lineComment = false;
  CGCodeLine line(text, text + length, RunDialect);
  GCodeItem item;
  while (line.Next(item)) {
    switch (item.kind) {
      case GCodeItemKind::eWord:
        WordHandlers[static_cast<unsigned char>(item.letter - 'A')](state, item, line.End());
        break;
      case GCodeItemKind::eComment:
        OnComment(state, item);
        break;
      // ";" starts a comment to the end of the line: words after it never run as the block's words.
      case GCodeItemKind::eLineComment:
        break;
      // "%" marks the start and the end of the program on a tape; the rest of its line is the
      // program's name. Nothing after the second one is read.
      case GCodeItemKind::eTapeMark:
        if (++state.tapeMarks >= 2) state.programEnded = true;
        line.ReadOnAt(line.End());
        break;
      case GCodeItemKind::eOther:
        OnOtherCharacter(state, item, line);
        break;
    }
  }
  if (state.current.M.given && state.current.M.value == 0 && !state.lineComment) state.current.text.clear();
  if (const char word = WordWithoutUse(state)) Refuse(state, RunTextWordWithoutUse, std::string(1, word));
  if (state.current.cannedCycle.given && state.current.cannedCycle.value == 80) {
    state.motionEndedByG80 = !state.current.motion.given;
  } else if (state.current.motion.given) {
    state.motionEndedByG80 = false;
  }
  // Skipped, M2 would let the blocks after it run: moves the program does not make.
  if (state.endCodeRead && state.current.HoldsAWord()) Refuse(state, RunTextWordsAfterEnd, "M2");
}

void DispatchWords(CInterpreterState& state, TString& line) {
  char c = 0;
  if (line.GetErrors() & TString::eEndOfData) {
    line.ReadOneChar(c);
    return;
  }
  const char* text = line.GetText();
  DispatchLine(state, text + line.GetPosition(), line.GetLength() - line.GetPosition());
  // The stream is left read to its end, as reading it character by character leaves it.
  line.Seek(line.GetLength());
  line.ReadOneChar(c);
}

int AssembleBlock(CInterpreterState& state, TString& out) {
  const int refused = state.refusal;
  state.refusal = 0;
  const int status = refused ? refused : state.BuildRunRecord(out);
  if (state.current.M.given && state.current.M.value == 2) state.endCodeRead = true;
  state.previous = state.current;
  state.current.ClearGiven();
  return status;
}
