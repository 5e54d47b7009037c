/*
 * Loads string tables and bitmaps from data files and hands out the address of the parsed Module
 * as its handle. LoadLibrary finds the file, notes its stamp and then works on the ModuleTable
 * under its mutex, either counting one more load, taking back a freed module or parsing the file.
 * The lookup calls compare a handle with the loaded modules instead of dereferencing it, so an
 * unknown handle simply finds nothing. The text and bitmap pointers they give out point into the
 * Module, so a caller must keep its load while using them.
 */
#include "platform/ResourceModule.h"

#include "platform/Installation.h"
#include "platform/LastError.h"
#include "platform/ResourceModuleFormat.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace {

// Both forms are made once at parsing, which lets LoadStringW hand out a pointer into the module
// instead of a copy.
struct ModuleText {
  std::string ansi;  // code page 1252
  std::u16string utf16;
};

// What a module file was when it was parsed: a file with another size or time is read again.
struct FileStamp {
  // The inode number tells a file that was replaced by a rename from the one parsed, even when
  // size and time agree.
  ino_t file = 0;
  off_t size = 0;
  timespec modified{};
  bool operator==(const FileStamp& other) const {
    return file == other.file && size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileStamp{status.st_ino, status.st_size, status.st_mtim};
}

// Owned through a unique_ptr, so moving it between the table's maps leaves its address, and with
// it the handle, unchanged.
class Module {
 public:
  std::unordered_map<UINT, ModuleText> texts;
  std::unordered_map<UINT, ModuleBitmap> bitmaps;
  std::string path;
  FileStamp stamp;
  // LoadLibrary calls not yet matched by FreeLibrary; 0 while the module waits in the freed map.
  int loads = 0;
};

// Code page 1252 for the characters 0x80-0x9F; the rest of 0xA0-0xFF is Latin-1.
constexpr char16_t kWindows1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The table index plus 0x80 is the byte: the euro sign 0x20AC stands at index 0 and gives 0x80.
// Characters outside the code page, including the control characters 0x80-0x9F, give '?'.
char ToWindows1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int i = 0; i < 32; ++i) {
    if (kWindows1252High[i] != 0 && kWindows1252High[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// The builder checked the UTF-8; a damaged sequence still gives '?' rather than a crash.
ModuleText Convert(const std::string& utf8) {
  ModuleText text;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // The lead byte's top bits tell how many bytes follow, -1 for a byte that cannot start a
    // character. 0xC3 0xA9 has one extra byte: 0xC3 & 0x1F is 3, and 3 << 6 joined with 0x29 gives
    // 0xE9.
    const int extra = byte < 0x80 ? 0 : (byte >> 5) == 6 ? 1 : (byte >> 4) == 14 ? 2 : (byte >> 3) == 30 ? 3 : -1;
    char32_t c = extra == 0 ? byte : extra == 1 ? byte & 0x1F : extra == 2 ? byte & 0x0F : byte & 0x07;
    bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < utf8.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    // A bad sequence advances by a single byte, so decoding picks up again at the next good lead
    // byte; one damaged character may therefore give several '?'.
    i += valid ? static_cast<std::size_t>(extra) + 1 : 1;
    if (!valid) c = '?';
    text.ansi += ToWindows1252(c);
    // Beyond 16 bits a surrogate pair is needed. 0x1F600 less 0x10000 is 0xF600, giving 0xD83D and
    // 0xDE00. The 8-bit text gets one '?' for it, so the two texts can differ in length.
    if (c >= 0x10000) {
      text.utf16 += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      text.utf16 += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      text.utf16 += static_cast<char16_t>(c);
    }
  }
  return text;
}

// Reads forward through a string it does not own, which must outlive it. The position moves only
// after the length check, so it stays within the data and the subtractions cannot wrap.
class Reader {
 public:
  explicit Reader(const std::string& data) : data_(data) {}
  std::optional<std::uint32_t> Number() {
    if (data_.size() - position_ < 4) return std::nullopt;
    std::uint32_t value = 0;
    // Goes from the last byte to the first, so the result does not depend on the host's byte
    // order: 01 02 00 00 gives 0x0201, 513.
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(data_[position_ + i]);
    position_ += 4;
    return value;
  }
  std::size_t Remaining() const { return data_.size() - position_; }
  std::optional<std::string> Bytes(std::size_t count) {
    if (data_.size() - position_ < count) return std::nullopt;
    std::string bytes = data_.substr(position_, count);
    position_ += count;
    return bytes;
  }

 private:
  const std::string& data_;
  std::size_t position_ = 0;
};

// Gives a complete module or null; data that ends early is rejected as a whole. When an id appears
// twice, the later entry replaces the earlier one.
std::unique_ptr<Module> Parse(const std::string& data) {
  Reader reader(data);
  const auto magic = reader.Bytes(sizeof resource_module::kMagic);
  if (!magic || std::memcmp(magic->data(), resource_module::kMagic, magic->size()) != 0) return nullptr;
  const auto strings = reader.Number();
  const auto bitmaps = reader.Number();
  if (!strings || !bitmaps) return nullptr;
  auto module = std::make_unique<Module>();
  for (std::uint32_t i = 0; i < *strings; ++i) {
    const auto id = reader.Number();
    const auto length = reader.Number();
    const auto text = length ? reader.Bytes(*length) : std::nullopt;
    if (!id || !text) return nullptr;
    module->texts[*id] = Convert(*text);
  }
  for (std::uint32_t i = 0; i < *bitmaps; ++i) {
    const auto id = reader.Number();
    const auto width = reader.Number();
    const auto height = reader.Number();
    // The size is checked against the bytes left before memory is reserved, so a false width or
    // height cannot ask for more pixels than the file holds. The side limit and the cast keep the
    // product from overflowing.
    if (!id || !width || !height || *width > resource_module::kMaxBitmapSide ||
        *height > resource_module::kMaxBitmapSide ||
        static_cast<std::size_t>(*width) * *height * 4 > reader.Remaining()) {
      return nullptr;
    }
    ModuleBitmap bitmap{*width, *height, {}};
    bitmap.pixels.reserve(static_cast<std::size_t>(*width) * *height);
    for (std::size_t p = 0; p < static_cast<std::size_t>(*width) * *height; ++p) {
      const auto pixel = reader.Number();
      if (!pixel) return nullptr;
      bitmap.pixels.push_back(*pixel);
    }
    module->bitmaps[*id] = std::move(bitmap);
  }
  return module;
}

// Any folder in the request is dropped: "C:\QEN\Splash" looks for "splash.dll" in the installation
// folder. The name given back has the spelling found on disk, as the host's file names may depend
// on case.
std::optional<std::string> FindModuleFile(const std::string& requested) {
  std::string name = requested;
  const std::size_t separator = name.find_last_of("\\/:");
  if (separator != std::string::npos) name.erase(0, separator + 1);
  if (name.empty()) return std::nullopt;
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  // As Windows: a name without extension means a ".dll".
  const std::string wanted = lower(name.find('.') == std::string::npos ? name + ".dll" : name);
  const std::string folder = InstallationFolder();
  // The deleter closes the directory on each way out, including the return from inside the loop.
  std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(folder.c_str()), closedir);
  if (!directory) return std::nullopt;
  while (const dirent* entry = readdir(directory.get())) {
    if (lower(entry->d_name) == wanted) return folder + "/" + entry->d_name;
  }
  return std::nullopt;
}

// A freed module is kept parsed: the splash module (megabytes of pixels) is loaded and freed on every
// redraw of the start picture, and parsing it again each time made the init screen slow to take keys.
struct ModuleTable {
  // Guards both maps and the load counts of the modules in them.
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<Module>> byPath;
  std::map<std::string, std::unique_ptr<Module>> freed;
};

ModuleTable& Modules() {
  static ModuleTable table;
  return table;
}

// The module a handle names, or null for a handle that is no loaded module (the program's own).
Module* Find(HINSTANCE handle) {
  // The lock ends with the return, so the pointer stays good only because the caller still holds a
  // load of that module.
  ModuleTable& table = Modules();
  std::lock_guard lock(table.mutex);
  for (auto& [path, module] : table.byPath) {
    if (reinterpret_cast<HINSTANCE>(module.get()) == handle) return module.get();
  }
  return nullptr;
}

const ModuleText* FindText(HINSTANCE handle, UINT id) {
  Module* module = Find(handle);
  if (!module) return nullptr;
  const auto found = module->texts.find(id);
  return found == module->texts.end() ? nullptr : &found->second;
}

// A null text gives an empty string and 0. The size test comes first, since a size of 0 would
// leave no room even for the terminator.
template <typename Char>
int CopyText(const std::basic_string<Char>* text, Char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const int length =
      text ? static_cast<int>(std::min<std::size_t>(text->size(), static_cast<std::size_t>(size - 1))) : 0;
  if (length > 0) std::copy_n(text->data(), length, buffer);
  buffer[length] = Char{};
  return length;
}

// A file that cannot be opened gives empty data, which Parse rejects at the magic.
std::unique_ptr<Module> ReadModule(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Parse(data);
}

}  // namespace

