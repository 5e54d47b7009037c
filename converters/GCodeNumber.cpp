#include "converters/GCodeNumber.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

bool IsNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

// The short decimals programs are made of (a sign, at most 15 digits, one point) are read while
// their end is looked for: their digits as a whole number are exact in a double, and so is the power
// of ten, so one division rounds as strtod does. Anything else is read again by the library.
struct ShortDecimal {
  std::uint64_t digits = 0;
  int count = 0;
  int decimals = 0;
  bool negative = false;
};

// Where the short decimal from first on stops: a sign, whole digits, a point and decimals.
const char* ScanShortDecimal(const char* first, const char* last, ShortDecimal& number) {
  const char* c = first;
  const bool negative = c < last && *c == '-';
  if (c < last && (*c == '-' || *c == '+')) ++c;
  std::uint64_t digits = 0;
  unsigned digit = 0;
  const char* const wholeStart = c;
  while (c < last && (digit = static_cast<unsigned char>(*c) - static_cast<unsigned>('0')) < 10) {
    digits = digits * 10 + digit;
    ++c;
  }
  int count = static_cast<int>(c - wholeStart);
  int decimals = 0;
  if (c < last && *c == '.') {
    const char* const fractionStart = ++c;
    while (c < last && (digit = static_cast<unsigned char>(*c) - static_cast<unsigned>('0')) < 10) {
      digits = digits * 10 + digit;
      ++c;
    }
    decimals = static_cast<int>(c - fractionStart);
    count += decimals;
  }
  number = {digits, count, decimals, negative};
  return c;
}

}  // namespace

bool ParseNumber(std::string_view line, std::size_t& position, double& value) {
  const char* first = line.data() + position;
  const char* const lineEnd = line.data() + line.size();
  ShortDecimal number;
  const char* last = ScanShortDecimal(first, lineEnd, number);
  while (last < lineEnd && IsNumberCharacter(*last)) ++last;
  if (last == first) return false;
  position += static_cast<std::size_t>(last - first) - 1;
  if (number.count >= 1 && number.count <= 15) {
    const double magnitude = static_cast<double>(number.digits) / kPowersOfTen[number.decimals];
    value = number.negative ? -magnitude : magnitude;
    return true;
  }
  // from_chars reads what strtod reads, short of a leading plus sign: a plus before another sign, a
  // lone sign or point take strtod itself.
  const char* start = *first == '+' ? first + 1 : first;
  if (start == first || (start < last && *start != '+' && *start != '-')) {
    if (std::from_chars(start, last, value).ec == std::errc()) return true;
  }
  const std::string text(first, last);
  value = std::strtod(text.c_str(), nullptr);
  return true;
}

int WholePart(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}
