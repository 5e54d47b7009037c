#pragma once
// The one reader of a line of G-code, under the run path and every converter: it hands out what the
// line holds, one thing at a time (a word with its number, a comment, a tape mark, a character that is
// no word), and reads past what says nothing: blanks, tabs, the line end and the block-delete "/" (the
// control runs every block). Each road says what a thing means and words its own refusals; what differs
// by dialect is the dialect's data.

#include <array>
#include <string_view>

#include "gcode/GCodeDialect.h"
#include "gcode/WordNumber.h"

enum class GCodeItemKind {
  eWord,         // a letter of the dialect and the number after it
  eComment,      // "(" up to its ")", or to the line's end where it is left open
  eLineComment,  // ";" and the rest of the line
  eTapeMark,     // "%", which marks a tape's start and end
  eOther         // a letter the dialect has no word for, or a character that is no G-code (")" among them)
};

struct GCodeItem {
  GCodeItemKind kind = GCodeItemKind::eOther;
  // eWord: the letter in upper case; eOther: the character as written.
  char letter = 0;
  // The item's first character: the letter, "(", ";", "%" or the other character.
  const char* at = nullptr;
  // eWord: the number after the letter.
  WordNumber number;
  // eComment: the text between "(" and ")" (an open one's up to the line's LF, without a CR before it);
  // eLineComment: the rest of the line after ";".
  std::string_view text;
  // eComment: ended by its ")".
  bool closed = false;
};

namespace gcode_reading {

// What a character is to the reader before the dialect is asked.
enum class CharacterClass : unsigned char { eOther, eNothing, eLetter, eComment, eLineComment, eTapeMark, eHigh };

inline constexpr std::array<CharacterClass, 256> kClasses = [] {
  std::array<CharacterClass, 256> classes{};
  for (const char c : {' ', '\t', '\r', '\n', '/'}) classes[static_cast<unsigned char>(c)] = CharacterClass::eNothing;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = classes[c - 'A' + 'a'] = CharacterClass::eLetter;
  classes['('] = CharacterClass::eComment;
  classes[';'] = CharacterClass::eLineComment;
  classes['%'] = CharacterClass::eTapeMark;
  for (int c = 128; c < 256; ++c) classes[c] = CharacterClass::eHigh;
  return classes;
}();

}  // namespace gcode_reading

class CGCodeLine {
 public:
  // The line's characters from text to end.
  CGCodeLine(const char* text, const char* lineEnd, const GCodeDialect& lineDialect)
      : at(text), end(lineEnd), wordsEnd(lineEnd), dialect(lineDialect) {
    if (dialect.lastCharacterIsLineEnd && end > at) --wordsEnd;
  }

  // The next thing the line holds; false once nothing more is to be read.
  bool Next(GCodeItem& item) {
    using gcode_reading::CharacterClass;
    for (; at < wordsEnd; ++at) {
      const CharacterClass kind = gcode_reading::kClasses[static_cast<unsigned char>(*at)];
      if (kind == CharacterClass::eNothing) continue;
      // Words are most of what a line holds: read here, where the caller's loop is.
      const char letter = static_cast<char>(*at & ~0x20);
      if (kind == CharacterClass::eLetter && dialect.words.Has(letter)) {
        item.kind = GCodeItemKind::eWord;
        item.letter = letter;
        item.at = at;
        item.number = ReadWordNumber(at + 1, end, dialect);
        at = item.number.next;
        return true;
      }
      if (kind != CharacterClass::eHigh || !dialect.highBytesSayNothing) return TakeOther(item);
    }
    return false;
  }
  // Reads on from place (after what a road took on its own, or at the end to read nothing more).
  void ReadOnAt(const char* place) { at = place; }
  const char* End() const { return end; }

 private:
  // What is not a word of the dialect, at the reading place.
  bool TakeOther(GCodeItem& item);

  const char* at;
  const char* end;
  // Where a word may start: the line's end, or its last character where that is its line end.
  const char* wordsEnd;
  const GCodeDialect& dialect;
};
