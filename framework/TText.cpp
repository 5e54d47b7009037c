/*
 * Keeps one zero-terminated block of 16-bit units with three pointers into it: the start, the end
 * and a read cursor. Both append paths go through Reserve, which may move the block and carries
 * the cursor along as an offset. Line reads and seeks only move the cursor of the text they read,
 * and GetA narrows what lies from the cursor on. A failed allocation throws std::bad_alloc.
 */
#include "framework/TText.h"

#include "framework/TString.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>

TText::TText() = default;

TText::TText(const WCHAR* text) { AddW(text); }

// Copies from the start, not from the cursor, so the copy begins unread wherever the source was.
TText::TText(const TText& other) { AddW(other.start); }

TText::~TText() { Free(); }

void TText::Free() {
  std::free(start);
  std::free(narrowCopy);
  start = cursor = end = nullptr;
  narrowCopy = nullptr;
  capacity = 0;
}

void TText::Reserve(int count) {
  if (count <= 0) return;
  const long long needed = static_cast<long long>(GetLength()) + count;
  if (needed < capacity) return;
  // Rounds up past the need, so a place for the closing zero remains: 250 units plus 6 need 256,
  // which is not below a capacity of 256, and the block grows to 512.
  const long long grown = growthStep * (needed / growthStep + 1);
  auto* buffer = static_cast<WCHAR*>(std::calloc(static_cast<size_t>(grown), sizeof(WCHAR)));
  if (!buffer) throw std::bad_alloc();
  const int length = GetLength();
  const int position = static_cast<int>(cursor - start);
  if (start) std::memcpy(buffer, start, static_cast<size_t>(length) * sizeof(WCHAR));
  std::free(start);
  start = buffer;
  end = start + length;
  cursor = start + position;
  capacity = static_cast<int>(grown);
}

void TText::AppendUnits(const WCHAR* units, int count) {
  if (count <= 0) return;
  Reserve(count);
  std::memcpy(end, units, static_cast<size_t>(count) * sizeof(WCHAR));
  end += count;
  *end = 0;
}

void TText::AddA(const char* text) {
  const int length = TextLength(text);
  if (length == 0) return;
  Reserve(length);
  for (int i = 0; i < length; ++i) end[i] = static_cast<unsigned char>(text[i]);
  end += length;
  *end = 0;
}

void TText::AddW(const WCHAR* text) { AppendUnits(text, WideTextLength(text)); }

void TText::AssignA(const char* text) {
  Free();
  AddA(text);
}

void TText::AssignW(const WCHAR* text) {
  Free();
  AddW(text);
}

void TText::Assign(const TText& other) {
  // Free would release the text before it could be copied.
  if (&other == this) return;
  Free();
  AddW(other.start);
}

TText& TText::AppendA(const char* text) {
  AddA(text);
  return *this;
}

TText& TText::AppendW(const WCHAR* text) {
  // Text from inside this buffer is copied first, since Reserve may free the block it points into.
  if (text && text >= start && text < end) {
    const TText copy(text);
    AddW(copy.start);
  } else {
    AddW(text);
  }
  return *this;
}

TText& TText::AppendCharA(char c) {
  const char text[2] = {c, 0};
  AddA(text);
  return *this;
}

TText& TText::AppendCharW(WCHAR c) {
  if (c != 0) AppendUnits(&c, 1);
  return *this;
}

TText& TText::AppendInt(int n) {
  char text[16];
  *std::to_chars(text, text + sizeof text - 1, n).ptr = 0;
  AddA(text);
  return *this;
}

const char* TText::GetA() {
  const int length = static_cast<int>(end - cursor);
  auto* copy = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
  if (!copy) throw std::bad_alloc();
  for (int i = 0; i < length; ++i) copy[i] = static_cast<char>(cursor[i] & 0xFF);
  copy[length] = 0;
  // The old copy goes here, so a pointer from an earlier GetA ends with the next call.
  std::free(narrowCopy);
  narrowCopy = copy;
  return narrowCopy;
}

int TText::Advance(int count) {
  const int position = static_cast<int>(cursor - start);
  return Seek(count < 0 ? position : position + count);
}

int TText::Seek(int position) {
  const int length = GetLength();
  if (position < 0) position = 0;
  if (position > length) position = length;
  cursor = start + position;
  return position;
}

// With a maximum of 3, a line "abc" gives 3, and the next call gives an empty line and 1 for the
// line feed left behind. For a positive maximum, 0 means the end of the text.
int TText::ReadLine(WCHAR* buffer, int maximum) {
  if (maximum <= 0) return 0;
  int stored = 0;
  int consumed = 0;
  while (stored < maximum && cursor < end) {
    const WCHAR c = *cursor++;
    ++consumed;
    if (c == u'\n') break;
    buffer[stored++] = c;
  }
  buffer[stored] = 0;
  return consumed;
}

int TText::ReadLineText(TText& out) {
  const WCHAR* first = cursor;
  while (cursor < end && *cursor != u'\n') ++cursor;
  // Appends, so a caller that reuses out for line after line must empty it first.
  out.AppendUnits(first, static_cast<int>(cursor - first));
  int consumed = static_cast<int>(cursor - first);
  if (cursor < end) {
    ++cursor;
    ++consumed;
  }
  return consumed;
}
