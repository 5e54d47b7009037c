#include "events/ProgramStream.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "events/NumberText.h"
#include "platform/LastError.h"

namespace {

constexpr size_t kChunkSize = 65536;
constexpr size_t kFullCheckLimit = 4096;
constexpr size_t kSampleLength = 100;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

DWORD ErrorFromErrno(int code) {
  switch (code) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case EROFS: return ERROR_WRITE_PROTECT;
    case ENOSPC: return ERROR_DISK_FULL;
    default: return ERROR_ACCESS_DENIED;
  }
}

bool SampleIsText(const std::string& text, size_t from, size_t length) {
  for (size_t i = from; i < from + length && i < text.size(); ++i)
    if (IsNonTextByte(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

}  // namespace

bool IsNonTextByte(unsigned char byte) {
  return byte <= 6 || (byte >= 14 && byte <= 25) || byte == 27 || byte == 255;
}

CProgramStream::CProgramStream(int loading) : loading(loading) { text.reserve(kChunkSize); }

bool CProgramStream::LoadFromFile(const char* name) {
  fileName = name != nullptr ? name : "";
  FilePointer file(std::fopen(fileName.c_str(), "rb"));
  if (!file) {
    SetLastError(ErrorFromErrno(errno));
    return false;
  }
  std::unique_ptr<char[]> buffer(new char[kChunkSize]);
  for (;;) {
    const size_t count = std::fread(buffer.get(), 1, kChunkSize, file.get());
    text.append(buffer.get(), count);
    if (count < kChunkSize) break;
  }
  if (std::ferror(file.get())) {
    SetLastError(ErrorFromErrno(errno));
    return false;
  }
  return true;
}

bool CProgramStream::IsText() const {
  const size_t n = text.size();
  if (n <= kFullCheckLimit) return SampleIsText(text, 0, n);
  return SampleIsText(text, 0, kSampleLength) && SampleIsText(text, n - kSampleLength, kSampleLength) &&
         SampleIsText(text, n / 2, kSampleLength);
}

bool CProgramStream::SaveToFile(const char* name) {
  fileName = name != nullptr ? name : "";
  std::string bytes;
  const std::string* out = &text;
  if (mode != eProgramText) {
    // The block formats write each LF as LF CR LF.
    bytes.reserve(text.size() + text.size() / 8);
    for (char c : text) {
      bytes += c;
      if (c == '\n') bytes += "\r\n";
    }
    out = &bytes;
  }
  const std::string temporary = fileName + ".tmp";
  DWORD error = ERROR_SUCCESS;
  {
    FilePointer file(std::fopen(temporary.c_str(), "wb"));
    if (!file) {
      SetLastError(ErrorFromErrno(errno));
      return false;
    }
    if (std::fwrite(out->data(), 1, out->size(), file.get()) != out->size() || std::fflush(file.get()) != 0)
      error = ErrorFromErrno(errno);
    if (std::fclose(file.release()) != 0 && error == ERROR_SUCCESS) error = ErrorFromErrno(errno);
  }
  if (error == ERROR_SUCCESS && std::rename(temporary.c_str(), fileName.c_str()) != 0) error = ErrorFromErrno(errno);
  if (error != ERROR_SUCCESS) std::remove(temporary.c_str());
  SetLastError(error);
  return error == ERROR_SUCCESS;
}

CProgramStream& CProgramStream::AppendSeparator() { return Append("--------------------------\n"); }

CProgramStream& CProgramStream::BeginRecord() {
  if (mode == eProgramText) Append("BEGREC\t\t").AppendInt(recordCounter).AppendChar('\n');
  else AppendChar('N').AppendInt(recordCounter);
  ++recordCounter;
  return *this;
}

CProgramStream& CProgramStream::EndRecord() { return Append("ENDREC\t\t\n"); }

CProgramStream& CProgramStream::Append(const char* more) {
  if (more != nullptr) text += more;
  return *this;
}

CProgramStream& CProgramStream::Append(const std::string& more) {
  text += more;
  return *this;
}

CProgramStream& CProgramStream::AppendChar(char c) {
  text += c;
  return *this;
}

CProgramStream& CProgramStream::AppendInt(int n) { return Append(FormatInt(n)); }

CProgramStream& CProgramStream::AppendDouble(double x) { return Append(FormatFixed(x, 6)); }

void CProgramStream::Seek(int offset) {
  if (offset < 0 || offset > GetLength()) {
    position = GetLength();
    errors |= eOutOfRange;
    return;
  }
  position = offset;
}

void CProgramStream::ReadToken(std::string& out, char delimiter) {
  out.clear();
  while ((errors & eEndOfData) == 0) {
    if (position >= GetLength()) {
      errors |= eEndOfData;
      break;
    }
    const char c = text[position++];
    if (c == delimiter) break;
    if (delimiter == '\n' && c == '\r') continue;
    out += c;
  }
}

void CProgramStream::ReadLine(std::string& out, int maximum) {
  out.clear();
  bool delimited = false;
  while (static_cast<int>(out.size()) < maximum && (errors & eEndOfData) == 0) {
    if (position >= GetLength()) {
      errors |= eEndOfData;
      break;
    }
    const char c = text[position++];
    if (c == '\n') {
      delimited = true;
      break;
    }
    out += c;
  }
  if (delimited && !out.empty() && out.back() == '\r') out.pop_back();
}

void CProgramStream::Rewind() {
  ClearErrors();
  Seek(0);
}
