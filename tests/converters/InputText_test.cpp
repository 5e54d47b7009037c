#include "converters/InputText.h"
#include "converters/ProgramTextOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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

TEST(ProgramTextOutput, RewritesInPlaceAndCutsReplacedRecords) {
  ProgramTextOutput output;
  output.Printf("USE_AUX\t%d\n", 0);
  const std::size_t record = output.Tell();
  output.Printf("A LONG RECORD\nWITH TWO LINES\n");
  output.Rewrite(0, "USE_AUX\t1\n");
  output.TruncateTo(record);
  output.Printf("SHORT\n");
  EXPECT_EQ(output.Text(), "USE_AUX\t1\nSHORT\n");
  EXPECT_EQ(WithCrLf(output.Text()), "USE_AUX\t1\r\nSHORT\r\n");
}

}  // namespace
