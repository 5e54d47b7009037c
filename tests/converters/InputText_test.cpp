#include "converters/InputText.h"
#include "converters/ProgramTextOutput.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TestFolder.h"

namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Read {
  std::vector<std::string> lines;
  LineRead last;
};

template <typename Reader>
Read ReadAll(const std::string& bytes, Reader read) {
  InputText input = InputText::FromText(bytes);
  Read result;
  std::string line;
  for (;;) {
    result.last = read(input, line);
    if (result.last != LineRead::eLine) return result;
    result.lines.push_back(line);
  }
}

TEST(InputText, LinesWithoutTheirEnds) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    LineRead last;
  };
  const Case cases[] = {
      {"CR LF", "G0 X1\r\nG1 X2\r\n", {"G0 X1", "G1 X2"}, LineRead::eEnd},
      {"last line without its end", "G0 X1\nM30", {"G0 X1", "M30"}, LineRead::eEnd},
      {"a lone CR ends a line", "A\rB\n", {"A", "B"}, LineRead::eEnd},
      {"Ctrl-Z ends the text", "A\n\x1A" "B\n", {"A"}, LineRead::eEnd},
      {"NUL", std::string("A\nB\0C\n", 6), {"A"}, LineRead::eBadByte},
      {"0xFF", "A\n\xFF\n", {"A"}, LineRead::eBadByte},
      {"250 characters", std::string(250, 'X') + "\n", {std::string(199, 'X'), std::string(51, 'X')}, LineRead::eEnd},
  };
  for (const Case& c : cases) {
    const Read read = ReadAll(c.bytes, [](InputText& in, std::string& line) { return in.ReadLine(line); });
    EXPECT_EQ(read.lines, c.lines) << c.name;
    EXPECT_EQ(read.last, c.last) << c.name;
  }
}

TEST(InputText, StreamLinesKeepTheirLineFeed) {
  const Read read = ReadAll("G0 X1\r\nM30", [](InputText& in, std::string& line) { return in.ReadStreamLine(line); });
  EXPECT_EQ(read.lines, (std::vector<std::string>{"G0 X1\n", "M30"}));
  const Read bad = ReadAll(std::string("A\n\0\n", 4), [](InputText& in, std::string& line) { return in.ReadStreamLine(line); });
  EXPECT_EQ(bad.lines, (std::vector<std::string>{"A\n"}));
  EXPECT_EQ(bad.last, LineRead::eBadByte);
}

TEST(InputText, ALineCanBeReadAgainFromItsOffset) {
  InputText input = InputText::FromText("A\nB\nC\n");
  std::string line;
  input.ReadStreamLine(line);
  const std::size_t second = input.Tell();
  input.ReadStreamLine(line);
  input.ReadStreamLine(line);
  input.Seek(second);
  input.ReadStreamLine(line);
  EXPECT_EQ(line, "B\n");
}

// The same writes give the same file whether the text is held to the end or already written out
// when a line is rewritten and a record cut off.
TEST(ProgramTextOutput, RewritesInPlaceAndCutsReplacedRecordsInMemoryOrInTheFile) {
  struct Case {
    const char* name;
    bool writtenOutEarly;
  };
  const Case cases[] = {{"held to the end", false}, {"written out before the rewrite and the cut", true}};
  for (const Case& c : cases) {
    qen::test::TestFolder folder("program-text");
    const std::string path = (folder / "OUT.QEN").string();
    const int file = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(file, 0) << c.name;
    ProgramTextOutput output;
    if (c.writtenOutEarly) output.StreamInto(file);
    output.Printf("USE_AUX\t%d\n", 0);
    const std::size_t record = output.Tell();
    output.Printf("A LONG RECORD %s\nWITH %d LINES, %f\n", "#1", 2, 0.5);
    if (c.writtenOutEarly) output.Flush();
    output.Printf("UNCUT TAIL\n");
    output.Rewrite(0, "USE_AUX\t1\n");
    output.TruncateTo(record);
    output.Printf("SHORT %%\n");
    if (!c.writtenOutEarly) output.StreamInto(file);
    EXPECT_TRUE(output.Flush()) << c.name;
    close(file);
    EXPECT_EQ(FileBytes(path), "USE_AUX\t1\r\nSHORT %\r\n") << c.name;
  }
}

TEST(ProgramTextOutput, FormatsBeyondThePlainOnesGoThroughTheLibrary) {
  qen::test::TestFolder folder("program-text");
  const std::string path = (folder / "OUT.QEN").string();
  const int file = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(file, 0);
  ProgramTextOutput output;
  output.StreamInto(file);
  output.Printf("%-4s|%.2f|%05d|%s\n", "AB", 1.005, -42, "END");
  EXPECT_TRUE(output.Flush());
  close(file);
  EXPECT_EQ(FileBytes(path), "AB  |1.00|-0042|END\r\n");
}

TEST(ProgramTextOutput, AFailedWriteIsReported) {
  qen::test::TestFolder folder("program-text");
  const std::string path = (folder / "OUT.QEN").string();
  const int readOnly = open(path.c_str(), O_RDONLY | O_CREAT, 0644);
  ASSERT_GE(readOnly, 0);
  ProgramTextOutput output;
  output.StreamInto(readOnly);
  output.Printf("LINE\n");
  EXPECT_FALSE(output.Flush());
  EXPECT_TRUE(output.Failed());
  close(readOnly);
}

}  // namespace
