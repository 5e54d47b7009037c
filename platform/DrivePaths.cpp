#include "platform/DrivePaths.h"

#include "platform/Installation.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

std::optional<char> CurrentDrive() {
  const auto drivePath = DrivePathOf(CurrentHostFolder());
  if (!drivePath) return std::nullopt;
  return (*drivePath)[0];
}

std::string Normalised(const std::string& path) {
  std::error_code error;
  const auto canonical = fs::weakly_canonical(path, error);
  return error ? fs::path(path).lexically_normal().string() : canonical.string();
}

}  // namespace

std::string DriveFolder(char letter) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  const std::string variable = std::string("QEN_DRIVE_") + upper;
  // Relative settings are taken from the installation folder, which does not move when the programs
  // change their current folder.
  const fs::path installation = fs::absolute(InstallationFolder()).lexically_normal();
  if (const char* folder = std::getenv(variable.c_str()); folder && *folder) return (installation / folder).string();
  std::string root;
  if (const char* given = std::getenv("QEN_ROOT"); given && *given) {
    root = (installation / given).lexically_normal().string();
  } else {
    root = (installation.parent_path() / "machine").string();
  }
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
  std::optional<std::string> best;
  std::size_t bestLength = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string folder = Normalised(DriveFolder(letter));
    const bool inside = host == folder || (host.size() > folder.size() && host.compare(0, folder.size(), folder) == 0 &&
                                           host[folder.size()] == '/');
    if (!inside || folder.size() <= bestLength || !Exists(folder)) continue;
    std::string rest = host.substr(folder.size());
    std::replace(rest.begin(), rest.end(), '/', '\\');
    best = std::string(1, letter) + ":" + (rest.empty() ? "\\" : rest);
    bestLength = folder.size();
  }
  return best;
}
