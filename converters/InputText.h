#pragma once
// A converter's input file as a text file of the control's disks (a CR LF pair is one line end, Ctrl-Z
// ends the text), read through a window of fixed size so that a file of any length takes the same
// memory, with a read position that can be told and set again, and the two line readers of the dialects.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>

enum class LineRead {
  eLine,     // a line was read
  eEnd,      // no more lines
  eBadByte   // the line holds a NUL or 0xFF byte: the input is no text
};

class InputText {
 public:
  // The line buffer of the dialects holds 199 characters and a NUL.
  static constexpr std::size_t kLineBuffer = 200;

  // The window through which a file is read (no less than two line buffers).
  static constexpr std::size_t kWindow = 256 * 1024;

  // Nothing when the file cannot be opened or is a folder (Windows path).
  static std::optional<InputText> Open(const std::string& windowsPath, std::size_t windowBytes = kWindow);
  static InputText FromText(std::string bytes);


  // A line without its end: a line feed or a carriage return ends it, and so does the end of the
  // input after at least one character; a longer line comes as pieces of 199 characters.
  LineRead ReadLine(std::string& line);
  // A line up to and including its line feed, at most 199 characters.
  LineRead ReadStreamLine(std::string& line);
  // At the text's start, reads past a byte-order mark, which is no part of its first line.
  void SkipByteOrderMark();

  // Offsets of the file itself; a told offset can be set again.
  std::size_t Tell() const { return position; }
  void Seek(std::size_t offset);
  // True once reading the file failed: the text then ended early.
  bool ReadFailed() const { return failed; }

 private:
  // The file read, closed with the text.
  class OpenFile {
   public:
    OpenFile() = default;
    explicit OpenFile(int file) : descriptor(file) {}
    OpenFile(OpenFile&& other) noexcept : descriptor(std::exchange(other.descriptor, -1)) {}
    OpenFile& operator=(OpenFile&& other) noexcept {
      std::swap(descriptor, other.descriptor);
      return *this;
    }
    ~OpenFile();
    int Get() const { return descriptor; }

   private:
    int descriptor = -1;
  };

  InputText() = default;
  // At least count bytes from the position in the window, or all the text has left.
  void Fill(std::size_t count);
  const char* Here() const { return window.get() + (position - windowStart); }
  std::size_t Left() const { return windowStart + filled - position; }
  // Ends the text at a Ctrl-Z among the window's bytes from the offset on.
  void EndAtControlZ(std::size_t from);

  std::unique_ptr<char[]> window;  // bytes of the text from windowStart on
  std::size_t capacity = 0;
  std::size_t filled = 0;
  std::size_t windowStart = 0;  // file offset of the window's first byte
  std::size_t position = 0;     // file offset of the next byte to read
  bool allRead = false;         // nothing of the text lies beyond the window
  std::size_t textEnd = 0;      // where the text ends, once allRead
  OpenFile file;
  bool failed = false;
};

// The text of the line ended before its first line feed.
std::string WithoutLineEnd(const std::string& text);
