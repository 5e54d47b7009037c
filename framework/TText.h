#pragma once
// The window framework's text buffer: 16-bit characters with a cached 8-bit copy. 8-bit text is
// widened byte by byte and narrowed by the low byte, so it passes through unchanged.

#include "platform/WinTypes.h"

class TText {
 public:
  TText();
  TText(const WCHAR* text);  // NOLINT: texts convert freely
  TText(const TText& other);
  TText& operator=(const TText&) = delete;
  ~TText();

  void Free();
  void Reserve(int count);
  void AddA(const char* text);
  void AddW(const WCHAR* text);
  void AssignA(const char* text);
  void AssignW(const WCHAR* text);
  void Assign(const TText& other);
  TText& AppendA(const char* text);
  TText& AppendW(const WCHAR* text);
  TText& AppendCharA(char c);
  TText& AppendCharW(WCHAR c);
  TText& AppendInt(int n);

  const WCHAR* GetW() const { return cursor; }
  const char* GetA();
  int GetLength() const { return static_cast<int>(end - start); }
  int GetCapacity() const { return capacity; }
  int Advance(int count);
  int Seek(int position);
  // Returns the characters consumed, the line feed included; the buffer needs maximum + 1.
  int ReadLine(WCHAR* buffer, int maximum);
  int ReadLineText(TText& out);

 private:
  void AppendUnits(const WCHAR* units, int count);

  WCHAR* start = nullptr;
  WCHAR* cursor = nullptr;
  WCHAR* end = nullptr;
  char* narrowCopy = nullptr;
  int capacity = 0;
  int growthStep = 256;
};
