/*
 * Drives the G-code line interpreter with short programs and checks the words it leaves in a
 * CInterpreterState. A line takes two calls: DispatchWords reads its text into state.current, and
 * AssembleBlock finishes the block, after which state.previous holds its words and state.current
 * starts the next one with the values carried over. LastBlock stops between the two calls, so that
 * the given flags of the last line can still be seen. The tests of held values and surface speed
 * look across that boundary.
 */
#include "run/GCodeInterpreter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/TString.h"
#include "run/InterpreterState.h"

namespace {

// Reads each line (with its line end unless it is the last of a file without one) as the parse
// driver does, assembling a block after each.
void Interpret(CInterpreterState& state, const std::vector<std::string>& lines) {
  for (const std::string& text : lines) {
    TString line;
    line.AppendBytes(text.data(), static_cast<int>(text.size()));
    DispatchWords(state, line);
    // The records go unread: AssembleBlock is called for what it leaves in the state.
    TString records;
    AssembleBlock(state, records);
  }
}

// The words of the last line read, before they become the previous block.
const CBlockWords& LastBlock(CInterpreterState& state, const std::vector<std::string>& lines) {
  // Needs at least one line, since end() - 1 is not valid on an empty vector. The earlier lines
  // are fully assembled, so their values are held, while the last line's own flags stay visible.
  std::vector<std::string> before(lines.begin(), lines.end() - 1);
  Interpret(state, before);
  TString line;
  line.AppendBytes(lines.back().data(), static_cast<int>(lines.back().size()));
  DispatchWords(state, line);
  // A reference into the state, not a copy: it is good only while the state lives, and it shows
  // whatever later calls write there.
  return state.current;
}

struct Case {
  const char* name;
  std::vector<std::string> lines;
  // The unit setting before the first line: 1 takes words as millimetres, 0 as inches until a G21.
  unsigned char metric;
  std::function<void(const CBlockWords&)> check;
};

}  // namespace

