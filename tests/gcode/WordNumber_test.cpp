#include "gcode/WordNumber.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

// The run path's dialect refuses a number that runs into an exponent; the converters' a comma after one.
constexpr GCodeDialect kExponentRefused{WordLetters("GXYZ"), true, false, false, false};
constexpr GCodeDialect kCommaRefused{WordLetters("GXYZ"), false, true, false, false};

bool IsNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

// What a word must get from the text after its letter: the number's characters are those of
// "+-.0123456789" within 255 characters after the blanks before it, with the blanks and tabs between
// them taken out, as a trusted interpreter reads "X 1 0.5" as X10.5. They are one number when they are
// a sign, digits and at most one point, and then the value is their conversion; otherwise the value is
// what their start converts to (0 where nothing does). The end is after the last of them.
struct Reading {
  NumberForm form;
  double value;
  long end;
  long next;  // after the blanks that follow
};

Reading Expected(const std::string& text, const GCodeDialect& dialect) {
  size_t p = 0;
  while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
  const size_t first = p;
  const size_t last = std::min(text.size(), first + 255);
  std::string joined;
  size_t end = first;
  for (; p < last; ++p) {
    if (IsNumberCharacter(text[p])) {
      joined += text[p];
      end = p + 1;
    } else if (text[p] != ' ' && text[p] != '\t') {
      break;
    }
  }
  static const std::regex oneNumber("[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)");
  NumberForm form = NumberForm::eMissing;
  double value = 0;
  if (!joined.empty()) {
    form = std::regex_match(joined, oneNumber) ? NumberForm::eNumber : NumberForm::eMalformed;
    const char* begin = joined.data() + (joined[0] == '+' ? 1 : 0);
    std::from_chars(begin, joined.data() + joined.size(), value);
    const bool exponent = end + 1 < text.size() && (text[end] == 'e' || text[end] == 'E') &&
                          (std::isdigit(static_cast<unsigned char>(text[end + 1])) || text[end + 1] == '-' ||
                           text[end + 1] == '+');
    if (exponent && dialect.exponentUnreadable) form = NumberForm::eMalformed;
  }
  size_t after = end;
  while (after < text.size() && (text[after] == ' ' || text[after] == '\t')) ++after;
  if (dialect.commaUnreadable && after < text.size() && text[after] == ',') form = NumberForm::eMalformed;
  return {form, value, static_cast<long>(end), static_cast<long>(after)};
}

const char* Name(NumberForm form) {
  return form == NumberForm::eNumber ? "number" : form == NumberForm::eMissing ? "missing" : "malformed";
}

void ExpectSameReading(const std::string& text, const GCodeDialect& dialect) {
  SCOPED_TRACE("\"" + text + "\"");
  const Reading expected = Expected(text, dialect);
  const char* begin = text.data();
  const WordNumber read = ReadWordNumber(begin, begin + text.size(), dialect);
  EXPECT_STREQ(Name(read.form), Name(expected.form));
  EXPECT_EQ(std::memcmp(&read.value, &expected.value, sizeof read.value), 0) << read.value << " vs " << expected.value;
  EXPECT_EQ(read.end - begin, expected.end);
  EXPECT_EQ(read.next - begin, expected.next);
}

void ExpectSameReading(const std::string& text) {
  ExpectSameReading(text, kExponentRefused);
  ExpectSameReading(text, kCommaRefused);
}

}  // namespace

// The forms G-code is written in, and the ones that leave the quick way: more than 15 digits, a
// second point or sign, an exponent, a lone sign or point, blanks before the number or inside it, text
// after it, numbers longer than the reader takes.
TEST(WordNumber, FormsReadAsOneNumberOrNone) {
  const std::vector<std::string> forms = {
      "",
      " ",
      "\t ",
      "X",
      "0",
      "-0",
      "+0",
      "5.",
      ".5",
      "-.125",
      "+3.25",
      "+-3",
      "-+3",
      "--3",
      "12.3456 Y1",
      "-12.3456\n",
      "60.0125\r\n",
      "800.\n",
      " \t-1.5X2",
      "1.2.3",
      "1..2",
      "..",
      ".",
      "-",
      "+",
      "-.",
      "5-",
      "5+3",
      "1e5",
      "1E-3",
      "2e",
      "2eX",
      "3E+",
      "4E+1",
      "0.1",
      "0.3",
      "-2.675",
      "123456789012345",
      "1234567890123456",
      "999999999999999",
      "12345.6789012345",
      "1234.567890123456",
      "0.000000000000001",
      "0.0000000000000001",
      "0.000000000000000000001",
      "0.0000000000000000000000001",
      "9.87654321098765",
      "1.00000000000000011",
      "100000.0001",
      "00000000000000000001.5",
      "000000000000001.5",
      "2147483647",
      "2147483648",
      "-2147483648",
      "99999999999",
      "1" + std::string(400, '0'),
      "0." + std::string(400, '0') + "1",
      std::string(254, '3'),
      std::string(255, '3'),
      std::string(256, '3'),
      std::string(300, '7') + " X1",
      "-" + std::string(254, '1'),
      std::string(260, '.'),
      std::string("5\0 7", 4),
      "\xb5" "5",
      " 1 0.5 Y",
      " 2 . 5\n",
      "1 -2",
      "- 5",
      "1\t2",
      "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6",
      "1 e5",
      "5 X1 0",
      std::string(253, ' ') + "1 2",
      "1,5",
      ",5",
      "1 ,5",
      "1.5e-05",
      "12345678/",
      "1234567:9",
      "1.2345678\xff",
      "87654321.12345678X",
      "0.00000009",
      "99999999.9999999 ",
  };
  for (const std::string& form : forms) ExpectSameReading(form);
}

