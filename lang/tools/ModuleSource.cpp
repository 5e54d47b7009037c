/*
 * Turns text lines and BMP pictures into the bytes of one resource module. AddFile reads a source
 * and passes its text to AddText, which parses it line by line into two maps, one of texts and one
 * of bitmaps, decoding pictures through DecodeBmp on the way. Build then writes out both maps as
 * they stand, so the sources have to be added before it is called. The parsing helpers throw
 * SourceError without a position, and AddText puts file and line in front.
 */
#include "lang/tools/ModuleSource.h"

#include "platform/ResourceModuleFormat.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SourceError("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Steps from lead byte to lead byte: the high bits give the number of continuation bytes, and each
// of those must look like 10xxxxxx. 0xC3 0xA9 passes, since 0xC3 >> 5 is 6 and asks for one more
// byte. A stray continuation byte gives -1 and fails; an empty text passes.
bool IsUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const int extra = byte < 0x80 ? 0 : (byte >> 5) == 6 ? 1 : (byte >> 4) == 14 ? 2 : (byte >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80) return false;
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted string with C escapes starting at `at` (the opening quote); `at` ends after the
// closing quote.
std::string QuotedString(const std::string& line, std::size_t& at) {
  if (at >= line.size() || line[at] != '"') throw SourceError("a text in double quotes is expected");
  std::string text;
  for (++at; at < line.size(); ++at) {
    char c = line[at];
    if (c == '"') {
      ++at;
      return text;
    }
    if (c != '\\') {
      text += c;
      continue;
    }
    if (++at >= line.size()) break;
    c = line[at];
    switch (c) {
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      case 'r': text += '\r'; break;
      case 'a': text += '\a'; break;
      case 'b': text += '\b'; break;
      case 'f': text += '\f'; break;
      case 'v': text += '\v'; break;
      case '"':
      case '\\':
      case '\'':
      case '?': text += c; break;
      // Takes at most two digits, where C would take all that follow: \x414 is the letter A and
      // then the character 4.
      case 'x': {
        int value = 0, digits = 0;
        while (digits < 2 && at + 1 < line.size() && HexValue(line[at + 1]) >= 0) {
          value = value * 16 + HexValue(line[++at]);
          ++digits;
        }
        if (digits == 0) throw SourceError("\\x without hexadecimal digits");
        text += static_cast<char>(value);
        break;
      }
      default:
        // One to three octal digits, the first already in c: \101 gives 1, then 8, then 65, the
        // letter A.
        if (c >= '0' && c <= '7') {
          int value = c - '0';
          for (int digits = 1; digits < 3 && at + 1 < line.size() && line[at + 1] >= '0' && line[at + 1] <= '7';
               ++digits) {
            value = value * 8 + (line[++at] - '0');
          }
          text += static_cast<char>(value);
        } else {
          throw SourceError(std::string("unknown escape \\") + c);
        }
    }
  }
  throw SourceError("the text has no closing quote");
}

void SkipBlanks(const std::string& line, std::size_t& at) {
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
}

// Reads the least significant byte first, looping down from the highest so that each shift makes
// room for the next. A read past the end throws instead of giving a short value.
std::uint32_t Little(const std::string& bytes, std::size_t at, int width) {
  if (at + static_cast<std::size_t>(width) > bytes.size()) throw SourceError("the picture is cut short");
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// Least significant byte first, whatever the machine's own order: 258 is written as 02 01 00 00.
void PutNumber(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

DecodedBitmap DecodeBmp(const std::string& bytes) {
  // 54 bytes cover the 14-byte file header and the 40-byte information header, so the fixed-offset
  // reads that follow stay inside the data.
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') throw SourceError("not a BMP picture");
  const std::uint32_t pixelOffset = Little(bytes, 10, 4);
  const std::uint32_t headerSize = Little(bytes, 14, 4);
  const auto width = static_cast<std::int32_t>(Little(bytes, 18, 4));
  const auto signedHeight = static_cast<std::int32_t>(Little(bytes, 22, 4));
  const std::uint32_t bits = Little(bytes, 28, 2);
  const std::uint32_t compression = Little(bytes, 30, 4);
  std::uint32_t colours = Little(bytes, 46, 4);
  const bool topDown = signedHeight < 0;
  // A negative height marks rows stored top first. It is widened before the sign changes, because
  // the lowest 32-bit value has no positive counterpart in 32 bits.
  const std::int64_t height = topDown ? -static_cast<std::int64_t>(signedHeight) : signedHeight;
  if (headerSize < 40 || width <= 0 || height <= 0 ||
      width > static_cast<std::int32_t>(resource_module::kMaxBitmapSide) || height > resource_module::kMaxBitmapSide) {
    throw SourceError("unsupported BMP size or header");
  }
  if (!(compression == 0 || (compression == 3 && bits == 32)) ||
      !(bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32)) {
    throw SourceError("only uncompressed BMP pictures of 1, 4, 8, 24 or 32 bits are taken");
  }
  if (bits <= 8 && colours == 0) colours = 1u << bits;
  if (colours > 256) throw SourceError("the BMP palette is too large");
  std::vector<std::uint32_t> palette;
  // The palette follows the two headers, four bytes an entry; the mask drops the fourth and leaves
  // 0x00RRGGBB. Above 8 bits the loop does not run.
  for (std::uint32_t i = 0; bits <= 8 && i < colours; ++i)
    palette.push_back(Little(bytes, 14 + headerSize + 4 * i, 4) & 0xFFFFFF);
  // Rows are padded to whole units of 4 bytes: 5 pixels of 24 bits are 120 bits, which round up to
  // 4 units, or 16 bytes.
  const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  // The palette branch below indexes the pixel bytes directly and relies on this check.
  if (pixelOffset + stride * static_cast<std::size_t>(height) > bytes.size())
    throw SourceError("the picture is cut short");
  DecodedBitmap bitmap{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), {}};
  bitmap.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::int64_t y = 0; y < height; ++y) {
    const std::size_t row = pixelOffset + stride * static_cast<std::size_t>(topDown ? y : height - 1 - y);
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint32_t pixel = 0;
      if (bits >= 24) {
        pixel = Little(bytes, row + static_cast<std::size_t>(x) * (bits / 8), 3);
      } else {
        const std::size_t bit = static_cast<std::size_t>(x) * bits;
        const auto byte = static_cast<unsigned char>(bytes[row + bit / 8]);
        // The leftmost pixel sits in the highest bits. At 4 bits, pixel 1 has bit = 4, a shift of
        // 0 and a mask of 15, which picks the low half of the byte.
        const std::uint32_t index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        if (index >= palette.size()) throw SourceError("a pixel names a colour outside the palette");
        pixel = palette[index];
      }
      bitmap.pixels.push_back(pixel);
    }
  }
  return bitmap;
}

