#include "converters/ConvertRequest.h"

#include <cctype>

namespace {

// A read position over the command line, which ends with a NUL that belongs to its last field.
class RequestReader {
 public:
  explicit RequestReader(const std::string& commandLine) : text(commandLine + '\0') {}

  bool AtEnd() const { return position >= text.size(); }

  // The program name: up to the first blank, which is taken too.
  void SkipProgramName() {
    const std::size_t blank = text.find(' ');
    position = blank == std::string::npos ? text.size() : blank + 1;
  }

  // Up to and including the next comma; false when the field is longer than a request allows.
  bool TakeField(std::string& field) {
    field.clear();
    while (!AtEnd()) {
      const char c = text[position++];
      if (c == ',') return true;
      if (field.size() == kRequestFieldMaximum) return false;
      field += c;
    }
    if (!field.empty() && field.back() == '\0') field.pop_back();
    return true;
  }

  void SkipBlanks() {
    while (!AtEnd() && text[position] == ' ') ++position;
  }

  void SkipCharacter() {
    if (!AtEnd()) ++position;
  }

  // A decimal integer with an optional sign; 0 when there is none.
  long long TakeInteger() {
    bool negative = false;
    if (!AtEnd() && (text[position] == '-' || text[position] == '+')) negative = text[position++] == '-';
    long long value = 0;
    while (!AtEnd() && std::isdigit(static_cast<unsigned char>(text[position])) && value < (1LL << 53))
      value = value * 10 + (text[position++] - '0');
    return negative ? -value : value;
  }

  void Rewind() { position = 0; }

 private:
  std::string text;
  std::size_t position = 0;
};

int CountFields(RequestReader& reader) {
  int count = 0;
  std::string field;
  while (!reader.AtEnd()) {
    if (!reader.TakeField(field)) return -1;
    ++count;
  }
  return count;
}

}  // namespace

std::optional<ConvertRequest> ParseConvertRequest(const std::string& commandLine) {
  RequestReader reader(commandLine);
  reader.SkipProgramName();
  if (CountFields(reader) != 6) return std::nullopt;

  ConvertRequest request;
  reader.Rewind();
  reader.SkipProgramName();
  reader.TakeField(request.inputPath);
  reader.SkipBlanks();
  request.sourceCode = static_cast<int>(reader.TakeInteger());
  reader.SkipBlanks();
  reader.SkipCharacter();
  reader.SkipBlanks();
  reader.TakeField(request.outputPath);
  reader.SkipBlanks();
  request.targetCode = static_cast<int>(reader.TakeInteger());
  reader.SkipBlanks();
  reader.SkipCharacter();
  reader.SkipBlanks();
  request.window = static_cast<std::uintptr_t>(reader.TakeInteger());
  reader.SkipBlanks();
  reader.SkipCharacter();
  reader.SkipBlanks();
  request.flag = static_cast<int>(reader.TakeInteger());
  return request;
}

std::string FormatConvertRequest(const ConvertRequest& request) {
  return request.inputPath + ", " + std::to_string(request.sourceCode) + ", " + request.outputPath + ", " +
         std::to_string(request.targetCode) + ", " + std::to_string(request.window) + ", " +
         std::to_string(request.flag);
}

std::string RequestPathFault(const std::string& path) {
  if (path.find(',') != std::string::npos) return "A path with a comma cannot be converted: " + path;
  if (path.size() > kRequestFieldMaximum) return "The path is too long to be converted: " + path;
  return {};
}
