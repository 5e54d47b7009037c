#include "run/FileLines.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

enum CharKind : unsigned char { ePlain, eLineFeed, eReturn, eControl };

constexpr std::array<unsigned char, 256> Kinds = [] {
  std::array<unsigned char, 256> kinds{};
  for (int c = 0; c < 32; ++c) kinds[c] = eControl;
  kinds['\t'] = ePlain;
  kinds['\n'] = eLineFeed;
  kinds['\r'] = eReturn;
  return kinds;
}();

}  // namespace

CFileLines::CFileLines(std::FILE* source) : file(source), buffer(new char[Size]) {}

bool CFileLines::Refill() {
  if (ended) return false;
  hasRead = true;
  const int kept = end - begin;
  if (kept > 0 && begin > 0) std::memmove(buffer.get(), buffer.get() + begin, static_cast<size_t>(kept));
  begin = 0;
  end = kept;
  const size_t read = std::fread(buffer.get() + end, 1, static_cast<size_t>(Size - end), file);
  end += static_cast<int>(read);
  if (read == 0) ended = true;
  return read > 0;
}

CFileLines::Read CFileLines::Next(const char*& text, int& length, bool& control) {
  // A whole line and the character after a CR at its last place are at hand, unless the file ends first.
  while (end - begin <= MaxLine && Refill()) {
  }
  control = false;
  const char* first = buffer.get() + begin;
  const char* last = buffer.get() + end;
  const char* limit = last - first > MaxLine ? first + MaxLine : last;
  const char* p = first;
  // Eight characters at a time while none of them is below 32 (a line end, a tab or a control character).
  constexpr std::uint64_t Ones = 0x0101010101010101u;
  constexpr std::uint64_t HighBits = 0x8080808080808080u;
  for (std::uint64_t eight; limit - p >= 8; p += 8) {
    std::memcpy(&eight, p, sizeof eight);
    if ((eight - Ones * 32) & ~eight & HighBits) break;
  }
  unsigned char kind = ePlain;
  for (; p < limit; ++p) {
    kind = Kinds[static_cast<unsigned char>(*p)];
    if (kind == ePlain) continue;
    if (kind != eControl) break;
    control = true;
  }
  Read read = Read::Line;
  if (p == limit) {
    if (p == first) return Read::End;
    if (p - first == MaxLine) read = Read::TooLong;
  } else if (kind == eLineFeed) {
    ++p;
  } else {
    ++p;
    if (p < last && *p == '\n') ++p;
  }
  text = first;
  length = static_cast<int>(p - first);
  begin += length;
  return read;
}