void ModuleSource::AddFile(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  AddText(ReadWhole(path), path, slash == std::string::npos ? "." : path.substr(0, slash));
}

// Stops at the first bad line with an exception; entries from the lines before it stay in the
// maps.
void ModuleSource::AddText(const std::string& text, const std::string& origin, const std::string& folder) {
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string where = origin + ":" + std::to_string(number);
    try {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::size_t at = 0;
      SkipBlanks(line, at);
      if (at == line.size() || line[at] == '#') continue;
      std::size_t digitsEnd = at;
      while (digitsEnd < line.size() && std::isdigit(static_cast<unsigned char>(line[digitsEnd]))) ++digitsEnd;
      // Five digits at most, so stoul cannot overflow; the range check after it refuses what is
      // still too large, such as 70000.
      if (digitsEnd == at || digitsEnd - at > 5) throw SourceError("a line starts with a text id");
      const auto id = static_cast<std::uint32_t>(std::stoul(line.substr(at, digitsEnd - at)));
      if (id > resource_module::kMaxId) throw SourceError("the id is above 65535");
      at = digitsEnd;
      SkipBlanks(line, at);
      const bool bitmap = line.compare(at, 6, "BITMAP") == 0;
      if (bitmap) {
        at += 6;
        SkipBlanks(line, at);
      }
      const std::string value = QuotedString(line, at);
      SkipBlanks(line, at);
      if (at < line.size() && line[at] != '#') throw SourceError("unexpected text after the closing quote");
      if (bitmap) {
        // Texts and bitmaps are looked up separately, so a text and a bitmap may share an id. The
        // check has to come before the assignment, because operator[] would silently replace the
        // earlier entry.
        if (bitmaps_.count(id))
          throw SourceError("bitmap " + std::to_string(id) + " is also at " + bitmaps_[id].second.origin);
        bitmaps_[id] = {DecodeBmp(ReadWhole(folder + "/" + value)), {where}};
      } else {
        if (texts_.count(id))
          throw SourceError("text " + std::to_string(id) + " is also at " + texts_[id].second.origin);
        if (!IsUtf8(value)) throw SourceError("the text is not UTF-8");
        texts_[id] = {value, {where}};
      }
    } catch (const SourceError& error) {
      throw SourceError(where + ": " + error.what());
    } catch (const std::exception& error) {
      throw SourceError(where + ": " + error.what());
    }
  }
}

// Writes the magic, the two counts, the texts and then the bitmaps, without padding. The maps run
// by ascending id, so the order of the sources does not change the bytes. Text lengths count
// bytes, and no terminator is written.
std::string ModuleSource::Build() const {
  std::string out(resource_module::kMagic, sizeof resource_module::kMagic);
  PutNumber(out, static_cast<std::uint32_t>(texts_.size()));
  PutNumber(out, static_cast<std::uint32_t>(bitmaps_.size()));
  for (const auto& [id, entry] : texts_) {
    PutNumber(out, id);
    PutNumber(out, static_cast<std::uint32_t>(entry.first.size()));
    out += entry.first;
  }
  for (const auto& [id, entry] : bitmaps_) {
    PutNumber(out, id);
    PutNumber(out, entry.first.width);
    PutNumber(out, entry.first.height);
    for (std::uint32_t pixel : entry.first.pixels) PutNumber(out, pixel);
  }
  return out;
}
