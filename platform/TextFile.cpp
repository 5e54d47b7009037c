/*
 * Wraps a stdio stream and does the Windows text translation itself. The stream is opened in
 * binary whatever the mode, so the C library does not alter line ends and offsets count real
 * bytes. Text reads pass through Getc, which folds CR LF into a newline and stops at Ctrl-Z;
 * writes pass through WriteTranslated, which expands newlines again. Close leaves the stream
 * pointer null, after which only destruction is allowed.
 */
#include "platform/TextFile.h"

#include "platform/DrivePaths.h"
#include "platform/LastError.h"

#include <locale.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <vector>

namespace {

constexpr int kControlZ = 0x1A;

// The C locale for formatting, whatever the program's locale is.
locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
  return locale;
}

}  // namespace

std::unique_ptr<TextFile> TextFile::Open(const std::string& windowsPath, const char* mode) {
  if (!mode || !std::strchr("rwa", mode[0])) {
    errno = EINVAL;
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Only the first letter and a plus sign carry over: "r+t" opens as "r+b", and the text flag
  // alone remembers the translation.
  std::string hostMode(1, mode[0]);
  if (std::strchr(mode, '+')) hostMode += '+';
  hostMode += 'b';
  const bool text = !std::strchr(mode, 'b');
  std::FILE* file = std::fopen(TranslatePath(windowsPath).c_str(), hostMode.c_str());
  if (!file) {
    SetLastError(LastErrorFromErrno(errno));
    return nullptr;
  }
  return std::unique_ptr<TextFile>(new TextFile(file, text));
}

TextFile::~TextFile() {
  if (file_) std::fclose(file_);
}

int TextFile::Getc() {
  // After a Ctrl-Z this keeps answering EOF, even if more bytes follow in the file, until Seek
  // clears the mark.
  if (ended_) return EOF;
  const int c = std::fgetc(file_);
  if (!text_) return c;
  if (c == kControlZ) {
    ended_ = true;
    return EOF;
  }
  if (c != '\r') return c;
  // A CR needs one byte of lookahead. For CR then "A", the "A" is pushed back and CR is returned,
  // so the next call gives "A".
  const int next = std::fgetc(file_);
  if (next == '\n') return '\n';
  if (next != EOF) std::ungetc(next, file_);
  return '\r';
}

char* TextFile::Gets(char* buffer, int size) {
  if (!buffer || size <= 0) return nullptr;
  int length = 0;
  // One byte stays free for the terminator: with size 4, "abcdef" gives "abc" and the next call
  // goes on at "d".
  while (length < size - 1) {
    const int c = Getc();
    if (c == EOF) break;
    buffer[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[length] = '\0';
  return length > 0 ? buffer : nullptr;
}

// Returns how many characters of data were written, not bytes in the file, so callers can compare
// it with the length they passed. In text mode "a\nb" puts 4 bytes in the file and returns 3.
std::size_t TextFile::WriteTranslated(const char* data, std::size_t length) {
  if (!text_) return std::fwrite(data, 1, length, file_);
  std::size_t done = 0;
  while (done < length) {
    const void* found = std::memchr(data + done, '\n', length - done);
    const std::size_t chunk = found ? static_cast<const char*>(found) - (data + done) : length - done;
    if (std::fwrite(data + done, 1, chunk, file_) != chunk) return done;
    done += chunk;
    if (!found) break;
    if (std::fwrite("\r\n", 1, 2, file_) != 2) return done;
    ++done;
  }
  return done;
}

int TextFile::Puts(const char* text) {
  const std::size_t length = std::strlen(text);
  return WriteTranslated(text, length) == length ? 0 : EOF;
}

int TextFile::Putc(int character) {
  const char c = static_cast<char>(character);
  // Going through unsigned char makes 0xFF come back as 255, not as -1, which would look like EOF.
  return WriteTranslated(&c, 1) == 1 ? static_cast<unsigned char>(c) : EOF;
}

int TextFile::Printf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  // The measuring pass uses up the argument list, so the formatting pass needs its own copy.
  va_copy(again, arguments);
  // uselocale affects the calling thread alone; the previous locale has to be restored before any
  // return.
  const locale_t previous = uselocale(CLocale());
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  std::vector<char> text(length > 0 ? static_cast<std::size_t>(length) + 1 : 1);
  if (length > 0) std::vsnprintf(text.data(), text.size(), format, again);
  uselocale(previous);
  va_end(again);
  va_end(arguments);
  if (length < 0) return -1;
  return WriteTranslated(text.data(), static_cast<std::size_t>(length)) == static_cast<std::size_t>(length) ? length
                                                                                                            : -1;
}

std::size_t TextFile::Read(void* buffer, std::size_t size, std::size_t count) {
  if (size == 0 || count == 0) return 0;
  if (!text_) return std::fread(buffer, size, count, file_);
  auto* bytes = static_cast<char*>(buffer);
  std::size_t total = 0;
  const std::size_t wanted = size * count;
  while (total < wanted) {
    const int c = Getc();
    if (c == EOF) break;
    bytes[total++] = static_cast<char>(c);
  }
  // Only whole items count: 10 characters read with size 4 give 2, though all 10 are in the
  // buffer.
  return total / size;
}

std::size_t TextFile::Write(const void* buffer, std::size_t size, std::size_t count) {
  if (size == 0 || count == 0) return 0;
  return WriteTranslated(static_cast<const char*>(buffer), size * count) / size;
}

int TextFile::Seek(long offset, int origin) {
  // fseek resets the stream's own end mark but knows nothing of this one.
  ended_ = false;
  return std::fseek(file_, offset, origin);
}

long TextFile::Tell() { return std::ftell(file_); }

bool TextFile::Eof() const { return ended_ || std::feof(file_); }

bool TextFile::Error() const { return std::ferror(file_); }

int TextFile::Flush() { return std::fflush(file_); }

int TextFile::Close() {
  const int result = std::fclose(file_);
  // Keeps the destructor from closing the stream a second time.
  file_ = nullptr;
  return result;
}
