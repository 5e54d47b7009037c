#pragma once
// The program text a converter writes, with CR LF line ends as the control's files hold them. It is
// held in memory and saved whole at the end, or streamed in pieces into the new file that the caller
// puts in place once the conversion has ended (see ReplaceHostFile). Offsets are those of the file; a
// line can be rewritten in place (same length) and a record that is replaced is cut off, so no bytes
// of it remain, in memory or already written.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "converters/PieceWriter.h"
#include "framework/FixedDecimal.h"

class ProgramTextOutput {
 public:
  // The formats of the program text: %d, %f, %s and %% go through the own writers, anything else
  // through vsnprintf. A line feed becomes CR LF.
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The pieces of a line, as "%s", "%d" and "%f" write them, and its end. The text pieces and lines are
  // in the header so that a written name's length and line feeds are known where it is written.
  void Put(std::string_view piece) {
    if (piece.find('\n') != std::string_view::npos) return PutWithLineFeeds(piece);
    PutName(piece);
  }
  // A piece that holds no line feed (a field's name, a record's type): copied without a look for one,
  // which an out-of-line Put makes on every record.
  void PutName(std::string_view name) {
    char* const start = Room(name.size());
    held += static_cast<std::size_t>(CopyField(start, name) - start);
  }
  void PutInteger(long long value);
  void PutFixed(double value);
  void EndLine() {
    EndOfLine(Room(2));
    held += 2;
  }
  // Whole lines: the text, or a field's name and its value ("TOOL\t\t%d\n", "XEND\t\t%f%s\n"). Field
  // names and marks hold no line feed.
  void Line(std::string_view line) {
    Put(line);
    EndLine();
  }
  // A line that holds no line feed (a record's frame, "ENDREC").
  void NameLine(std::string_view line) {
    PutName(line);
    EndLine();
  }
  void IntegerLine(std::string_view name, long long value) {
    char* const start = Room(name.size() + kNumberTextMaximum + 2);
    char* at = CopyField(start, name);
    at += WriteInteger(at, value);
    held += static_cast<std::size_t>(EndOfLine(at) - start);
  }
  void FixedLine(std::string_view name, double value, std::string_view mark = {}) {
    char* const start = Room(name.size() + mark.size() + kNumberTextMaximum + 2);
    char* at = CopyFixed(CopyField(start, name), value);
    held += static_cast<std::size_t>(EndOfLine(CopyField(at, mark)) - start);
  }

  std::size_t Tell() const { return written + held; }
  // Writes the line over the text at the offset, as a seek, a write and a seek back would.
  void Rewrite(std::size_t offset, std::string_view line);
  // Drops everything from the offset on: the next write starts there.
  void TruncateTo(std::size_t offset);

  // From now on the text goes into the open file in pieces as it grows, written on a thread of its own;
  // what is held goes first.
  void StreamInto(int descriptor);
  // Writes what is still held into the file and waits until all of it is there; false when this or an
  // earlier write failed. Nothing touches the file after it until more text comes.
  bool Flush();
  bool Failed() const { return writer && writer->Failed(); }

  // The text held in memory into the file (Windows path), whole or not at all; false when it could
  // not be written.
  bool SaveTo(const std::string& windowsPath) const;

 private:
  // Room for count more bytes at the end of what is held: a streamed output writes out what it
  // holds first once a piece is full; one held to the end grows.
  char* Room(std::size_t count) { return held + count <= capacity ? text.get() + held : MakeRoom(count); }
  char* MakeRoom(std::size_t count);
  void PutWithLineFeeds(std::string_view piece);
  static char* CopyField(char* at, std::string_view field) {
    if (!field.empty()) std::memcpy(at, field.data(), field.size());
    return at + field.size();
  }
  static char* EndOfLine(char* at) {
    at[0] = '\r';
    at[1] = '\n';
    return at + 2;
  }
  // Hands the text held to the writer, but for the last keep bytes, which a rewrite or a cut may still
  // reach; they stay at the front of the next piece.
  void HandOff(std::size_t keep, std::size_t room);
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

  PieceWriter::Bytes text;  // the text after the part handed to the file
  std::size_t held = 0;
  std::size_t capacity = 0;
  std::size_t written = 0;  // bytes handed to the file
  std::unique_ptr<PieceWriter> writer;  // once the text streams into a file
};
