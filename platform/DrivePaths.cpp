#include "platform/DrivePaths.h"

#include "platform/Installation.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

bool EqualNoCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return i == a.size() && !b[i];
}

// The entry of a folder that matches a name without regard to case; the name itself when none does.
std::string MatchEntry(const std::string& folder, const std::string& name) {
  const std::string exact = folder.empty() ? name : folder + "/" + name;
  if (Exists(exact)) return name;
  std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(folder.empty() ? "." : folder.c_str()), closedir);
  if (!directory) return name;
  while (const dirent* entry = readdir(directory.get())) {
    if (EqualNoCase(name, entry->d_name)) return entry->d_name;
  }
  return name;
}

std::string CurrentHostFolder() {
  std::error_code error;
  const auto current = fs::current_path(error);
  return error ? std::string() : current.string();
}

std::string Normalised(const std::string& path) {
  std::error_code error;
  const auto canonical = fs::weakly_canonical(path, error);
  return error ? fs::path(path).lexically_normal().string() : canonical.string();
}

// Relative settings are taken from the installation folder, which does not move when the programs
// change their current folder.
fs::path InstallationBase() { return fs::absolute(InstallationFolder()).lexically_normal(); }

std::string DriveVariable(char upper) { return std::string("QEN_DRIVE_") + upper; }

// The folder holding the drive folders that no variable places elsewhere.
std::string MachineRoot(const fs::path& installation) {
  if (const char* given = std::getenv("QEN_ROOT"); given && *given) {
    return (installation / given).lexically_normal().string();
  }
  return (installation.parent_path() / "machine").string();
}

// Every drive's folder as a canonical host path, empty for a drive whose folder is missing. One
// listing of the machine root finds the drive folders there: looking each letter up alone and
// canonicalising it cost some ten system calls a letter, at every access to a file.
std::array<std::string, 26> ExistingDriveFolders() {
  std::array<std::string, 26> folders;
  const fs::path installation = InstallationBase();
  const std::string root = MachineRoot(installation);
  std::array<std::string, 26> entries;
  std::array<bool, 26> plainFolder{};
  if (std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(root.c_str()), closedir); directory) {
    while (const dirent* entry = readdir(directory.get())) {
      const unsigned char first = static_cast<unsigned char>(entry->d_name[0]);
      if (!std::isalpha(first) || entry->d_name[1] != '\0') continue;
      const int index = std::toupper(first) - 'A';
      // The upper-case name wins over another spelling, as in MatchEntry.
      if (!entries[index].empty() && first != std::toupper(first)) continue;
      entries[index] = entry->d_name;
      plainFolder[index] = entry->d_type == DT_DIR;
    }
  }
  const std::string canonicalRoot = Normalised(root);
  for (int index = 0; index < 26; ++index) {
    const char letter = static_cast<char>('A' + index);
    if (const char* folder = std::getenv(DriveVariable(letter).c_str()); folder && *folder) {
      const std::string placed = (installation / folder).string();
      if (Exists(placed)) folders[index] = Normalised(placed);
    } else if (!entries[index].empty()) {
      // A real folder in a canonical one is canonical; a link is followed.
      folders[index] = plainFolder[index] ? (fs::path(canonicalRoot) / entries[index]).string()
                                          : Normalised(root + "/" + entries[index]);
    }
  }
  return folders;
}

std::optional<char> CurrentDrive() {
  const auto drivePath = DrivePathOf(CurrentHostFolder());
  if (!drivePath) return std::nullopt;
  return (*drivePath)[0];
}

}  // namespace

std::string DriveFolder(char letter) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  const fs::path installation = InstallationBase();
  if (const char* folder = std::getenv(DriveVariable(upper).c_str()); folder && *folder) {
    return (installation / folder).string();
  }
  const std::string root = MachineRoot(installation);
  return root + "/" + MatchEntry(root, std::string(1, upper));
}

std::string TranslatePath(const std::string& windowsPath) {
  std::string path = windowsPath;
  std::replace(path.begin(), path.end(), '\\', '/');
  std::string base;
  bool relative = false;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    path.erase(0, 2);
    if (!path.empty() && path[0] == '/') {
      base = DriveFolder(drive);
    } else if (CurrentDrive() == drive) {
      relative = true;
    } else {
      base = DriveFolder(drive);
    }
  } else if (!path.empty() && path[0] == '/') {
    const auto drive = CurrentDrive();
    base = drive ? DriveFolder(*drive) : "/";
  } else {
    relative = true;
  }
  std::vector<std::string> components;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string component = path.substr(start, end - start);
    if (component == "..") {
      // At a drive's root the parent is the root itself.
      if (!components.empty() && components.back() != "..") {
        components.pop_back();
      } else if (relative) {
        components.push_back(component);
      }
    } else if (!component.empty() && component != ".") {
      components.push_back(component);
    }
    start = end + 1;
  }
  std::string result = relative ? "" : base;
  for (const std::string& component : components) {
    const std::string entry = component == ".." ? component : MatchEntry(result, component);
    if (result.empty()) {
      result = entry;
    } else {
      result += (result.back() == '/' ? "" : "/") + entry;
    }
  }
  return result.empty() ? "." : result;
}

std::optional<std::string> DrivePathOf(const std::string& hostPath) {
  const std::string host = Normalised(hostPath);
  const std::array<std::string, 26> folders = ExistingDriveFolders();
  std::optional<std::string> best;
  std::size_t bestLength = 0;
  for (int index = 0; index < 26; ++index) {
    const std::string& folder = folders[index];
    if (folder.empty() || folder.size() <= bestLength) continue;
    const bool inside = host == folder || (host.size() > folder.size() && host.compare(0, folder.size(), folder) == 0 &&
                                           host[folder.size()] == '/');
    if (!inside) continue;
    std::string rest = host.substr(folder.size());
    std::replace(rest.begin(), rest.end(), '/', '\\');
    best = std::string(1, static_cast<char>('A' + index)) + ":" + (rest.empty() ? "\\" : rest);
    bestLength = folder.size();
  }
  return best;
}
