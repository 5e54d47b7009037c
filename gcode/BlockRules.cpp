/*
 * Finds which code of a block takes a word by testing the dialect's rows against the block's
 * codes; Applies is the one test behind both the search for a taker and the search for a word
 * without one. The cycle functions work out the cycle in force and the words it lacks. Nothing is
 * kept between calls: the caller carries the cycle from block to block. The dialect must come from
 * Indexed, since firstUse is read here.
 */
#include "gcode/BlockRules.h"

namespace {

constexpr int kDwellCode = 4;
constexpr int kCycleEndCode = 80;

bool Applies(const WordUse& use, const BlockCodes& codes, const BlockDialect& dialect) {
  // Beside G4 the block moves nothing: its axis words would be a time on other controls.
  const bool moves = !codes.gCodes.Has(kDwellCode);
  // A cycle in force shuts out the motion: with G81 in force and motion 1, an X is the cycle's.
  const int cycle = moves ? codes.cycle : 0;
  const bool motion = moves && cycle == 0 && codes.motion >= 0;
  switch (use.taker) {
    case WordTaker::eAnyMotion: return motion;
    case WordTaker::eMotion: return motion && codes.motion == use.code;
    case WordTaker::eArc: return motion && codes.motion == use.code && MovesArc(use.code, codes, dialect);
    case WordTaker::eAnyCycle: return cycle != 0;
    case WordTaker::eCycle: return cycle != 0 && cycle == use.code;
    case WordTaker::eGCode: return codes.gCodes.Has(use.code);
    case WordTaker::eMCode: return codes.mCodes.Has(use.code);
    case WordTaker::eToolOffset: return (codes.gCodes.Has(41) || codes.gCodes.Has(42)) && codes.offsetOfSpindleTool;
    case WordTaker::eOwnWord: return true;
  }
  return false;
}

// Whether the taker is a code of the block itself rather than one in force from the blocks before.
bool GivenInTheBlock(WordTaker taker) {
  return taker == WordTaker::eGCode || taker == WordTaker::eMCode || taker == WordTaker::eToolOffset ||
         taker == WordTaker::eOwnWord;
}

}  // namespace

const WordUse* UseOf(char letter, const BlockCodes& codes, const BlockDialect& dialect) {
  const WordUse* found = nullptr;
  for (const std::span<const WordUse> uses : {dialect.uses, dialect.ownUses}) {
    for (const WordUse& use : uses) {
      if (use.letter != letter || !Applies(use, codes, dialect)) continue;
      // A motion or cycle is only remembered, as a later row may hold a code of the block. In a
      // HAAS block with M97 P while G82 is in force, the shared G82 row matches first, but the M97
      // row among the own uses takes the P.
      if (GivenInTheBlock(use.taker)) return &use;
      if (found == nullptr) found = &use;
    }
  }
  return found;
}

char FirstWordWithoutUse(LetterSet open, const BlockCodes& codes, const BlockDialect& dialect) {
  // Any code that takes the word will do here: the first found ends the search.
  const auto taken = [&](char letter) {
    // The letter is A to Z here, as open holds no other. One without shared rows has the row count
    // as its start, which leaves an empty span; the own uses have no index and are walked whole.
    const std::span<const WordUse> shared = dialect.uses.subspan(dialect.firstUse[static_cast<std::size_t>(letter - 'A')]);
    for (const std::span<const WordUse> uses : {shared, dialect.ownUses}) {
      for (const WordUse& use : uses) {
        if (use.letter == letter && Applies(use, codes, dialect)) return true;
      }
    }
    return false;
  };
  for (const char letter : dialect.checked) {
    if (open.Has(letter) && !taken(letter)) return letter;
  }
  return 0;
}

bool CycleTakes(char letter, const BlockCodes& codes, const BlockDialect& dialect) {
  if (!codes.words.Has(letter)) return false;
  const WordUse* use = UseOf(letter, codes, dialect);
  return use != nullptr && (use->taker == WordTaker::eCycle || use->taker == WordTaker::eAnyCycle);
}

int CycleAfter(int before, const CodeSet& gCodes, const BlockDialect& dialect) {
  if (gCodes.Has(kCycleEndCode) && dialect.cycleEnders.Has(kCycleEndCode)) return 0;
  // A cycle the block names is in force, also beside a motion code.
  const int named = gCodes.Common(dialect.cycles).Highest();
  // Of two cycles in one block the higher code counts: G81 with G83 gives 83.
  if (named >= 0) return named;
  return gCodes.Common(dialect.cycleEnders).Empty() ? before : 0;
}

char CycleWordMissing(int cycle, bool levelGiven, bool dwellGiven, const BlockDialect& dialect) {
  if (cycle == 0) return 0;
  if (!levelGiven) return 'R';
  if (dwellGiven) return 0;
  // A cycle needs a dwell only if a P row names its code: with the level given and no dwell, G82
  // lacks 'P' and G81 nothing.
  for (const std::span<const WordUse> uses : {dialect.uses, dialect.ownUses}) {
    for (const WordUse& use : uses) {
      if (use.letter == 'P' && use.taker == WordTaker::eCycle && use.code == cycle) return 'P';
    }
  }
  return 0;
}
