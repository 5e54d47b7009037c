/*
 * Checks the text store of an editor: SetText brings every line end to CR LF, and offsets, lines,
 * caret, limit, undo and search then work on that stored form. Offsets therefore count a line end
 * as two characters, which the expected numbers below rely on.
 */
#include "platform/EditText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(EditTextTest, LineEndsBecomeCrLfAndLinesAreIndexed) {
  struct Case {
    const char* input;
    std::string stored;
    std::vector<std::string> lines;
  };
  // CR, LF and CR LF each end one line, but LF CR is two ends, which leaves an empty line between
  // N2 and N3. An empty text still has one line.
  const std::vector<Case> cases = {
      {"", "", {""}},
      {"N1 G0", "N1 G0", {"N1 G0"}},
      {"N1\r\nN2\r\n", "N1\r\nN2\r\n", {"N1", "N2", ""}},
      {"N1\nN2", "N1\r\nN2", {"N1", "N2"}},
      {"N1\rN2\n\rN3", "N1\r\nN2\r\n\r\nN3", {"N1", "N2", "", "N3"}},
  };
  for (const Case& c : cases) {
    EditText text;
    text.SetText(c.input);
    EXPECT_EQ(text.Text(), c.stored) << c.input;
    std::vector<std::string> lines;
    for (std::size_t line = 0; line < text.LineCount(); ++line) lines.emplace_back(text.Line(line));
    EXPECT_EQ(lines, c.lines) << c.input;
    for (std::size_t line = 0; line < text.LineCount(); ++line) {
      EXPECT_EQ(text.LineOf(text.LineStart(line)), line) << c.input;
      EXPECT_EQ(text.LineOf(text.LineStart(line) + text.LineLength(line)), line) << c.input << ": the line end is its own";
    }
  }
}

TEST(EditTextTest, TheCaretNeverStopsInsideALineEnd) {
  EditText text;
  text.SetText("AB\r\nCD");
  // Offset 3 lies between the CR and the LF, so the caret goes back to 2, before the pair.
  text.Select(3, 3);
  EXPECT_EQ(text.Caret(), 2u);
  EXPECT_EQ(text.Next(2), 4u);
  EXPECT_EQ(text.Previous(4), 2u);
  EXPECT_EQ(text.Next(6), 6u);
  EXPECT_EQ(text.Previous(0), 0u);
  // An end past the text is cut to its length, 6.
  text.Select(1, 99);
  EXPECT_EQ(text.Selected(), "B\r\nCD");
}

TEST(EditTextTest, ReplacingKeepsToTheLimitAndNeverSplitsALineEnd) {
  struct Case {
    const char* name;
    std::size_t limit;
    const char* insert;
    std::string result;
    bool cut;
  };
  // The limit counts the whole stored text. N1 G0 takes 5, so a limit of 7 leaves room for AB
  // only, and a limit of 5 reports a cut with nothing changed.
  const std::vector<Case> cases = {
      {"room for all", 100, "X1\nY2", "N1X1\r\nY2 G0", false},
      {"cut to the room left", 7, "ABCDEF", "N1AB G0", true},
      {"half a line end is dropped", 6, "A\nB", "N1A G0", true},
      {"no room at all", 5, "Z", "N1 G0", true},
  };
  for (const Case& c : cases) {
    EditText text;
    text.SetText("N1 G0");
    text.SetLimit(c.limit);
    text.Select(2, 2);
    const EditText::Change change = text.ReplaceSelection(c.insert);
    EXPECT_EQ(text.Text(), c.result) << c.name;
    EXPECT_EQ(change.cut, c.cut) << c.name;
    EXPECT_EQ(change.changed, text.Text() != "N1 G0") << c.name;
  }
}

TEST(EditTextTest, UndoTakesBackATypedRunAsOneAndRedoesOnASecondUndo) {
  EditText text;
  text.SetText("G0 X1");
  EXPECT_FALSE(text.CanUndo());
  text.Select(5, 5);
  // The flag marks a typed character; 2 and 3 join into one step, so a single undo removes both.
  for (char c : std::string("23")) text.ReplaceSelection(std::string(1, c), true);
  EXPECT_EQ(text.Text(), "G0 X123");
  ASSERT_TRUE(text.Undo());
  EXPECT_EQ(text.Text(), "G0 X1");
  // The second undo reverses the first one and so brings the typing back.
  ASSERT_TRUE(text.Undo());
  EXPECT_EQ(text.Text(), "G0 X123");
  text.Select(0, 2);
  text.ReplaceSelection("G1");
  text.ReplaceSelection("Z", true);
  ASSERT_TRUE(text.Undo());
  EXPECT_EQ(text.Text(), "G1 X123") << "a typed character after a paste is its own step";
}

TEST(EditTextTest, WordStepsAndFind) {
  EditText text;
  // X starts at 4, Y at 10, the line end at 12 and M at 14.
  text.SetText("G01 X1.5  Y2\r\nM30");
  EXPECT_EQ(text.WordRight(0), 4u);
  EXPECT_EQ(text.WordRight(4), 10u);
  EXPECT_EQ(text.WordLeft(10), 4u);
  EXPECT_EQ(text.WordLeft(4), 0u);
  EXPECT_EQ(text.WordRight(12), 14u) << "a line end is a step of its own";
  EXPECT_EQ(text.Find("Y2", 0), 10u);
  EXPECT_EQ(text.Find("Y2", 11), std::string::npos);
  EXPECT_EQ(text.Find("", 0), std::string::npos);
}

}  // namespace
