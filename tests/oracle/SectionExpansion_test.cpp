// The text the reference interpreter gets for a program with sections: each call written out where it
// runs, each line traced back to the program's line, as this control runs the calls.

#include "tests/oracle/SectionExpansion.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/oracle/MillProgramMaker.h"

namespace {

using qen::oracle::ExpandedProgram;
using qen::oracle::ExpandSections;

TEST(SectionExpansion, EachCallIsWrittenOutWhereItRuns) {
  struct Case {
    const char* name;
    std::string program;
    std::string expanded;
    std::vector<int> lines;
  };
  const Case cases[] = {
      {"a section after M30, called once",
       "G21\nM98 P100\nG0 X1\nM30\nN100 G1 X5 F100\nG1 Y5\nM30\n",
       "G21\nN100 G1 X5 F100\nG1 Y5\nG0 X1\nM30\n", {1, 5, 6, 3, 4}},
      {"L repeats the section; L0 runs it no time",
       "G21\nM98 P7 L2\nM98 P7 L0\nM30\nN7 G0 X1\nM99\n",
       "G21\nN7 G0 X1\nN7 G0 X1\nM30\n", {1, 5, 5, 4}},
      {"a section calls one after it; the file's end ends the last",
       "G21\nM98 P10\nM30\nN10 G0 X1\nM98 P20\nG0 X3\nM30\nN20 G0 X2\n",
       "G21\nN10 G0 X1\nN20 G0 X2\nG0 X3\nM30\n", {1, 4, 8, 6, 3}},
      {"a section before its call runs down to the call",
       "G21\nN5 G0 X1\nG0 X2\nM98 P5\nG0 X3\nM30\n",
       "G21\nN5 G0 X1\nG0 X2\nN5 G0 X1\nG0 X2\nG0 X3\nM30\n", {1, 2, 3, 2, 3, 5, 6}},
      {"the other words of a call's block run before it",
       "G21\nG0 X1 M98 P100 (TO THE SECTION)\nM30\nN100 G0 Y2\nM30\n",
       "G21\nG0 X1\nN100 G0 Y2\nM30\n", {1, 2, 4, 3}},
      {"lower case and blanks inside words call; a call in a comment does not",
       "G21\n(M98 P100)\nm 98 p1 00\nM30\nn100 g0 y2\nM30\n",
       "G21\n(M98 P100)\nn100 g0 y2\nM30\n", {1, 2, 5, 4}},
      {"a ; comment after the words; CR LF and lone CR line ends",
       "G21\r\nM98 P100 ;M98 P200\rM30\r\nN100 G0 Y2\r\nM30\r\nN200 G0 Y9\r\nM30\r\n",
       "G21\nN100 G0 Y2\nM30\n", {1, 4, 3}},
      {"the tape's end after the sections stays; a byte-order mark goes",
       "\xEF\xBB\xBF%\nG21\nM98 P100\nM30\nN100 G0 X1\nM30\n%\n",
       "%\nG21\nN100 G0 X1\nM30\n%\n", {1, 2, 5, 4, 7}},
      {"a call to a label the program lacks stays as written",
       "G21\nM98 P300\nM30\nN100 G0 X1\nM30\n",
       "G21\nM98 P300\nM30\nN100 G0 X1\nM30\n", {1, 2, 3, 4, 5}},
      {"a program without calls goes as it is, its mark read past",
       "\xEF\xBB\xBFG21\r\nG0 X1\r\nM30\r\n",
       "G21\r\nG0 X1\r\nM30\r\n", {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ExpandedProgram expanded = ExpandSections(c.program);
    EXPECT_EQ(expanded.text, c.expanded);
    EXPECT_EQ(expanded.lines, c.lines);
  }
}

// This control refuses calls nested past 100 or in a loop; written out, such a program ends.
TEST(SectionExpansion, CallsInALoopEnd) {
  const ExpandedProgram expanded = ExpandSections("G21\nM98 P1\nM30\nN1 G0 X1\nM98 P2\nM30\nN2 G0 X2\nM98 P1\nM30\n");
  EXPECT_NE(expanded.text.find("M98 P"), std::string::npos);
  EXPECT_EQ(expanded.text.rfind("M30\n"), expanded.text.size() - 4);
}

// Two roads: the generator writes each call out from the sections it made; the expansion finds them in
// the text. Forms the reference gets written otherwise (an M code this control skips, FADAL's fixture
// word) are left out.
TEST(SectionExpansion, GeneratedProgramsAreWrittenOutAsTheirMakerWritesThem) {
  using qen::oracle::Form;
  const std::set<Form> leftOut = {Form::UnknownMWithS, Form::FadalFixtures};
  int withSections = 0;
  for (unsigned seed = 1; seed <= 600; ++seed) {
    const qen::oracle::MadeProgram made = qen::oracle::MillProgramMaker(seed, leftOut, seed % 2 == 0).Make();
    if (made.forms.count(Form::Sections)) ++withSections;
    const ExpandedProgram expanded = ExpandSections(made.text);
    ASSERT_EQ(expanded.text, made.reference) << "seed " << seed << "\n" << made.text;
    ASSERT_EQ(expanded.lines, made.referenceLines) << "seed " << seed << "\n" << made.text;
  }
  EXPECT_GT(withSections, 100);
}

}  // namespace
