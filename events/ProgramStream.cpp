#include "events/ProgramStream.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <cstring>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/FixedDecimal.h"
#include "platform/FilePieces.h"
#include "platform/Files.h"
#include "platform/LastError.h"

namespace {

constexpr DWORD kChunkSize = 65536;
constexpr size_t kFullCheckLimit = 4096;
constexpr size_t kSampleLength = 100;

bool SampleIsText(const std::string& text, size_t from, size_t length) {
  for (size_t i = from; i < from + length && i < text.size(); ++i)
    if (IsNonTextByte(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// The first LF in [from, end), or null, and the first CR before it (before the end when there is no LF), or
// null. Sixteen bytes a step where the machine compares them at once: a load looks at every line, and the
// lines are short.
const char* FindLineEnd(const char* from, const char* end, const char*& firstCarriageReturn) {
  firstCarriageReturn = nullptr;
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; end - from >= 16; from += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const auto lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, newline)));
    const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, cr)));
    if (lfs != 0) {
      const int at = std::countr_zero(lfs);
      const unsigned before = crs & ((1u << at) - 1);
      if (before != 0) firstCarriageReturn = from + std::countr_zero(before);
      return from + at;
    }
    // The searches below find this block's CR first: the blocks before it had none.
    if (crs != 0) break;
  }
#endif
  const auto* found = static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(end - from)));
  const char* const stop = found != nullptr ? found : end;
  firstCarriageReturn = static_cast<const char*>(std::memchr(from, '\r', static_cast<std::size_t>(stop - from)));
  return found;
}

}  // namespace

bool IsNonTextByte(unsigned char byte) {
  return byte <= 6 || (byte >= 14 && byte <= 25) || byte == 27 || byte == 255;
}

CProgramStream::CProgramStream(int loading) : loading(loading) { text.reserve(kChunkSize); }

