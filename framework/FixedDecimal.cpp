#include "framework/FixedDecimal.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint64_t kMillion = 1000000;

// "00" to "99": two digits at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

std::size_t DigitCount(std::uint64_t value) {
  std::size_t count = 1;
  for (; value >= 100; value /= 100) count += 2;
  return count + (value >= 10 ? 1 : 0);
}

// Digits of the value, most significant first; their count.
std::size_t WriteDigits(char* text, std::uint64_t value) {
  const std::size_t count = DigitCount(value);
  char* at = text + count;
  while (value >= 100) {
    at -= 2;
    std::memcpy(at, kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (value >= 10) std::memcpy(at - 2, kDigitPairs + 2 * value, 2);
  else at[-1] = static_cast<char>('0' + value);
  return count;
}

// The six decimals of a value below a million, zeros in front.
void WriteSixDigits(char* text, std::uint32_t value) {
  std::memcpy(text, kDigitPairs + 2 * (value / 10000), 2);
  std::memcpy(text + 2, kDigitPairs + 2 * (value / 100 % 100), 2);
  std::memcpy(text + 4, kDigitPairs + 2 * (value % 100), 2);
}

// The double's magnitude times a million, rounded to the nearest integer (a tie to the even one)
// exactly as printf rounds its decimal expansion; false when it does not fit in 64 bits.
bool MillionthsOf(double value, std::uint64_t& millionths) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>(bits >> 52 & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  // The magnitude is mantissa / 2^shift.
  const std::uint64_t mantissa = biased == 0 ? fraction : fraction | std::uint64_t{1} << 52;
  const int shift = biased == 0 ? 1074 : 1075 - biased;
  if (shift < 10) return false;  // 2^43 and more: a million times it passes 2^63
  if (shift >= 127) {
    millionths = 0;
    return true;
  }
  const unsigned __int128 one = 1;
  const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kMillion;
  const unsigned __int128 whole = scaled >> shift;
  const unsigned __int128 rest = scaled & ((one << shift) - 1);
  const unsigned __int128 half = one << (shift - 1);
  const bool up = rest > half || (rest == half && (whole & 1) != 0);
  millionths = static_cast<std::uint64_t>(whole) + (up ? 1 : 0);
  return true;
}

}  // namespace

std::size_t WriteInteger(char* text, long long value) {
  if (value >= 0) return WriteDigits(text, static_cast<std::uint64_t>(value));
  text[0] = '-';
  return 1 + WriteDigits(text + 1, 0 - static_cast<std::uint64_t>(value));
}

std::size_t WriteFixedSix(char* text, double value) {
  std::uint64_t millionths = 0;
  if (!std::isfinite(value) || !MillionthsOf(value, millionths)) {
    // Far outside any machine's travel: the library's own conversion, which gives printf's characters
    // in the C locale whatever locale the process has.
    const auto written = std::to_chars(text, text + kNumberTextMaximum, value, std::chars_format::fixed, 6);
    return written.ec == std::errc() ? static_cast<std::size_t>(written.ptr - text) : 0;
  }
  std::size_t length = 0;
  if (std::signbit(value)) text[length++] = '-';
  length += WriteDigits(text + length, millionths / kMillion);
  text[length++] = '.';
  WriteSixDigits(text + length, static_cast<std::uint32_t>(millionths % kMillion));
  return length + 6;
}
