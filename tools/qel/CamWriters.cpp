#include "tools/qel/CamWriters.h"

#include <cstdio>

#include "tools/qel/BlockWords.h"

namespace {

// Every word that starts with the letter, with the blank after it (a word at the end of the line
// leaves the blank before it).
std::string WithoutWordsOf(const std::string& line, char letter) {
  std::string result;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] != letter) {
      result += line[i++];
      continue;
    }
    const std::size_t blank = line.find(' ', i);
    i = blank == std::string::npos ? line.size() : blank + 1;
  }
  return result;
}

std::string Replaced(std::string line, char from, char to) {
  for (char& c : line)
    if (c == from) c = to;
  return line;
}

}  // namespace

CCamMillWriter::CCamMillWriter(const ConvertRequest& convertRequest)
    : CCamMillWriter(convertRequest, convertRequest.targetCode == eCodeCamMill ||
                                         convertRequest.targetCode == eCodeCamMillSecond) {}

CCamMillWriter::CCamMillWriter(const ConvertRequest& convertRequest, bool targetServed)
    : CQelConverter(convertRequest) {
  // A code the writer refuses outweighs a file fault; then no file is touched.
  if (!targetServed) status = eConvertWrongTarget;
  else if (request.sourceCode != eCodeProgramText) status = eConvertWrongSource;
  else OpenFiles();
}

CCamLatheWriter::CCamLatheWriter(const ConvertRequest& convertRequest)
    : CCamMillWriter(convertRequest, convertRequest.targetCode == eCodeCamLatheTarget) {}

void CCamMillWriter::Convert() {
  output.Printf("%%\n");
  std::string line;
  while (NextLine(line)) {
    const std::string text = WithoutLineEnd(line);
    // A line of blanks runs into the next line; an empty line is gone.
    const bool hasWord = text.find_first_not_of(' ') != std::string::npos;
    output.Printf("%s%s", CamLine(text).c_str(), hasWord ? "\n" : "");
  }
  output.Printf("%%\n");
}

std::string CCamLatheWriter::LatheLine(const std::string& line) {
  if (line.empty() || line[0] != 'G') return line;
  std::string turned = Replaced(Replaced(WithoutWordsOf(WithoutWordsOf(line, 'Z'), 'K'), 'Y', 'Z'), 'J', 'K');
  if (turned.find('X') == std::string::npos) return turned;
  char diameter[512];
  std::snprintf(diameter, sizeof diameter, "%f", FindBlockWord("X", BlockWordsOf(turned)).value * 2.0);
  std::string result;
  std::size_t i = 0;
  while (i < turned.size()) {
    if (turned[i] != 'X') {
      result += turned[i++];
      continue;
    }
    result += 'X';
    result += diameter;
    result += ' ';
    const std::size_t blank = turned.find(' ', i);
    i = blank == std::string::npos ? turned.size() : blank + 1;
  }
  return result;
}
