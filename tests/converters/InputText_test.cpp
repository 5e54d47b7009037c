/*
 * Checks the two ends of a conversion: InputText, which hands out the lines of a program from
 * memory or through a window on a file, and ProgramTextOutput, which collects lines with CR LF
 * ends and can still rewrite or cut them. The reading tests take lines until the result is
 * something other than eLine. The writing tests apply the same steps to the output and to a plain
 * string or a fixed text, then compare that with the bytes on disk. An output may be bound to its
 * descriptor before the first line or just before the last Flush, and both orders must give the
 * same file.
 */
#include "converters/InputText.h"
#include "converters/ProgramTextOutput.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/support/TestFolder.h"

namespace {

// Binary mode keeps CR LF as written, which the expected texts rely on.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Read {
  std::vector<std::string> lines;
  LineRead last;
};

// Reads until the first result that is not eLine and keeps that result in last. Whatever the
// failing read left in line is not kept, so in the NUL case the B before the bad byte does not
// appear.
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
  // The NUL case passes its length, 6, because a plain literal would end at the NUL. The Ctrl-Z
  // literal is split since the hex escape would otherwise swallow the B. A line holds at most 199
  // characters, so 250 come back as 199 and 51 with nothing lost.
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
  // CR LF arrives as a single line feed, and a last line without an end gets none added, so a
  // caller can tell the two apart.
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
  // Tell is taken between two reads, so it names the start of the line still to come.
  const std::size_t second = input.Tell();
  input.ReadStreamLine(line);
  input.ReadStreamLine(line);
  input.Seek(second);
  input.ReadStreamLine(line);
  EXPECT_EQ(line, "B\n");
}

// Text of many lines, with every kind of line end and lines longer than the line buffer.
std::string ManyLines(unsigned seed) {
  // A fixed seed gives the same text in each run, so a failure can be repeated.
  std::mt19937 random(seed);
  // Lengths up to 260 go past the 199 characters a line holds. Of ten endings one is a lone CR,
  // three are CR LF and six are LF.
  std::uniform_int_distribution<int> length(0, 260), ending(0, 9);
  std::string text;
  while (text.size() < 300000) {
    const int n = length(random);
    // The letter depends on the position in the text, so a read from a slightly wrong offset tends
    // to show as different letters and not just as a different length. No letter can be a Ctrl-Z
    // or a bad byte, so reading goes on to the end.
    for (int i = 0; i < n; ++i) text += static_cast<char>('A' + (text.size() + i) % 26);
    switch (ending(random)) {
      case 0: text += '\r'; break;
      case 1: case 2: case 3: text += "\r\n"; break;
      default: text += '\n'; break;
    }
  }
  return text;
}

// Every line of the file, read through the window, is the line read from the text held whole, and a
// told offset gives the same line again, also once the window has moved far past it. Small windows
// put line ends, CR LF pairs and long lines on their edges thousands of times.
TEST(InputText, AFileReadsAsTheSameTextHeldWhole) {
  struct Case {
    const char* name;
    // A pointer to the member function lets one loop check both ways of reading.
    LineRead (InputText::*read)(std::string&);
    std::size_t window;
  };
  const Case cases[] = {{"lines without their ends", &InputText::ReadLine, InputText::kWindow},
                        {"lines without their ends, small window", &InputText::ReadLine, 400},
                        {"lines without their ends, odd window", &InputText::ReadLine, 1031},
                        {"lines with their line feed", &InputText::ReadStreamLine, InputText::kWindow},
                        {"lines with their line feed, small window", &InputText::ReadStreamLine, 400},
                        {"lines with their line feed, odd window", &InputText::ReadStreamLine, 1031}};
  const std::string bytes = ManyLines(38);
  qen::test::TestFolder folder("input-text");
  const std::string path = (folder / "IN.NC").string();
  std::ofstream(path, std::ios::binary) << bytes;
  for (const Case& c : cases) {
    auto file = InputText::Open(path, c.window);
    ASSERT_TRUE(file) << c.name;
    InputText whole = InputText::FromText(bytes);
    std::vector<std::pair<std::size_t, std::string>> told;
    std::string fromFile, fromText;
    for (int line = 1;; ++line) {
      // The offset has to be taken before the read, because it must name the line about to be
      // read.
      const std::size_t offset = file->Tell();
      const LineRead read = (*file.*c.read)(fromFile);
      ASSERT_EQ(read, (whole.*c.read)(fromText)) << c.name << ", line " << line;
      ASSERT_EQ(fromFile, fromText) << c.name << ", line " << line;
      if (read != LineRead::eLine) break;
      // Keeping one line in 97 spreads the offsets over the whole text without storing it again.
      // The check after the loop makes sure there are enough of them to seek to.
      if (line % 97 == 0) told.emplace_back(offset, fromFile);
    }
    ASSERT_GT(told.size(), 10u) << c.name;
    EXPECT_FALSE(file->ReadFailed()) << c.name;
    // Going from the last offset to the first makes each Seek land further back, so the window has
    // to be filled again from earlier parts of the file.
    for (auto at = told.rbegin(); at != told.rend(); ++at) {
      file->Seek(at->first);
      (*file.*c.read)(fromFile);
      EXPECT_EQ(fromFile, at->second) << c.name << " at offset " << at->first;
    }
  }
}

