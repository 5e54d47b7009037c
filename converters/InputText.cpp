#include "converters/InputText.h"

#include <fstream>
#include <iterator>

#include "platform/DrivePaths.h"

namespace {

constexpr char kControlZ = 0x1A;

bool IsBadByte(char c) { return c == '\0' || static_cast<unsigned char>(c) == 0xFF; }

// The text as a text-mode read gives it: CR LF becomes LF, Ctrl-Z ends it.
std::string AsReadInTextMode(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == kControlZ) break;
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += c;
  }
  return text;
}

}  // namespace

InputText::InputText(std::string bytes) : text(AsReadInTextMode(bytes)) {}

std::optional<InputText> InputText::Open(const std::string& windowsPath) {
  std::ifstream file(TranslatePath(windowsPath), std::ios::binary);
  if (!file) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return std::nullopt;
  return InputText(std::move(bytes));
}

InputText InputText::FromText(std::string bytes) { return InputText(std::move(bytes)); }

LineRead InputText::ReadLine(std::string& line) {
  line.clear();
  if (position >= text.size()) return LineRead::eEnd;
  const std::size_t limit = kLineBuffer - 1;
  while (position < text.size()) {
    const char c = text[position];
    if (IsBadByte(c)) return LineRead::eBadByte;
    ++position;
    if (c == '\n' || c == '\r') return LineRead::eLine;
    line += c;
    if (line.size() == limit) return LineRead::eLine;
  }
  return LineRead::eLine;
}

LineRead InputText::ReadStreamLine(std::string& line) {
  line.clear();
  if (position >= text.size()) return LineRead::eEnd;
  const std::size_t limit = kLineBuffer - 1;
  while (position < text.size() && line.size() < limit) {
    const char c = text[position];
    if (IsBadByte(c)) return LineRead::eBadByte;
    ++position;
    line += c;
    if (c == '\n') break;
  }
  return LineRead::eLine;
}

std::string WithoutLineEnd(const std::string& text) {
  const std::size_t end = text.find('\n');
  return end == std::string::npos ? text : text.substr(0, end);
}
