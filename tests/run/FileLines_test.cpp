/*
 * Checks the line reader CFileLines against a plain model that reads the same bytes with getc.
 * Both sides turn a byte string into a list of Taken records, one per line with its result, bytes
 * and control flag, and ExpectSameLines compares the two lists item by item. Both stop at the end
 * of the file or right after a too long line. One test feeds chosen edge cases, the other long
 * random texts.
 */
#include "run/FileLines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/run/RunFileSupport.h"

namespace {

struct Taken {
  CFileLines::Read read;
  std::string text;
  bool control;
  bool operator==(const Taken&) const = default;
};

// The file read one character at a time: a line ends after LF, after CR LF, or after a lone CR whose next
// character stays unread; 254 characters without a line end are too long.
std::vector<Taken> ReadOneByOne(const std::string& bytes) {
  FilePtr file = FileWith(bytes);
  std::vector<Taken> lines;
  for (;;) {
    Taken line{CFileLines::Read::End, "", false};
    int c;
    while ((c = std::getc(file.get())) != EOF) {
      line.text += static_cast<char>(c);
      if (c == '\n') break;
      if (c == '\r') {
        // A CR needs a look at the next character: an LF joins this line, and another character
        // goes back for the next one, so two CRs in a row make two lines.
        const int next = std::getc(file.get());
        if (next == '\n') line.text += '\n';
        else if (next != EOF) std::ungetc(next, file.get());
        break;
      }
      // Tested only after a character that ends no line, so 253 characters and CR LF make a line
      // of 255, while a 254th plain character makes it too long.
      if (static_cast<int>(line.text.size()) >= CFileLines::MaxLine) {
        line.read = CFileLines::Read::TooLong;
        break;
      }
    }
    if (line.text.empty()) break;
    if (line.read != CFileLines::Read::TooLong) line.read = CFileLines::Read::Line;
    for (const char ch : line.text) {
      // The cast keeps bytes above 127 out of the test, since they are negative where char is
      // signed.
      if (static_cast<unsigned char>(ch) < 32 && ch != '\t' && ch != '\r' && ch != '\n') line.control = true;
    }
    lines.push_back(line);
    // A too long line ends the reading.
    if (line.read == CFileLines::Read::TooLong) break;
  }
  return lines;
}

std::vector<Taken> ReadInPieces(const std::string& bytes) {
  FilePtr file = FileWith(bytes);
  CFileLines reader(file.get());
  std::vector<Taken> lines;
  for (;;) {
    Taken line{CFileLines::Read::End, "", false};
    const char* text = nullptr;
    int length = 0;
    line.read = reader.Next(text, length, line.control);
    if (line.read == CFileLines::Read::End) break;
    line.text.assign(text, static_cast<size_t>(length));
    lines.push_back(line);
    if (line.read == CFileLines::Read::TooLong) break;
  }
  return lines;
}

void ExpectSameLines(const std::string& bytes) {
  const std::vector<Taken> expected = ReadOneByOne(bytes);
  const std::vector<Taken> taken = ReadInPieces(bytes);
  ASSERT_EQ(taken.size(), expected.size());
  for (size_t i = 0; i < taken.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_EQ(static_cast<int>(taken[i].read), static_cast<int>(expected[i].read));
    EXPECT_EQ(taken[i].text, expected[i].text);
    EXPECT_EQ(taken[i].control, expected[i].control);
  }
}

}  // namespace

TEST(FileLines, LineEndsAndLimitsAsReadOneCharacterAtATime) {
  const std::string full(253, 'A');
  // The control character case gives its length of 18, because a string built from the bare
  // literal would stop at the zero byte after "G1 X".
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty file", ""},
      {"LF lines", "G1 X1\nG1 X2\n"},
      {"CR LF lines", "G1 X1\r\nG1 X2\r\n"},
      {"lone CRs", "G1 X1\rG1 X2\r"},
      {"mixed ends and empty lines", "\n\r\n\r\rG1\n\n"},
      {"a last line without its end", "G1 X1\nX5"},
      {"a CR at the very end", "X5\r"},
      {"253 characters and LF", full + "\n"},
      {"253 characters and CR LF", full + "\r\nG1\n"},
      {"253 characters and a lone CR", full + "\rG1\n"},
      {"254 characters", full + "A\nG1\n"},
      {"254 characters at the end of the file", full + "A"},
      {"control characters and a tab", std::string("G1\tX1\x01\nG1 X\0 5\nX2\n", 18)},
      {"bytes above 127", "G1 X1 \xe4\xf6\xfc\n"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    ExpectSameLines(bytes);
  }
}

// Lines of every length and end, many read-ahead pieces long, so that lines and CR LF pairs straddle
// the pieces' edges.
TEST(FileLines, LinesAcrossTheReadPiecesStayWhole) {
  std::mt19937 random(38);
  for (int round = 0; round < 4; ++round) {
    std::string bytes;
    while (bytes.size() < 300000) {
      // 0 to 253 characters, so no line comes out too long and the reading runs on to the end. A
      // length of 0 can also join a CR before it and an LF after it into one line end.
      const int length = static_cast<int>(random() % 254);
      bytes += std::string(static_cast<size_t>(length), static_cast<char>('A' + random() % 26));
      bytes += random() % 3 == 0 ? "\r\n" : random() % 2 ? "\n" : "\r";
    }
    ExpectSameLines(bytes);
  }
}