HMODULE LoadLibrary(LPCSTR name) {
  const auto path = name ? FindModuleFile(name) : std::nullopt;
  const auto stamp = path ? StampOf(*path) : std::nullopt;
  if (!stamp) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  ModuleTable& table = Modules();
  std::lock_guard lock(table.mutex);
  // Creates an empty slot when the path is new. A module already loaded is reused without
  // comparing stamps, so a changed file is noticed only after the last FreeLibrary.
  auto& slot = table.byPath[*path];
  if (!slot) {
    const auto kept = table.freed.find(*path);
    // Taken back only when the file is still the one parsed. The kept entry is erased in either
    // case, so a path is never in both maps.
    if (kept != table.freed.end() && kept->second->stamp == *stamp) slot = std::move(kept->second);
    if (kept != table.freed.end()) table.freed.erase(kept);
    if (!slot) slot = ReadModule(*path);
    if (!slot) {
      // An empty slot must not stay behind: FreeLibrary would match it with a null handle and then
      // use the missing module.
      table.byPath.erase(*path);
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    slot->path = *path;
    // This stamp was taken before the file was read. If the file changes in between, the next load
    // after a free sees another stamp and parses again.
    slot->stamp = *stamp;
  }
  ++slot->loads;
  return reinterpret_cast<HMODULE>(slot.get());
}

BOOL FreeLibrary(HMODULE handle) {
  ModuleTable& table = Modules();
  std::lock_guard lock(table.mutex);
  for (auto it = table.byPath.begin(); it != table.byPath.end(); ++it) {
    if (reinterpret_cast<HMODULE>(it->second.get()) != handle) continue;
    // Two loads need two frees. The module moves to the freed map before its slot is erased, as
    // erasing the slot with the module in it would destroy it.
    if (--it->second->loads == 0) {
      table.freed[it->first] = std::move(it->second);
      table.byPath.erase(it);
    }
    return TRUE;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size) {
  const ModuleText* text = FindText(module, id);
  return CopyText(text ? &text->ansi : nullptr, buffer, size);
}

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size) {
  const ModuleText* text = FindText(module, id);
  // Size 0 copies nothing: the buffer's address is used as the place for a pointer, which becomes
  // null when the text is missing.
  if (size == 0 && buffer) {
    *reinterpret_cast<LPCWSTR*>(buffer) = text ? text->utf16.c_str() : nullptr;
    return text ? static_cast<int>(text->utf16.size()) : 0;
  }
  return CopyText(text ? &text->utf16 : nullptr, buffer, size);
}

// The map is not changed after parsing, so the address of its entry stays the same for as long as
// the module exists.
const ModuleBitmap* LoadModuleBitmap(HMODULE handle, UINT id) {
  Module* module = Find(handle);
  if (!module) return nullptr;
  const auto found = module->bitmaps.find(id);
  return found == module->bitmaps.end() ? nullptr : &found->second;
}
