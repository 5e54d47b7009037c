#pragma once
// The forms of other controls' files that this control refuses on purpose where the reference runs
// them: each road's refusal tied to the form and to the line that holds it. A refusal of a program the
// reference runs is agreement only where a row ties it to a form the program holds, on the refused line.

#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "tests/oracle/MillProgramMaker.h"

namespace qen::oracle {

// A road's refusal as the comparison reads it: "9264" (the run path's message) or "converter 12" (a
// converter's status), what it says besides (the word at fault, the converter's notice), and the line of
// the program it names, 0 where it names none of the program's own.
struct RoadRefusal {
  std::string id;
  std::string says;
  int line = 0;
};

// A line's words in upper case, its comments left out.
inline std::string WordsOf(const std::string& line) {
  std::string words;
  int depth = 0;
  for (const char c : line) {
    if (c == ';' && depth == 0) break;
    if (c == '(') ++depth;
    if (depth == 0) words += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c == ')' && depth > 0) --depth;
  }
  return words;
}

inline bool HasAny(const std::string& words, const char* characters) {
  return words.find_first_of(characters) != std::string::npos;
}

// A code of a letter ("G", 43) written in the words, with or without leading zeros.
inline bool HasCode(const std::string& words, char letter, int code) {
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] != letter) continue;
    size_t j = i + 1;
    while (j < words.size() && words[j] == ' ') ++j;
    if (j < words.size() && std::isdigit(static_cast<unsigned char>(words[j])) && std::atoi(words.c_str() + j) == code)
      return true;
  }
  return false;
}

// A G or M code with a fraction ("G90.1").
inline bool HasFractionalCode(const std::string& words) {
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] != 'G' && words[i] != 'M') continue;
    size_t j = i + 1;
    while (j < words.size() && std::isdigit(static_cast<unsigned char>(words[j]))) ++j;
    if (j > i + 1 && j < words.size() && words[j] == '.') return true;
  }
  return false;
}

// A tool change (M6) to a tool neither interpreter's table holds.
inline bool ChangesToMissingTool(const std::string& words) {
  if (!HasCode(words, 'M', 6)) return false;
  for (int tool = kFirstMissingTool; tool <= kLastMissingTool; ++tool)
    if (HasCode(words, 'T', tool)) return true;
  return false;
}

struct RefusedForm {
  Form form;
  const char* refusal;  // the run path's message id, or a converter's status
  const char* says;     // what the refusal says besides, or null
  bool (*onLine)(const std::string& words);  // whether the line's words hold the form; null: any line
  const char* reason;
  // What the reference says where it refuses the form too, on a line it runs; null where it runs the form.
  // Such a row ties only a line the reference has not run and gone on past (one in a section never
  // called, or run after the line it refuses).
  const char* referenceSays = nullptr;
};

// A drilling cycle's block (G81, G82, G83 or G85) without R.
inline bool CycleWithoutR(const std::string& words) {
  return (HasCode(words, 'G', 81) || HasCode(words, 'G', 82) || HasCode(words, 'G', 83) || HasCode(words, 'G', 85)) &&
         !HasAny(words, "R");
}

