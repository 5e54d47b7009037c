// Settings files as they come: the lists of sections and keys into buffers of every size, values,
// numbers, and a write that must keep the file readable.

#include "platform/Profile.h"
#include "tests/fuzz/FuzzMachine.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static qen::fuzz::FuzzMachine machine;
  if (size == 0) return 0;
  // The first byte picks the buffer size; the rest is the file.
  const DWORD bufferSize = data[0];
  qen::fuzz::FuzzMachine::Put(machine.Qen() / "QENConfig.ini", data + 1, size - 1);
  const char* file = ".\\QENConfig.ini";
  std::vector<char> sections(bufferSize + 1, '#');
  GetPrivateProfileString(nullptr, nullptr, "", sections.data(), bufferSize, file);
  if (sections[bufferSize] != '#') __builtin_trap();
  // Every listed section: its keys, each key's value and number.
  std::vector<char> all(4096);
  GetPrivateProfileString(nullptr, nullptr, "", all.data(), static_cast<DWORD>(all.size()), file);
  for (const char* section = all.data(); *section && section < all.data() + all.size(); section += std::strlen(section) + 1) {
    std::vector<char> keys(bufferSize + 1, '#');
    GetPrivateProfileString(section, nullptr, "", keys.data(), bufferSize, file);
    if (keys[bufferSize] != '#') __builtin_trap();
    std::vector<char> value(bufferSize + 1, '#');
    GetPrivateProfileString(section, "Key", "default", value.data(), bufferSize, file);
    if (value[bufferSize] != '#') __builtin_trap();
    GetPrivateProfileInt(section, "Key", 7, file);
  }
  WritePrivateProfileString("FUZZ", "Key", "1", file);
  if (GetPrivateProfileInt("FUZZ", "Key", 0, file) != 1) __builtin_trap();
  return 0;
}
