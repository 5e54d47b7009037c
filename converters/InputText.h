#pragma once
// A converter's input file, read whole as a text file of the control's disks (a CR LF pair is one line
// end, Ctrl-Z ends the text), with a read position that can be told and set again, and the two line
// readers of the dialects.

#include <cstddef>
#include <optional>
#include <string>

enum class LineRead {
  eLine,     // a line was read
  eEnd,      // no more lines
  eBadByte   // the line holds a NUL or 0xFF byte: the input is no text
};

class InputText {
 public:
  // The line buffer of the dialects holds 199 characters and a NUL.
  static constexpr std::size_t kLineBuffer = 200;

  // Nothing when the file cannot be opened (Windows path).
  static std::optional<InputText> Open(const std::string& windowsPath);
  static InputText FromText(std::string bytes);

  // A line without its end: a line feed or a carriage return ends it, and so does the end of the
  // input after at least one character; a longer line comes as pieces of 199 characters.
  LineRead ReadLine(std::string& line);
  // A line up to and including its line feed, at most 199 characters.
  LineRead ReadStreamLine(std::string& line);

  std::size_t Tell() const { return position; }
  void Seek(std::size_t offset) { position = offset < text.size() ? offset : text.size(); }

 private:
  explicit InputText(std::string bytes);

  std::string text;
  std::size_t position = 0;
};

// The text of the line ended before its first line feed.
std::string WithoutLineEnd(const std::string& text);
