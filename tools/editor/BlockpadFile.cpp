/*
 * Reads a whole file as 8-bit text and writes text back as the whole of a file. Two leading bytes
 * mark UTF-16 and its byte order; without them the bytes are taken as they are.
 */
#include "tools/editor/BlockpadFile.h"

#include "platform/Files.h"

#include "platform/Handles.h"

#include <vector>

namespace {

// UTF-16 units to 8-bit text; units above 0xFF have no character there.
std::string FromUtf16(const std::vector<unsigned char>& bytes, bool bigEndian) {
  std::string text;
  text.reserve(bytes.size() / 2);
  // Starts behind the two mark bytes; an odd last byte is dropped. The bytes 47 00 in
  // little-endian order give 0x47, which is G.
  for (std::size_t at = 2; at + 1 < bytes.size(); at += 2) {
    const unsigned unit = bigEndian ? (bytes[at] << 8) | bytes[at + 1] : (bytes[at + 1] << 8) | bytes[at];
    text += unit <= 0xFF ? static_cast<char>(unit) : '?';
  }
  return text;
}

}  // namespace

BlockpadRead ReadBlockpadFile(const std::string& path) {
  BlockpadRead result;
  const UniqueHandle file(CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return result;
  std::vector<unsigned char> bytes;
  unsigned char piece[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), piece, sizeof piece, &got, nullptr)) return result;
    if (got == 0) break;
    bytes.insert(bytes.end(), piece, piece + got);
  }
  const bool littleMark = bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
  const bool bigMark = bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
  result.text = littleMark || bigMark ? FromUtf16(bytes, bigMark) : std::string(bytes.begin(), bytes.end());
  // The test follows the conversion because plain letters in UTF-16 carry zero bytes of their own.
  result.outcome = result.text.find('\0') == std::string::npos ? BlockpadRead::Read : BlockpadRead::HoldsZeroByte;
  if (result.outcome != BlockpadRead::Read) result.text.clear();
  return result;
}

bool WriteBlockpadFile(const std::string& path, const std::string& text) {
  return !path.empty() && ReplaceFileContents(path.c_str(), text.data(), static_cast<DWORD>(text.size()));
}
