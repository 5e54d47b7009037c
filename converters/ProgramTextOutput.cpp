#include "converters/ProgramTextOutput.h"

#include <cstdarg>
#include <cstdio>

#include "platform/DrivePaths.h"
#include "platform/FileReplace.h"

void ProgramTextOutput::Printf(const char* format, ...) {
  char buffer[512];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  if (length < 0) return;
  if (static_cast<std::size_t>(length) < sizeof buffer) {
    text.append(buffer, static_cast<std::size_t>(length));
    return;
  }
  std::string longer(static_cast<std::size_t>(length) + 1, '\0');
  va_start(arguments, format);
  std::vsnprintf(longer.data(), longer.size(), format, arguments);
  va_end(arguments);
  longer.pop_back();
  text += longer;
}

void ProgramTextOutput::Rewrite(std::size_t offset, const std::string& line) {
  if (offset > text.size()) offset = text.size();
  if (offset + line.size() > text.size()) text.resize(offset + line.size());
  text.replace(offset, line.size(), line);
}

void ProgramTextOutput::TruncateTo(std::size_t offset) {
  if (offset < text.size()) text.resize(offset);
}

std::string WithCrLf(const std::string& text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 10);
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

bool ProgramTextOutput::SaveTo(const std::string& windowsPath) const {
  const std::string bytes = WithCrLf(text);
  return ReplaceHostFile(TranslatePath(windowsPath), NewFileMode(), [&bytes](int descriptor) {
           return WriteAllBytes(descriptor, bytes.data(), bytes.size());
         }) == 0;
}
