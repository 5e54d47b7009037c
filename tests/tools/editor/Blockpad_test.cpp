// The editor's command line, its reading and writing of files, its keys and its messages.

#include "platform/DrivePaths.h"
#include "platform/Keyboard.h"
#include "tools/editor/Blockpad.h"
#include "tools/editor/BlockpadCommandLine.h"
#include "tools/editor/BlockpadFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(BlockpadCommandLineTest, WordsAreFileTargetCornerAndStarsStandForBlanks) {
  struct Case {
    const char* line;
    std::string file, target;
    int x, y;
    bool any;
  };
  // The first word is the program, quoted if its path holds a blank, and words after the fifth are
  // ignored. A corner that is not a number falls back to 0, 0 as a whole: "left 55" does not keep
  // the 55. any tells whether something followed the program name.
  const std::vector<Case> cases = {
      {"Blockpad", "", "", 0, 0, false},
      {"Blockpad   ", "", "", 0, 0, false},
      {"Blockpad C:\\MY*PARTS\\P1.GCD C:\\BlockpadTemp.gcd 0 55", "C:\\MY PARTS\\P1.GCD", "C:\\BlockpadTemp.gcd", 0, 55, true},
      {"\"C:\\QEN SYSTEM\\Blockpad.exe\" A.GCD D:\\BlockpadTemp.gcd 10 27 extra", "A.GCD", "D:\\BlockpadTemp.gcd", 10, 27, true},
      {"Blockpad A.GCD", "A.GCD", "", 0, 0, true},
      {"Blockpad A.GCD T.GCD left 55", "A.GCD", "T.GCD", 0, 0, true},
      {"Blockpad\tA.GCD\tT.GCD\t3\t4", "A.GCD", "T.GCD", 3, 4, true},
  };
  for (const Case& c : cases) {
    const BlockpadCommandLine read = ReadBlockpadCommandLine(c.line);
    EXPECT_EQ(read.file, c.file) << c.line;
    EXPECT_EQ(read.saveTarget, c.target) << c.line;
    EXPECT_EQ(read.x, c.x) << c.line;
    EXPECT_EQ(read.y, c.y) << c.line;
    EXPECT_EQ(read.any, c.any) << c.line;
  }
}

// Builds a string from byte values. A plain literal would end at its first zero byte, and the
// UTF-16 samples are full of them.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes += static_cast<char>(value);
  return bytes;
}

// A refused file must give an empty text along with its outcome, so the caller has no half-read
// content to show.
TEST(BlockpadFileTest, ReadsTextAndUtf16AndRefusesAZeroByte) {
  struct Case {
    const char* name;
    std::string bytes;
    BlockpadRead::Outcome outcome;
    std::string text;
  };
  // The first two bytes decide how the rest is read. In UTF-16 a zero half of a unit is normal and
  // just a wholly zero unit is refused. Unit 0x00E9 fits into one byte and is kept, while 0x2620
  // does not and becomes a question mark. The length 12 in the plain case carries the string past
  // its zero byte.
  const std::vector<Case> cases = {
      {"plain text", "N1 G0 X1\r\nM30\r\n", BlockpadRead::Read, "N1 G0 X1\r\nM30\r\n"},
      {"empty", "", BlockpadRead::Read, ""},
      {"UTF-16 little-endian", Bytes({0xFF, 0xFE, 'N', 0, '1', 0, 0xE9, 0, 0x20, 0x26}), BlockpadRead::Read, "N1\xE9?"},
      {"UTF-16 big-endian", Bytes({0xFE, 0xFF, 0, 'G', 0, '1', 0, '\r', 0, '\n'}), BlockpadRead::Read, "G1\r\n"},
      {"a zero byte in the middle", std::string("N1 G0\0N2 M30", 12), BlockpadRead::HoldsZeroByte, ""},
      {"a zero unit in UTF-16", Bytes({0xFF, 0xFE, 'N', 0, 0, 0, '2', 0}), BlockpadRead::HoldsZeroByte, ""},
  };
  // The test writes through the translated host path and the editor reads through the drive path,
  // so both have to lead to the same file.
  const fs::path file = TranslatePath("C:\\QEN\\READ.GCD");
  fs::create_directories(file.parent_path());
  for (const Case& c : cases) {
    // The stream is a temporary and closes at the end of the statement, so the bytes are in the
    // file before it is read.
    std::ofstream(file, std::ios::binary) << c.bytes;
    const BlockpadRead read = ReadBlockpadFile("C:\\QEN\\READ.GCD");
    EXPECT_EQ(read.outcome, c.outcome) << c.name;
    EXPECT_EQ(read.text, c.text) << c.name;
  }
  EXPECT_EQ(ReadBlockpadFile("C:\\QEN\\MISSING.GCD").outcome, BlockpadRead::Unreadable);
}

TEST(BlockpadFileTest, WritingReplacesTheWholeFileAndFailsWithoutAName) {
  const fs::path file = TranslatePath("C:\\QEN\\OUT.GCD");
  fs::create_directories(file.parent_path());
  // The old content is longer than the new, so writing without truncation would leave its tail
  // behind and be noticed.
  std::ofstream(file, std::ios::binary) << "a much longer old content that must not survive";
  ASSERT_TRUE(WriteBlockpadFile("C:\\QEN\\OUT.GCD", "N1 M30\r\n"));
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "N1 M30\r\n");
  EXPECT_FALSE(WriteBlockpadFile("", "N1"));
  // The missing folder is not created for the caller; the write fails instead.
  EXPECT_FALSE(WriteBlockpadFile("C:\\QEN\\NO SUCH FOLDER\\OUT.GCD", "N1"));
}

TEST(BlockpadTest, MessagesNameTheFileOrSayUntitled) {
  EXPECT_EQ(BlockpadMessage(kCannotWrite, "P1.GCD"), "Could not write file P1.GCD");
  EXPECT_EQ(BlockpadMessage(kCannotRead, ""), "Could not read file (untitled)!");
  EXPECT_EQ(BlockpadMessage(kZeroByte, "P1.GCD"), "The file P1.GCD holds a zero byte: it is no text file and is left as it is.");
  // This message has no place for a file name, so the name passed in is left out.
  EXPECT_EQ(BlockpadMessage(kNotFound, "P1.GCD"), "Text not found!");
}

}  // namespace
