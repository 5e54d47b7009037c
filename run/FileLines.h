#pragma once
// The lines of a G-code file, read from the file in large pieces: a line costs one pass over its
// characters instead of a library call for each.

#include <cstdio>
#include <memory>

class CFileLines {
 public:
  // The longest line taken whole, its line end included.
  static constexpr int MaxLine = 254;

  enum class Read { Line, End, TooLong };

  explicit CFileLines(std::FILE* file);

  // The next line with its line end: LF, CR LF, or a lone CR, as older editors end lines. A line of
  // more than MaxLine characters is not taken apart: TooLong, with its first MaxLine characters. text
  // stays valid until the next call; control marks a character below 32 other than a tab before the
  // line end, which G-code never holds.
  Read Next(const char*& text, int& length, bool& control);
  // Whether the file was read from: it then stands past the lines taken.
  bool HasRead() const { return hasRead; }

 private:
  // Moves what is left to the front and reads on behind it; false when nothing more came.
  bool Refill();

  static constexpr int Size = 65536;
  std::FILE* file;
  std::unique_ptr<char[]> buffer;
  int begin = 0;
  int end = 0;
  bool ended = false;
  bool hasRead = false;
};
