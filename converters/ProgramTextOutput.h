#pragma once
// The program text a converter writes, with CR LF line ends as the control's files hold them. It is
// held in memory and saved whole at the end, or streamed in pieces into the new file that the caller
// puts in place once the conversion has ended (see ReplaceHostFile). Offsets are those of the file; a
// line can be rewritten in place (same length) and a record that is replaced is cut off, so no bytes
// of it remain, in memory or already written.

#include <cstddef>
#include <string>
#include <string_view>

class ProgramTextOutput {
 public:
  // The formats of the program text: %d, %f, %s and %% go through the own writers, anything else
  // through vsnprintf. A line feed becomes CR LF.
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  std::size_t Tell() const { return written + held.size(); }
  // Writes the line over the text at the offset, as a seek, a write and a seek back would.
  void Rewrite(std::size_t offset, std::string_view line);
  // Drops everything from the offset on: the next write starts there.
  void TruncateTo(std::size_t offset);

  // From now on the text goes into the open file in pieces as it grows; what is held goes first.
  void StreamInto(int descriptor);
  // Writes what is still held into the file; false when this or an earlier write failed.
  bool Flush();
  bool Failed() const { return failed; }

  // The text held in memory into the file (Windows path), whole or not at all; false when it could
  // not be written.
  bool SaveTo(const std::string& windowsPath) const;

 private:
  void WriteOut(std::size_t offset, std::string_view bytes);

  std::string held;         // the text after the part already in the file
  std::size_t written = 0;  // bytes already in the file
  int descriptor = -1;
  bool failed = false;
};
