#include "framework/ShownNumber.h"

#include <cstdio>

std::string ShownNumber(double value, int decimals) {
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string shown(text);
  // A minus before nothing but zeros is the sign of a zero, or of a value too small to show.
  if (!shown.empty() && shown[0] == '-' && shown.find_first_not_of("0.", 1) == std::string::npos) shown.erase(0, 1);
  return shown;
}
