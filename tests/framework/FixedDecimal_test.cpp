/*
 * Checks that the six-decimal writer and the integer writer produce the same characters as the
 * standard library. Both writers fill a caller's buffer and return a length, which small helpers
 * turn into strings for comparison. A table pins chosen values, then a seeded random run compares
 * the writer with snprintf.
 */
#include "framework/FixedDecimal.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

std::string Fixed(double value) {
  char text[kNumberTextMaximum];
  return std::string(text, WriteFixedSix(text, value));
}

std::string Printed(double value) {
  // The largest negative double needs a sign, 309 digits, a point, six decimals and a null, 318
  // characters; a smaller buffer would cut the reference text.
  char text[kNumberTextMaximum];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

double WithBits(std::uint64_t bits) {
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(FixedDecimal, SixDecimalsAsPrintfWritesThem) {
  struct Case {
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {0.0, "0.000000"},
      {-0.0, "-0.000000"},
      {25.4, "25.400000"},
      {-1.0625, "-1.062500"},
      {0.0078125, "0.007812"},   // a tie goes to the even digit
      {0.0234375, "0.023438"},
      {0.0000005, "0.000000"},   // the double lies just below the half
      {0.0000015, "0.000002"},   // and this one just above
      {-0.0000004, "-0.000000"},
      {999999.9999996, "1000000.000000"},
      {8796093022207.0, "8796093022207.000000"},
      {1e15, "1000000000000000.000000"},
      {DBL_MIN / 4, "0.000000"},
      {INFINITY, "inf"},
      {-NAN, "-nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fixed(c.value), c.expected) << c.expected;
}

// Seeded: every bit pattern class a program's numbers come from, and values close to decimal ties.
TEST(FixedDecimal, AgreesWithPrintfOverRandomDoubles) {
  std::mt19937_64 random(20261215);
  std::uniform_real_distribution<double> travel(-5000.0, 5000.0);
  std::uniform_int_distribution<int> exponent(-30, 60);
  for (int i = 0; i < 200000; ++i) {
    // Odd multiples of half a millionth are the ties: 3 / 2e6 is 0.0000015, midway between
    // 0.000001 and 0.000002.
    const double tie = std::round(travel(random) * 2e6) / 2e6;  // near k + 0.5 millionths
    const double values[] = {travel(random), std::ldexp(travel(random), exponent(random)), tie,
                             std::nextafter(tie, 0.0), WithBits(random())};
    // Comparing texts lets a random NaN pattern match, although a NaN never equals itself as a
    // number.
    for (double value : values) ASSERT_EQ(Fixed(value), Printed(value)) << value;
  }
}

TEST(FixedDecimal, IntegersAsPrintfWritesThem) {
  // LLONG_MIN has no positive counterpart in long long, so a writer that simply negates would
  // overflow.
  const long long cases[] = {0, 7, -7, 1234567890, INT_MAX, INT_MIN, LLONG_MIN, LLONG_MAX};
  for (long long value : cases) {
    char text[kNumberTextMaximum];
    EXPECT_EQ(std::string(text, WriteInteger(text, value)), std::to_string(value));
  }
}

}  // namespace
