/*
 * Checks how CGCodeLine splits a line of G-code into items under two dialects. Items drives the
 * reader until Next reports the end and flattens what it hands out into one string, so each case
 * is just a line, a dialect and the expected text. Running similar input through both dialects
 * shows where they part: commas, the letter E, bytes above 127 and the line's last character.
 */
#include "gcode/GCodeLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// A converter's mill dialect (with D, H and O, which it reads past) and the run path's.
constexpr GCodeDialect kMill{WordLetters("DFGHIJKLMNOPQRSTXYZ"), false, true, false, false};
// The letter sets differ as well: E is a word here but not in kMill, while H and O are words only
// there. So E5 reads as a word in this dialect and as <E> <5> in the other.
constexpr GCodeDialect kRun{WordLetters("DEFGIJKLMNPQRSTXYZ"), true, false, true, true};

// What the reader hands out, one item after the other: a word as its letter and value ("?" for no
// number, "!" for no one number), a comment in its brackets (an open one without its ")"), ";" and its
// text, "%", and any other character in angle brackets.
std::string Items(const std::string& line, const GCodeDialect& dialect) {
  CGCodeLine reader(line.data(), line.data() + line.size(), dialect);
  std::string text;
  GCodeItem item;
  while (reader.Next(item)) {
    if (!text.empty()) text += ' ';
    char buffer[40];
    switch (item.kind) {
      case GCodeItemKind::eWord:
        text += item.letter;
        if (item.number.form == NumberForm::eNumber) {
          // %g drops trailing zeros and a bare point, so "X1." is expected as X1 and "-.5" as
          // -0.5.
          std::snprintf(buffer, sizeof buffer, "%g", item.number.value);
          text += buffer;
        } else {
          // Every form other than a number or a missing one ends up as "!", as for the two signs
          // in X1-2.
          text += item.number.form == NumberForm::eMissing ? "?" : "!";
        }
        break;
      case GCodeItemKind::eComment:
        text += "(" + std::string(item.text) + (item.closed ? ")" : "");
        break;
      case GCodeItemKind::eLineComment: text += ";" + std::string(item.text); break;
      case GCodeItemKind::eTapeMark: text += "%"; break;
      case GCodeItemKind::eOther:
        // The cast matters where char is signed: byte EF would be negative, fail the test against
        // 127 and miss its hexadecimal form <EF>.
        std::snprintf(buffer, sizeof buffer, static_cast<unsigned char>(item.letter) > 127 ? "<%02X>" : "<%c>",
                      static_cast<unsigned char>(item.letter));
        text += buffer;
        break;
    }
  }
  return text;
}

}  // namespace

TEST(GCodeLine, ReadsWordsCommentsAndCharactersAsTheDialectSays) {
  struct Case {
    const char* name;
    const GCodeDialect& dialect;
    std::string line;
    std::string items;
  };
  // Many kRun lines end in "\n" because that dialect takes the last character as the line end: "G1
  // X" loses its X, whereas the 5 of "G1 X5" and the ")" of "(A)" are still read as part of their
  // item. In "X1.5e-05" the X is refused at the e, and reading goes on from there with a new word,
  // E-5.
  const Case cases[] = {
      {"blanks inside numbers, signs and points", kMill, "G1 X 1 0.5 Y-2 . 5 Z-.5 F+100", "G1 X10.5 Y-2.5 Z-0.5 F100"},
      {"no blanks between words", kMill, "N10G1X1.Y-2.", "N10 G1 X1 Y-2"},
      {"lower case letters", kRun, "g1 x5 y-6\n", "G1 X5 Y-6"},
      {"a second sign, a second point, a lone sign", kMill, "X1-2 Y1.2.3 Z-", "X! Y! Z!"},
      {"a word without a number", kMill, "G1 X(1) Y", "G1 X? (1) Y?"},
      {"a comma after a number, where the dialect refuses it", kMill, "X1,5", "X! <,> <5>"},
      {"a comma after a number, where it is a character of its own", kRun, "X1,5\n", "X1 <,> <5>"},
      {"an exponent, where the dialect refuses it", kRun, "X1.5e-05\n", "X! E-5"},
      {"an E after a number, where E is no word", kMill, "X1E5", "X1 <E> <5>"},
      {"a comment closed inside a block", kMill, "G1 X10 (ALONG X) Y20", "G1 X10 (ALONG X) Y20"},
      {"a comment left open", kMill, "G1 X10 (ALONG X Y20", "G1 X10 (ALONG X Y20"},
      {"a comment ends at the line's LF, its CR left out", kRun, "G1 X10 (ALONG\r\n", "G1 X10 (ALONG"},
      {"a comment in a comment ends at the first )", kMill, "((A) B) X1", "((A) <B> <)> X1"},
      {"a ; comment runs to the line's end", kMill, "G1 X2 ;Z-20 (Y50)", "G1 X2 ;Z-20 (Y50)"},
      {"a block-delete slash says nothing", kMill, "/G1 X3", "G1 X3"},
      {"a tape mark, and what follows it", kMill, "%PART1", "% P? <A> R? T1"},
      {"characters that are no G-code", kMill, "#1=5 *7 )", "<#> <1> <=> <5> <*> <7> <)>"},
      {"letters the dialect has no word for", kMill, "A90 E1", "<A> <9> <0> <E> <1>"},
      {"a byte-order mark where bytes above 127 are characters", kMill, "\xEF\xBB\xBFG0", "<EF> <BB> <BF> G0"},
      {"bytes above 127 where they say nothing", kRun, "\xEF\xBB\xBFX4\x80 Y1\n", "X4 Y1"},
      {"a line's last character is its line end", kRun, "G1 X", "G1"},
      {"a number may take a line's last character", kRun, "G1 X5", "G1 X5"},
      {"a comment may take a line's last character", kRun, "(A)", "(A)"},
      {"an empty line", kRun, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Items(c.line, c.dialect), c.items) << c.name;
}
