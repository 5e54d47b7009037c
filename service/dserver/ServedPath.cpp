/*
 * Turns a request path into a file under the root in two stages: the text is checked segment by
 * segment, then the file system resolves links and the result is compared with the resolved root.
 */
#include "service/dserver/ServedPath.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Compares whole path elements, so the folder /srv/nc does not contain /srv/nc2/a.
bool IsInside(const fs::path& folder, const fs::path& file) {
  auto f = folder.begin();
  auto p = file.begin();
  for (; f != folder.end(); ++f, ++p) {
    // A trailing empty element of a folder written with its separator matches anything.
    if (f->empty()) continue;
    if (p == file.end() || *f != *p) return false;
  }
  return true;
}

}  // namespace

ServedPath ResolveServedPath(const std::string& root, const std::string& path) {
  ServedPath result;
  if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) {
    result.kind = ServedPath::eRefused;
    return result;
  }
  fs::path relative;
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t slash = std::min(path.find('/', at), path.size());
    const std::string segment = path.substr(at, slash - at);
    if (segment == "..") {
      result.kind = ServedPath::eRefused;
      return result;
    }
    // Empty and "." segments are dropped, so "//a/./b" becomes "a/b" and joining it cannot replace
    // the root.
    if (!segment.empty() && segment != ".") relative /= segment;
    at = slash + 1;
  }
  std::error_code error;
  // The root is resolved too, or a root reached through a link would never match its own files.
  const fs::path folder = fs::canonical(root, error);
  if (error || relative.empty()) return result;
  const fs::path file = fs::canonical(folder / relative, error);
  if (error) return result;
  if (!IsInside(folder, file)) {
    result.kind = ServedPath::eRefused;
    return result;
  }
  if (!fs::is_regular_file(file, error)) return result;
  result.kind = ServedPath::eFile;
  result.file = file.string();
  return result;
}
