#include "events/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

std::string FormatFixed(double value, int decimals) {
  char buffer[400];
  // printf writes "-nan"/"nan"/"inf"; to_chars writes the same words.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

std::string FormatInt(long long value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

const char* SkipBlanks(const char* p) {
  while (*p != '\0' && IsBlank(*p)) ++p;
  return p;
}

// The character after the number, as " %c" would read it: 0 when only blanks follow.
int Trailer(const char* p, char& next) {
  p = SkipBlanks(p);
  if (*p == '\0') return 1;
  next = *p;
  return 2;
}

// The plain decimals a program file holds ("12", "-0.250000"): digits, then a point and digits, at most
// 15 digits in all and no exponent. Their value is the digits as a whole number divided by a power of ten,
// both exact in a double, and the division rounds once: the same double the general reading gives.
// False (nothing stored) for any other form.
bool ReadPlainDecimal(const char*& p, double& value) {
  constexpr long kMaximumDigits = 15;
  static constexpr double kPowersOfTen[kMaximumDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // Unsigned, so that a run of digits too long for a double's exact range wraps, and is then refused.
  std::uint64_t digits = 0;
  const char* c = p;
  while (IsDigit(*c)) digits = digits * 10 + static_cast<unsigned>(*c++ - '0');
  const long whole = c - p;
  long decimals = 0;
  if (*c == '.') {
    const char* const first = ++c;
    while (IsDigit(*c)) digits = digits * 10 + static_cast<unsigned>(*c++ - '0');
    decimals = c - first;
    if (decimals == 0) return false;
  }
  if (whole == 0 || whole + decimals > kMaximumDigits || *c == 'e' || *c == 'E') return false;
  value = static_cast<double>(digits) / kPowersOfTen[decimals];
  p = c;
  return true;
}

// A whole number of at most nine digits ("12", "-3" after its sign), the form program files hold; false
// (nothing stored) for any other, which the general reading takes.
bool ReadPlainInteger(const char*& p, long long& value) {
  const char* c = p;
  long long digits = 0;
  while (IsDigit(*c) && c - p < 9) digits = digits * 10 + (*c++ - '0');
  if (c == p || IsDigit(*c)) return false;
  value = digits;
  p = c;
  return true;
}

}  // namespace

int ScanDoubleAndChar(const char* text, double& value, char& next) {
  if (text == nullptr) return 0;
  const char* p = SkipBlanks(text);
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  // A second sign ("+-5") is no number, as for scanf.
  if (*p == '+' || *p == '-') return 0;
  double parsed = 0.0;
  if (const char* end = p; ReadPlainDecimal(end, parsed)) {
    value = negative ? -parsed : parsed;
    return Trailer(end, next);
  }
  auto result = std::from_chars(p, p + std::strlen(p), parsed, std::chars_format::general);
  if (result.ec == std::errc::invalid_argument || result.ptr == p) return 0;
  if (result.ec == std::errc::result_out_of_range) parsed = HUGE_VAL;
  value = negative ? -parsed : parsed;
  return Trailer(result.ptr, next);
}

int ScanIntAndChar(const char* text, long long& value, char& next, bool allowSign) {
  if (text == nullptr) return 0;
  const char* p = SkipBlanks(text);
  bool negative = false;
  if (*p == '+' || (allowSign && *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  if (*p == '-' || *p == '+') return 0;
  long long parsed = 0;
  if (const char* end = p; ReadPlainInteger(end, parsed)) {
    value = negative ? -parsed : parsed;
    return Trailer(end, next);
  }
  auto result = std::from_chars(p, p + std::strlen(p), parsed);
  if (result.ec != std::errc() || result.ptr == p) return 0;
  if (parsed > 0x7fffffffLL) return 0;
  value = negative ? -parsed : parsed;
  return Trailer(result.ptr, next);
}
