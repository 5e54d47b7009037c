#pragma once
// Readable module sources and the module files built from them (platform/ResourceModuleFormat.h).
// A source file holds lines of
//   # comment
//   1234 "text with C escapes \n \t \" \\ and UTF-8"
//   117 BITMAP "picture.bmp"        (a BMP file beside the source file)

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct DecodedBitmap {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first
};

class ModuleSource {
 public:
  // Adds one source file's entries; throws SourceError naming file and line for a malformed line, a
  // bad picture or an id that an earlier entry of the module already has.
  void AddFile(const std::string& path);
  void AddText(const std::string& text, const std::string& origin, const std::string& folder);
  // The module file's bytes.
  std::string Build() const;

 private:
  struct Placed {
    std::string origin;  // "file:line", for duplicate reports
  };
  std::map<std::uint32_t, std::pair<std::string, Placed>> texts_;
  std::map<std::uint32_t, std::pair<DecodedBitmap, Placed>> bitmaps_;
};

// An uncompressed BMP (1, 4, 8, 24 or 32 bits per pixel); throws SourceError when it is not one.
DecodedBitmap DecodeBmp(const std::string& bytes);
