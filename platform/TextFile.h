#pragma once
// A stdio stream as the Windows C runtime gives it. Paths are Windows paths (DrivePaths.h). In text
// mode ("t", the default) a line end is CR LF in the file and "\n" in memory, and Ctrl-Z ends what is
// read; Tell and Seek are byte offsets of the file either way, so a line written at a remembered
// offset can be rewritten in place. Binary mode ("b") passes bytes unchanged.

#include <cstdio>
#include <memory>
#include <string>

class TextFile {
 public:
  // Modes as fopen: "r", "w", "a", with "+", and "t" or "b" ("rt", "wt", "at", "r+t", "rb", ...).
  // Null when the file cannot be opened; errno and the last error say why.
  static std::unique_ptr<TextFile> Open(const std::string& windowsPath, const char* mode);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // fgets: at most size - 1 characters up to and including "\n"; null at the end or on an error.
  char* Gets(char* buffer, int size);
  int Getc();
  int Puts(const char* text);
  int Putc(int character);
  // fprintf in the C locale.
  int Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  std::size_t Read(void* buffer, std::size_t size, std::size_t count);
  std::size_t Write(const void* buffer, std::size_t size, std::size_t count);
  int Seek(long offset, int origin);
  long Tell();
  bool Eof() const;
  bool Error() const;
  int Flush();
  // fclose: the result of writing out what is buffered; the stream is closed either way.
  int Close();

 private:
  TextFile(std::FILE* file, bool text) : file_(file), text_(text) {}
  std::size_t WriteTranslated(const char* data, std::size_t length);

  std::FILE* file_;
  bool text_;
  bool ended_ = false;  // a Ctrl-Z was read in text mode
};
