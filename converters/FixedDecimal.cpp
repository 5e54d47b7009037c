#include "converters/FixedDecimal.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint64_t kMillion = 1000000;

// Digits of the value, most significant first; their count.
std::size_t WriteDigits(char* text, std::uint64_t value) {
  char reversed[20];
  std::size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (std::size_t i = 0; i < count; ++i) text[i] = reversed[count - 1 - i];
  return count;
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
    // Far outside any machine's travel: the library's own conversion.
    const int length = std::snprintf(text, kNumberTextMaximum, "%f", value);
    return length > 0 ? static_cast<std::size_t>(length) : 0;
  }
  std::size_t length = 0;
  if (std::signbit(value)) text[length++] = '-';
  length += WriteDigits(text + length, millionths / kMillion);
  text[length++] = '.';
  std::uint64_t decimals = millionths % kMillion;
  for (std::size_t i = 6; i-- > 0;) {
    text[length + i] = static_cast<char>('0' + decimals % 10);
    decimals /= 10;
  }
  return length + 6;
}
