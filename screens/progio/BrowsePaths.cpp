/*
 * Splits path texts into their parts, folds relative paths against the browse folder, and reads
 * and changes that folder in the settings. SetBrowseDir passes its text through ResolveBrowsePath,
 * which joins it to the current folder from GetBrowseDirNoSlash, and stores the result once the
 * disk confirms a folder. The setting is the one state shared here. While the globals are set up,
 * the code also hands the program documents a function that reads it.
 */
#include "screens/progio/BrowsePaths.h"

#include <vector>

#include "events/ProgramDoc.h"
#include "framework/TString.h"
#include "platform/Files.h"
#include "settings/CConfig.h"

namespace {

// Where the drive part of a path ends: after "C:" or after "\\server"; 0 without one.
std::size_t DrivePartLength(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return 2;
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
    // Searching from index 2 skips the leading pair: "\\server\share" gives 8, the length of
    // "\\server".
    const std::size_t next = path.find('\\', 2);
    return next == std::string::npos ? path.size() : next;
  }
  return 0;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The program documents build their paths from the browse folder.
const bool browseFolderInstalled = [] {
  GetProgramDocServices().browseFolder = [] { return GetBrowseDirNoSlash(); };
  return true;
}();

}  // namespace

bool SplitExtension(const char* path, std::string& base, std::string& extension) {
  base = path ? path : "";
  extension.clear();
  // Index 0 is not examined, so ".NC" has no extension; "A.B.NC" splits at its last dot into "A.B"
  // and ".NC".
  for (std::size_t i = base.size(); i > 1; --i) {
    const char c = base[i - 1];
    if (c == '\\' || c == ':') return false;
    if (c == '.') {
      extension = base.substr(i - 1);
      base.resize(i - 1);
      return true;
    }
  }
  return false;
}

void SplitPath(const char* path, std::string& drive, std::string& directory, std::string& file) {
  const std::string text = path ? path : "";
  drive.clear();
  directory.clear();
  file.clear();
  const std::size_t driveLength = DrivePartLength(text);
  drive = text.substr(0, driveLength);
  std::size_t directoryStart = driveLength;
  if (directoryStart < text.size() && text[directoryStart] == '\\') ++directoryStart;
  const std::size_t last = text.rfind('\\');
  if (last == std::string::npos || last < 2 || last < driveLength) {
    if (driveLength == 0) file = text;
    return;
  }
  // "C:\A\B.NC" gives directory "A". In "C:\B.NC" the last backslash is at 2, before
  // directoryStart 3, so the directory stays empty.
  if (last > directoryStart) directory = text.substr(directoryStart, last - directoryStart);
  file = text.substr(last + 1);
}

int GetBrowseDirNoSlash(TString& out) {
  out.Free();
  out.Assign(GetBrowseDirNoSlash().c_str());
  return out.GetLength();
}

std::string GetBrowseDirNoSlash() {
  std::string folder = GetConfig().ProgIoCurrentDir.GetText();
  while (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
  return folder;
}

bool HasDrivePart(const char* path) { return path && DrivePartLength(path) != 0; }

bool EqualsNoCase(const std::string& a, const std::string& b) {
  const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::string ResolveBrowsePath(const char* path) {
  std::string text = path ? path : "";
  if (!HasDrivePart(text.c_str())) {
    const std::string folder = GetBrowseDirNoSlash();
    // With the folder "C:\A\B", "..\X.NC" becomes "C:\A\B\..\X.NC" here and is folded to
    // "C:\A\X.NC" below.
    if (!folder.empty()) text = folder + "\\" + text;
  }
  const std::size_t driveLength = DrivePartLength(text);
  std::vector<std::string> parts;
  std::size_t start = driveLength;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    const std::string part = text.substr(start, end - start);
    if (part == "..") {
      // At a drive's root the parent is the root itself.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string result = text.substr(0, driveLength);
  // A bare "C:" would mean the drive's current directory, so a root keeps its backslash.
  if (driveLength != 0 && parts.empty()) result += "\\";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (driveLength != 0 || i != 0) result += "\\";
    result += parts[i];
  }
  // MAX_PATH counts the terminating null, so a text of exactly that length is already too long.
  if (result.size() >= MAX_PATH) return {};
  return result;
}

bool SetBrowseDir(const char* path) {
  const std::string resolved = ResolveBrowsePath(path);
  if (resolved.empty()) return false;
  const DWORD attributes = GetFileAttributes(resolved.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
  // Stored after both checks, so a refused path leaves the browse folder as it was.
  GetConfig().ProgIoCurrentDir.Assign(resolved.c_str());
  return true;
}

// Compares one bare name, such as a list item's text; a whole path does not match.
bool IsSystemFolderName(const std::string& name) { return EqualsNoCase(name, "Windows") || EqualsNoCase(name, "Win98"); }
