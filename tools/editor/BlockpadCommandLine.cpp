/*
 * Splits the editor's command line at blanks and fills the start settings by the position of each
 * word. The program name is skipped first and is the one place where quotes count. A file name
 * with blanks therefore comes with '*' in their place.
 */
#include "tools/editor/BlockpadCommandLine.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The program name as the system reads it: up to the closing quote when it starts with one.
std::size_t AfterProgramName(const std::string& line) {
  std::size_t at = 0;
  while (at < line.size() && IsBlank(line[at])) ++at;
  if (at < line.size() && line[at] == '"') {
    const std::size_t close = line.find('"', at + 1);
    return close == std::string::npos ? line.size() : close + 1;
  }
  while (at < line.size() && !IsBlank(line[at])) ++at;
  return at;
}

// Digits at the front are enough: 12px gives 12, while px or a value outside int gives nothing.
std::optional<int> Number(const std::string& word) {
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(word.c_str(), &end, 10);
  if (end == word.c_str() || errno != 0 || value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

BlockpadCommandLine ReadBlockpadCommandLine(const std::string& commandLine) {
  BlockpadCommandLine result;
  std::vector<std::string> words;
  for (std::size_t at = AfterProgramName(commandLine); at < commandLine.size();) {
    while (at < commandLine.size() && IsBlank(commandLine[at])) ++at;
    const std::size_t start = at;
    while (at < commandLine.size() && !IsBlank(commandLine[at])) ++at;
    if (at > start) words.push_back(commandLine.substr(start, at - start));
  }
  result.any = !words.empty();
  if (words.size() > 0) {
    result.file = words[0];
    // Only the file word is changed back; the save target is taken as written.
    std::replace(result.file.begin(), result.file.end(), '*', ' ');
  }
  if (words.size() > 1) result.saveTarget = words[1];
  if (words.size() > 2) {
    const std::optional<int> x = Number(words[2]);
    // A bad x also ends the reading of y, so both stay 0.
    if (!x) return result;
    result.x = *x;
  }
  if (words.size() > 3) {
    if (const std::optional<int> y = Number(words[3])) result.y = *y;
  }
  return result;
}
