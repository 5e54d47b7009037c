#include "converters/InputText.h"

#include <algorithm>
#include <fstream>

#include "platform/DrivePaths.h"

namespace {

constexpr char kControlZ = 0x1A;

bool IsBadByte(char c) { return c == '\0' || static_cast<unsigned char>(c) == 0xFF; }

// The text as a text-mode read gives it, in place: CR LF becomes LF, Ctrl-Z ends it.
std::string AsReadInTextMode(std::string bytes) {
  const std::size_t size = bytes.size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = bytes[i];
    if (c == kControlZ) break;
    if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n') continue;
    bytes[kept++] = c;
  }
  bytes.resize(kept);
  return bytes;
}

// Where the line from the start ends within the limit: at a line end, a bad byte or the limit.
std::size_t ScanLine(const std::string& text, std::size_t start, std::size_t limit, bool& bad) {
  const std::size_t stop = std::min(text.size(), start + limit);
  for (std::size_t i = start; i < stop; ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r') return i;
    if (IsBadByte(c)) {
      bad = true;
      return i;
    }
  }
  return stop;
}

}  // namespace

InputText::InputText(std::string bytes) : text(AsReadInTextMode(std::move(bytes))) {}

std::optional<InputText> InputText::Open(const std::string& windowsPath) {
  std::ifstream file(TranslatePath(windowsPath), std::ios::binary | std::ios::ate);
  if (!file) return std::nullopt;
  const std::streamoff size = file.tellg();
  if (size < 0) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  file.seekg(0);
  file.read(bytes.data(), size);
  if (file.bad()) return std::nullopt;
  // A file that shrank meanwhile keeps what could be read.
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return InputText(std::move(bytes));
}

InputText InputText::FromText(std::string bytes) { return InputText(std::move(bytes)); }

LineRead InputText::ReadLine(std::string& line) {
  line.clear();
  if (position >= text.size()) return LineRead::eEnd;
  bool bad = false;
  const std::size_t end = ScanLine(text, position, kLineBuffer - 1, bad);
  line.assign(text, position, end - position);
  position = end;
  if (bad) return LineRead::eBadByte;
  // A line end is taken with the line; a line cut at the limit goes on in the next piece, even when
  // its end comes right after the cut.
  if (line.size() < kLineBuffer - 1 && position < text.size()) ++position;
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
