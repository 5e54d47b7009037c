#include "platform/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

namespace {

constexpr char kCopyMark[] = ".~qen";
constexpr std::size_t kSuffixLength = 6;
constexpr char kSuffixLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Bounds of the start-up walk: deeper or larger trees are not the control's own folders.
constexpr int kMostWalkDepth = 8;
constexpr int kMostWalkEntries = 100000;

std::string FolderOf(const std::string& host) {
  const auto slash = host.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host.substr(0, slash);
}

std::string RandomSuffix() {
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kSuffixLetters - 2);
  std::string suffix;
  for (std::size_t i = 0; i < kSuffixLength; ++i) suffix += kSuffixLetters[pick(generator)];
  return suffix;
}

// A file without a name in the folder; -1 with errno where there is none.
int OpenUnnamed(const std::string& folder, mode_t mode) {
#ifdef O_TMPFILE
  return open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#else
  errno = EOPNOTSUPP;
  return -1;
#endif
}

bool NoUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// Gives the unnamed file a name; 0 or errno.
int LinkUnnamed(int descriptor, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// A fresh copy name beside the target for the unnamed file; 0 or errno.
int NameUnnamed(int descriptor, const std::string& host, std::string& named) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    named = host + kCopyMark + RandomSuffix();
    const int error = LinkUnnamed(descriptor, named);
    if (error != EEXIST) {
      if (error != 0) named.clear();
      return error;
    }
  }
  named.clear();
  return EEXIST;
}

// The rename itself reaches the disk with the folder.
void SyncFolder(const std::string& folder) {
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

int ErrnoOr(int fallback) { return errno != 0 ? errno : fallback; }

bool EndsWithNoCase(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i]) return false;
  }
  return true;
}

bool IsSuffixLetters(const std::string& suffix) {
  if (suffix.size() != kSuffixLength) return false;
  for (const char c : suffix) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// A random suffix mixes at least two of lower case, upper case and digits; a word such as "backup"
// does not, and a file of that name is the operator's.
bool LooksRandom(const std::string& suffix) {
  bool lower = false, upper = false, digit = false;
  for (const char c : suffix) {
    lower |= std::islower(static_cast<unsigned char>(c)) != 0;
    upper |= std::isupper(static_cast<unsigned char>(c)) != 0;
    digit |= std::isdigit(static_cast<unsigned char>(c)) != 0;
  }
  return lower + upper + digit >= 2;
}

}  // namespace

mode_t NewFileMode() {
  // The umask can only be read by setting it; once, before any thread could race on it.
  static const mode_t mode = [] {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
  }();
  return mode;
}

bool WriteAllBytes(int descriptor, const char* bytes, std::size_t length) {
  for (std::size_t done = 0; done < length;) {
    const ssize_t put = write(descriptor, bytes + done, length - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

int ReplaceHostFile(const std::string& host, mode_t mode, const FileFiller& fill, bool keepExisting) {
  std::string named;  // the copy's name, while it has one
  int descriptor = OpenUnnamed(FolderOf(host), mode);
  if (descriptor < 0) {
    if (!NoUnnamedFiles(errno)) return errno;
    named = host + kCopyMark + "XXXXXX";
    descriptor = mkostemp(named.data(), O_CLOEXEC);
    if (descriptor < 0) return errno;
  }
  errno = 0;
  int error = 0;
  if (fchmod(descriptor, mode) != 0 || !fill(descriptor) || fsync(descriptor) != 0) error = ErrnoOr(EIO);
  bool placed = false;
  if (error == 0 && named.empty()) {
    // A target that must not be replaced gets the unnamed file directly: no copy name at all.
    if (keepExisting) {
      error = LinkUnnamed(descriptor, host);
      placed = error == 0;
    } else {
      error = NameUnnamed(descriptor, host, named);
    }
  }
  if (close(descriptor) != 0 && error == 0) error = ErrnoOr(EIO);
  if (error == 0 && !placed) {
    if (keepExisting) {
      if (link(named.c_str(), host.c_str()) != 0) error = errno;
    } else if (rename(named.c_str(), host.c_str()) == 0) {
      named.clear();
    } else {
      error = errno;
    }
  }
  if (!named.empty()) unlink(named.c_str());
  if (error == 0) SyncFolder(FolderOf(host));
  return error;
}

bool IsStaleCopyName(const std::string& name) {
  const std::size_t mark = sizeof kCopyMark - 1;
  if (name.size() > mark + kSuffixLength) {
    const std::size_t at = name.size() - kSuffixLength - mark;
    if (name.compare(at, mark, kCopyMark) == 0 && IsSuffixLetters(name.substr(at + mark))) return true;
  }
  if (name.size() <= kSuffixLength + 1 || name[name.size() - kSuffixLength - 1] != '.') return false;
  const std::string base = name.substr(0, name.size() - kSuffixLength - 1);
  const std::string suffix = name.substr(name.size() - kSuffixLength);
  return (EndsWithNoCase(base, ".ini") || EndsWithNoCase(base, ".qen")) && IsSuffixLetters(suffix) &&
         LooksRandom(suffix);
}

int RemoveStaleCopies(const std::string& hostFolder) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::recursive_directory_iterator walk(hostFolder, fs::directory_options::skip_permission_denied, error);
  int removed = 0;
  for (int entries = 0; !error && walk != fs::recursive_directory_iterator() && entries < kMostWalkEntries;
       walk.increment(error), ++entries) {
    if (walk.depth() >= kMostWalkDepth) walk.disable_recursion_pending();
    std::error_code ignored;
    if (!walk->is_regular_file(ignored) || walk->is_symlink(ignored)) continue;
    if (!IsStaleCopyName(walk->path().filename().string())) continue;
    if (fs::remove(walk->path(), ignored)) ++removed;
  }
  return removed;
}
