#include "converters/GCodeNumber.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {
bool IsNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }
}  // namespace

bool ParseNumber(std::string_view line, std::size_t& position, double& value) {
  std::size_t end = position;
  while (end < line.size() && IsNumberCharacter(line[end])) ++end;
  if (end == position) return false;
  const char* first = line.data() + position;
  const char* last = line.data() + end;
  position = end - 1;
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
