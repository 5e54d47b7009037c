#include "converters/InputText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "gcode/ByteOrderMark.h"
#include "platform/DrivePaths.h"

namespace {

constexpr char kControlZ = 0x1A;

bool IsBadByte(char c) { return c == '\0' || static_cast<unsigned char>(c) == 0xFF; }

// The bytes at which a line read without its end stops: its ends and the bytes no text holds.
constexpr std::array<bool, 256> kLineStops = [] {
  std::array<bool, 256> stops{};
  stops['\n'] = stops['\r'] = stops[0] = stops[0xFF] = true;
  return stops;
}();

// The first byte at which a line read without its end stops among the count bytes at the place; count
// when there is none. Eight bytes are looked at a time: a byte that matches one of the four shows as the
// lowest flagged byte of its word (a false flag can only follow a true one).
std::size_t FindLineStop(const char* at, std::size_t count) {
  static_assert(std::endian::native == std::endian::little);
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  const auto zeroBytes = [](std::uint64_t word) { return (word - kOnes) & ~word & kHighs; };
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, at + i, sizeof word);
    const std::uint64_t found = zeroBytes(word ^ (kOnes * '\n')) | zeroBytes(word ^ (kOnes * '\r')) |
                                zeroBytes(word) | zeroBytes(~word);
    if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found) / 8);
  }
  while (i < count && !kLineStops[static_cast<unsigned char>(at[i])]) ++i;
  return i;
}

// A carriage return right before a line feed is not part of the text.
bool IsCrOfCrLf(const char* at, std::size_t left) { return left >= 2 && at[0] == '\r' && at[1] == '\n'; }

}  // namespace

std::optional<InputText> InputText::Open(const std::string& windowsPath, std::size_t windowBytes) {
  OpenFile opened(open(TranslatePath(windowsPath).c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (opened.Get() < 0 || fstat(opened.Get(), &status) != 0 || S_ISDIR(status.st_mode)) return std::nullopt;
  InputText input;
  input.file = std::move(opened);
  input.capacity = std::max(windowBytes, 2 * kLineBuffer);
  input.window = std::make_unique_for_overwrite<char[]>(input.capacity);
  return input;
}

InputText InputText::FromText(std::string bytes) {
  InputText input;
  input.window = std::make_unique_for_overwrite<char[]>(bytes.size() + 1);
  std::memcpy(input.window.get(), bytes.data(), bytes.size());
  input.capacity = input.filled = bytes.size();
  input.allRead = true;
  input.textEnd = input.filled;
  input.EndAtControlZ(0);
  return input;
}

InputText::OpenFile::~OpenFile() {
  if (descriptor >= 0) close(descriptor);
}

void InputText::EndAtControlZ(std::size_t from) {
  const void* found = std::memchr(window.get() + from, kControlZ, filled - from);
  if (found == nullptr) return;
  filled = static_cast<std::size_t>(static_cast<const char*>(found) - window.get());
  allRead = true;
  textEnd = windowStart + filled;
}

void InputText::Fill(std::size_t count) {
  if (allRead || Left() >= count) return;
  // What is left moves to the window's front; the file goes on behind it.
  const std::size_t left = Left();
  std::memmove(window.get(), Here(), left);
  windowStart = position;
  filled = left;
  while (!allRead && filled < count) {
    const ssize_t got =
        pread(file.Get(), window.get() + filled, capacity - filled, static_cast<off_t>(windowStart + filled));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      failed = got < 0;
      allRead = true;
      textEnd = windowStart + filled;
      break;
    }
    const std::size_t from = filled;
    filled += static_cast<std::size_t>(got);
    EndAtControlZ(from);
  }
}

void InputText::Seek(std::size_t offset) {
  if (allRead) offset = std::min(offset, textEnd);
  if (offset >= windowStart && offset <= windowStart + filled) {
    position = offset;
    return;
  }
  // Outside the window: it starts again there (the text's end, once found, stays where it is).
  filled = 0;
  windowStart = position = offset;
  if (!failed && offset < textEnd) allRead = false;
}

LineRead InputText::ReadLine(std::string& line) {
  line.clear();
  // The longest line with its CR LF is all that is needed at a time.
  Fill(kLineBuffer + 1);
  const std::size_t left = Left();
  if (left == 0) return LineRead::eEnd;
  const char* at = Here();
  const std::size_t stop = std::min(left, kLineBuffer - 1);
  const std::size_t length = FindLineStop(at, stop);
  line.assign(at, length);
  if (length < stop && IsBadByte(at[length])) {
    position += length;
    return LineRead::eBadByte;
  }
  position += length;
  // A line end is taken with the line; a line cut at the limit goes on in the next piece, even when
  // its end comes right after the cut.
  if (length < kLineBuffer - 1 && length < left) position += IsCrOfCrLf(at + length, left - length) ? 2 : 1;
  return LineRead::eLine;
}

LineRead InputText::ReadStreamLine(std::string& line) {
  line.clear();
  Fill(kLineBuffer + 1);
  if (Left() == 0) return LineRead::eEnd;
  const std::size_t limit = kLineBuffer - 1;
  while (Left() > 0 && line.size() < limit) {
    const char* at = Here();
    if (IsCrOfCrLf(at, Left())) {
      ++position;
      continue;
    }
    const char c = *at;
    if (IsBadByte(c)) return LineRead::eBadByte;
    ++position;
    line += c;
    if (c == '\n') break;
  }
  return LineRead::eLine;
}

void InputText::SkipByteOrderMark() {
  if (position != 0) return;
  Fill(kUtf8ByteOrderMark.size());
  position += ByteOrderMarkLength(std::string_view(Here(), Left()));
}

std::string WithoutLineEnd(const std::string& text) {
  const std::size_t end = text.find('\n');
  return end == std::string::npos ? text : text.substr(0, end);
}
