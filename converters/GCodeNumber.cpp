#include "converters/GCodeNumber.h"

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
  const std::string text(line.substr(position, end - position));
  value = std::strtod(text.c_str(), nullptr);
  position = end - 1;
  return true;
}

int WholePart(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}
