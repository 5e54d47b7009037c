/*
 * Checks the two number scanners against slower reference readings built on std::from_chars. Each
 * text goes through both, and the count of fields, the value and the character after the number
 * must agree. The decimals are tried on hand-picked edge forms and on 20000 generated texts, the
 * whole numbers on hand-picked forms with and without a minus sign allowed.
 */
#include "events/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

// The general reading of a number, as sscanf " %lf %c" reads it: the answer the plain decimals of a
// program file must get too.
struct Reading {
  // 0 means no number, 1 a number with only blanks after it, 2 a number and a further character.
  int fields = 0;
  // Comparing bits instead of doubles keeps -0.0 apart from 0.0, which == would call equal.
  std::uint64_t bits = 0;
  char next = 0;
};

Reading GeneralReading(const std::string& text) {
  Reading reading;
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  // std::from_chars takes no leading plus, so the sign is consumed here for both cases.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Without this, "+-2" would read as -2, since from_chars accepts the minus by itself.
  if (*p == '+' || *p == '-') return reading;
  double value = 0;
  const auto result = std::from_chars(p, p + std::strlen(p), value, std::chars_format::general);
  if (result.ec == std::errc::invalid_argument || result.ptr == p) return reading;
  // The sign is applied after the conversion, so "-0.000000" gives a zero with its sign bit set.
  reading.bits = std::bit_cast<std::uint64_t>(negative ? -value : value);
  const char* rest = result.ptr;
  while (*rest == ' ' || *rest == '\t') ++rest;
  // "12.500000 A" gives 2 fields and 'A'; "1.5.2" gives 1.5, 2 fields and '.'.
  reading.fields = *rest == '\0' ? 1 : 2;
  reading.next = *rest;
  return reading;
}

Reading ScannedReading(const std::string& text) {
  Reading reading;
  double value = 0;
  reading.fields = ScanDoubleAndChar(text.c_str(), value, reading.next);
  // Value and character count only as far as the field count covers them, so leftovers of a failed
  // scan do not enter the comparison.
  if (reading.fields > 0) reading.bits = std::bit_cast<std::uint64_t>(value);
  if (reading.fields < 2) reading.next = 0;
  return reading;
}

void ExpectSameReading(const std::string& text) {
  const Reading general = GeneralReading(text);
  const Reading scanned = ScannedReading(text);
  EXPECT_EQ(scanned.fields, general.fields) << '"' << text << '"';
  EXPECT_EQ(scanned.bits, general.bits) << '"' << text << '"';
  EXPECT_EQ(scanned.next, general.next) << '"' << text << '"';
}

TEST(NumberText, ProgramFileDecimalsReadAsTheGeneralReadingDoes) {
  const char* const forms[] = {
      "0.000000",         "-0.000000",         "12.500000 A",        "-3.250000 I",     "800.000000",
      "5",                "5.",                ".5",                 "0012.50",         "1e5",
      "2.5E-3 A",         "123456789012345",   "1234567890123456",   "0.1234567890123", "0.12345678901234567",
      "99999999.9999999", "4503599627370497",  "9007199254740993.0", "1.5.2",           "7x",
      "  \t-41.000000\t", "+2.000000",         "+-2",                "-",               "inf",
  };
  for (const char* form : forms) ExpectSameReading(form);
  // Numbers as a save writes them, and with more digits than the quick reading takes.
  std::mt19937_64 random(65);
  std::uniform_int_distribution<long long> digits(0, 999999999999999LL);
  std::uniform_int_distribution<int> decimals(0, 17);
  for (int i = 0; i < 20000; ++i) {
    std::string text = std::to_string(digits(random));
    const int point = decimals(random);
    if (point > 0) {
      // Keeps a digit in front of the point: "42" with 5 decimals is padded to "000042" and
      // becomes "0.00042".
      if (static_cast<int>(text.size()) <= point) text.insert(0, point + 1 - text.size(), '0');
      text.insert(text.size() - point, ".");
    }
    // Halves and thirds overlap, so each mix of minus sign and trailing letter occurs within six
    // rounds.
    if (i % 2 == 1) text.insert(0, "-");
    if (i % 3 == 0) text += " A";
    ExpectSameReading(text);
  }
}

// Whole numbers as the general reading takes them: digits after at most one sign, no more than a signed
// 32-bit value holds, and the character after them.
TEST(NumberText, WholeNumbersReadAsTheGeneralReadingDoes) {
  const auto general = [](const std::string& text, bool allowSign) {
    Reading reading;
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    // Without allowSign a minus is left standing, and the next check then refuses "-3" with no
    // fields.
    if (*p == '+' || (allowSign && *p == '-')) negative = *p++ == '-';
    if (*p == '+' || *p == '-') return reading;
    long long value = 0;
    const auto result = std::from_chars(p, p + std::strlen(p), value);
    // The limit is tested on the magnitude before the sign goes on: 2147483647 passes with either
    // sign, 2147483648 does not, and twenty nines already fail in from_chars.
    if (result.ec != std::errc() || result.ptr == p || value > 0x7fffffffLL) return reading;
    reading.bits = static_cast<std::uint64_t>(negative ? -value : value);
    const char* rest = result.ptr;
    while (*rest == ' ' || *rest == '\t') ++rest;
    reading.fields = *rest == '\0' ? 1 : 2;
    reading.next = *rest;
    return reading;
  };
  const char* const forms[] = {
      "0",         "7",          "-3",          "+12",          "0012",        "999999999",  "1000000000",
      "2147483647", "2147483648", "-2147483647", "00000000042",  "99999999999999999999", "12abc", "  \t5\t",
      "5 A",       "-",          "+-2",         "--2",          "5.5",         "",           "x1",
  };
  for (const bool allowSign : {true, false}) {
    for (const char* form : forms) {
      const Reading expected = general(form, allowSign);
      long long value = 0;
      char next = 0;
      const int fields = ScanIntAndChar(form, value, next, allowSign);
      EXPECT_EQ(fields, expected.fields) << '"' << form << '"' << allowSign;
      // A refused text says nothing about value, so it is compared only when a number was read.
      if (fields > 0) {
        EXPECT_EQ(static_cast<std::uint64_t>(value), expected.bits) << '"' << form << '"';
      }
      if (fields == 2) {
        EXPECT_EQ(next, expected.next) << '"' << form << '"';
      }
    }
  }
}

}  // namespace
