#include "run/GCodeNumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "framework/TString.h"

namespace {

// What a word must get from the text after its letter: the number's characters are those of
// "+-.0123456789" within 255 characters after the blanks before it, with the blanks and tabs between
// them taken out, as a trusted interpreter reads "X 1 0.5" as X10.5; the value is their conversion
// (kept as it was where they do not convert), and the read position is after the last of them.
struct Reading {
  Digits digits;
  double value;
  long position;
};

Reading Expected(const std::string& text, double start) {
  size_t p = 0;
  while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
  const size_t first = p;
  const size_t last = std::min(text.size(), first + 255);
  std::string joined;
  size_t position = first;
  for (; p < last; ++p) {
    if (TString::IsNumberChar(text[p])) {
      joined += text[p];
      position = p + 1;
    } else if (text[p] != ' ' && text[p] != '\t') {
      break;
    }
  }
  Digits digits = Digits::Number;
  double value = start;
  if (joined.empty()) {
    digits = Digits::Missing;
  } else {
    const char* begin = joined.data() + (joined[0] == '+' ? 1 : 0);
    const char* end = joined.data() + joined.size();
    double full = 0;
    const auto converted = std::from_chars(begin, end, full);
    if (converted.ec == std::errc()) value = full;
    if (converted.ec != std::errc() || converted.ptr != end || !std::isfinite(full)) digits = Digits::Unreadable;
    const bool exponent = position + 1 < text.size() && (text[position] == 'e' || text[position] == 'E') &&
                          (std::isdigit(static_cast<unsigned char>(text[position + 1])) ||
                           text[position + 1] == '-' || text[position + 1] == '+');
    if (exponent) digits = Digits::Unreadable;
  }
  return {digits, value, static_cast<long>(position)};
}

const char* Name(Digits digits) {
  return digits == Digits::Number ? "number" : digits == Digits::Missing ? "missing" : "unreadable";
}

// Every reader of the number against the scanner, for one text after a letter.
void ExpectSameReading(const std::string& text) {
  SCOPED_TRACE("\"" + text + "\"");
  // A value the text does not replace must stay as it was.
  constexpr double Start = 7.25;
  const Reading expected = Expected(text, Start);
  const char* begin = text.data();

  LineText read{begin, begin + text.size()};
  double value = Start;
  const Digits digits = ReadWordNumber(read, value);
  EXPECT_STREQ(Name(digits), Name(expected.digits));
  EXPECT_EQ(std::memcmp(&value, &expected.value, sizeof value), 0) << value << " vs " << expected.value;
  EXPECT_EQ(read.at - begin, expected.position);

  LineText scanned{begin, begin + text.size()};
  double scannedValue = Start;
  ScanNumber(scanned, scannedValue);
  EXPECT_EQ(std::memcmp(&scannedValue, &expected.value, sizeof value), 0) << scannedValue << " vs " << expected.value;
  EXPECT_EQ(scanned.at - begin, expected.position);

  LineText skipped{begin, begin + text.size()};
  EXPECT_EQ(NumberFollows(skipped), expected.digits != Digits::Missing);
  SkipNumber(skipped);
  EXPECT_EQ(skipped.at - begin, expected.position);
}

}  // namespace

// The forms G-code is written in, and the ones that leave the quick way: more than 15 digits, a
// second point or sign, an exponent, a lone sign or point, blanks before the number or inside it, text
// after it, numbers longer than the scanner takes.
TEST(GCodeNumber, FormsReadAsTheScannerReadsThem) {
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
  };
  for (const std::string& form : forms) ExpectSameReading(form);
}

// Random texts of the characters numbers are made of and those that end them.
TEST(GCodeNumber, RandomTextsReadAsTheScannerReadsThem) {
  std::mt19937 random(274);
  const std::string pieces = "0123456789012345678901234567890123456789..--+ \teEX\n\r";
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
