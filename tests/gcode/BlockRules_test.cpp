#include <gtest/gtest.h>

#include <string>

#include "gcode/BlockDialects.h"
#include "gcode/BlockRules.h"

namespace {

// A block as the rules read it: {the cycle in force before it, the motion in force, the G codes it gives,
// the M codes it gives, the letters of its words, whether its D names the tool in the spindle}.
struct Block {
  int cycle = 0;
  int motion = 1;
  CodeSet gCodes;
  CodeSet mCodes;
  std::string words;
  bool offsetOfSpindleTool = true;

  BlockCodes Codes(const BlockDialect& dialect) const {
    BlockCodes codes;
    codes.gCodes = gCodes;
    codes.mCodes = mCodes;
    codes.words = LetterSet(words);
    codes.cycle = CycleAfter(cycle, gCodes, dialect);
    codes.motion = motion;
    codes.offsetOfSpindleTool = offsetOfSpindleTool;
    return codes;
  }
};

struct Dialect {
  const char* name;
  const BlockDialect& (*rules)();
};

const Dialect kDialects[] = {{"run path", RunPathDialect}, {"CAM mill", CamMillDialect}, {"HAAS", HaasDialect},
                             {"FADAL", FadalDialect},      {"CAM lathe", CamLatheDialect}};

// The word no code of a block takes, dialect by dialect ("-" where the dialect does not read the block's
// letters at all): each road refuses the same block for the same word, or lets it pass where its dialect
// reads the word.
TEST(BlockRules, TheWordNoCodeTakes) {
  struct Case {
    const char* name;
    Block block;
    const char* unused;  // the word each dialect refuses: run path, CAM mill, HAAS, FADAL, CAM lathe
  };
  const Case cases[] = {
      {"a line's end", {0, 1, {}, {}, "XZ", true}, "\0\0\0\0\0"},
      {"X beside G4", {0, 1, {4}, {}, "X", true}, "XXXXX"},
      {"Z beside G4 while a cycle is in force", {81, 1, {4}, {}, "Z", true}, "ZZZZZ"},
      {"X with no motion in force", {0, -1, {}, {}, "X", true}, "XXXXX"},
      {"X of a hole", {81, -1, {}, {}, "X", true}, "\0\0\0\0\0"},
      {"X of a HAAS or FADAL G92", {0, -1, {92}, {}, "X", true}, "XX\0\0X"},
      {"Z of a HAAS G12 pocket", {0, -1, {12}, {}, "Z", true}, "ZZ\0ZZ"},
      {"I beside a line", {0, 1, {}, {}, "XI", true}, "IIII\0"},
      {"I and J of an arc", {0, 2, {}, {}, "XYIJ", true}, "\0\0\0\0\0"},
      {"I and J alone under G2: a whole circle", {0, 2, {}, {}, "IJ", true}, "\0\0\0\0\0"},
      {"I and J beside G2: a whole circle", {0, 2, {2}, {}, "IJ", true}, "\0\0\0\0\0"},
      {"I of a HAAS G70 circle", {81, 1, {70}, {}, "IJ", true}, "II\0I\0"},
      {"I, J and K of G83's pecks", {83, 1, {}, {}, "XIJK", true}, "\0III\0"},
      {"R of a cycle", {81, 1, {}, {}, "XR", true}, "\0\0\0\0\0"},
      {"R beside a line", {0, 1, {}, {}, "XR", true}, "RRRR\0"},
      {"R alone under G3", {0, 3, {}, {}, "R", true}, "RRRR\0"},
      {"Q of G81", {81, 1, {}, {}, "XQ", true}, "Q\0\0\0\0"},
      {"P of G64", {0, 1, {64}, {}, "P", true}, "\0\0\0\0\0"},
      {"P alone", {0, 1, {}, {}, "P", true}, "P\0\0\0\0"},
      {"P of G81", {81, 1, {}, {}, "XP", true}, "P\0\0\0\0"},
      {"L of M98", {0, 1, {}, {98}, "PL", true}, "\0\0\0\0\0"},
      {"D beside G41, naming the spindle's tool", {0, 1, {41, 1}, {}, "XD", true}, "\0\0\0\0\0"},
      {"D beside G41, naming another tool", {0, 1, {41, 1}, {}, "XD", false},
       "DDDDD"},
      {"D alone", {0, 1, {}, {}, "D", true}, "DDDDD"},
      {"D of G16, an angle", {0, 1, {16}, {}, "D", true}, "\0DDDD"},
      {"E", {0, 1, {}, {}, "E", true}, "E\0\0\0\0"},
  };
  for (const Case& c : cases) {
    for (std::size_t d = 0; d < std::size(kDialects); ++d) {
      const BlockDialect& dialect = kDialects[d].rules();
      EXPECT_EQ(WordWithoutUse(c.block.Codes(dialect), dialect), c.unused[d]) << c.name << ", " << kDialects[d].name;
    }
  }
}

// What a block's motion or cycle in force clears before any search (its letters, its arc's centre) is
// what the search over the dialect's rows would find taken: for every block of every dialect the answer
// is the full search's.
TEST(BlockRules, TheQuickClearingAgreesWithTheSearch) {
  const std::string letters = "XYZIJKRDPQLE";
  const int motions[] = {-1, 0, 1, 2, 3, 5, 8, 92};
  const int cycles[] = {0, 81, 83};
  const CodeSet givenCodes[] = {{}, {4}, {2}, {3, 41}, {92}};
  for (const Dialect& d : kDialects) {
    const BlockDialect& dialect = d.rules();
    for (const int motion : motions) {
      for (const int cycle : cycles) {
        for (const CodeSet& gCodes : givenCodes) {
          for (unsigned subset = 0; subset < 1u << letters.size(); ++subset) {
            BlockCodes codes;
            codes.cycle = cycle;
            codes.motion = motion;
            codes.gCodes = gCodes;
            codes.offsetOfSpindleTool = true;
            for (std::size_t k = 0; k < letters.size(); ++k) {
              if (subset >> k & 1u) codes.words.Add(letters[k]);
            }
            const char searched = FirstWordWithoutUse(codes.words.Common(dialect.checkedLetters), codes, dialect);
            ASSERT_EQ(WordWithoutUse(codes, dialect), searched)
                << d.name << ", motion " << motion << ", cycle " << cycle << ", letters " << subset;
          }
        }
      }
    }
  }
}

// G80 ends a drilling cycle, and so does a motion code, as G80 does; a cycle code beside a motion code
// keeps its cycle in force.
TEST(BlockRules, WhatEndsACycle) {
  struct Case {
    const char* name;
    int before;
    CodeSet gCodes;
    int after;
  };
  const Case cases[] = {
      {"a hole of the cycle", 81, {}, 81},       {"G80", 81, {80}, 0},          {"G0", 81, {0}, 0},
      {"G1", 83, {1}, 0},                        {"G2", 82, {2}, 0},            {"G3", 85, {3, 17}, 0},
      {"another cycle", 81, {82}, 82},           {"a cycle beside G0", 0, {0, 81}, 81},
      {"G98 on a hole", 81, {98}, 81},           {"G80 beside a cycle", 81, {80, 81}, 0},
      {"G80 with no cycle", 0, {80}, 0},         {"a plane", 81, {17}, 81},
  };
  for (const Case& c : cases) {
    for (const Dialect& d : kDialects) {
      const int before = d.rules().cycles.Has(c.before) ? c.before : (c.before == 0 ? 0 : -1);
      if (before < 0) continue;
      bool known = true;
      for (int code : {81, 82, 83, 85})
        if (c.gCodes.Has(code) && !d.rules().cycles.Has(code)) known = false;
      if (!known) continue;
      EXPECT_EQ(CycleAfter(before, c.gCodes, d.rules()), c.after) << c.name << ", " << d.name;
    }
  }
}

// A cycle's P, Q and R belong to the cycle only on a block where no code of the block takes them: the P
// of G64 or G4 beside a G82 in force is no dwell of its holes.
TEST(BlockRules, WhichCodeTakesACyclesWord) {
  struct Case {
    const char* name;
    Block block;
    char letter;
    bool cycleTakes;
  };
  const Case cases[] = {
      {"G82's P", {82, 1, {}, {}, "XP", true}, 'P', true},
      {"G64 P beside a G82 in force", {82, 1, {64}, {}, "P", true}, 'P', false},
      {"G4 P beside a G82 in force", {82, 1, {4}, {}, "P", true}, 'P', false},
      {"G64 P before any cycle", {0, 1, {64}, {}, "P", true}, 'P', false},
      {"G83's Q", {83, 1, {}, {}, "XQ", true}, 'Q', true},
      {"G81's Q", {81, 1, {}, {}, "XQ", true}, 'Q', false},
      {"a cycle's R", {81, 1, {}, {}, "R", true}, 'R', true},
      {"the R of an arc ending the cycle", {81, 2, {2}, {}, "XR", true}, 'R', false},
  };
  for (const Case& c : cases) {
    for (const BlockDialect& (*rules)() : {RunPathDialect, CamMillDialect, HaasDialect, FadalDialect}) {
      EXPECT_EQ(CycleTakes(c.letter, c.block.Codes(rules()), rules()), c.cycleTakes) << c.name;
    }
  }
}

// A drilling cycle needs its R, and a G82 (or G89) its dwell, from a block of the cycle.
TEST(BlockRules, TheWordsACycleNeeds) {
  const BlockDialect& run = RunPathDialect();
  const BlockDialect& mill = CamMillDialect();
  EXPECT_EQ(CycleWordMissing(81, false, false, run), 'R');
  EXPECT_EQ(CycleWordMissing(81, true, false, run), 0);
  EXPECT_EQ(CycleWordMissing(82, true, false, run), 'P');
  EXPECT_EQ(CycleWordMissing(82, false, true, run), 'R');
  EXPECT_EQ(CycleWordMissing(82, true, true, run), 0);
  EXPECT_EQ(CycleWordMissing(89, true, false, mill), 'P');
  EXPECT_EQ(CycleWordMissing(83, true, false, CamLatheDialect()), 0);
  EXPECT_EQ(CycleWordMissing(0, false, false, mill), 0);
}

// A T word names the next tool; M6 puts it in the spindle. A lathe's turret turns to the tool its T
// names.
TEST(BlockRules, TAndM6) {
  for (const BlockDialect& (*rules)() : {RunPathDialect, CamMillDialect, HaasDialect, FadalDialect}) {
    EXPECT_FALSE(ChangesTool(true, {}, rules()));
    EXPECT_TRUE(ChangesTool(true, {6}, rules()));
    EXPECT_TRUE(ChangesTool(false, {6}, rules()));
    EXPECT_FALSE(ChangesTool(false, {3, 8}, rules()));
  }
  EXPECT_TRUE(ChangesTool(true, {}, CamLatheDialect()));
  EXPECT_FALSE(ChangesTool(false, {}, CamLatheDialect()));
}

// A set of codes holds 0 to 127 only: a lathe's G130 cycle line or a negative code is no code of a
// block's rules, never another code of the set.
TEST(BlockRules, ACodeSetHoldsTheCodesOfABlock) {
  CodeSet codes = {0, 63, 64, 81, 127};
  codes.Add(128);
  codes.Add(130);
  codes.Add(-1);
  for (int code : {0, 63, 64, 81, 127}) EXPECT_TRUE(codes.Has(code)) << code;
  for (int code : {1, 62, 65, 128, 130, -1, 2}) EXPECT_FALSE(codes.Has(code)) << code;
  EXPECT_EQ(codes.Highest(), 127);
  EXPECT_EQ(codes.Common(CodeSet{81, 82, 0}).Highest(), 81);
  EXPECT_EQ(CodeSet{}.Highest(), -1);
  EXPECT_TRUE(codes.Common(CodeSet{1, 2}).Empty());
}

}  // namespace
