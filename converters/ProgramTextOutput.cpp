#include "converters/ProgramTextOutput.h"

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "framework/FixedDecimal.h"
#include "platform/DrivePaths.h"
#include "platform/FileReplace.h"

namespace {

// Pieces of this size go to the file: large enough that writes are few, small enough to stay cached.
constexpr std::size_t kPiece = 1 << 20;
// What stays in memory of a piece handed to the file: more than the last record and the line before
// it, which a replacing record cuts off or a chained cut rewrites.
constexpr std::size_t kKeptTail = 4096;

// Only these conversions, without flags, width or precision, take the own writers.
bool IsPlainFormat(const char* format) {
  for (const char* c = format; *c != '\0'; ++c) {
    if (*c != '%') continue;
    ++c;
    if (*c != 'd' && *c != 'f' && *c != 's' && *c != '%') return false;
  }
  return true;
}

}  // namespace

char* ProgramTextOutput::MakeRoom(std::size_t count) {
  if (writer && held > kKeptTail) HandOff(kKeptTail, count);
  if (held + count > capacity) {
    const std::size_t grown = std::max({capacity * 2, held + count, kPiece});
    PieceWriter::Bytes larger = PieceWriter::Allocate(grown);
    if (held > 0) std::memcpy(larger.get(), text.get(), held);
    text = std::move(larger);
    capacity = grown;
  }
  return text.get() + held;
}

namespace {

// Copies the text with each line feed as CR LF; the end of what was written.
char* CopyWithCrLf(char* at, std::string_view piece) {
  for (;;) {
    const std::size_t lineFeed = piece.find('\n');
    const std::size_t run = lineFeed == std::string_view::npos ? piece.size() : lineFeed;
    if (run > 0) std::memcpy(at, piece.data(), run);
    at += run;
    if (lineFeed == std::string_view::npos) return at;
    *at++ = '\r';
    *at++ = '\n';
    piece.remove_prefix(run + 1);
  }
}

}  // namespace

char* ProgramTextOutput::CopyFixed(char* at, double value) {
  // A record repeats its values (zeros, the feed twice, the speed): each is written once and copied.
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  FixedText& known = fixedTexts[(bits * 0x9E3779B97F4A7C15ULL) >> (64 - kFixedTextsBits)];
  if (known.length == 0 || known.bits != bits) {
    // Below 1e14 the text, rounded up or not, fits the cache's room; a larger one is written as it is.
    if (!(std::fabs(value) < 1e14)) return at + WriteFixedSix(at, value);
    known.bits = bits;
    known.length = static_cast<unsigned char>(WriteFixedSix(known.text, value));
  }
  // The whole room is copied (there is room for it where a value goes): one move of a known size.
  std::memcpy(at, known.text, sizeof known.text);
  return at + known.length;
}

void ProgramTextOutput::PutWithLineFeeds(std::string_view piece) {
  char* const start = Room(2 * piece.size());
  held += static_cast<std::size_t>(CopyWithCrLf(start, piece) - start);
}

void ProgramTextOutput::PutInteger(long long value) { held += WriteInteger(Room(kNumberTextMaximum), value); }

void ProgramTextOutput::PutFixed(double value) {
  char* const start = Room(kNumberTextMaximum);
  held += static_cast<std::size_t>(CopyFixed(start, value) - start);
}

void ProgramTextOutput::Printf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  if (IsPlainFormat(format)) {
    const char* run = format;
    for (const char* c = format;; ++c) {
      if (*c != '%' && *c != '\0') continue;
      Put(std::string_view(run, static_cast<std::size_t>(c - run)));
      if (*c == '\0') break;
      switch (*++c) {
        case 'd': PutInteger(va_arg(arguments, int)); break;
        case 'f': PutFixed(va_arg(arguments, double)); break;
        case 's': Put(va_arg(arguments, const char*)); break;
        default: Put("%"); break;
      }
      run = c + 1;
    }
  } else {
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
      std::string line(static_cast<std::size_t>(length) + 1, '\0');
      std::vsnprintf(line.data(), line.size(), format, arguments);
      line.pop_back();
      Put(line);
    }
  }
  va_end(arguments);
}

void ProgramTextOutput::HandOff(std::size_t keep, std::size_t room) {
  // While more text follows, what goes ends on a block boundary, so that the disk can take it straight.
  if (keep > 0) keep += (written + held - keep) % PieceWriter::kBlock;
  if (keep >= held) return;
  PieceWriter::Piece next = writer->Take(std::max(kPiece, keep + room));
  if (keep > 0) std::memcpy(next.bytes.get(), text.get() + held - keep, keep);
  writer->Queue(PieceWriter::Piece{std::move(text), capacity}, written, held - keep);
  written += held - keep;
  held = keep;
  text = std::move(next.bytes);
  capacity = next.capacity;
}

void ProgramTextOutput::Rewrite(std::size_t offset, std::string_view line) {
  std::string bytes;
  for (const char c : line) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  if (offset > Tell()) offset = Tell();
  std::string_view rest = bytes;
  if (offset < written) {
    // The part already in the file is written over there.
    const std::size_t inFile = std::min(rest.size(), written - offset);
    writer->WriteAt(offset, rest.substr(0, inFile));
    rest.remove_prefix(inFile);
    offset += inFile;
    if (rest.empty()) return;
  }
  const std::size_t at = offset - written;
  const std::size_t over = std::min(rest.size(), held - at);
  if (over > 0) std::memcpy(text.get() + at, rest.data(), over);
  rest.remove_prefix(over);
  // A line longer than what follows its offset goes on at the end.
  if (rest.empty()) return;
  std::memcpy(Room(rest.size()), rest.data(), rest.size());
  held += rest.size();
}

void ProgramTextOutput::TruncateTo(std::size_t offset) {
  if (offset >= Tell()) return;
  if (offset >= written) {
    held = offset - written;
    return;
  }
  held = 0;
  written = offset;
  writer->CutAt(offset);
}

void ProgramTextOutput::StreamInto(int file) {
  writer = std::make_unique<PieceWriter>(file);
  written = 0;
  Flush();
}

bool ProgramTextOutput::Flush() {
  if (!writer) return true;
  if (held > 0) HandOff(0, 0);
  return writer->Drain();
}

bool ProgramTextOutput::SaveTo(const std::string& windowsPath) const {
  return ReplaceHostFile(TranslatePath(windowsPath), NewFileMode(), [this](int file) {
           return WriteAllBytes(file, text.get(), held);
         }) == 0;
}
