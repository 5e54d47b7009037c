/*
 * Checks the TString byte buffer through its public calls: appending and assigning, buffer growth,
 * and reading back by character, line, token, number and block. A string carries a length, a
 * capacity, a read position and a set of error bits, and the tests watch how one call changes what
 * the next one sees. Reads move the position and raise eEndOfData, while positions or lengths out
 * of range are clamped and raise eOutOfRange. Error bits add up until something clears them, so
 * the order of calls inside a test matters.
 */
#include "framework/TString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the copy from the length instead of the closing zero, so bytes after an embedded zero
// take part in the comparison.
std::string Bytes(const TString& s) { return std::string(s.GetText(), static_cast<size_t>(s.GetLength())); }

// Holds the bits from the latest callback only. It outlives a single test, so a test that reads it
// sets it to 0 first.
int lastReportedBits = 0;
int RecordError(int bits) {
  lastReportedBits = bits;
  return bits;
}

}  // namespace

TEST(TString, GrowsInStepsOf256WithRoomForTheClosingZero) {
  struct Case {
    int firstAppend;
    int secondAppend;
    int capacityAfterFirst;
    int capacityAfterSecond;
  };
  // Capacity is the smallest multiple of 256 that holds the text plus one byte. 255 + 1 fits in
  // 256, but 256 + 1 needs 512, and 300 + 300 + 1 = 601 needs 768.
  const Case cases[] = {
      {255, 1, 256, 512},
      {1, 254, 256, 256},
      {256, 0, 512, 512},
      {300, 300, 512, 768},
  };
  for (const Case& c : cases) {
    TString s;
    s.AppendBytes(std::string(static_cast<size_t>(c.firstAppend), 'x').data(), c.firstAppend);
    EXPECT_EQ(s.GetCapacity(), c.capacityAfterFirst) << "first append " << c.firstAppend;
    s.AppendBytes(std::string(static_cast<size_t>(c.secondAppend), 'y').data(), c.secondAppend);
    EXPECT_EQ(s.GetCapacity(), c.capacityAfterSecond) << "second append " << c.secondAppend;
    EXPECT_EQ(s.GetLength(), c.firstAppend + c.secondAppend);
    EXPECT_EQ(s.GetText()[s.GetLength()], 0) << "terminated after " << c.firstAppend;
  }
}

TEST(TString, GrowthKeepsDataAndReadPosition) {
  TString s("abcdef");
  char c = 0;
  s.ReadChar(c);
  s.ReadChar(c);
  // Two characters have been read by now. The 600 bytes need a larger buffer, and the next read
  // must still deliver the third character of the old text.
  s.AppendBytes(std::string(600, 'z').data(), 600);
  s.ReadChar(c);
  EXPECT_EQ(c, 'c');
  EXPECT_EQ(Bytes(s).substr(0, 7), "abcdefz");
}

TEST(TString, AppendsTextCharactersAndNumbers) {
  TString s;
  // The zero character, the null pointer and the empty text at the end of the chain add nothing,
  // and the chain carries on through them.
  s.Append("X").AppendInt(-42).AppendChar(' ').AppendDouble(1.5).AppendChar(0).Append(nullptr).Append("");
  EXPECT_STREQ(s.GetText(), "X-42 1.500000");
  TString big;
  // Numbers are written with six decimals, so the 4 in the seventh place is rounded away while the
  // sign and all seven leading digits stay.
  big.AppendDouble(-1234567.0000004);
  EXPECT_STREQ(big.GetText(), "-1234567.000000");
}

TEST(TString, AssignCharZeroLeavesNoBuffer) {
  TString s("abc");
  s.AssignChar(0);
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(s.GetCapacity(), 0);
  EXPECT_STREQ(s.GetText(), "");
  s.AssignChar('Q');
  EXPECT_STREQ(s.GetText(), "Q");
}

TEST(TString, CopyKeepsZeroBytesButAppendStringStopsAtTheFirst) {
  TString withZero;
  // The explicit length of 5 takes in the zero in the middle; measured as a C string the text
  // would end after two characters.
  withZero.AppendBytes("ab\0cd", 5);
  const TString copy(withZero);
  EXPECT_EQ(Bytes(copy), std::string("ab\0cd", 5));
  TString target("<");
  target.AppendString(withZero).Append(">");
  EXPECT_STREQ(target.GetText(), "<ab>");
  TString self("xy");
  // Source and target are the same object here, so the append must read its two characters
  // correctly while its own text is growing.
  self.AppendString(self);
  EXPECT_STREQ(self.GetText(), "xyxy");
}

TEST(TString, AssignStringKeepsErrorBitsAndAssignClearsThem) {
  TString s("abc");
  // Position 10 lies beyond the three characters, which leaves an error bit set for the two
  // assignments below to keep or clear.
  s.Seek(10);
  ASSERT_EQ(s.GetErrors(), TString::eOutOfRange);
  s.AssignString(TString("new"));
  EXPECT_STREQ(s.GetText(), "new");
  EXPECT_EQ(s.GetErrors(), TString::eOutOfRange);
  s.Assign("other");
  EXPECT_EQ(s.GetErrors(), 0);
}

TEST(TString, ReadLineSplitsOnLineFeedAndDropsCarriageReturn) {
  TString s;
  s.AppendBytes("ab\r\ncd", 6);
  char line[16];
  EXPECT_EQ(s.ReadLine(line, 15), 2);
  EXPECT_STREQ(line, "ab");
  EXPECT_EQ(s.GetErrors(), 0);
  // The second line has no line feed. It is still delivered, and the end of the data is flagged by
  // the same call.
  s.ReadLine(line, 15);
  EXPECT_STREQ(line, "cd");
  EXPECT_EQ(s.GetErrors(), TString::eEndOfData);
  s.ReadLine(line, 15);
  EXPECT_STREQ(line, "");
}

