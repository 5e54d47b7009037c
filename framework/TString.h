#pragma once
// The program-wide byte string and stream: texts are built by appending and parsed from a read
// cursor. Failures never throw; they add sticky error bits that callers test after a sequence.

#include <cstddef>

int TextLength(const char* text);
int WideTextLength(const char16_t* text);

int IgnoreStringError(int bits);

class TString {
 public:
  enum ErrorBits { eEndOfData = 1, eNoBuffer = 2, eOutOfRange = 8, eOutOfMemory = 128 };
  using ErrorCallback = int (*)(int bits);

  constexpr TString() = default;
  TString(const char* text);  // NOLINT: texts convert freely, as everywhere in the system
  TString(const TString& other);
  TString& operator=(const TString&) = delete;
  ~TString();

  void Free();
  // Empty again with no error bits, keeping the buffer: a text reused line after line costs no allocation.
  void Clear();
  void Reserve(int count);
  void AppendBytes(const void* data, int length);
  void AddText(const char* text);
  void Assign(const char* text);
  void AssignChar(char c);
  void AssignString(const TString& other);
  TString& Append(const char* text);
  TString& AppendChar(char c);
  TString& AppendString(const TString& other);
  TString& AppendInt(int n);
  TString& AppendDouble(double x);

  void SetError(int bits);
  void SetErrorCallback(ErrorCallback callback) { errorCallback = callback; }
  int GetErrors() const { return errorBits; }

  const char* GetText() const;
  int GetLength() const { return static_cast<int>(end - start); }
  int GetCapacity() const { return capacity; }
  int GetPosition() const { return static_cast<int>(cursor - start); }
  int GetReadCount() const { return readCount; }

  void Seek(int offset);
  void SetLength(int n);
  void ReadChar(char& c);
  void ReadBlock(void* buffer, int length);
  // ReadBlock of one character, inline: the G-code scan reads every character of a program this way.
  void ReadOneChar(char& c) {
    readCount = 0;
    if (cursor < end) {
      c = *cursor++;
      readCount = 1;
    }
    if (cursor >= end) SetError(eEndOfData);
  }
  // Both return the number of characters stored; the buffer needs maximum + 1 bytes.
  int ReadUntil(char* buffer, int maximum, char delimiter);
  int ReadLine(char* buffer, int maximum) { return ReadUntil(buffer, maximum, '\n'); }
  void ReadToken(TString& out, char delimiter);
  static bool IsNumberChar(char c) { return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'); }
  // For text that grows to megabytes: each later growth adds at least the length it has, so appending
  // stays linear instead of copying the whole text every few hundred bytes.
  void GrowByLength() {
    if (GetLength() > growthStep) growthStep = GetLength();
  }
  void ReadInt(int& value);
  void ReadDouble(double& value);

 private:
  // Collects the characters of a number; false when the output must stay as it is.
  bool ReadNumberText(char* text, int maximum);

  char* start = nullptr;
  char* end = nullptr;
  char* cursor = nullptr;
  int errorBits = 0;
  int readCount = 0;
  int capacity = 0;
  int growthStep = 256;
  ErrorCallback errorCallback = IgnoreStringError;
};
