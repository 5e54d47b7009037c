/*
 * Hands out a label's text from any character on, or an empty text.
 */
#include "geometry/GeoLabel.h"

const char* CGeoLabel::GetText(int i) const {
  if (i < 0 || static_cast<size_t>(i) > text.size()) return "";
  return text.c_str() + i;
}
