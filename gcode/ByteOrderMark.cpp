/*
 * Compares the first bytes; substr clips a shorter text, giving 0.
 */
#include "gcode/ByteOrderMark.h"

std::size_t ByteOrderMarkLength(std::string_view text) {
  return text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark ? kUtf8ByteOrderMark.size() : 0;
}
