#pragma once
// The file format of the system's resource modules ("QENEnglish.mls", "QENslbmp.dll", ...): data only,
// never code. All numbers are 32-bit little-endian.
//   magic (8 bytes), string count, bitmap count,
//   per string: id, byte length, UTF-8 bytes;
//   per bitmap: id, width, height, width x height pixels 0x00RRGGBB, top row first.
// lang/tools builds modules; ResourceModule.cpp reads them.

#include <cstddef>
#include <cstdint>

namespace resource_module {

inline constexpr char kMagic[8] = {'Q', 'E', 'N', 'M', 'O', 'D', '0', '1'};
// Ids are 16-bit as in Windows string tables.
inline constexpr std::uint32_t kMaxId = 0xFFFF;
inline constexpr std::uint32_t kMaxBitmapSide = 8192;

}  // namespace resource_module