TEST(GCodeInterpreter, WordsOfALine) {
  const std::vector<Case> cases = {
      {"words without blanks", {"G01X10.5Y-3\n"}, 1,
       [](const CBlockWords& b) {
         EXPECT_EQ(b.motion.value, 1);
         EXPECT_TRUE(b.motion.given);
         EXPECT_DOUBLE_EQ(b.X.value, 10.5);
         EXPECT_DOUBLE_EQ(b.Y.value, -3);
         EXPECT_FALSE(b.Z.given);
       }},
      {"inch words are held in millimetres", {"G20\n", "X1 F2 I0.5\n"}, 1,
       [](const CBlockWords& b) {
         // One inch is 25.4 mm, so X1 gives 25.4, F2 gives 50.8 and I0.5 gives 12.7.
         EXPECT_DOUBLE_EQ(b.X.value, 25.4);
         EXPECT_DOUBLE_EQ(b.F.value, 50.8);
         EXPECT_DOUBLE_EQ(b.I.value, 12.7);
       }},
      {"the unit switch applies to later words of its line", {"X1 G20 Y1\n"}, 1,
       [](const CBlockWords& b) {
         // X1 is read while millimetres still hold; G20 then makes Y1 25.4.
         EXPECT_DOUBLE_EQ(b.X.value, 1);
         EXPECT_DOUBLE_EQ(b.Y.value, 25.4);
       }},
      {"G21 switches back", {"G20\n", "G21 X1\n"}, 0, [](const CBlockWords& b) { EXPECT_DOUBLE_EQ(b.X.value, 1); }},
      {"lower case letters", {"g1 x2 y3 z4 f5\n"}, 1,
       [](const CBlockWords& b) {
         EXPECT_EQ(b.motion.value, 1);
         EXPECT_DOUBLE_EQ(b.Z.value, 4);
         EXPECT_DOUBLE_EQ(b.F.value, 5);
       }},
      {"a code written with a fraction of 0 is that code; whole numbers are truncated", {"G1.0 T3.7 P-2.5\n"}, 1,
       [](const CBlockWords& b) {
         EXPECT_EQ(b.motion.value, 1);
         // Truncation goes toward zero: 3.7 gives 3, and -2.5 gives -2 rather than -3.
         EXPECT_EQ(b.T.value, 3);
         EXPECT_EQ(b.P.value, -2);
       }},
      {"a letter without digits reads as 0", {"G1\n", "G X5\n"}, 1,
       [](const CBlockWords& b) {
         // The line before set 1, so this 0 was read from the bare G and is not a value held over.
         EXPECT_EQ(b.motion.value, 0);
         EXPECT_TRUE(b.motion.given);
       }},
      {"modal groups", {"G18 G42 G55 G61 G83 G96 G99 G4\n"}, 1,
       [](const CBlockWords& b) {
         EXPECT_EQ(b.plane.value, 18);
         EXPECT_EQ(b.compensation.value, 42);
         EXPECT_EQ(b.workOffset.value, 55);
         EXPECT_EQ(b.pathMode.value, 61);
         EXPECT_EQ(b.cannedCycle.value, 83);
         EXPECT_EQ(b.spindleMode.value, 96);
         EXPECT_EQ(b.returnCode.value, 99);
         EXPECT_EQ(b.returnCodeCopy.value, 99);
         EXPECT_EQ(b.dwell.value, 4);
       }},
      {"G90 changes nothing", {"G1 X1\n", "G90 X2\n"}, 1,
       [](const CBlockWords& b) {
         // The 1 is held from the line before, and the clear flag shows that G90 did not count as
         // a motion code.
         EXPECT_EQ(b.motion.value, 1);
         EXPECT_FALSE(b.motion.given);
         EXPECT_DOUBLE_EQ(b.X.value, 2);
       }},
      {"M6 sets its flag and leaves the M slot", {"M3\n", "M6 T2\n"}, 1,
       [](const CBlockWords& b) {
         EXPECT_TRUE(b.M6.given);
         EXPECT_FALSE(b.M.given);
         // Still the 3 of the line before: M6 has a slot of its own and does not overwrite it.
         EXPECT_EQ(b.M.value, 3);
         EXPECT_EQ(b.T.value, 2);
       }},
      {"coolant flags", {"M7 M8 M9\n"}, 1,
       [](const CBlockWords& b) {
         EXPECT_TRUE(b.M7.given && b.M8.given && b.M9.given);
         EXPECT_FALSE(b.M.given);
       }},
      {"M0 shows its comment, and the words after the comment are read", {"M0 (CHECK Z) G1 X5\n"}, 1,
       [](const CBlockWords& b) {
         EXPECT_EQ(b.M.value, 0);
         EXPECT_TRUE(b.M.given);
         EXPECT_EQ(b.text, "CHECK Z");
         EXPECT_EQ(b.motion.value, 1);
         EXPECT_DOUBLE_EQ(b.X.value, 5);
       }},
      {"M0 keeps the last parenthesised text", {"M0 (A) (B)\r\n"}, 1, [](const CBlockWords& b) { EXPECT_EQ(b.text, "B"); }},
      {"M0 without a comment empties the text", {"(OLD)\n", "M0\n"}, 1, [](const CBlockWords& b) { EXPECT_EQ(b.text, ""); }},
      {"N keeps the rest of the line and its words", {"N10 G1 X5\r\n"}, 1,
       [](const CBlockWords& b) {
         EXPECT_EQ(b.N.value, 10);
         // The text starts right after the digits, blank included, and stops before the CR LF.
         EXPECT_EQ(b.text, " G1 X5");
         EXPECT_EQ(b.motion.value, 1);
         EXPECT_DOUBLE_EQ(b.X.value, 5);
       }},
      {"a comment ends at its parenthesis", {"G1 X10 (along X) Y20\n"}, 1,
       [](const CBlockWords& b) {
         EXPECT_EQ(b.text, "along X");
         EXPECT_DOUBLE_EQ(b.X.value, 10);
         EXPECT_DOUBLE_EQ(b.Y.value, 20);
       }},
      {"a comment left open runs to the end of the line", {"(ABC G1 X5\n"}, 1,
       [](const CBlockWords& b) {
         EXPECT_EQ(b.text, "ABC G1 X5");
         EXPECT_FALSE(b.motion.given);
       }},
      {"a comment left open on a last line without its line end", {"G1 (ABC"}, 1,
       [](const CBlockWords& b) { EXPECT_EQ(b.text, "ABC"); }},
      {"a comment loses its final parenthesis and keeps leading blanks", {"G1 X1 ( FACE MILL)\n"}, 1,
       [](const CBlockWords& b) {
         EXPECT_EQ(b.text, " FACE MILL");
         EXPECT_DOUBLE_EQ(b.X.value, 1);
       }},
      {"$RE sets the repeat count", {"($REPEAT 4)\n"}, 1,
       [](const CBlockWords& b) {
         EXPECT_EQ(b.repeatCount.value, 4);
         EXPECT_TRUE(b.repeatCount.given);
         EXPECT_EQ(b.text, "");
       }},
      {"$re without a number is ignored", {"( $re)\n"}, 1, [](const CBlockWords& b) { EXPECT_FALSE(b.repeatCount.given); }},
      {"$CO keeps the text after COMMENT", {"($COMMENT FACE MILL)\n"}, 1,
       [](const CBlockWords& b) { EXPECT_EQ(b.comment, " FACE MILL"); }},
      {"a short $CO keeps the whole directive", {"($CO X)\n"}, 1, [](const CBlockWords& b) { EXPECT_EQ(b.comment, "CO X"); }},
      {"$TE and unknown directives do nothing", {"($TEST 5)\n", "($ZZ 9)\n"}, 1,
       [](const CBlockWords& b) {
         EXPECT_EQ(b.text, "");
         EXPECT_EQ(b.comment, "");
         EXPECT_FALSE(b.repeatCount.given);
       }},
      {"a last line without its line end", {"X5"}, 1,
       [](const CBlockWords& b) {
         EXPECT_DOUBLE_EQ(b.X.value, 5);
         EXPECT_TRUE(b.X.given);
       }},
      {"a letter at the very end is never read", {"X"}, 1, [](const CBlockWords& b) { EXPECT_FALSE(b.X.given); }},
      {"a block-delete slash says nothing", {"%\n", "/G1 X2 Y3\n"}, 1,
       [](const CBlockWords& b) {
         EXPECT_EQ(b.motion.value, 1);
         EXPECT_DOUBLE_EQ(b.X.value, 2);
         EXPECT_DOUBLE_EQ(b.Y.value, 3);
       }},
      {"a semicolon starts a comment to the line's end", {"G1 X2 ;Z-20 Y50\n"}, 1,
       [](const CBlockWords& b) {
         EXPECT_DOUBLE_EQ(b.X.value, 2);
         EXPECT_FALSE(b.Y.given);
         EXPECT_FALSE(b.Z.given);
       }},
      {"bytes above 127 say nothing", {"\xef\xbb\xbf" "X4\x80 Y1\n"}, 1,
       [](const CBlockWords& b) {
         EXPECT_DOUBLE_EQ(b.X.value, 4);
         EXPECT_DOUBLE_EQ(b.Y.value, 1);
       }},
      {"huge numbers are held at the limits of an int", {"N99999999999 P-99999999999\n"}, 1,
       [](const CBlockWords& b) {
         EXPECT_EQ(b.N.value, 2147483647);
         // Written as a difference because 2147483648 does not fit an int, so its negation would
         // have a wider type.
         EXPECT_EQ(b.P.value, -2147483647 - 1);
       }},
      {"blanks inside a number are read as nothing", {"G 1 X 1 0.5 Y 2 . 5\n"}, 1,
       [](const CBlockWords& b) {
         EXPECT_EQ(b.motion.value, 1);
         EXPECT_DOUBLE_EQ(b.X.value, 10.5);
         EXPECT_DOUBLE_EQ(b.Y.value, 2.5);
       }},
      {"signs without digits keep 0", {"X+-\n"}, 1,
       [](const CBlockWords& b) {
         // The word counts as given even though its signs convert to nothing.
         EXPECT_TRUE(b.X.given);
         EXPECT_EQ(b.X.value, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh state for each case, or words held from one case would show up in the next.
    CInterpreterState state;
    state.metric = c.metric;
    c.check(LastBlock(state, c.lines));
  }
}

TEST(GCodeInterpreter, SurfaceSpeedInFeetFollowsThePreviousBlocksMode) {
  CInterpreterState state;
  state.metric = 0;
  // G97 is the previous block's mode while this line is read, so S500 stays 500 even though G96
  // stands before it on the same line.
  EXPECT_EQ(LastBlock(state, {"G97\n", "G96 S500\n"}).S.value, 500);
  Interpret(state, {});
  TString records;
  // LastBlock left the G96 line unassembled. This makes it the previous block, so the next S word
  // is read under G96.
  AssembleBlock(state, records);
  TString line;
  line.Append("S500\n");
  DispatchWords(state, line);
  // 500 feet are 152.4 metres at 0.3048 metres a foot, and the whole number kept is 152.
  EXPECT_EQ(state.current.S.value, 152);
}

TEST(GCodeInterpreter, ValuesHoldAcrossBlocksWhileGivenFlagsClear) {
  CInterpreterState state;
  state.metric = 1;
  // Interpret assembles the last line too, so afterwards previous holds the G81 block and current
  // the start of a fourth block not yet read.
  Interpret(state, {"G21\n", "N5 G1 X1 Y2 F100\n", "G81 Z-1 R1\n"});
  const CBlockWords& previous = state.previous;
  // The G81 line has no X: its 1 is carried over from the N5 line.
  EXPECT_DOUBLE_EQ(previous.X.value, 1);
  EXPECT_FALSE(state.current.X.given);
  EXPECT_FALSE(state.current.F.given);
  EXPECT_TRUE(state.current.N.given);  // N stays given once it has been
  EXPECT_TRUE(state.current.returnLevel.given);
  EXPECT_DOUBLE_EQ(state.current.F.value, 100);
}

TEST(GCodeInterpreter, DefaultsOfANewBlock) {
  // Built without a state or a line, so the codes come from the type's own initial values. A
  // default is a value without being given, which is why plane holds 17 with a clear flag.
  const CBlockWords block;
  EXPECT_EQ(block.compensation.value, 40);
  EXPECT_EQ(block.returnCodeCopy.value, 98);
  EXPECT_EQ(block.cannedCycle.value, 80);
  EXPECT_EQ(block.plane.value, 17);
  EXPECT_EQ(block.pathMode.value, 64);
  EXPECT_EQ(block.spindleMode.value, 97);
  EXPECT_EQ(block.returnCode.value, 98);
  EXPECT_EQ(block.motion.value, 0);
  EXPECT_FALSE(block.plane.given);
}

// Short decimals take a quicker way than the full conversion: every form must still read to the same
// bits, including the ones that leave the quick way (17 digits, many decimals, a second point).
TEST(GCodeInterpreter, NumbersReadToTheSameBitsAsTheFullConversion) {
  const std::vector<std::string> numbers = {
      "0",          "-0",          "5.",           ".5",         "-.125",          "+3.25",        "12.3456",
      "0.1",        "0.3",         "-2.675",       "12345.6789012345", "1234.567890123456", "0.000000000000000000001",
      "9.87654321098765", "1.00000000000000011", "0.0000000000000000000000001", "100000.0001", "00000000000000000001.5"};
  for (const std::string& number : numbers) {
    SCOPED_TRACE(number);
    CInterpreterState state;
    // Millimetres, so that no unit factor alters the bits compared below.
    state.metric = 1;
    const CBlockWords& block = LastBlock(state, {"X" + number + "\n"});
    const std::string digits = number[0] == '+' ? number.substr(1) : number;
    const double expected = std::strtod(digits.c_str(), nullptr);
    // Bits are compared because == takes -0 and 0 as equal, and a tolerance would hide an error in
    // the last place, which a quicker conversion could bring in.
    EXPECT_EQ(std::memcmp(&block.X.value, &expected, sizeof expected), 0) << block.X.value << " vs " << expected;
  }
}