TEST(InputText, ACtrlZFarIntoTheFileEndsTheText) {
  qen::test::TestFolder folder("input-text");
  const std::string path = (folder / "IN.NC").string();
  // The Ctrl-Z stands at offset 3004, well past the first window of 1000 bytes, so it has to be
  // recognised in text loaded later. The unended LAST is still a line, and AFTER must not appear.
  std::ofstream(path, std::ios::binary) << std::string(3000, '\n') + "LAST\x1A" + "AFTER\n";
  auto file = InputText::Open(path, 1000);
  ASSERT_TRUE(file);
  std::string line;
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(file->ReadLine(line), LineRead::eLine);
  EXPECT_EQ(file->ReadLine(line), LineRead::eLine);
  EXPECT_EQ(line, "LAST");
  EXPECT_EQ(file->ReadLine(line), LineRead::eEnd);
}

// On POSIX a folder can be opened for reading, so a successful open alone would not show that
// there is a file to read.
TEST(InputText, AFolderOrAMissingFileIsNoInput) {
  qen::test::TestFolder folder("input-text");
  EXPECT_FALSE(InputText::Open(folder.Path().string()));
  EXPECT_FALSE(InputText::Open((folder / "MISSING.NC").string()));
}

// The file an output test writes, in a folder of the test's own.
struct OutputFile {
  // Members are initialised in the order they are declared: folder, then path, then descriptor.
  // Moving descriptor above path would open a path that has not been built yet.
  OutputFile() : descriptor(open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644)) {}
  // Runs before the members are destroyed, so the descriptor is closed while the folder object
  // still exists.
  ~OutputFile() { close(descriptor); }
  // A copy would close the same descriptor a second time.
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  qen::test::TestFolder folder{"program-text"};
  const std::string path = (folder / "OUT.QEN").string();
  const int descriptor;
};

// The same writes give the same file whether the text is held to the end or already written out
// when a line is rewritten and a record cut off.
TEST(ProgramTextOutput, RewritesInPlaceAndCutsReplacedRecordsInMemoryOrInTheFile) {
  struct Case {
    const char* name;
    bool writtenOutEarly;
  };
  const Case cases[] = {{"held to the end", false}, {"written out before the rewrite and the cut", true}};
  for (const Case& c : cases) {
    OutputFile file;
    ASSERT_GE(file.descriptor, 0) << c.name;
    ProgramTextOutput output;
    if (c.writtenOutEarly) output.StreamInto(file.descriptor);
    output.Printf("USE_AUX\t%d\n", 0);
    // Offsets count the bytes of the file, CR included: the header line takes 11, so the record
    // starts at 11.
    const std::size_t record = output.Tell();
    output.Printf("A LONG RECORD %s\nWITH %d LINES, %f\n", "#1", 2, 0.5);
    // In the early case the long record is now in the file while the tail after it is not, so the
    // cut below has to reach across both.
    if (c.writtenOutEarly) output.Flush();
    output.Printf("UNCUT TAIL\n");
    // The new line has the same length as the old one, so the text after it keeps its place.
    output.Rewrite(0, "USE_AUX\t1\n");
    output.TruncateTo(record);
    output.Printf("SHORT %%\n");
    if (!c.writtenOutEarly) output.StreamInto(file.descriptor);
    EXPECT_TRUE(output.Flush()) << c.name;
    // The kept text is shorter than what was flushed, so a cut that did not shorten the file would
    // leave the rest of the long record behind the last line.
    EXPECT_EQ(FileBytes(file.path), "USE_AUX\t1\r\nSHORT %\r\n") << c.name;
  }
}

