/*
 * Checks a numbered tool path listing in both directions: single moves written as text, and text
 * read back into a builder that shifts the path sideways by the tool radius. The writer tests send
 * moves straight to a string stream. Their expected lines depend on the order of the calls,
 * because a cutting move names just the axes that differ from where the last move left the tool.
 * The builder test sends small programs through Filter and compares the command sequence and some
 * coordinates.
 */
#include "geometry/ToolPathListing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops the newline, so it is put back to let the expected lines show it.
  for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
  return lines;
}

TEST(ToolPathListing, WriterLines) {
  std::ostringstream os;
  CToolPathListing listing(os);
  CMoveToolChange tool;
  tool.diameter = 6;
  listing.WriteToolChange(tool);
  CMoveCompensation compensation;
  compensation.code = 42;
  listing.WriteCompensation(compensation);
  CMoveRapid rapid;
  rapid.target[0] = 1;
  rapid.target[1] = 2;
  rapid.target[2] = 3;
  listing.WriteRapid(rapid);
  CMoveLine line;
  line.start[0] = 1;
  line.start[1] = 2;
  line.start[2] = 3;
  line.end[0] = 5;
  line.end[1] = 2;
  line.end[2] = 3;
  // The line starts where the rapid ended, so no move to its start is written, and X5 is the one
  // axis that changes.
  listing.WriteLine(line);
  CMoveArcCCW arc;
  const double start[3] = {5, 2, 3}, end[3] = {5, 6, 3}, centre[3] = {5, 4, 3};
  for (int k = 0; k < 3; ++k) {
    arc.start[k] = start[k];
    arc.end[k] = end[k];
    arc.centre[k] = centre[k];
  }
  listing.WriteArc(arc);
  // A line that does not start where the tool is gets a move to its start first; a rapid
  // always writes all three axes.
  CMoveLine away = line;
  // The arc left the tool at (5, 6, 3) and this line starts at (0, 2, 3), which gives the extra N6
  // with X0 and Y2 before N7.
  away.start[0] = 0;
  away.end[0] = 0;
  away.end[1] = 9;
  listing.WriteLine(away);
  listing.WriteRapid(rapid);
  const std::vector<std::string> expected = {
      "N1     M06   6.0000\n",
      "N2     G42\n",
      "N3     G0    X1.0000       Y2.0000       Z3.0000     \n",
      "N4     G1    X5.0000     \n",
      "N5     G3    Y6.0000       I0.0000       J2.0000     \n",
      "N6     G1    X0.0000       Y2.0000     \n",
      "N7     G1    Y9.0000     \n",
      "N8     G0    X1.0000       Y2.0000       Z3.0000     \n",
  };
  EXPECT_EQ(Lines(os.str()), expected);
}

TEST(ToolPathListing, LineLoweredByHalfTheDiameter) {
  std::ostringstream os;
  // Numbering goes on from the 10 passed in, so the first line is N11.
  CToolPathListing listing(os, 10);
  CMoveLine line;
  line.end[0] = 4;
  line.diameter = 2;
  listing.WriteLine(line);
  EXPECT_EQ(os.str(),
            "N11    G1    Z-1.0000    \n"
            "N12    G1    X4.0000     \n");
  EXPECT_TRUE(CToolPathListing::IsSamePosition(listing.last, listing.last));
}

// The text is taken while the builder still exists, so a line it holds back has to be written by
// the time the reader returns, not in the builder's destructor.
std::string Filter(const std::string& listing) {
  std::istringstream in(listing);
  std::ostringstream out;
  CCompensationBuilder builder(out);
  ReadToolPathListing(in, builder);
  return out.str();
}

// Each command is followed by a space, so the expected strings end in one too.
std::string CommandsOf(const std::string& text) {
  std::string commands;
  for (const std::string& line : Lines(text)) {
    std::istringstream words(line);
    std::string number;
    std::string command;
    words >> number >> command;
    commands += command + " ";
  }
  return commands;
}

TEST(ToolPathListing, CompensationJoinsCorners) {
  struct Case {
    const char* name;
    std::string listing;
    std::string commands;
    std::vector<std::string> contains;
  };
  // Tool diameter 2 shifts the path by 1. Going +X and then +Y, G42 runs on the right at Y -1 and
  // X 11, where an arc has to bridge the corner; G41 runs on the left, where the lines are cut at
  // (9, 1). The extra G1 after G0 leads from the rapid's end to the shifted start.
  const Case cases[] = {
      {"outside corner: line, arc, line",
       "M6 2\nG42\nG0 X0 Y0 Z0\nG1 X10 Y0\nG1 X10 Y10\nG0 X50 Y50 Z10\n",
       "M06 G42 G0 G1 G1 G3 G1 G0 ", {"Y-1.0000", "X11.0000"}},
      {"inside corner: two trimmed lines",
       "M6 2\nG41\nG0 X0 Y0 Z0\nG1 X10 Y0\nG1 X10 Y10\nG0 X50 Y50 Z10\n",
       "M06 G41 G0 G1 G1 G1 G0 ", {"X9.0000", "Y1.0000"}},
      {"no tool yet: written as read", "G42\nG0 X0 Y0 Z0\nG1 X10 Y0\nG1 X10 Y10\n",
       "G42 G0 G1 G1 ", {"X10.0000", "Y10.0000"}},
      {"a pure Z move cuts the chain",
       "M6 2\nG42\nG0 X0 Y0 Z0\nG1 X10 Y0\nG1 Z-5\nG1 X10 Y10\nG1 X0 Y10\n",
       // The line before the Z move stays at y 0; the chain after it is joined again.
       "M06 G42 G0 G1 G1 G1 G1 G1 G1 G3 G1 ", {"N5     G1    X10.0000", "Z-5.0000", "X11.0000"}},
      {"rapids keep fractions and the axes they do not name", "G0 X1.5 Z2\nG0 Y3\n", "G0 G0 ",
       {"N2     G0    X1.5000       Y3.0000       Z2.0000"}},
      // The line is held back for its corner until the end of the listing.
      {"unknown commands and N words", "N5 G1 X1\nG99 X4\n\nM6\nM3 S100\n", "M06 G1 ",
       {"X1.0000"}},
  };
  for (const Case& c : cases) {
    const std::string out = Filter(c.listing);
    EXPECT_EQ(CommandsOf(out), c.commands) << c.name << "\n" << out;
    for (const std::string& word : c.contains)
      EXPECT_NE(out.find(word), std::string::npos) << c.name << ": " << word << "\n" << out;
  }
}

}  // namespace
