#include "converters/GCodeNumber.h"

#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

bool IsNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

// The short decimals programs are made of (a sign, at most 15 digits, one point): their digits as a whole
// number are exact in a double, and so is the power of ten, so one division rounds as strtod does. Longer
// ones are read by the library.
struct ShortDecimal {
  std::uint64_t digits = 0;
  int count = 0;
  int decimals = 0;
  bool negative = false;
};

// The short decimal from first on: a sign, whole digits, a point and decimals.
void ScanShortDecimal(const char* first, const char* last, ShortDecimal& number) {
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
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t PastBlanks(std::string_view line, std::size_t at) {
  while (at < line.size() && IsBlank(line[at])) ++at;
  return at;
}

// The value of a number without blanks, rounded as strtod rounds it.
double ValueOf(std::string_view text) {
  ShortDecimal number;
  ScanShortDecimal(text.data(), text.data() + text.size(), number);
  if (number.count >= 1 && number.count <= 15) {
    const double magnitude = static_cast<double>(number.digits) / kPowersOfTen[number.decimals];
    return number.negative ? -magnitude : magnitude;
  }
  const std::string whole(text);
  return std::strtod(whole.c_str(), nullptr);
}

}  // namespace

NumberRead ReadNumber(std::string_view line, std::size_t& position, double& value) {
  std::size_t at = PastBlanks(line, position);
  if (at >= line.size() || (!IsNumberCharacter(line[at]) && line[at] != ',')) return NumberRead::eNone;
  std::string text;
  std::size_t last = at;
  if (line[at] == '+' || line[at] == '-') {
    text += line[at];
    last = at;
    at = PastBlanks(line, at + 1);
  }
  bool point = false;
  bool digits = false;
  while (at < line.size() && (IsDigit(line[at]) || (line[at] == '.' && !point))) {
    point = point || line[at] == '.';
    digits = digits || line[at] != '.';
    text += line[at];
    last = at;
    at = PastBlanks(line, at + 1);
  }
  // A second sign or point, or a comma, after the number makes it no one number: "1-2", "1.2.3", "1,5".
  if (!digits || (at < line.size() && (IsNumberCharacter(line[at]) || line[at] == ','))) return NumberRead::eMalformed;
  value = ValueOf(text);
  position = last;
  return NumberRead::eNumber;
}

bool IsWhole(double value) { return std::isfinite(value) && value == std::trunc(value); }

int WholePart(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}