bool CProgramStream::LoadFromFile(const char* name) {
  fileName = name != nullptr ? name : "";
  // A new load lets go of the file read before.
  source.reset();
  seenFirst = {};
  newlineFrom = newlineAt = -1;
  UniqueHandle file(CreateFileA(fileName.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  // The text grows to the file's size at once: grown by doubling, a long file would be held twice
  // over while it is moved, and the room left over kept with it.
  DWORD sizeHigh = 0;
  const DWORD sizeLow = GetFileSize(file.get(), &sizeHigh);
  if (sizeLow != INVALID_FILE_SIZE && sizeHigh == 0) text.reserve(text.size() + sizeLow);
  // Taken before the first byte is read: a write during the read shows as a later time.
  if (!GetFileTime(file.get(), nullptr, nullptr, &writtenWhenOpened)) return false;
  const size_t start = text.size();
  std::unique_ptr<char[]> buffer(new char[kChunkSize]);
  for (;;) {
    DWORD count = 0;
    // A read error part way is a failed load, not a shorter program.
    if (!ReadFile(file.get(), buffer.get(), kChunkSize, &count, nullptr)) return false;
    if (count == 0) break;
    text.append(buffer.get(), count);
  }
  seenFirst.Add(text.data() + start, text.size() - start);
  source = std::move(file);
  sourceStart = static_cast<int>(start);
  return true;
}

bool CProgramStream::ReadOnFromFile() {
  if (!source || lengthReadOn >= 0 || position < sourceStart) return false;
  // The file is read again from its start, so that the second read sees every byte the first saw.
  if (!RewindSource()) return false;
  lengthReadOn = static_cast<int>(text.size());
  letGo = position;
  newlineFrom = newlineAt = -1;
  std::string().swap(text);
  text.reserve(kChunkSize);
  return true;
}

bool CProgramStream::RewindSource() {
  seenAgain = {};
  return SetFilePointer(source.get(), 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER;
}

void CProgramStream::BytesSeen::Mix(const unsigned char* block) {
  for (std::size_t lane = 0; lane < 4; ++lane) {
    std::uint64_t word = 0;
    std::memcpy(&word, block + lane * sizeof word, sizeof word);
    lanes[lane] = std::rotl((lanes[lane] ^ word) * 0x9e3779b97f4a7c15ull, 31);
  }
}

void CProgramStream::BytesSeen::Add(const char* text, std::size_t length) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const std::size_t held = count % kBlock;
  count += length;
  if (held > 0) {
    const std::size_t taken = std::min(kBlock - held, length);
    std::memcpy(pending + held, bytes, taken);
    bytes += taken;
    length -= taken;
    if (held + taken < kBlock) return;
    Mix(pending);
  }
  for (; length >= kBlock; bytes += kBlock, length -= kBlock) Mix(bytes);
  std::memcpy(pending, bytes, length);
}

bool CProgramStream::BytesSeen::operator==(const BytesSeen& other) const {
  return count == other.count && std::equal(std::begin(lanes), std::end(lanes), std::begin(other.lanes)) &&
         std::memcmp(pending, other.pending, count % kBlock) == 0;
}

bool CProgramStream::ReadAgainTo(int offset) {
  const auto target = static_cast<std::size_t>(offset);
  if (seenAgain.count > target) return false;
  std::unique_ptr<char[]> buffer;
  while (seenAgain.count < target) {
    if (!buffer) buffer.reset(new char[kChunkSize]);
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(kChunkSize, target - seenAgain.count));
    DWORD count = 0;
    if (!ReadFile(source.get(), buffer.get(), wanted, &count, nullptr) || count == 0) return false;
    seenAgain.Add(buffer.get(), count);
  }
  return true;
}

bool CProgramStream::ReadAgain(int offset, char* into, int wanted, DWORD& count) {
  count = 0;
  if (!ReadAgainTo(offset)) return false;
  if (!ReadFile(source.get(), into, static_cast<DWORD>(wanted), &count, nullptr)) return false;
  seenAgain.Add(into, count);
  return true;
}

bool CProgramStream::ConfirmOneFile() {
  if (readOnFailed || !source) return false;
  // Without reading on, the whole file is read a second time here.
  bool same = lengthReadOn >= 0 || RewindSource();
  same = same && ReadAgainTo(static_cast<int>(seenFirst.count));
  char beyond = 0;
  DWORD count = 0;
  same = same && ReadFile(source.get(), &beyond, 1, &count, nullptr) && count == 0 && seenAgain == seenFirst;
  FILETIME written{};
  same = same && GetFileTime(source.get(), nullptr, nullptr, &written) &&
         written.dwLowDateTime == writtenWhenOpened.dwLowDateTime &&
         written.dwHighDateTime == writtenWhenOpened.dwHighDateTime;
  source.reset();
  return same;
}

const char* CProgramStream::KnownNewline() const {
  if (newlineFrom < letGo || position < newlineFrom || position > newlineAt) return nullptr;
  const auto at = static_cast<size_t>(newlineAt - letGo);
  return at < text.size() ? text.data() + at : nullptr;
}

void CProgramStream::HoldThrough(char delimiter) {
  if (lengthReadOn < 0) return;
  // Each line is held through before it is looked at and again before it is read.
  if (delimiter == '\n' && KnownNewline() != nullptr) return;
  for (;;) {
    const size_t at = static_cast<size_t>(position - letGo);
    const void* found = at < text.size() ? std::memchr(text.data() + at, delimiter, text.size() - at) : nullptr;
    if (found != nullptr) {
      if (delimiter == '\n') {
        newlineFrom = position;
        newlineAt = letGo + static_cast<int>(static_cast<const char*>(found) - text.data());
      }
      return;
    }
    const int held = letGo + static_cast<int>(text.size());
    if (held >= lengthReadOn || !source) return;
    // Reading never goes back before the start of the token or line being read.
    if (position > held) text.clear();
    else text.erase(0, at);
    letGo = position;
    const size_t before = text.size();
    const int wanted = std::min(static_cast<int>(kChunkSize), lengthReadOn - letGo - static_cast<int>(before));
    text.resize(before + static_cast<size_t>(wanted));
    DWORD count = 0;
    const int offset = letGo + static_cast<int>(before) - sourceStart;
    const bool read = ReadAgain(offset, text.data() + before, wanted, count);
    text.resize(before + (read ? count : 0));
    if (!read || count == 0) {
      // A file that cannot be read to the length it had, or ends short of it, is not the program read.
      readOnFailed = true;
      lengthReadOn = letGo + static_cast<int>(text.size());
      errors |= eEndOfData;
      source.reset();
      return;
    }
  }
}

const char* CProgramStream::TextAtPosition() {
  HoldThrough('\n');
  const size_t at = static_cast<size_t>(position - letGo);
  return text.c_str() + std::min(at, text.size());
}

bool CProgramStream::IsText() const {
  const size_t n = text.size();
  if (n <= kFullCheckLimit) return SampleIsText(text, 0, n);
  return SampleIsText(text, 0, kSampleLength) && SampleIsText(text, n - kSampleLength, kSampleLength) &&
         SampleIsText(text, n / 2, kSampleLength);
}

bool CProgramStream::SaveToFile(const char* name) { return Save(name, nullptr); }

bool CProgramStream::SaveToFile(const char* name, const std::function<void()>& writeContent) {
  return Save(name, &writeContent);
}

bool CProgramStream::Save(const char* name, const std::function<void()>* writeContent) {
  fileName = name != nullptr ? name : "";
  // Written beside the file and renamed over it: a failed or killed save keeps the old program whole.
  const bool saved = ReplaceFileContentsInPieces(fileName.c_str(), [&](const ContentPiece& put) {
    if (writeContent == nullptr) return PutText(put);
    pieces = &put;
    pieceFailed = false;
    (*writeContent)();
    pieces = nullptr;
    const bool written = !pieceFailed && PutText(put);
    text.clear();
    return written;
  });
  if (saved) SetLastError(ERROR_SUCCESS);
  return saved;
}

bool CProgramStream::PutText(const ContentPiece& put) const {
  if (mode == eProgramText) return put(text.data(), text.size());
  // The block formats write each LF as LF CR LF.
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    bytes += c;
    if (c == '\n') bytes += "\r\n";
  }
  return put(bytes.data(), bytes.size());
}

