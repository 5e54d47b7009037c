/*
 * Reads the items that are no words of the dialect, after Next has stopped at one. Each branch
 * fills the item and moves the reading place past it, so that the following Next starts behind it.
 */
#include "gcode/GCodeLine.h"

#include <cstddef>
#include <cstring>

bool CGCodeLine::TakeOther(GCodeItem& item) {
  using gcode_reading::CharacterClass;
  item.at = at;
  item.letter = *at;
  switch (gcode_reading::kClasses[static_cast<unsigned char>(*at)]) {
    case CharacterClass::eComment: {
      item.kind = GCodeItemKind::eComment;
      const char* first = at + 1;
      const std::size_t left = static_cast<std::size_t>(end - first);
      const char* close = static_cast<const char*>(std::memchr(first, ')', left));
      // The LF is sought only before the ")": "(AB\r\nC)" counts as open, with the text "AB".
      const char* lineEnd =
          static_cast<const char*>(std::memchr(first, '\n', close ? static_cast<std::size_t>(close - first) : left));
      item.closed = close && !lineEnd;
      const char* last = item.closed ? close : lineEnd ? lineEnd : end;
      // Set before the CR is trimmed, so that reading goes on after the LF.
      at = last < end ? last + 1 : end;
      if (lineEnd && last > first && last[-1] == '\r') --last;
      item.text = std::string_view(first, static_cast<std::size_t>(last - first));
      return true;
    }
    case CharacterClass::eLineComment:
      item.kind = GCodeItemKind::eLineComment;
      item.text = std::string_view(at + 1, static_cast<std::size_t>(end - at - 1));
      at = end;
      return true;
    case CharacterClass::eTapeMark:
      item.kind = GCodeItemKind::eTapeMark;
      ++at;
      return true;
    case CharacterClass::eLetter:
    case CharacterClass::eOther:
    case CharacterClass::eNothing:
    case CharacterClass::eHigh:
      break;
  }
  // Takes one character only: digits after a letter the dialect lacks become items of their own.
  item.kind = GCodeItemKind::eOther;
  ++at;
  return true;
}