inline const RefusedForm kRefusedForms[] = {
    {Form::OtherAxes, "9264", nullptr, [](const std::string& w) { return HasAny(w, "ABCUVW"); },
     "A, B, C, U, V and W name axes this machine has not: skipped, the move would be left out"},
    {Form::OtherAxes, "converter 12", "is not a word", [](const std::string& w) { return HasAny(w, "ABCUVW"); },
     "the converters read no axis this machine has not"},
    {Form::Variables, "9264", nullptr, [](const std::string& w) { return HasAny(w, "#"); },
     "# variables are no word of this dialect: skipped, X#1 would move to X0"},
    {Form::Variables, "converter 12", "#", [](const std::string& w) { return HasAny(w, "#"); },
     "the converters read no # variable"},
    {Form::RAssignments, "9264", nullptr, [](const std::string& w) { return HasAny(w, "="); },
     "R1=-3 is no word: read as R1 it would be another number"},
    {Form::RAssignments, "converter 12", "=", [](const std::string& w) { return HasAny(w, "="); },
     "the converters read no assignment"},
    {Form::Checksums, "9264", nullptr, [](const std::string& w) { return HasAny(w, "*"); },
     "a *nn checksum is no word of this dialect"},
    {Form::Checksums, "converter 12", "*", [](const std::string& w) { return HasAny(w, "*"); },
     "the converters read no checksum"},
    {Form::CommaNumbers, "9264", nullptr, [](const std::string& w) { return HasAny(w, ","); },
     "X1,5 would run as X1: a comma is refused"},
    {Form::CommaNumbers, "converter 12", nullptr, [](const std::string& w) { return HasAny(w, ","); },
     "the converters refuse a comma in a number"},
    {Form::OWords, "9264", nullptr, [](const std::string& w) { return HasAny(w, "O"); },
     "O words name programs of other controls: this dialect has none"},
    {Form::DHWords, "9264", nullptr, [](const std::string& w) { return HasAny(w, "H"); },
     "H is no word of this dialect: no tool length offset is ever in force"},
    {Form::DHWords, "9247", nullptr, [](const std::string& w) { return HasCode(w, 'G', 43); },
     "G43 would apply no length offset: refused by name"},
    {Form::FractionalCodes, "9247", nullptr, HasFractionalCode,
     "a code with a fraction is a code of its own, not the whole code"},
    {Form::FractionalCodes, "converter 12", "is not recognized", HasFractionalCode,
     "the converters know no code with a fraction"},
    {Form::OffsetCodes, "9247", nullptr,
     [](const std::string& w) {
       return HasCode(w, 'G', 10) || HasCode(w, 'G', 28) || HasCode(w, 'G', 52) || HasCode(w, 'G', 53) ||
              HasCode(w, 'G', 92);
     },
     "G10, G28, G52, G53 and G92 are outside the dialect: skipped, their axis words would run as a move"},
    {Form::OffsetCodes, "converter 11", nullptr,
     [](const std::string& w) {
       return HasCode(w, 'G', 10) || HasCode(w, 'G', 28) || HasCode(w, 'G', 52) || HasCode(w, 'G', 53) ||
              HasCode(w, 'G', 92);
     },
     "the converters know none of these codes"},
    {Form::DwellX, "9265", nullptr, [](const std::string& w) { return HasCode(w, 'G', 4) && HasAny(w, "X"); },
     "a dwell's X is a time on some controls and an axis on others"},
    {Form::DwellX, "converter 12", nullptr, [](const std::string& w) { return HasCode(w, 'G', 4) && HasAny(w, "X"); },
     "a dwell's X is a time on some controls and an axis on others"},
    {Form::M99, "9262", nullptr, [](const std::string& w) { return HasCode(w, 'M', 99); },
     "a section that ended in M99 would run on into the section after it"},
    {Form::RArcs, "9225", nullptr, [](const std::string& w) { return HasAny(w, "R"); },
     "the run path reads arcs by their centre; R arcs come in through the converters"},
    {Form::DHWords, "9265", "D", [](const std::string& w) { return HasAny(w, "D"); },
     "a D without G41 or G42 names no radius: the control takes the tool's own from its table"},
    {Form::DHWords, "converter 12", "another tool", [](const std::string& w) { return HasAny(w, "DH"); },
     "the control offsets by the radius and length of the tool in the spindle, not of the one D or H names"},
    {Form::DHWords, "converter 12", "D without G41 or G42", [](const std::string& w) { return HasAny(w, "D"); },
     "a D without G41 or G42 names no radius: the control takes the tool's own from its table"},
    {Form::Helices, "9238", nullptr, [](const std::string& w) { return HasAny(w, "IJKR"); },
     "the run path cuts helices with G6 and G7; G2 and G3 stay in their plane, and helices come in through the "
     "converters"},
    {Form::Planes, "converter 11", nullptr, [](const std::string& w) { return HasCode(w, 'G', 18) || HasCode(w, 'G', 19); },
     "the mill converters read the XY plane only: a program of events cuts in XY"},
    {Form::Sections, "converter 12", "M98", [](const std::string& w) { return HasCode(w, 'M', 98); },
     "the converters follow no subprogram call: a program of events holds no sections"},
    {Form::M99, "converter 12", "M99", [](const std::string& w) { return HasCode(w, 'M', 99); },
     "the converters follow no subprogram return"},
    {Form::Sections, "9243", nullptr, nullptr,
     "a called section that takes an axis, its motion, the plane or the compensation from the lines before its "
     "label would cut otherwise than the same lines written out at its call"},
    {Form::Sections, "9263", nullptr, nullptr,
     "M2 is skipped by this control, so the sections written after it would run: the first block after it is "
     "refused"},
    {Form::CallRepeats, "9267", nullptr, [](const std::string& w) { return HasCode(w, 'M', 98) && HasAny(w, "L"); },
     "M98 with L of 0 or less, which the board would run once"},
    {Form::Arcs, "converter 12", "whose end is not as far from its centre",
     [](const std::string& w) { return HasAny(w, "IJKR"); },
     "the converters hold an arc's end to 0.001 mm of the circle its centre and start make (a HELIX record has "
     "one radius); a file whose numbers are rounded to their last digit may miss it by more, as inches to four "
     "decimals do"},
    {Form::RArcs, "9265", "R", [](const std::string& w) { return HasAny(w, "R"); },
     "an R arc without an end point or centre (G3 R14.585) goes nowhere: its R is a word no code uses"},
    {Form::M99, "9225", nullptr, nullptr,
     "a section that ends in M99 runs on here into the section after it, in whose modes (its plane among them) "
     "the caller goes on: a line after its call may be refused for those before the M99 is reached"},
    {Form::M99, "9238", nullptr, nullptr, "as for 9225: an arc in the plane the section after it left"},
    {Form::M99, "9265", nullptr, [](const std::string& w) { return HasAny(w, "IJKXYZ"); },
     "as for 9225: a word the motion the section after it left in force does not take (a centre word after "
     "a straight move, an axis word after its G80)"},
    {Form::AxisAfterG80, "9265", nullptr, [](const std::string& w) { return HasAny(w, "IJKXYZ"); },
     "after G80 an axis word (or a centre word the program writes for an arc) needs a motion code again; the "
     "reference refuses it too where it runs the line, "
     "and this control checks every line of a file, a section never called among them",
     "without a g code that uses them"},
    {Form::NoUnits, "9250", nullptr, nullptr, "a file names its units before its first length or feed word"},
    {Form::NoUnits, "converter 12", "units", nullptr, "a file names its units before its first length or feed word"},
    {Form::G91BetweenHoles, "9244", nullptr, [](const std::string& w) { return HasCode(w, 'G', 91); },
     "X, Y and Z are absolute on the run path: a program counted from point to point would cut another path"},
    {Form::FadalFixtures, "9265", "E", [](const std::string& w) { return HasAny(w, "E"); },
     "E names a fixture in FADAL's dialect only: on the run path it is a word no code uses"},
    {Form::MissingTool, "9268", nullptr,
     [](const std::string& w) { return HasCode(w, 'G', 41) || HasCode(w, 'G', 42); },
     "compensation with a tool whose diameter the table does not hold: cut on the programmed line, the tool "
     "would go its radius into every wall"},
    {Form::MissingTool, "9268", nullptr, ChangesToMissingTool,
     "the reference refuses the tool change to a tool its table lacks; this control changes tools and refuses "
     "only compensation with it, and checks every line of the file before anything moves"},
    {Form::CyclesWithoutR, "9266", nullptr, CycleWithoutR,
     "a hole without R would be drilled from where the tool stands; the reference refuses it too where it runs the "
     "line, and this control checks every line of a file, a section never called among them",
     "R clearance plane unspecified"},
    {Form::G82AfterG64P, "9266", nullptr, [](const std::string& w) { return HasCode(w, 'G', 82) && !HasAny(w, "P"); },
     "the P of G64 is a tolerance, never a G82's dwell; the reference refuses the G82 too where it runs the line, "
     "and this control checks every line of a file, a section never called among them",
     "Dwell time p word missing with g82"},
};