// Megabytes of lines, as the record writers make them: values repeated and new, records cut off again
// and a header line rewritten long after it went to the file. The file holds what printf would have
// written, whether it streamed in pieces or was held whole.
TEST(ProgramTextOutput, ManyLinesGiveWhatPrintfWrites) {
  struct Case {
    const char* name;
    bool streamed;
  };
  const Case cases[] = {{"streamed in pieces", true}, {"held to the end", false}};
  for (const Case& c : cases) {
    OutputFile file;
    ASSERT_GE(file.descriptor, 0) << c.name;
    ProgramTextOutput output;
    if (c.streamed) output.StreamInto(file.descriptor);
    std::string expected;
    // The yardstick: the library formats the line, then each line feed becomes CR LF, also one
    // inside a value. The buffer of 400 has room for 1e300, which %f writes with 301 digits before
    // the point.
    const auto expect = [&expected](const char* format, auto... values) {
      char line[400];
      std::snprintf(line, sizeof line, format, values...);
      for (const char* at = line; *at != '\0'; ++at) expected += *at == '\n' ? std::string("\r\n") : std::string(1, *at);
    };
    output.IntegerLine("USE_AUX\t", 0);
    expect("USE_AUX\t%d\n", 0);
    // Seeded inside the loop, so the streamed and the held case go through the same lines and
    // cuts.
    std::mt19937_64 random(12);
    std::uniform_real_distribution<double> travel(-1000.0, 1000.0);
    // Zeros, feeds and speeds, and values far outside any travel, some that round up to one more digit.
    const double repeated[] = {0.0, -0.0, 25.4, 800.0, 6000.0, 1e-7,
                               99999999999999.9999, 1e14, -123456789012345.6, 1e300};
    std::size_t record = 0;
    for (int i = 0; i < 300000; ++i) {
      // About half of the values come from the short list, so that repeated and new numbers
      // alternate.
      const double value = random() % 2 ? repeated[random() % std::size(repeated)] : travel(random);
      switch (random() % 8) {
        case 0:
          output.FixedLine("XEND\t\t", value, "A");
          expect("XEND\t\t%f%s\n", value, "A");
          break;
        case 1:
          output.FixedLine("RPM\t\t", value);
          expect("RPM\t\t%f\n", value);
          break;
        case 2:
          output.IntegerLine("TOOL\t\t", static_cast<int>(value));
          expect("TOOL\t\t%d\n", static_cast<int>(value));
          break;
        case 3:
          output.Put("COMMENT\tN");
          output.PutInteger(i);
          output.Put(" ");
          // The line feed inside the comment must become CR LF too, as it does in the expected
          // text.
          output.Put("TWO\nLINES");
          output.EndLine();
          expect("COMMENT\tN%d %s\n", i, "TWO\nLINES");
          break;
        case 4:
          output.Printf("ZBEG\t\t%f%s\n", value, "I");
          expect("ZBEG\t\t%f%s\n", value, "I");
          break;
        case 5:
          // Taken before the separator line, so a later cut removes the separator together with
          // what follows it.
          record = output.Tell();
          output.Line("--------------------------");
          expect("--------------------------\n");
          break;
        case 6:
          // A rapid move's record replaced by the cut that follows it.
          if (random() % 4 == 0) {
            // One offset serves both texts because both count CR LF as two bytes. Several cuts may
            // reach back to the same record.
            output.TruncateTo(record);
            expected.resize(record);
          }
          break;
        default:
          output.Line("ENDREC");
          expect("ENDREC\n");
          break;
      }
    }
    output.Rewrite(0, "USE_AUX\t1\n");
    // The header with its CR LF is 11 bytes, the same as its replacement.
    expected.replace(0, 11, "USE_AUX\t1\r\n");
    if (!c.streamed) output.StreamInto(file.descriptor);
    EXPECT_TRUE(output.Flush()) << c.name;
    // Makes sure the lines add up to more than two megabytes, so that a much shorter run cannot
    // pass as a test of streaming.
    ASSERT_GT(expected.size(), 2u << 20) << c.name;
    const std::string bytes = FileBytes(file.path);
    // The first differing byte goes into the message with 40 bytes from each side, as printing
    // both texts would bury the fault in megabytes.
    const auto differ = std::mismatch(bytes.begin(), bytes.end(), expected.begin(), expected.end());
    EXPECT_TRUE(bytes == expected) << c.name << ": " << bytes.size() << " bytes, not " << expected.size()
                                   << "; from byte " << differ.first - bytes.begin() << " \""
                                   << bytes.substr(differ.first - bytes.begin(), 40) << "\" not \""
                                   << expected.substr(differ.second - expected.begin(), 40) << "\"";
  }
}