void CProgramStream::PassOnPiece() {
  if (pieces == nullptr || text.size() < kChunkSize) return;
  // After a failed piece the rest is dropped as it comes: the save fails and keeps the old file.
  if (!pieceFailed && !PutText(*pieces)) pieceFailed = true;
  text.clear();
}

CProgramStream& CProgramStream::AppendSeparator() { return Append("--------------------------\n"); }

CProgramStream& CProgramStream::BeginRecord() {
  if (mode == eProgramText) Append("BEGREC\t\t").AppendInt(recordCounter).AppendChar('\n');
  else AppendChar('N').AppendInt(recordCounter);
  ++recordCounter;
  return *this;
}

CProgramStream& CProgramStream::EndRecord() {
  Append("ENDREC\t\t\n");
  PassOnPiece();
  return *this;
}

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

// Numbers go straight into the text: a save writes several per field.
CProgramStream& CProgramStream::AppendInt(int n) {
  char digits[kNumberTextMaximum];
  text.append(digits, WriteInteger(digits, n));
  return *this;
}

CProgramStream& CProgramStream::AppendDouble(double x) {
  char digits[kNumberTextMaximum];
  text.append(digits, WriteFixedSix(digits, x));
  return *this;
}

void CProgramStream::Seek(int offset) {
  if (offset < letGo || offset > GetLength()) {
    position = GetLength();
    errors |= eOutOfRange;
    return;
  }
  position = offset;
}

void CProgramStream::ReadToken(std::string& out, char delimiter) {
  if (delimiter == '\n') {
    char* lineEnd = nullptr;
    std::size_t length = 0;
    const char* const line = TakeLine(out, lineEnd, length);
    if (line != out.c_str()) out.assign(line, length);
    return;
  }
  out.clear();
  if ((errors & eEndOfData) != 0) return;
  if (position >= GetLength()) {
    errors |= eEndOfData;
    return;
  }
  HoldThrough(delimiter);
  if ((errors & eEndOfData) != 0) return;
  const char* const start = text.data() + std::min(static_cast<size_t>(position - letGo), text.size());
  const char* const end = text.data() + text.size();
  const char* const found = static_cast<const char*>(std::memchr(start, delimiter, end - start));
  out.append(start, found != nullptr ? found : end);
  if (found != nullptr) {
    position = letGo + static_cast<int>(found + 1 - text.data());
  } else {
    position = GetLength();
    errors |= eEndOfData;
  }
}

