#pragma once
// The program text a converter writes, with CR LF line ends as the control's files hold them. It is
// held in memory and saved whole at the end, or streamed in pieces into the new file that the caller
// puts in place once the conversion has ended (see ReplaceHostFile). Offsets are those of the file; a
// line can be rewritten in place (same length) and a record that is replaced is cut off, so no bytes
// of it remain, in memory or already written.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class ProgramTextOutput {
 public:
  // The formats of the program text: %d, %f, %s and %% go through the own writers, anything else
  // through vsnprintf. A line feed becomes CR LF.
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The pieces of a line, as "%s", "%d" and "%f" write them, and its end.
  void Put(std::string_view text);
  void PutInteger(long long value);
  void PutFixed(double value);
  void EndLine();
  // Whole lines: the text, or a name and its value ("TOOL\t\t%d\n", "XEND\t\t%f%s\n").
  void Line(std::string_view text);
  void IntegerLine(std::string_view name, long long value);
  void FixedLine(std::string_view name, double value, std::string_view mark = {});

  std::size_t Tell() const { return written + held; }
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
  // Room for count more bytes at the end of what is held: a streamed output writes out what it
  // holds first once a piece is full; one held to the end grows.
  char* Room(std::size_t count);
  void WriteOut(std::size_t offset, std::string_view bytes);
  void StartWriteBack(std::size_t end);
  // The value's "%f" text at the place; the end of it.
  char* CopyFixed(char* at, double value);

  // The texts of values written lately, by their bits.
  struct FixedText {
    std::uint64_t bits = 0;
    unsigned char length = 0;  // 0: empty
    char text[23] = {};
  };
  static constexpr int kFixedTextsBits = 4;
  FixedText fixedTexts[1 << kFixedTextsBits];

  std::unique_ptr<char[]> text;  // the text after the part already in the file
  std::size_t held = 0;
  std::size_t capacity = 0;
  std::size_t written = 0;  // bytes already in the file
  std::size_t writeBackStart = 0;  // what the disk has been asked to take so far
  std::size_t writtenBack = 0;     // what it has taken
  int descriptor = -1;
  bool failed = false;
};