TEST(TString, ReadLineReturnsLongLinesInPieces) {
  TString s("abcdefg\nh");
  // Room for three characters and the closing zero, matching the maximum of 3 passed to ReadLine.
  char piece[4];
  std::vector<std::string> pieces;
  // The limit of ten rounds ends the loop even if the end flag is not raised, so a failure shows
  // as a wrong list and not as a hang.
  for (int i = 0; i < 10 && !(s.GetErrors() & TString::eEndOfData); ++i) {
    s.ReadLine(piece, 3);
    pieces.emplace_back(piece);
  }
  EXPECT_EQ(pieces, (std::vector<std::string>{"abc", "def", "g", "h"}));
}

TEST(TString, ReadTokenSplitsOnDelimiter) {
  struct Case {
    const char* text;
    char delimiter;
    std::vector<std::string> tokens;
  };
  // A delimiter as the last character leaves one more empty token, because the end is flagged only
  // by the read that follows it. With a line feed as delimiter the carriage return before it is
  // dropped too.
  const Case cases[] = {
      {"1~A~B", '~', {"1", "A", "B"}},
      {"a\r\nb\r\n", '\n', {"a", "b", ""}},
      {"~x", '~', {"", "x"}},
  };
  for (const Case& c : cases) {
    TString s(c.text);
    std::vector<std::string> tokens;
    TString token;
    for (int i = 0; i < 10 && !(s.GetErrors() & TString::eEndOfData); ++i) {
      s.ReadToken(token, c.delimiter);
      tokens.emplace_back(token.GetText());
    }
    EXPECT_EQ(tokens, c.tokens) << c.text;
    EXPECT_EQ(s.GetErrors(), TString::eEndOfData) << c.text;
    s.ReadToken(token, c.delimiter);
    EXPECT_STREQ(token.GetText(), "") << "nothing is read once the end is reached: " << c.text;
  }
}

TEST(TString, ReadsNumbers) {
  struct Case {
    const char* text;
    int expected;
    int errors;
    int position;
  };
  // The 7 is the value set before the read, so it shows that no number was stored. Reading stops
  // at the first character that cannot belong to the number: " 42 x" ends at position 3 without an
  // end flag. "-8.9" is consumed whole and cut to -8, and a lone "-" is consumed without changing
  // the value.
  const Case cases[] = {
      {"  42", 42, TString::eEndOfData, 4},
      {" 42 x", 42, 0, 3},
      {"x", 7, 0, 0},
      {"", 7, TString::eEndOfData, 0},
      {"\t+15,", 15, 0, 4},
      {"-8.9", -8, TString::eEndOfData, 4},
      {"-", 7, TString::eEndOfData, 1},
  };
  for (const Case& c : cases) {
    TString s(c.text);
    int value = 7;
    s.ReadInt(value);
    EXPECT_EQ(value, c.expected) << '"' << c.text << '"';
    EXPECT_EQ(s.GetErrors(), c.errors) << '"' << c.text << '"';
    EXPECT_EQ(s.GetPosition(), c.position) << '"' << c.text << '"';
  }
  TString reals("1.25 -0.5 .75x");
  double a = 0, b = 0, c = 0;
  reals.ReadDouble(a);
  reals.ReadDouble(b);
  reals.ReadDouble(c);
  EXPECT_DOUBLE_EQ(a, 1.25);
  EXPECT_DOUBLE_EQ(b, -0.5);
  EXPECT_DOUBLE_EQ(c, 0.75);
  // The x behind .75 stops the last read short of the end, so no bit is set.
  EXPECT_EQ(reals.GetErrors(), 0);
}

TEST(TString, ReadBlockCountsAndFlagsTheEnd) {
  TString s("abcdef");
  char block[8] = {};
  s.ReadBlock(block, 4);
  EXPECT_EQ(s.GetReadCount(), 4);
  EXPECT_EQ(s.GetErrors(), 0);
  s.ReadBlock(block, 2);
  EXPECT_EQ(s.GetReadCount(), 2);
  EXPECT_EQ(s.GetErrors(), TString::eEndOfData) << "the last byte asked for was the last of the data";
  // With no data left the read count falls to 0 instead of keeping the 2 of the call before.
  s.ReadBlock(block, 3);
  EXPECT_EQ(s.GetReadCount(), 0);
}

TEST(TString, PositionErrorsClampAndCallTheCallback) {
  lastReportedBits = 0;
  TString s("abc");
  s.SetErrorCallback(RecordError);
  s.Seek(5);
  EXPECT_EQ(s.GetPosition(), 3);
  EXPECT_EQ(lastReportedBits, TString::eOutOfRange);
  char c = 'q';
  s.ReadChar(c);
  EXPECT_EQ(c, 'q');
  EXPECT_EQ(lastReportedBits, TString::eEndOfData);
  // The callback received just the new bit, while the string itself has gathered both.
  EXPECT_EQ(s.GetErrors(), TString::eOutOfRange | TString::eEndOfData);

  TString t("abc");
  // The length is cut to what the present buffer can hold, which is 256 bytes less the closing
  // zero.
  t.SetLength(1000);
  EXPECT_EQ(t.GetLength(), 255);
  EXPECT_EQ(t.GetErrors(), TString::eOutOfRange);
  t.SetLength(2);
  EXPECT_EQ(std::string(t.GetText(), 2), "ab");
}

TEST(TString, EmptyStringHasTheSharedEmptyText) {
  TString s;
  EXPECT_STREQ(s.GetText(), "");
  char line[4];
  EXPECT_EQ(s.ReadLine(line, 3), 0);
  EXPECT_EQ(s.GetErrors(), TString::eEndOfData);
}