const char* CProgramStream::TakeLine(std::string& spare, char*& lineEnd, std::size_t& length) {
  spare.clear();
  lineEnd = nullptr;
  length = 0;
  if ((errors & eEndOfData) != 0) return spare.c_str();
  if (position >= GetLength()) {
    errors |= eEndOfData;
    return spare.c_str();
  }
  HoldThrough('\n');
  if ((errors & eEndOfData) != 0) return spare.c_str();
  // A load reads every line through here: the line is found once and, as a rule, not copied.
  char* const start = text.data() + std::min(static_cast<size_t>(position - letGo), text.size());
  char* const end = text.data() + text.size();
  const char* known = KnownNewline();
  char* const found = known != nullptr ? start + (known - start) : static_cast<char*>(std::memchr(start, '\n', end - start));
  char* const stop = found != nullptr ? found : end;
  if (found != nullptr) {
    position = letGo + static_cast<int>(found + 1 - text.data());
  } else {
    position = GetLength();
    errors |= eEndOfData;
  }
  if (std::memchr(start, '\r', stop - start) == nullptr) {
    // Past the text's end its NUL already ends the line.
    lineEnd = found;
    length = static_cast<std::size_t>(stop - start);
    return start;
  }
  // A line loses every carriage return in it, not only its last.
  for (const char* piece = start; piece < stop;) {
    const char* const cr = static_cast<const char*>(std::memchr(piece, '\r', stop - piece));
    const char* const pieceEnd = cr != nullptr ? cr : stop;
    spare.append(piece, pieceEnd);
    piece = cr != nullptr ? cr + 1 : stop;
  }
  length = spare.size();
  return spare.c_str();
}

char* CProgramStream::TakeHeldLine(std::size_t& length) {
  const auto at = static_cast<std::size_t>(position - letGo);
  if (errors != 0 || position >= GetLength() || at >= text.size() || heldLineEnd != nullptr) return nullptr;
  char* const start = text.data() + at;
  const char* firstCarriageReturn = nullptr;
  char* const found = const_cast<char*>(FindLineEnd(start, text.data() + text.size(), firstCarriageReturn));
  // A CR that only ends the line (CR LF) is cut as the long way cuts it; one within the line is not.
  if (found == nullptr || (firstCarriageReturn != nullptr && firstCarriageReturn != found - 1)) return nullptr;
  char* const lineEnd = firstCarriageReturn != nullptr ? found - 1 : found;
  position = letGo + static_cast<int>(found + 1 - text.data());
  heldLineEnd = lineEnd;
  heldLineEndCharacter = *lineEnd;
  *lineEnd = '\0';
  length = static_cast<std::size_t>(lineEnd - start);
  return start;
}

void CProgramStream::PutBackHeldLine() {
  if (heldLineEnd == nullptr) return;
  *heldLineEnd = heldLineEndCharacter;
  heldLineEnd = nullptr;
}

void CProgramStream::ReadLine(std::string& out, int maximum) {
  out.clear();
  HoldThrough('\n');
  if ((errors & eEndOfData) != 0 || maximum <= 0) return;
  const size_t at = static_cast<size_t>(position - letGo);
  const size_t held = at < text.size() ? text.size() - at : 0;
  const size_t left = position < GetLength() ? std::min(held, static_cast<size_t>(GetLength() - position)) : 0;
  const size_t span = std::min(left, static_cast<size_t>(maximum));
  const char* const start = text.data() + std::min(at, text.size());
  const char* const found = static_cast<const char*>(std::memchr(start, '\n', span));
  if (found != nullptr) {
    out.assign(start, found);
    position += static_cast<int>(found - start) + 1;
    if (!out.empty() && out.back() == '\r') out.pop_back();
    return;
  }
  out.assign(start, span);
  position += static_cast<int>(span);
  // Short of the maximum with no LF: the text ended.
  if (span < static_cast<size_t>(maximum)) errors |= eEndOfData;
}

void CProgramStream::Rewind() {
  ClearErrors();
  Seek(0);
}
