#include "converters/ProgramTextOutput.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "converters/FixedDecimal.h"
#include "platform/DrivePaths.h"
#include "platform/FileReplace.h"

namespace {

// Pieces of this size go to the file: large enough that writes are few, small enough to stay cached.
constexpr std::size_t kPiece = 1 << 20;

// Only these conversions, without flags, width or precision, take the own writers.
bool IsPlainFormat(const char* format) {
  for (const char* c = format; *c != '\0'; ++c) {
    if (*c != '%') continue;
    ++c;
    if (*c != 'd' && *c != 'f' && *c != 's' && *c != '%') return false;
  }
  return true;
}

// A line's text gathered before it joins the output, with its line feeds as CR LF.
class LineGatherer {
 public:
  explicit LineGatherer(std::string& into) : output(into) {}
  ~LineGatherer() { output.append(buffer, length); }
  LineGatherer(const LineGatherer&) = delete;
  LineGatherer& operator=(const LineGatherer&) = delete;

  void PutText(const char* text) {
    for (; *text != '\0'; ++text) PutCharacter(*text);
  }
  void PutCharacter(char c) {
    if (length + 2 > sizeof buffer) Empty();
    if (c == '\n') buffer[length++] = '\r';
    buffer[length++] = c;
  }
  // Room for a number's text; its length is then given to Took.
  char* NumberRoom() {
    if (length + kNumberTextMaximum > sizeof buffer) Empty();
    return buffer + length;
  }
  void Took(std::size_t count) { length += count; }

 private:
  void Empty() {
    output.append(buffer, length);
    length = 0;
  }

  std::string& output;
  char buffer[1024];
  std::size_t length = 0;
};

void AppendWithCrLf(std::string& into, std::string_view text) {
  LineGatherer line(into);
  for (char c : text) line.PutCharacter(c);
}

}  // namespace

void ProgramTextOutput::Printf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  if (IsPlainFormat(format)) {
    LineGatherer line(held);
    for (const char* c = format; *c != '\0'; ++c) {
      if (*c != '%') {
        line.PutCharacter(*c);
        continue;
      }
      switch (*++c) {
        case 'd': line.Took(WriteInteger(line.NumberRoom(), va_arg(arguments, int))); break;
        case 'f': line.Took(WriteFixedSix(line.NumberRoom(), va_arg(arguments, double))); break;
        case 's': line.PutText(va_arg(arguments, const char*)); break;
        default: line.PutCharacter('%'); break;
      }
    }
  } else {
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
      std::string text(static_cast<std::size_t>(length) + 1, '\0');
      std::vsnprintf(text.data(), text.size(), format, arguments);
      text.pop_back();
      AppendWithCrLf(held, text);
    }
  }
  va_end(arguments);
  if (descriptor >= 0 && held.size() >= kPiece) Flush();
}

void ProgramTextOutput::WriteOut(std::size_t offset, std::string_view bytes) {
  while (!failed && !bytes.empty()) {
    const ssize_t put = pwrite(descriptor, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      failed = true;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
    offset += static_cast<std::size_t>(put);
  }
}

void ProgramTextOutput::Rewrite(std::size_t offset, std::string_view line) {
  std::string bytes;
  AppendWithCrLf(bytes, line);
  if (offset > Tell()) offset = Tell();
  std::string_view rest = bytes;
  if (offset < written) {
    // The part already in the file is written over there.
    const std::size_t inFile = std::min(rest.size(), written - offset);
    WriteOut(offset, rest.substr(0, inFile));
    rest.remove_prefix(inFile);
    offset += inFile;
    if (rest.empty()) return;
  }
  const std::size_t at = offset - written;
  if (at + rest.size() > held.size()) held.resize(at + rest.size());
  held.replace(at, rest.size(), rest);
}

void ProgramTextOutput::TruncateTo(std::size_t offset) {
  if (offset >= Tell()) return;
  if (offset >= written) {
    held.resize(offset - written);
    return;
  }
  held.clear();
  written = offset;
  if (ftruncate(descriptor, static_cast<off_t>(offset)) != 0) failed = true;
}

void ProgramTextOutput::StreamInto(int file) {
  descriptor = file;
  written = 0;
  Flush();
}

bool ProgramTextOutput::Flush() {
  if (descriptor < 0) return !failed;
  WriteOut(written, held);
  written += held.size();
  held.clear();
  return !failed;
}

bool ProgramTextOutput::SaveTo(const std::string& windowsPath) const {
  return ReplaceHostFile(TranslatePath(windowsPath), NewFileMode(), [this](int file) {
           return WriteAllBytes(file, held.data(), held.size());
         }) == 0;
}
