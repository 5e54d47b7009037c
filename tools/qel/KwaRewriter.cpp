/*
 * Copies a block file line by line, with a new header in place of the first line and the unwanted
 * words cut from the rest.
 */
#include "tools/qel/KwaRewriter.h"

#include <cctype>

namespace {

constexpr std::size_t kLineBuffer = 199;

bool IsWordCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// A word the two-axis control does not take starts here.
bool StartsRemovedWord(const std::string& line, std::size_t i) {
  const char c = line[i];
  const char next = i + 1 < line.size() ? line[i + 1] : '\0';
  return c == 'Z' || (c == 'F' && next == 'Z') || (c == 'N' && (next == 'P' || next == 'R')) ||
         (c == 'D' && (next == 'B' || next == 'W'));
}

}  // namespace

std::string RewriteLine(const std::string& line) {
  std::string result;
  char previous = '\0';
  std::size_t i = 0;
  while (i < line.size() && result.size() < kLineBuffer) {
    if (StartsRemovedWord(line, i)) {
      while (i < line.size() && IsWordCharacter(line[i])) ++i;
      // What follows a removed word is no word character, so it cannot start another one; a ";" or
      // line end survives this way.
      if (i == line.size()) break;
    }
    const char c = line[i++];
    // The blank after a removed word meets the one before it and is dropped: "XB1. ZB-.5 F10."
    // becomes "XB1. F10."
    if (!(c == ' ' && previous == ' ')) result += c;
    previous = c;
  }
  return result;
}

CKwaRewriter::CKwaRewriter(const ConvertRequest& convertRequest) : CQelConverter(convertRequest) { OpenFiles(); }

void CKwaRewriter::Convert() {
  std::string line;
  bool first = true;
  while (NextLine(line)) {
    if (first) {
      // Nothing else of the first line is kept; without G21 anywhere in it the units are G20.
      output.Printf("PN%s %s;\n", OutputName().c_str(), line.find("G21") != std::string::npos ? "G21" : "G20");
      first = false;
      continue;
    }
    output.Printf("%s", RewriteLine(line).c_str());
  }
}
