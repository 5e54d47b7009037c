#pragma once
// The number after a word's letter, the one rule of every road: blanks and tabs before it are read
// past, and so are those inside it ("X 1 0.5" is X10.5); its characters are those of "+-.0123456789"
// within 255 of its first, and they are one number when they are a sign, digits and at most one point
// ("5.", ".5", "-0"); any other run of them ("1-2", "1.2.3", "+-3", a lone sign or point) is no number.
// The value rounds as strtod rounds the characters without their blanks.

#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "gcode/GCodeDialect.h"

enum class NumberForm {
  eNumber,    // one number
  eMissing,   // no number character follows
  eMalformed  // number characters that form no one number, or a form the dialect refuses after them
};

struct WordNumber {
  NumberForm form = NumberForm::eMissing;
  // eNumber: the number. eMalformed: what the characters read as from their start (1.2 of "1.2.3",
  // 0 where nothing does), which a road that reads past the fault keeps.
  double value = 0;
  // After the number's last character, or after the blanks before where none follows.
  const char* end = nullptr;
  // The first character from end on that is no blank or tab, or the line's end: where reading goes on.
  const char* next = nullptr;
};

// The number that follows at (after a letter), in the line that ends at end.
inline WordNumber ReadWordNumber(const char* at, const char* end, const GCodeDialect& dialect);

// The whole part of a word's value, toward zero, held to the range of an int. Inline: every code word
// of every block is read through it.
inline int WholePart(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

// True when the value has no fraction (G1.0 is G1, G91.1 is a code of its own).
inline bool IsWhole(double value) { return std::isfinite(value) && value == std::trunc(value); }

namespace gcode_reading {

// The number read by the whole rule: blanks inside it, more than 15 digits, a sign but "-" in front, a
// form the dialect looks at after it.
WordNumber ReadWordNumberWhole(const char* at, const char* end, const GCodeDialect& dialect);

// Characters after which a number ends whatever the dialect: a letter (but E, which may be an
// exponent), a comment, a tape mark, a line end.
inline constexpr std::array<bool, 256> kEndsEveryNumber = [] {
  std::array<bool, 256> ends{};
  for (int c = 'A'; c <= 'Z'; ++c) ends[c] = ends[c - 'A' + 'a'] = c != 'E';
  for (const char c : {'(', ')', ';', '%', '/', '\r', '\n'}) ends[static_cast<unsigned char>(c)] = true;
  return ends;
}();

inline constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

inline constexpr std::uint64_t kWholePowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The number a word's eight bytes hold, the first byte's digit the highest, each byte a digit's value
// ('0' taken off): joined in pairs, then in fours, then all.
inline std::uint64_t EightDigits(std::uint64_t values) {
  values = values * 10 + (values >> 8);
  return (((values & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
          (((values >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
         32;
}

// The digits from p on, taken into mantissa; where eight more characters are on the line, they are
// looked at in one step. Where the digits come to an end is returned.
inline const char* TakeDigits(const char* p, const char* end, std::uint64_t& mantissa) {
  static_assert(std::endian::native == std::endian::little);
  while (end - p >= 8) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, p, sizeof chunk);
    const std::uint64_t values = chunk - 0x3030303030303030ULL;
    // A byte below '0' wraps past 0x7F, and one above '9' gets there with 0x76 added; a byte after the
    // first such one does not count.
    const std::uint64_t others = (values | (values + 0x7676767676767676ULL)) & 0x8080808080808080ULL;
    const int count = others == 0 ? 8 : std::countr_zero(others) / 8;
    if (count == 0) return p;
    // Moved to the word's top, the digits stand under zero bytes that read as leading zeros.
    mantissa = mantissa * kWholePowersOfTen[count] + EightDigits(values << (8 * (8 - count)));
    p += count;
    if (count < 8) return p;
  }
  for (; p < end && IsDigit(*p); ++p) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
  return p;
}

}  // namespace gcode_reading

// Most numbers are written as a CAM post writes them: no blank in front or inside, no "+", at most 15
// digits, and a letter, a blank before one, or the line's end after them. Those are read in one pass
// here; the whole rule reads every other.
inline WordNumber ReadWordNumber(const char* at, const char* end, const GCodeDialect& dialect) {
  using namespace gcode_reading;
  const char* p = at;
  const bool negative = p < end && *p == '-';
  p += negative;
  const char* whole = p;
  std::uint64_t mantissa = 0;
  // A CAM post writes few whole digits, one at a time is quicker for them; its decimals, often four or
  // more, are taken eight at a time.
  for (; p < end && IsDigit(*p); ++p) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
  int digits = static_cast<int>(p - whole);
  int decimals = 0;
  if (p < end && *p == '.') {
    const char* fraction = ++p;
    p = TakeDigits(p, end, mantissa);
    decimals = static_cast<int>(p - fraction);
    digits += decimals;
  }
  if (digits >= 1 && digits <= 15) {
    const char* next = p;
    while (next < end && (*next == ' ' || *next == '\t')) ++next;
    // After a blank an E is a word's letter, never an exponent.
    if (next == end || kEndsEveryNumber[static_cast<unsigned char>(*next)] || (next > p && *next == 'E')) {
      // An exact integer over an exact power of ten: one division rounds as the full conversion does.
      const double magnitude = static_cast<double>(static_cast<std::int64_t>(mantissa)) / kPowersOfTen[decimals];
      return {NumberForm::eNumber, negative ? -magnitude : magnitude, p, next};
    }
  }
  return ReadWordNumberWhole(at, end, dialect);
}