// Random texts of the characters numbers are made of and those that end them.
TEST(WordNumber, RandomTextsReadAsOneNumberOrNone) {
  std::mt19937 random(274);
  const std::string pieces = "0123456789012345678901234567890123456789..--+ \teEX\n\r,";
  for (int round = 0; round < 200000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
    ExpectSameReading(text);
    if (testing::Test::HasFailure()) return;
  }
  // Plain decimals as CAM programs write them, every digit count and point place.
  for (int round = 0; round < 200000; ++round) {
    std::string text = random() % 4 == 0 ? "-" : "";
    const int digits = 1 + static_cast<int>(random() % 18);
    const int point = static_cast<int>(random() % (digits + 2));
    for (int i = 0; i < digits; ++i) {
      if (i == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    if (point == digits) text += '.';
    text += " YZ\n"[random() % 4];
    ExpectSameReading(text);
    if (testing::Test::HasFailure()) return;
  }
}

// A number is read as an interpreter reads it, blanks inside it read past, or it is no number at all: a
// second sign or point, or (where the dialect says so) a comma, is never cut off in silence ("1-2" is
// not 1).
TEST(WordNumber, ReadsOneNumberOrNone) {
  struct Case {
    const char* line;
    NumberForm form;
    double value;
    long end;  // where the line is read on, counted from the letter
  };
  constexpr NumberForm kNumber = NumberForm::eNumber, kNone = NumberForm::eMissing, kBad = NumberForm::eMalformed;
  const Case cases[] = {
      {"X1.5Y", kNumber, 1.5, 4},       {"X1-2", kBad, 1.0, 4},          {"X--5", kBad, 0.0, 4},
      {"X(1)", kNone, 0.0, 1},          {"X-.25", kNumber, -0.25, 5},    {"X", kNone, 0.0, 1},
      {"X+5", kNumber, 5.0, 3},         {"X+-5", kBad, -5.0, 4},         {"X++5", kBad, 0.0, 4},
      {"X+", kBad, 0.0, 2},             {"X.", kBad, 0.0, 2},            {"X5.", kNumber, 5.0, 3},
      {"X1.2.3", kBad, 1.2, 6},         {"X-", kBad, 0.0, 2},            {"X-0.", kNumber, -0.0, 4},
      {"X 1 0.5 Y", kNumber, 10.5, 7},  {"X - 5", kNumber, -5.0, 5},     {"X1,5", kBad, 1.0, 2},
      {"X,5", kBad, 0.0, 1},            {"X1 Y", kNumber, 1.0, 2},       {"X2 . 5\n", kNumber, 2.5, 6},
      {"X1 -2", kBad, 1.0, 5},          {"X\t7", kNumber, 7.0, 3},
  };
  for (const Case& c : cases) {
    const std::string line = c.line;
    const WordNumber read = ReadWordNumber(line.data() + 1, line.data() + line.size(), kCommaRefused);
    EXPECT_EQ(read.form, c.form) << c.line;
    EXPECT_EQ(read.end - line.data(), c.end) << c.line;
    EXPECT_EQ(read.value, c.value) << c.line;
    EXPECT_EQ(std::signbit(read.value), std::signbit(c.value)) << c.line;
  }
}

// Seeded: any run of digits, signs, points and blanks reads as strtod reads it without its blanks when
// that is one number, and is no number otherwise.
TEST(WordNumber, ReadsEveryRunOfNumberCharactersAsStrtodDoesOrRefusesIt) {
  std::mt19937 random(38);
  const char characters[] = "0123456789+-. ";
  const std::regex oneNumber("[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)");
  std::uniform_int_distribution<int> pick(0, 13), length(1, 24);
  for (int i = 0; i < 100000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += characters[pick(random)];
    std::string compact;
    for (char c : text)
      if (c != ' ') compact += c;
    const WordNumber read = ReadWordNumber(text.data(), text.data() + text.size(), kCommaRefused);
    if (compact.empty()) {
      ASSERT_EQ(read.form, NumberForm::eMissing) << text;
    } else if (!std::regex_match(compact, oneNumber)) {
      ASSERT_EQ(read.form, NumberForm::eMalformed) << text;
    } else {
      ASSERT_EQ(read.form, NumberForm::eNumber) << text;
      const double expected = std::strtod(compact.c_str(), nullptr);
      ASSERT_EQ(std::memcmp(&read.value, &expected, sizeof expected), 0) << text << ": " << read.value << " not " << expected;
    }
  }
}

// A code's number: its whole part toward zero, held to an int; whole or not.
TEST(WordNumber, WholePartsAndWholeNumbers) {
  struct Case {
    double value;
    int whole;
    bool isWhole;
  };
  const Case cases[] = {
      {1.0, 1, true},          {91.1, 91, false},       {-2.7, -2, false},    {0.0, 0, true},
      {3e9, 2147483647, true}, {-3e9, -2147483647 - 1, true}, {NAN, 0, false}, {INFINITY, 2147483647, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WholePart(c.value), c.whole) << c.value;
    EXPECT_EQ(IsWhole(c.value), c.isWhole) << c.value;
  }
}
