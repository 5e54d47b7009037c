/*
 * Splits a block line at blanks and finds words by their key, the first match winning.
 */
#include "tools/qel/BlockWords.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
constexpr std::size_t kLineLimit = 199;
}  // namespace

std::vector<std::string> BlockWordsOf(const std::string& line) {
  std::vector<std::string> words;
  const std::size_t length = line.size() < kLineLimit ? line.size() : kLineLimit;
  std::size_t i = 0;
  while (i < length) {
    while (i < length && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < length && line[i] != ' ') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

CWordValue FindBlockWord(const char* key, const std::vector<std::string>& words) {
  CWordValue result;
  const std::size_t keyLength = std::strlen(key);
  for (const std::string& word : words) {
    if (word.compare(0, keyLength, key) != 0) continue;
    // The cast keeps isalpha defined for bytes above 127.
    if (word.size() > keyLength && std::isalpha(static_cast<unsigned char>(word[keyLength]))) continue;
    std::string value = word.substr(keyLength);
    // The mark comes off before the number is read: X+1.5A gives the mark A and 1.5. A bare X is
    // found with the value 0.0, so a caller that must tell it from an absent word looks at found.
    if (!value.empty() && (value.back() == 'A' || value.back() == 'I')) {
      result.mark[0] = value.back();
      value.pop_back();
    }
    result.value = std::strtod(value.c_str(), nullptr);
    // strtod gives infinity for a number that is too large, such as X1e999; it becomes 0.0 with
    // found still set.
    if (!std::isfinite(result.value)) result.value = 0.0;
    result.found = 1;
    return result;
  }
  return result;
}

bool HasWordPrefix(const char* prefix, const std::vector<std::string>& words) {
  const std::size_t length = std::strlen(prefix);
  for (const std::string& word : words)
    if (word.compare(0, length, prefix) == 0) return true;
  return false;
}
