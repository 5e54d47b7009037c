#pragma once
// What the dialects of G-code read differently, as data for the one reader: which letters are words,
// and how a few forms outside every dialect's words are taken.

#include <cstdint>
#include <string_view>

// The letters a dialect reads as words (upper case; the reader takes lower case letters as upper).
class WordLetters {
 public:
  constexpr explicit WordLetters(std::string_view letters) {
    for (const char c : letters) mask |= 1u << (c - 'A');
  }
  constexpr bool Has(char c) const { return c >= 'A' && c <= 'Z' && (mask >> (c - 'A') & 1u) != 0; }
  constexpr WordLetters With(WordLetters other) const {
    WordLetters both = *this;
    both.mask |= other.mask;
    return both;
  }

 private:
  std::uint32_t mask = 0;
};

struct GCodeDialect {
  // The letters read as words, each with the number after it.
  WordLetters words;
  // An E straight after a number's digits ("X1.5E-05") makes the number unreadable; elsewhere the E is a
  // word of its own.
  bool exponentUnreadable = false;
  // A comma after a number or in its place ("X1,5", "X,5") makes it no number; elsewhere the comma is a
  // character of its own.
  bool commaUnreadable = false;
  // Bytes above 127 say nothing, as blanks do; elsewhere each is a character that is no G-code.
  bool highBytesSayNothing = false;
  // A line comes with its line end, and its last character never starts a word (a last line without
  // one loses its last character, unless a number or a comment takes it).
  bool lastCharacterIsLineEnd = false;
};
