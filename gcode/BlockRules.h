#pragma once
// The rules of a G-code block that the run path and every converter read alike: which code of a block
// takes each of its words, which word no code takes, what ends a drilling cycle and which words a cycle
// needs. A block is told as plain data (the codes it gives and has in force, the letters of its words);
// what differs from dialect to dialect is a table of its own (BlockDialects.h).

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

// Letters A to Z, as a set.
class LetterSet {
 public:
  constexpr LetterSet() = default;
  constexpr explicit LetterSet(std::string_view letters) {
    for (const char c : letters) Add(c);
  }
  constexpr void Add(char letter) {
    if (letter >= 'A' && letter <= 'Z') mask |= 1u << (letter - 'A');
  }
  constexpr bool Has(char letter) const { return letter >= 'A' && letter <= 'Z' && (mask >> (letter - 'A') & 1u) != 0; }
  constexpr bool Shares(LetterSet other) const { return (mask & other.mask) != 0; }
  constexpr bool Empty() const { return mask == 0; }
  constexpr LetterSet Common(LetterSet other) const { return FromMask(mask & other.mask); }
  constexpr LetterSet Without(LetterSet other) const { return FromMask(mask & ~other.mask); }

 private:
  static constexpr LetterSet FromMask(std::uint32_t mask) {
    LetterSet set;
    set.mask = mask;
    return set;
  }
  std::uint32_t mask = 0;
};

// Whole code numbers 0 to 127 of one letter (G or M codes), as a set; others are never held.
class CodeSet {
 public:
  constexpr CodeSet() = default;
  constexpr CodeSet(std::initializer_list<int> codes) {
    for (const int code : codes) Add(code);
  }
  constexpr void Add(int code) {
    if (code >= 0 && code < 64) low |= std::uint64_t{1} << code;
    else if (code >= 64 && code < 128) high |= std::uint64_t{1} << (code - 64);
  }
  constexpr bool Has(int code) const {
    if (code >= 0 && code < 64) return (low >> code & 1u) != 0;
    return code >= 64 && code < 128 && (high >> (code - 64) & 1u) != 0;
  }
  constexpr bool Empty() const { return low == 0 && high == 0; }
  // The codes held in both sets.
  constexpr CodeSet Common(const CodeSet& other) const {
    CodeSet both;
    both.low = low & other.low;
    both.high = high & other.high;
    return both;
  }
  // The highest code held, -1 for none.
  constexpr int Highest() const {
    if (high != 0) return 64 + 63 - std::countl_zero(high);
    return low != 0 ? 63 - std::countl_zero(low) : -1;
  }

 private:
  std::uint64_t low = 0, high = 0;
};

// The codes of a block that can take a word: those it gives and those in force from the blocks before.
struct BlockCodes {
  int cycle = 0;    // the drilling cycle in force after the block's codes (its G code), 0 for none
  int motion = -1;  // the motion in force where no cycle is (its G code), -1 where none is
  CodeSet gCodes;   // the G codes the block gives
  CodeSet mCodes;   // the M codes it gives
  LetterSet words;  // the letters of the words it gives
  // Its offset word (D) names the tool in the spindle, the one whose radius G41 and G42 offset by.
  bool offsetOfSpindleTool = false;
};

// What takes a word.
enum class WordTaker : unsigned char {
  eAnyMotion,   // any motion in force, with no cycle in force
  eMotion,      // the motion of the code, in force, with no cycle in force
  eArc,         // the arc of the code, in force with no cycle, where the block moves it (BlockDialect::arcEnd)
  eAnyCycle,    // any drilling cycle in force
  eCycle,       // the drilling cycle of the code, in force
  eGCode,       // the G code, given in the block
  eMCode,       // the M code, given in the block
  eToolOffset,  // G41 or G42 given in the block, where the word names the tool in the spindle
  eOwnWord,     // no code: the word says by itself what it does (FADAL's E, a fixture)
};

// One code of a dialect that takes a word of the letter.
struct WordUse {
  char letter;
  WordTaker taker;
  int code = 0;  // the G or M code for eMotion, eArc, eCycle, eGCode and eMCode
};

// The G codes whose rows a dialect indexes by code: those a CodeSet holds.
inline constexpr int kIndexedCodes = 128;

// What one dialect holds of the rules.
struct BlockDialect {
  // Each code that takes a word: those the dialect shares with others of its kind, and its own. A code
  // the block gives takes its word before a motion or cycle in force does (G4 takes P beside a G82 in force).
  std::span<const WordUse> uses;
  std::span<const WordUse> ownUses;
  // The letters of the words that are refused where no code of their block takes them, in the order in
  // which they are looked at (the first found is the one the refusal names).
  std::string_view checked;
  CodeSet cycles;       // the G codes of the drilling cycles
  CodeSet cycleEnders;  // the G codes that end the drilling cycle in force: G80 and the motion codes
  // After G80 no motion is in force: an axis word needs its motion code again.
  bool g80EndsMotion = false;
  LetterSet arcEnd;  // the letters whose words move an arc of the block
  // G2 or G3 given moves the arc by itself (a whole circle about the centre its words give).
  bool arcMovesByItsCode = false;
  // A T word changes the tool by itself, as a lathe's turret does; elsewhere T names the next tool and the
  // tool in the spindle stays until M6.
  bool toolChangesWithoutM6 = false;
  // Read from the rows above by Indexed: the letters checked, and those any motion or any drilling cycle
  // takes, so that a block of axis words alone is cleared without a search (this runs on every block).
  LetterSet checkedLetters{};
  LetterSet anyMotionLetters{};
  LetterSet anyCycleLetters{};
  // Where the rows of each letter, A to Z, begin among the shared uses: a search starts there.
  std::array<std::uint16_t, 26> firstUse{};
  // By motion code (G0 to G127): the letters its motion takes while in force, and those its arc takes
  // where the block moves the arc, so that an arc's centre words are cleared without a search as well.
  std::array<LetterSet, kIndexedCodes> motionLetters{};
  std::array<LetterSet, kIndexedCodes> arcLetters{};
};

