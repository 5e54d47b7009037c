// The error log as the viewer pages through it: which lines a page shows, where each paging key leads
// on logs of 0, 1, 30 and 60 lines, and what the filter keeps.

#include "service/codes/ErrorLogLines.h"

#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using qen::test::MachineRoot;

// Checks how the error log is cut into pages, how the paging keys move the first line shown, and
// what the filter lets through. The numbered lines built here serve both as log content and as the
// expected page, so a shift by one line shows up in the comparison. The fixture writes a log into
// a temporary machine folder and loads it into a fresh object, on which the tests then ask for
// pages and key results.
std::string Lines(int from, int to) {
  std::string text;
  for (int n = from; n <= to; ++n) text += "line " + std::to_string(n) + "\n";
  return text;
}

std::string Numbered(int count) { return Lines(1, count); }

class ErrorLogLinesTest : public ::testing::Test {
 protected:
  CErrorLogLines Loaded(const std::string& content, bool filter = false) {
    {
      // Binary mode keeps each "\n" as one byte, and the enclosing block closes the file before
      // Load opens it.
      std::ofstream file(machine.QenFolder() / "Errors.txt", std::ios::binary | std::ios::trunc);
      file << content;
    }
    CErrorLogLines lines;
    // A failed load is reported here, but the object is still returned and the test goes on.
    EXPECT_TRUE(lines.Load(path.c_str(), filter, "STOP "));
    return lines;
  }
  // The viewer opens the log by its drive path, which does not depend on the folder the process works in.
  MachineRoot machine{"error-log-lines"};
  std::string path = "C:\\QEN\\Errors.txt";
};

TEST_F(ErrorLogLinesTest, PagesShowUpToTwentyFiveLinesAsTheyWereWritten) {
  struct Case {
    const char* name;
    int count;
    int first;
    std::string shown;
  };
  // A page holds 25 lines, so one starting at 36 ends at 36 + 24 = 60, the last line of the
  // longest log.
  const Case cases[] = {
      {"empty log", 0, 1, ""},
      {"a log of one line shows it", 1, 1, Lines(1, 1)},
      {"two lines", 2, 1, Lines(1, 2)},
      {"a first line below 1 is line 1", 60, -5, Lines(1, 25)},
      {"sixty lines from the start", 60, 1, Lines(1, 25)},
      {"sixty lines from 36", 60, 36, Lines(36, 60)},
      {"a first line beyond the log shows nothing", 1, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CErrorLogLines lines = Loaded(Numbered(c.count));
    EXPECT_EQ(lines.Count(), c.count);
    EXPECT_EQ(lines.Page(c.first), c.shown);
  }
}

TEST_F(ErrorLogLinesTest, PagingKeysKeepThePageWithinTheLog) {
  enum Key { Next, Previous, Down, Up, Last };
  struct Case {
    const char* name;
    int count;
    int first;
    Key key;
    int after;
  };
  // The last page starts at the line count less 24, but not below 1: 36 for sixty lines, 6 for
  // thirty, 1 for an empty log. Next adds 25 and stops there, so 26 gives 51 and is held at 36.
  // Previous takes off 25 and stops at 1, so 36 gives 11 and 6 gives 1.
  const Case cases[] = {
      {"empty: next stays on 1", 0, 1, Next, 1},
      {"empty: last stays on 1", 0, 1, Last, 1},
      {"one line: down does nothing", 1, 1, Down, 1},
      {"thirty: next shows the last 25", 30, 1, Next, 6},
      {"thirty: previous from 6 goes to 1", 30, 6, Previous, 1},
      {"thirty: down at 6 does nothing", 30, 6, Down, 6},
      {"thirty: up at 6", 30, 6, Up, 5},
      {"sixty: next from 1", 60, 1, Next, 26},
      {"sixty: next from 26 ends on the last page", 60, 26, Next, 36},
      {"sixty: previous from 36", 60, 36, Previous, 11},
      {"sixty: down from 35", 60, 35, Down, 36},
      {"sixty: down from 36 does nothing", 60, 36, Down, 36},
      {"sixty: up at 1 does nothing", 60, 1, Up, 1},
      {"sixty: last", 60, 1, Last, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CErrorLogLines lines = Loaded(Numbered(c.count));
    int after = 0;
    switch (c.key) {
      case Next: after = lines.NextPage(c.first); break;
      case Previous: after = CErrorLogLines::PreviousPage(c.first); break;
      case Down: after = lines.LineDown(c.first); break;
      case Up: after = CErrorLogLines::LineUp(c.first); break;
      case Last: after = lines.LastPage(); break;
    }
    EXPECT_EQ(after, c.after);
  }
}

TEST_F(ErrorLogLinesTest, TheFilterKeepsTheHeaderAndEachLoggedBoxWithTheLineAfterIt) {
  const std::string header = "h1\nh2 STOP \nh3\nh4\n";
  struct Case {
    const char* name;
    std::string log;
    std::string kept;
  };
  const Case cases[] = {
      {"no boxes: the first four lines only", header + "a\nb\nc\n", header},
      {"a box and its text", header + "a\n12:00 STOP 9137: NOT SAVED\n   text\nb\n",
       header + "12:00 STOP 9137: NOT SAVED\n   text\n"},
      {"two boxes in a row and the line after", header + "STOP 1\nSTOP 2\nafter\nlast\n",
       header + "STOP 1\nSTOP 2\nafter\n"},
      {"a box in the header takes the line after it", "h1\nh2\nh3\nSTOP h4\nafter\nnot\n",
       "h1\nh2\nh3\nSTOP h4\nafter\n"},
      {"shorter than the header", "h1\nh2\n", "h1\nh2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CErrorLogLines lines = Loaded(c.log, true);
    EXPECT_EQ(lines.Page(1), c.kept);
  }
}

TEST_F(ErrorLogLinesTest, LongLinesArriveInPiecesAndAMissingFileLeavesNoLines) {
  const CErrorLogLines lines = Loaded(std::string(250, 'x') + "\n");
  // The 250 characters count as two lines, yet the page joins the pieces without a break between
  // them, so the text comes back unchanged.
  EXPECT_EQ(lines.Count(), 2);
  EXPECT_EQ(lines.Page(1), std::string(250, 'x') + "\n");
  CErrorLogLines missing;
  // A failed load must leave an object that can still be asked for its count and a page.
  EXPECT_FALSE(missing.Load("C:\\QEN\\none.txt", false, "STOP "));
  EXPECT_EQ(missing.Count(), 0);
  EXPECT_EQ(missing.Page(1), "");
}

}  // namespace
