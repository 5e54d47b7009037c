#pragma once
// The program text a converter writes, held in memory until the conversion has ended and then saved
// whole (or not at all). Offsets are those of the text as written; a line can be rewritten in place
// (same length) and a record that is replaced is cut off, so no bytes of it remain.

#include <cstddef>
#include <string>

class ProgramTextOutput {
 public:
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  std::size_t Tell() const { return text.size(); }
  // Writes the line over the text at the offset, as a seek, a write and a seek back would.
  void Rewrite(std::size_t offset, const std::string& line);
  // Drops everything from the offset on: the next write starts there.
  void TruncateTo(std::size_t offset);
  const std::string& Text() const { return text; }

  // The text with CR LF line ends into the file (Windows path), whole or not at all; false when it
  // could not be written.
  bool SaveTo(const std::string& windowsPath) const;

 private:
  std::string text;
};

// The text with each line feed as CR LF, as a text-mode write gives it.
std::string WithCrLf(const std::string& text);
