#pragma once
// The words of a block line of the older program files: split at blanks only, so a line end or the ";"
// stays part of the last word. A word is a key of letters followed by its value and its mark.

#include <string>
#include <vector>

#include "converters/WordValue.h"

// The line's words (at most its first 199 characters are looked at).
std::vector<std::string> BlockWordsOf(const std::string& line);

// The first word that starts with the key and does not go on with a letter: the key X takes X+1.5A and
// X, not XB+2.0; T takes T01, not TC1. Its value as far as it reads as a number, its mark 'A' or 'I'
// when that is the word's last character. Absent: 0.0, no mark, not found.
CWordValue FindBlockWord(const char* key, const std::vector<std::string>& words);

// True when a word of the line begins with the prefix (no test of what follows).
bool HasWordPrefix(const char* prefix, const std::vector<std::string>& words);