// The dialect with its letter sets filled from its rows.
constexpr BlockDialect Indexed(BlockDialect dialect) {
  dialect.checkedLetters = LetterSet(dialect.checked);
  for (std::uint16_t& first : dialect.firstUse) first = static_cast<std::uint16_t>(dialect.uses.size());
  for (std::size_t row = dialect.uses.size(); row-- > 0;) {
    const char letter = dialect.uses[row].letter;
    if (letter >= 'A' && letter <= 'Z') dialect.firstUse[static_cast<std::size_t>(letter - 'A')] = static_cast<std::uint16_t>(row);
  }
  for (const std::span<const WordUse> uses : {dialect.uses, dialect.ownUses}) {
    for (const WordUse& use : uses) {
      if (use.taker == WordTaker::eAnyMotion) dialect.anyMotionLetters.Add(use.letter);
      if (use.taker == WordTaker::eAnyCycle) dialect.anyCycleLetters.Add(use.letter);
      if (use.code < 0 || use.code >= kIndexedCodes) continue;
      const auto code = static_cast<std::size_t>(use.code);
      if (use.taker == WordTaker::eMotion) dialect.motionLetters[code].Add(use.letter);
      if (use.taker == WordTaker::eArc) dialect.arcLetters[code].Add(use.letter);
    }
  }
  return dialect;
}

// The use that takes the block's word of the letter; null where no code of the block takes it. Beside G4
// nothing moves: no motion or cycle takes a word there (a dwell's X is a time on some controls).
const WordUse* UseOf(char letter, const BlockCodes& codes, const BlockDialect& dialect);
// Whether the block moves the arc of the code: its words give an end point or a centre, or its code alone
// moves it.
inline bool MovesArc(int code, const BlockCodes& codes, const BlockDialect& dialect) {
  return codes.words.Shares(dialect.arcEnd) || (dialect.arcMovesByItsCode && codes.gCodes.Has(code));
}
// The first word of the block, of the letters in open, that no code takes, in the order the dialect checks
// them; 0 where there is none.
char FirstWordWithoutUse(LetterSet open, const BlockCodes& codes, const BlockDialect& dialect);
// The first word of the block, of the letters the dialect checks, that no code takes; 0 where there is none.
// Inline: it runs on every block, and mostly ends before any search.
inline char WordWithoutUse(const BlockCodes& codes, const BlockDialect& dialect) {
  constexpr int kDwellCode = 4;
  LetterSet open = codes.words.Common(dialect.checkedLetters);
  // The words the motion or cycle in force takes need no search: mostly they are all the block gives.
  // Beside G4 the block moves nothing.
  if (!codes.gCodes.Has(kDwellCode)) {
    if (codes.cycle != 0) {
      open = open.Without(dialect.anyCycleLetters);
    } else if (codes.motion >= 0) {
      open = open.Without(dialect.anyMotionLetters);
      if (codes.motion < kIndexedCodes) {
        const auto motion = static_cast<std::size_t>(codes.motion);
        open = open.Without(dialect.motionLetters[motion]);
        if (open.Shares(dialect.arcLetters[motion]) && MovesArc(codes.motion, codes, dialect))
          open = open.Without(dialect.arcLetters[motion]);
      }
    }
  }
  return open.Empty() ? 0 : FirstWordWithoutUse(open, codes, dialect);
}
// Whether the word of the letter is taken by the drilling cycle in force (a G82's P, a G83's Q), so that
// the cycle keeps it for its further holes; a P of G4 or G64 beside it is not.
bool CycleTakes(char letter, const BlockCodes& codes, const BlockDialect& dialect);
// The drilling cycle in force after a block that gives the G codes, from the one in force before it: the
// cycle the block names, none where it names G80 or a motion code, else the one before.
int CycleAfter(int before, const CodeSet& gCodes, const BlockDialect& dialect);
// Whether the words a drilling cycle kept from its blocks (its R, a G82's dwell, a G83's pecks), given
// while the cycle `keptBy` was in force, still hold for a block after which `cycle` is in force: only
// while the same cycle code stays in force. Another cycle code needs them anew, as after G80 or a motion
// code (0 for no cycle).
inline bool CycleKeepsWords(int keptBy, int cycle) { return cycle != 0 && keptBy == cycle; }
// The word a drilling cycle lacks: 'R' where no block of it gave its level, 'P' where it takes a dwell
// and no block of it gave one; 0 where it has both.
char CycleWordMissing(int cycle, bool levelGiven, bool dwellGiven, const BlockDialect& dialect);
// Whether a block changes the tool in the spindle to the next tool: with M6, or with a T word where the
// dialect's T changes the tool by itself.
inline bool ChangesTool(bool toolGiven, const CodeSet& mCodes, const BlockDialect& dialect) {
  constexpr int kToolChangeCode = 6;
  return mCodes.Has(kToolChangeCode) || (toolGiven && dialect.toolChangesWithoutM6);
}
