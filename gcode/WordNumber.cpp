#include "gcode/WordNumber.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// A number is taken from at most this many characters of the line.
constexpr int kMaxNumberText = 255;

using gcode_reading::IsDigit;
using gcode_reading::kPowersOfTen;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsNumberCharacter(char c) { return IsDigit(c) || c == '.' || c == '-' || c == '+'; }

const char* PastBlanks(const char* at, const char* end) {
  while (at < end && IsBlank(*at)) ++at;
  return at;
}

// A sign, digits, a point and digits, read in one pass from first: stop is the first character after
// them. Up to 15 digits make an exact integer over an exact power of ten, which one division rounds as
// the full conversion does.
struct Decimal {
  const char* stop;
  std::uint64_t mantissa = 0;
  int digits = 0;
  int decimals = 0;
  bool negative = false;
};

Decimal ScanDecimal(const char* first, const char* last) {
  const char* p = first;
  Decimal number{};
  if (p < last && (*p == '-' || *p == '+')) number.negative = *p++ == '-';
  for (; p < last && IsDigit(*p); ++p) number.mantissa = number.mantissa * 10 + static_cast<unsigned>(*p - '0');
  number.digits = static_cast<int>(p - first) - (first < last && (*first == '-' || *first == '+'));
  if (p < last && *p == '.') {
    const char* fraction = ++p;
    for (; p < last && IsDigit(*p); ++p) number.mantissa = number.mantissa * 10 + static_cast<unsigned>(*p - '0');
    number.decimals = static_cast<int>(p - fraction);
    number.digits += number.decimals;
  }
  number.stop = p;
  return number;
}

// The value of a decimal that ScanDecimal read whole from first to its stop.
double ValueOf(const Decimal& number, const char* first) {
  if (number.digits <= 15) {
    const double magnitude = static_cast<double>(number.mantissa) / kPowersOfTen[number.decimals];
    return number.negative ? -magnitude : magnitude;
  }
  // At most 255 characters: never beyond a double's range.
  double value = 0;
  std::from_chars(*first == '+' ? first + 1 : first, number.stop, value);
  return value;
}

// What characters that form no one number read as from their start, a "+" before them dropped.
double LeadingValue(const char* first, const char* last) {
  double value = 0;
  if (first < last && *first == '+') ++first;
  std::from_chars(first, last, value);
  return value;
}

// The number's characters from first on with the blanks between them taken out, read as one number
// or not; end goes after the last of them.
WordNumber ReadSpacedNumber(const char* first, const char* last) {
  char text[kMaxNumberText] = {};
  int length = 0;
  WordNumber read;
  read.end = first;
  for (const char* p = first; p < last; ++p) {
    if (IsNumberCharacter(*p)) {
      text[length++] = *p;
      read.end = p + 1;
    } else if (!IsBlank(*p)) {
      break;
    }
  }
  const Decimal number = ScanDecimal(text, text + length);
  if (number.stop == text + length && number.digits > 0) {
    read.form = NumberForm::eNumber;
    read.value = ValueOf(number, text);
  } else {
    read.form = NumberForm::eMalformed;
    read.value = LeadingValue(text, text + length);
  }
  return read;
}

}  // namespace

WordNumber gcode_reading::ReadWordNumberWhole(const char* at, const char* end, const GCodeDialect& dialect) {
  const char* first = PastBlanks(at, end);
  const char* last = end - first > kMaxNumberText ? first + kMaxNumberText : end;
  // Without blanks inside, the number's characters are read where they stand.
  const Decimal number = ScanDecimal(first, last);
  const char* next = PastBlanks(number.stop, last);
  WordNumber read;
  if (next < last && IsNumberCharacter(*next)) {
    read = ReadSpacedNumber(first, last);
  } else if (number.stop == first) {
    read.end = first;
  } else {
    read.end = number.stop;
    read.form = number.digits > 0 ? NumberForm::eNumber : NumberForm::eMalformed;
    if (number.digits > 0) read.value = ValueOf(number, first);
  }
  const char* stop = read.end;
  if (dialect.exponentUnreadable && read.form != NumberForm::eMissing && end - stop >= 2 &&
      (*stop == 'E' || *stop == 'e') && (IsDigit(stop[1]) || stop[1] == '-' || stop[1] == '+')) {
    read.form = NumberForm::eMalformed;
  }
  read.next = PastBlanks(stop, end);
  if (dialect.commaUnreadable && read.next < end && *read.next == ',') read.form = NumberForm::eMalformed;
  return read;
}