// Megabytes stream into the file in whole blocks, straight to the disk where it can take them; a cut or
// a rewrite that reaches far behind the text then changes what is already on the disk, and the text
// goes on after it.
TEST(ProgramTextOutput, CutsAndRewritesReachTextAlreadyOnTheDisk) {
  struct Case {
    const char* name;
    std::size_t cutAt;      // 0: no cut
    std::size_t rewriteAt;  // 0: no rewrite
  };
  // The odd offsets cannot fall on the edge of a disk block. Both cuts land inside a line, so the
  // next line carries on directly behind the piece that is left.
  const Case cases[] = {
      {"no cut and no rewrite", 0, 0},
      {"a cut two megabytes back", 1000003, 0},
      {"a rewrite two megabytes back", 0, 1500001},
      {"a rewrite, then a cut before it", 900000, 1500001},
  };
  for (const Case& c : cases) {
    OutputFile file;
    ASSERT_GE(file.descriptor, 0) << c.name;
    ProgramTextOutput output;
    output.StreamInto(file.descriptor);
    std::string expected;
    const auto line = [&](int number) {
      output.IntegerLine("LINE\t\t", number);
      expected += "LINE\t\t" + std::to_string(number) + "\r\n";
    };
    int number = 0;
    while (expected.size() < (3u << 20)) line(++number);
    if (c.rewriteAt != 0) {
      output.Rewrite(c.rewriteAt, "REWRITTEN\n");
      expected.replace(c.rewriteAt, 11, "REWRITTEN\r\n");
    }
    // The cut comes after the rewrite because at 900000 it removes the place that was rewritten,
    // and nothing of it may come back when the text grows again.
    if (c.cutAt != 0) {
      output.TruncateTo(c.cutAt);
      expected.resize(c.cutAt);
    }
    while (expected.size() < (5u << 20)) line(++number);
    EXPECT_TRUE(output.Flush()) << c.name;
    // Compared as a truth value, so a failure does not print five megabytes.
    EXPECT_TRUE(FileBytes(file.path) == expected) << c.name;
  }
}

TEST(ProgramTextOutput, FormatsBeyondThePlainOnesGoThroughTheLibrary) {
  OutputFile file;
  ASSERT_GE(file.descriptor, 0);
  ProgramTextOutput output;
  output.StreamInto(file.descriptor);
  // The width pads AB to four characters, 1.005 is stored slightly below its decimal value and so
  // gives 1.00, and the zero padding of -42 counts the sign within the width of five.
  output.Printf("%-4s|%.2f|%05d|%s\n", "AB", 1.005, -42, "END");
  EXPECT_TRUE(output.Flush());
  EXPECT_EQ(FileBytes(file.path), "AB  |1.00|-0042|END\r\n");
}

TEST(ProgramTextOutput, AFailedWriteIsReported) {
  qen::test::TestFolder folder("program-text");
  const std::string path = (folder / "OUT.QEN").string();
  // Writing to a read-only descriptor fails without needing a full disk. Printf's result is not
  // looked at: the failure has to come out of Flush and still be there in Failed.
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
