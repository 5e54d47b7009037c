#include "framework/ShownNumber.h"

#include <cstdio>

std::string ShownNumber(double value, int decimals) {
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return WithoutZeroSign(text);
}

std::string WithoutZeroSign(std::string shown) {
  const std::size_t sign = shown.find_first_not_of(' ');
  if (sign == std::string::npos || shown[sign] != '-') return shown;
  // A minus before nothing but zeros is the sign of a zero, or of a value too small to show.
  const std::size_t end = shown.find_first_not_of("0.", sign + 1);
  if (end != std::string::npos && shown.find_first_not_of(' ', end) != std::string::npos) return shown;
  if (sign + 1 == end || sign + 1 == shown.size()) return shown;
  // Where printf padded the number on the left, the zero keeps its place as a positive zero does.
  if (sign > 0)
    shown[sign] = ' ';
  else
    shown.erase(sign, 1);
  return shown;
}
