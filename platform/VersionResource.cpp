/*
 * Reads a build stamp straight from an ELF program file. The reader walks the section headers to
 * the section named kVersionSection and hands its bytes to the parser, which finds the counter and
 * the date and time by their markers. A file that does not fit at some step gives an empty result.
 */
#include "platform/VersionResource.h"

#include <elf.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

constexpr std::size_t kMarkerSize = 8;
// The date's 11 characters and a closing zero; the time has 8 and a zero.
constexpr std::size_t kDateSize = 12;
constexpr std::size_t kTimeSize = 9;
// Larger sections are not ours: a damaged or foreign file is not read whole.
constexpr std::uint64_t kLargestSection = 4096;

bool ReadAt(std::ifstream& file, std::uint64_t offset, void* into, std::size_t size) {
  // A failed read leaves the stream in a failed state, in which the next seek would fail too.
  file.clear();
  file.seekg(static_cast<std::streamoff>(offset));
  return static_cast<bool>(file.read(static_cast<char*>(into), static_cast<std::streamsize>(size)));
}

std::string Field(const std::string& bytes, std::size_t at, std::size_t size) {
  std::string text = bytes.substr(at, size);
  text.resize(std::strlen(text.c_str()));
  return text;
}

}  // namespace

std::optional<VersionStamp> ParseVersionStamp(const std::string& bytes) {
  const std::size_t counterMarker = bytes.find("MARKER01");
  const std::size_t stampMarker = bytes.find("QENSTAMP");
  if (counterMarker == std::string::npos || stampMarker == std::string::npos) return std::nullopt;
  const std::size_t counterAt = counterMarker + kMarkerSize;
  // With the marker at 0 the counter is at 8, and at least 8 + 4 + 8 = 20 bytes are needed.
  if (counterAt + sizeof(std::int32_t) + kMarkerSize > bytes.size()) return std::nullopt;
  if (bytes.compare(counterAt + sizeof(std::int32_t), kMarkerSize, "MARKER02") != 0) return std::nullopt;
  const std::size_t dateAt = stampMarker + kMarkerSize;
  if (dateAt + kDateSize + kTimeSize > bytes.size()) return std::nullopt;
  VersionStamp stamp;
  std::int32_t counter = 0;
  // Copied, because the bytes need not be aligned for an integer.
  std::memcpy(&counter, bytes.data() + counterAt, sizeof counter);
  stamp.counter = counter;
  stamp.date = Field(bytes, dateAt, kDateSize);
  stamp.time = Field(bytes, dateAt + kDateSize, kTimeSize);
  // Field cuts at the first zero byte, so an early zero and a missing one both give a wrong
  // length.
  if (stamp.date.size() != kDateSize - 1 || stamp.time.size() != kTimeSize - 1) return std::nullopt;
  return stamp;
}

std::optional<VersionStamp> ReadVersionStamp(const std::string& programPath) {
  std::ifstream file(programPath, std::ios::binary);
  if (!file) return std::nullopt;
  Elf64_Ehdr header{};
  if (!ReadAt(file, 0, &header, sizeof header)) return std::nullopt;
  // Sections are reached by index times the size of Elf64_Shdr, so the file's entry size must
  // match it.
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum)
    return std::nullopt;
  const auto section = [&](unsigned index, Elf64_Shdr& into) {
    return ReadAt(file, header.e_shoff + static_cast<std::uint64_t>(index) * sizeof(Elf64_Shdr), &into, sizeof into);
  };
  Elf64_Shdr names{};
  if (!section(header.e_shstrndx, names)) return std::nullopt;
  const std::size_t wantedSize = std::strlen(kVersionSection) + 1;
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr candidate{};
    if (!section(i, candidate) || candidate.sh_type != SHT_PROGBITS) continue;
    if (candidate.sh_name >= names.sh_size) continue;
    char name[32] = {};
    const std::uint64_t nameSize = std::min<std::uint64_t>(wantedSize, names.sh_size - candidate.sh_name);
    // The 13 bytes include the closing zero, so a longer name that begins alike does not match.
    // Near the table's end fewer are read, and the zeroed buffer still ends the string.
    if (!ReadAt(file, names.sh_offset + candidate.sh_name, name, nameSize)) continue;
    if (std::strcmp(name, kVersionSection) != 0) continue;
    if (candidate.sh_size > kLargestSection) return std::nullopt;
    std::string bytes(candidate.sh_size, '\0');
    if (!ReadAt(file, candidate.sh_offset, bytes.data(), bytes.size())) return std::nullopt;
    return ParseVersionStamp(bytes);
  }
  return std::nullopt;
}