// The row that ties a road's refusal to a form the program holds on the refused line; null when none.
// passed: whether the reference ran that line and went on past it.
inline const RefusedForm* TiedForm(const RoadRefusal& refusal, const std::set<Form>& forms, const std::string& lineText,
                                   bool passed) {
  const std::string words = WordsOf(lineText);
  for (const RefusedForm& row : kRefusedForms) {
    if (refusal.id != row.refusal || forms.count(row.form) == 0) continue;
    if (row.referenceSays != nullptr && passed) continue;
    if (row.says != nullptr && refusal.says.find(row.says) == std::string::npos) continue;
    if (row.onLine != nullptr && !row.onLine(words)) continue;
    return &row;
  }
  return nullptr;
}

// Whether a line holds a form that this control refuses on purpose and the program holds, arcs aside
// (which every program holds). One the reference refuses too where it runs it counts only on the line the
// reference refused, where it says so; refusal: what it said there, null on a line it went on past.
inline bool HoldsRefusedForm(const std::set<Form>& forms, const std::string& lineText, const char* refusal) {
  const std::string words = WordsOf(lineText);
  for (const RefusedForm& row : kRefusedForms) {
    if (row.form == Form::Arcs || forms.count(row.form) == 0 || row.onLine == nullptr || !row.onLine(words)) continue;
    if (row.referenceSays == nullptr || (refusal != nullptr && std::strstr(refusal, row.referenceSays) != nullptr))
      return true;
  }
  return false;
}

}  // namespace qen::oracle
