/*
 * Keeps a growable byte buffer that is written at its end and read through a cursor. The appending
 * calls meet in AppendBytes, which has Reserve make room, copies the bytes and closes them with a
 * 0. Failures are not thrown but gathered in errorBits and passed to errorCallback. Once the
 * end-of-data bit is set, ReadUntil and ReadToken take nothing more; Free and Clear reset it.
 */
#include "framework/TString.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>

int TextLength(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

int WideTextLength(const char16_t* text) {
  if (!text) return 0;
  int length = 0;
  while (text[length] != 0) ++length;
  return length;
}

int IgnoreStringError(int bits) { return bits; }

namespace {
const char kEmptyText[1] = {0};

// The new capacity for a need: whole steps, always with room to spare for the closing 0.
long long GrownCapacity(long long needed, int step) { return step * (needed / step + 1); }
}  // namespace

TString::TString(const char* text) { AddText(text); }

TString::TString(const TString& other) {
  if (other.start) AppendBytes(other.start, other.GetLength());
}

TString::~TString() { Free(); }

void TString::Free() {
  std::free(start);
  start = end = cursor = nullptr;
  errorBits = 0;
  readCount = 0;
  capacity = 0;
}

void TString::Clear() {
  end = cursor = start;
  if (start) *start = 0;
  errorBits = 0;
  readCount = 0;
}

void TString::Reserve(int count) {
  const long long needed = static_cast<long long>(GetLength()) + count;
  if (needed < capacity) return;
  // With a growth step of 32, for example, a need of 31 gives 32 bytes and a need of 32 gives 64,
  // so the closing 0 has its place.
  const long long grown = GrownCapacity(needed, growthStep);
  char* buffer = grown <= INT_MAX ? static_cast<char*>(std::calloc(static_cast<size_t>(grown), 1)) : nullptr;
  if (!buffer) {
    SetError(eOutOfMemory);
    return;
  }
  const int length = GetLength();
  // The cursor is carried over as an offset, because pointers into the old buffer die with it. If
  // the allocation failed, the old buffer and its text are still in place.
  const int position = GetPosition();
  if (start) std::memcpy(buffer, start, static_cast<size_t>(length));
  std::free(start);
  start = buffer;
  end = start + length;
  cursor = start + position;
  capacity = static_cast<int>(grown);
}

void TString::AppendBytes(const void* data, int length) {
  if (length < 0) {
    SetError(eOutOfRange);
    return;
  }
  // Room for the closing 0 follows from Reserve's strict "below the capacity" rule.
  Reserve(length);
  if (!start) {
    SetError(eNoBuffer);
    return;
  }
  // Reached with too little room when Reserve failed: the text stays as it was, and the error is
  // already recorded.
  if (static_cast<long long>(GetLength()) + length >= capacity) return;
  if (length > 0) std::memcpy(end, data, static_cast<size_t>(length));
  end += length;
  *end = 0;
}

void TString::AddText(const char* text) {
  if (!text || !*text) return;
  AppendBytes(text, TextLength(text));
}

void TString::Assign(const char* text) {
  // The old buffer is freed before the text is read, so the text must not point into this string.
  Free();
  AddText(text);
}

void TString::AssignChar(char c) {
  const char text[2] = {c, 0};
  Assign(text);
}

void TString::AssignString(const TString& other) {
  if (&other == this) return;
  end = start;
  cursor = start;
  if (start) *start = 0;
  if (other.start) AppendBytes(other.start, other.GetLength());
}

TString& TString::Append(const char* text) {
  AddText(text);
  return *this;
}

TString& TString::AppendChar(char c) {
  if (c != 0) AppendBytes(&c, 1);
  return *this;
}

TString& TString::AppendString(const TString& other) {
  if (!other.start) return *this;
  if (&other == this) {
    // Appending to itself needs a copy, since Reserve may free the very buffer the bytes come
    // from.
    const TString copy(other);
    return AppendString(copy);
  }
  // Only the text up to the first 0 is taken, whereas AssignString and the copy constructor take
  // the full length.
  AppendBytes(other.start, TextLength(other.start));
  return *this;
}

TString& TString::AppendInt(int n) {
  char text[16];
  const auto result = std::to_chars(text, text + sizeof text, n);
  AppendBytes(text, static_cast<int>(result.ptr - text));
  return *this;
}

TString& TString::AppendDouble(double x) {
  // "%f" in the C locale, whatever locale the process runs in.
  char text[400];
  // The longest result, a sign, 309 digits, the point and six decimals, makes 317 characters and
  // fits.
  const auto result = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, 6);
  if (result.ec == std::errc()) AppendBytes(text, static_cast<int>(result.ptr - text));
  return *this;
}

