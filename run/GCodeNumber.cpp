#include "run/GCodeNumber.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "framework/TString.h"

namespace {

// The scanner takes at most this many characters of a number.
constexpr int MaxNumberText = 255;

const char* SkipBlanks(const char* p, const char* end) {
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  return p;
}

// Where the scanner stops taking the characters of a number that starts at first.
const char* ScannedEnd(const char* first, const char* end) {
  const char* last = end - first > MaxNumberText ? first + MaxNumberText : end;
  const char* p = first;
  while (p < last && TString::IsNumberChar(*p)) ++p;
  return p;
}

}  // namespace

void ScanNumber(LineText& text, double& value) {
  const char* first = SkipBlanks(text.at, text.end);
  const char* last = ScannedEnd(first, text.end);
  text.at = last;
  if (last == first) return;
  double parsed = 0;
  if (std::from_chars(*first == '+' ? first + 1 : first, last, parsed).ec == std::errc()) value = parsed;
}

void SkipNumber(LineText& text) {
  text.at = ScannedEnd(SkipBlanks(text.at, text.end), text.end);
}

bool NumberFollows(const LineText& text) {
  const char* p = SkipBlanks(text.at, text.end);
  return p < text.end && TString::IsNumberChar(*p);
}

Digits ReadWordNumber(LineText& text, double& value) {
  const char* end = text.end;
  const char* first = SkipBlanks(text.at, end);
  const char* p = first;
  if (p < end && *p == '+') ++p;
  const char* signedDigits = p;
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  // One pass takes the number's characters and, while they are a plain decimal (a sign, digits, at most
  // one point), its digits as an integer; any other character of a number ends the plain form.
  std::uint64_t mantissa = 0;
  const char* integer = p;
  for (unsigned digit; p < end && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10; ++p) {
    mantissa = mantissa * 10 + digit;
  }
  int digits = static_cast<int>(p - integer);
  int decimals = 0;
  if (p < end && *p == '.') {
    const char* fraction = ++p;
    for (unsigned digit; p < end && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10; ++p) {
      mantissa = mantissa * 10 + digit;
    }
    decimals = static_cast<int>(p - fraction);
    digits += decimals;
  }
  bool plain = true;
  for (; p < end && TString::IsNumberChar(*p); ++p) plain = false;
  if (p == first) {
    ScanNumber(text, value);
    return Digits::Missing;
  }
  Digits read = Digits::Number;
  double parsed = 0;
  if (plain && digits >= 1 && digits <= 15) {
    // At most 15 digits: an exact integer over an exact power of ten, which one division rounds as the
    // full conversion does.
    static constexpr double PowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double magnitude = static_cast<double>(mantissa) / PowersOfTen[decimals];
    parsed = negative ? -magnitude : magnitude;
  } else {
    const auto converted = std::from_chars(signedDigits, p, parsed);
    if (converted.ec != std::errc() || converted.ptr != p || !std::isfinite(parsed)) read = Digits::Unreadable;
  }
  // An exponent is not the scanner's: it stops at the E, which then reads as a word of its own.
  if (p + 1 < end && (*p == 'e' || *p == 'E') &&
      ((p[1] >= '0' && p[1] <= '9') || p[1] == '-' || p[1] == '+')) {
    read = Digits::Unreadable;
  }
  if (read != Digits::Number || p - first >= MaxNumberText) {
    ScanNumber(text, value);
    return read;
  }
  value = parsed;
  text.at = p;
  return Digits::Number;
}
