#include "run/GCodeNumber.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "framework/TString.h"

namespace {

// The scanner takes a number from at most this many characters of the line.
constexpr int MaxNumberText = 255;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

const char* SkipBlanks(const char* p, const char* end) {
  while (p < end && IsBlank(*p)) ++p;
  return p;
}

// The characters of the number that starts after the blanks at at: those of "+-.0123456789", with the
// blanks and tabs between them read as nothing ("X 1 0.5" is X10.5, as G-code has always been read
// with its spaces taken out). stop is where the line goes on: after the number's last character, or
// after the blanks when no number is there.
struct NumberText {
  char chars[MaxNumberText];
  int length = 0;
  const char* stop = nullptr;
};

void CollectNumber(const char* at, const char* end, NumberText& number) {
  const char* first = SkipBlanks(at, end);
  const char* last = end - first > MaxNumberText ? first + MaxNumberText : end;
  number.length = 0;
  number.stop = first;
  for (const char* p = first; p < last; ++p) {
    if (TString::IsNumberChar(*p)) {
      number.chars[number.length++] = *p;
      number.stop = p + 1;
    } else if (!IsBlank(*p)) {
      break;
    }
  }
}

// The conversion of a number's characters, a leading "+" dropped; false where they do not convert.
bool Convert(const NumberText& number, double& value) {
  const char* first = number.chars;
  const char* end = number.chars + number.length;
  if (first < end && *first == '+') ++first;
  return std::from_chars(first, end, value).ec == std::errc();
}

}  // namespace

void ScanNumber(LineText& text, double& value) {
  NumberText number;
  CollectNumber(text.at, text.end, number);
  text.at = number.stop;
  double parsed = 0;
  if (number.length > 0 && Convert(number, parsed)) value = parsed;
}

void SkipNumber(LineText& text) {
  NumberText number;
  CollectNumber(text.at, text.end, number);
  text.at = number.stop;
}

bool NumberFollows(const LineText& text) {
  const char* p = SkipBlanks(text.at, text.end);
  return p < text.end && TString::IsNumberChar(*p);
}

Digits ReadWordNumber(LineText& text, double& value) {
  NumberText number;
  CollectNumber(text.at, text.end, number);
  if (number.length == 0) {
    text.at = number.stop;
    return Digits::Missing;
  }
  const char* first = number.chars;
  const char* end = number.chars + number.length;
  const char* p = first;
  if (*p == '+') ++p;
  const char* signedDigits = p;
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  // One pass takes the number's digits as an integer while they are a plain decimal (a sign, digits,
  // at most one point); any other character of a number ends the plain form.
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
  const bool plain = p == end;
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
    const auto converted = std::from_chars(signedDigits, end, parsed);
    if (converted.ec != std::errc() || converted.ptr != end || !std::isfinite(parsed)) read = Digits::Unreadable;
  }
  // An exponent is not the scanner's: it stops at the E, which then reads as a word of its own.
  const char* stop = number.stop;
  if (stop + 1 < text.end && (*stop == 'e' || *stop == 'E') &&
      ((stop[1] >= '0' && stop[1] <= '9') || stop[1] == '-' || stop[1] == '+')) {
    read = Digits::Unreadable;
  }
  if (read != Digits::Number || stop - SkipBlanks(text.at, text.end) >= MaxNumberText) {
    ScanNumber(text, value);
    return read;
  }
  value = parsed;
  text.at = stop;
  return Digits::Number;
}