void TString::SetError(int bits) {
  errorBits |= bits;
  if (errorCallback) errorCallback(bits);
}

const char* TString::GetText() const { return start ? start : kEmptyText; }

void TString::Seek(int offset) {
  if (offset < 0) {
    cursor = start;
    SetError(eOutOfRange);
  } else if (offset > GetLength()) {
    cursor = end;
    SetError(eOutOfRange);
  } else {
    cursor = start + offset;
  }
}

void TString::SetLength(int n) {
  if (n < 0) {
    end = start;
    SetError(eOutOfRange);
  } else if (n >= capacity) {
    // The last byte is held back for the closing 0: with a capacity of 64, asking for 64 gives 63
    // and an error.
    end = start + (capacity > 0 ? capacity - 1 : 0);
    SetError(eOutOfRange);
  } else {
    end = start + n;
  }
  if (cursor > end) cursor = end;
}

void TString::ReadChar(char& c) {
  if (cursor >= end) {
    SetError(eEndOfData);
    return;
  }
  c = *cursor++;
}

void TString::ReadBlock(void* buffer, int length) {
  const int available = static_cast<int>(end - cursor);
  const int count = length < 0 ? 0 : (length < available ? length : available);
  if (count > 0) std::memcpy(buffer, cursor, static_cast<size_t>(count));
  cursor += count;
  readCount = count;
  // Taking exactly the last byte already sets the end-of-data bit here, while ReadChar sets it
  // only on an attempt to read past the end.
  if (cursor >= end) SetError(eEndOfData);
}

int TString::ReadUntil(char* buffer, int maximum, char delimiter) {
  int stored = 0;
  bool delimited = false;
  while (stored < maximum && !(errorBits & eEndOfData)) {
    if (cursor >= end) {
      SetError(eEndOfData);
      break;
    }
    const char c = *cursor++;
    if (c == delimiter) {
      delimited = true;
      break;
    }
    buffer[stored++] = c;
  }
  // A line ending of CR and LF counts as one delimiter: "ab\r\n" gives "ab" and 2. A CR before the
  // end of the data, with no LF, is kept.
  if (delimited && delimiter == '\n' && stored > 0 && buffer[stored - 1] == '\r') --stored;
  // The closing 0 comes on top of the maximum, so the buffer must have room for maximum + 1 bytes.
  if (maximum >= 0) buffer[stored] = 0;
  return stored;
}

void TString::ReadToken(TString& out, char delimiter) {
  out.Free();
  while (!(errorBits & eEndOfData)) {
    if (cursor >= end) {
      SetError(eEndOfData);
      break;
    }
    const char c = *cursor++;
    if (c == delimiter) break;
    if (delimiter == '\n' && c == '\r') continue;
    out.AppendChar(c);
  }
}

bool TString::ReadNumberText(char* text, int maximum) {
  while (cursor < end && (*cursor == ' ' || *cursor == '\t')) ++cursor;
  if (cursor >= end) {
    SetError(eEndOfData);
    return false;
  }
  int length = 0;
  while (length < maximum) {
    if (cursor >= end) {
      SetError(eEndOfData);
      break;
    }
    if (!IsNumberChar(*cursor)) break;
    text[length++] = *cursor++;
  }
  text[length] = 0;
  // False when the first character after the blanks belongs to no number; the cursor stays on it.
  return length > 0;
}

namespace {
// from_chars takes no leading plus, which "%d" and "%lf" accept.
const char* SkipPlus(const char* text) { return *text == '+' ? text + 1 : text; }
}  // namespace

void TString::ReadInt(int& value) {
  char text[256];
  if (!ReadNumberText(text, 255)) return;
  const char* first = SkipPlus(text);
  int parsed = 0;
  // The value changes only when the parse succeeds. A number too large for an int leaves it alone,
  // although its characters have been consumed.
  if (std::from_chars(first, text + TextLength(text), parsed).ec == std::errc()) value = parsed;
}

void TString::ReadDouble(double& value) {
  char text[256];
  if (!ReadNumberText(text, 255)) return;
  const char* first = SkipPlus(text);
  double parsed = 0;
  if (std::from_chars(first, text + TextLength(text), parsed).ec == std::errc()) value = parsed;
}
