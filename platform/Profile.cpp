/*
 * Reads and changes sectioned key=value text files by holding a file as a vector of lines and
 * working on line indexes. A read turns the name into a host path, loads the lines and answers
 * through StringIn or IntIn; the free functions load the file on each call, while a
 * ProfileSnapshot answers from one load. A write takes the lock, loads, applies its changes to the
 * lines in memory and replaces the file once. The lock has to come before the load and last past
 * the save, or two writers could start from the same lines and one would lose its change. Readers
 * take no lock and rely on the replacement being a rename.
 */
#include "platform/Profile.h"

#include "platform/DrivePaths.h"
#include "platform/FileReplace.h"
#include "platform/LastError.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

// Null counts as an empty name. A name without separator or colon gets the Windows folder, so
// "QEN.INI" becomes "C:\WINDOWS\QEN.INI", while ".\QEN.INI" goes to TranslatePath unchanged.
std::string HostFile(LPCSTR file) {
  const std::string name = file ? file : "";
  const bool bare = name.find_first_of("\\/:") == std::string::npos;
  return TranslatePath(bare ? "C:\\WINDOWS\\" + name : name);
}

// Strips blanks and tabs only. Text of nothing else must leave early, because substr with npos as
// its start would throw.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a has. The casts keep characters above 0x7F from reaching tolower as negative numbers.
bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// One settings file as lines; a section runs from its header to the next header.
class ProfileLines {
 public:
  // No value means the file could not be opened; an empty file gives a profile without lines.
  // Reading is binary, so the carriage return is dropped by hand and files with either line ending
  // give the same lines.
  static std::optional<ProfileLines> Load(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    if (!in) return std::nullopt;
    ProfileLines profile;
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      profile.lines_.push_back(line);
    }
    return profile;
  }

  // Text after the closing bracket is ignored, and a header without one takes the rest of the
  // line. For "[ab]" the bracket is at 3, so the name is the 2 characters from 1.
  static std::optional<std::string> SectionName(const std::string& line) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] != '[') return std::nullopt;
    const auto close = trimmed.find(']');
    return Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  }

  // Key and value of a key line; comments (";") and other lines have none.
  static std::optional<std::pair<std::string, std::string>> KeyValue(const std::string& line) {
    // The first "=" splits the line: "a=b=c" gives key "a" and value "b=c". "a=" is a key line
    // too, with an empty value, which differs from having no key.
    const std::string trimmed = Trim(line);
    const auto equals = trimmed.find('=');
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '[' || equals == std::string::npos) {
      return std::nullopt;
    }
    return std::make_pair(Trim(trimmed.substr(0, equals)), Trim(trimmed.substr(equals + 1)));
  }

  // Index of the first header of the section, or the line count.
  std::size_t FindSection(const std::string& section) const {
    // Callers must compare the answer with the line count before using it as a header index, since
    // the count itself is the answer for a section that is not there.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const auto name = SectionName(lines_[i]);
      if (name && EqualNoCase(*name, section)) return i;
    }
    return lines_.size();
  }

  std::size_t SectionEnd(std::size_t header) const {
    // Starts behind the header, which would otherwise end its own section at once. The result is
    // one past the section's last line, and the line count for the last section.
    std::size_t i = header + 1;
    while (i < lines_.size() && !SectionName(lines_[i])) ++i;
    return i;
  }

  std::optional<std::size_t> FindKey(std::size_t header, const std::string& key) const {
    // The first of duplicate keys wins, for reading as well as for replacing and removing.
    for (std::size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
      const auto pair = KeyValue(lines_[i]);
      if (pair && EqualNoCase(pair->first, key)) return i;
    }
    return std::nullopt;
  }

  std::vector<std::string> SectionNames() const {
    std::vector<std::string> names;
    for (const auto& line : lines_) {
      if (auto name = SectionName(line)) names.push_back(*name);
    }
    return names;
  }

  std::vector<std::string> KeyNames(std::size_t header) const {
    std::vector<std::string> names;
    for (std::size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
      if (auto pair = KeyValue(lines_[i])) names.push_back(pair->first);
    }
    return names;
  }

  // ApplyWrite changes the lines through this. An index found earlier no longer fits once lines
  // have been inserted or erased before it.
  std::vector<std::string>& lines() { return lines_; }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// The answer leaves out the NUL: "COM12" into 4 bytes stores "COM" and answers 3. Without a buffer
// or with size 0 nothing is written.
DWORD CopyText(const std::string& text, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  const DWORD length = static_cast<DWORD>(std::min<std::size_t>(text.size(), size - 1));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return length;
}

// The names "A" and "BC" in a buffer of 10 are stored as A, NUL, B, C, NUL, NUL and the answer is
// 5, which leaves out the final NUL.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  // Handled apart because size - 2 below would wrap around to a huge unsigned number.
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  DWORD used = 0;
  for (const std::string& name : names) {
    // One byte stays reserved for the list's final NUL. "A" and "BC" just fit in 6 bytes; with 5,
    // "BC" would need 2 + 3 > 4, so only "B" is copied, NULs go to 3 and 4, and the answer is 3.
    if (used + name.size() + 1 > size - 1) {
      // Cut short: as much as fits, then two NULs. A list that filled the buffer exactly leaves no room.
      const DWORD room = used < size - 2 ? size - 2 - used : 0;
      std::memcpy(buffer + used, name.data(), room);
      buffer[size - 2] = '\0';
      buffer[size - 1] = '\0';
      return size - 2;
    }
    std::memcpy(buffer + used, name.c_str(), name.size() + 1);
    used += static_cast<DWORD>(name.size() + 1);
  }
  buffer[used] = '\0';
  return used;
}

// Takes off one pair only, and only when both ends are the same quote. The length test keeps a
// value that is a single quote character as it is.
std::string Unquoted(const std::string& value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Section and key must not be null here, since both become strings; the callers test that first.
// An empty value is still a found value, so the default does not replace it.
std::optional<std::string> ValueIn(const std::optional<ProfileLines>& profile, LPCSTR section, LPCSTR key) {
  if (!profile) return std::nullopt;
  const std::size_t header = profile->FindSection(section);
  if (header == profile->lines().size()) return std::nullopt;
  const auto line = profile->FindKey(header, key);
  if (!line) return std::nullopt;
  return Unquoted(ProfileLines::KeyValue(profile->lines()[*line])->second);
}

// The whole file to a new file in its folder, flushed, then renamed over the old one.
bool Save(const ProfileLines& profile, const std::string& host) {
  std::string content;
  // Each line gets CR LF, so a file that had bare LF endings, or none after its last line, is
  // normalised by the first write.
  for (const auto& line : profile.lines()) content += line + "\r\n";
  struct stat old {};
  // An existing file keeps its permission bits across the replacement; a new file gets the default
  // mode.
  const mode_t mode = stat(host.c_str(), &old) == 0 ? (old.st_mode & 0777) : NewFileMode();
  const int error = ReplaceHostFile(
      host, mode, [&](int descriptor) { return WriteAllBytes(descriptor, content.data(), content.size()); });
  if (error == 0) return true;
  SetLastError(error == ENOENT ? ERROR_PATH_NOT_FOUND : LastErrorFromErrno(error));
  return false;
}

// Serialises the read-change-write of settings files: threads of this process by a mutex, processes by
// a lock on the file's folder (a lock on the file itself would not survive the rename).
class ProfileWriteLock {
 public:
  // The mutex is taken in the initialiser, before the folder is opened, so threads of this process
  // queue there first. If the folder cannot be opened, the mutex is the only lock held.
  explicit ProfileWriteLock(const std::string& host) : lock_(Mutex()) {
    const std::string folder = std::filesystem::path(host).parent_path().string();
    // A path without a folder locks the current one. O_CLOEXEC matters because a started program
    // that inherited the descriptor would keep the lock alive after this process closed it.
    folder_ = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ >= 0) flock(folder_, LOCK_EX);
  }
  ~ProfileWriteLock() {
    // Closing the descriptor gives up the folder lock. The mutex follows when the members are
    // destroyed, so the locks go in the reverse order of taking them.
    if (folder_ >= 0) close(folder_);
  }
  ProfileWriteLock(const ProfileWriteLock&) = delete;
  ProfileWriteLock& operator=(const ProfileWriteLock&) = delete;

 private:
  // One mutex serves all settings files, so writes to different files also wait for each other
  // within the process.
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  std::lock_guard<std::mutex> lock_;
  int folder_;
};

}  // namespace

namespace {

// A null section or key turns the call into a listing, for which the default plays no part: a
// missing file or section gives an empty list.
DWORD StringIn(const std::optional<ProfileLines>& profile, LPCSTR section, LPCSTR key, LPCSTR defaultValue,
               LPSTR buffer, DWORD size) {
  if (!section || !key) {
    std::vector<std::string> names;
    if (profile && !section) {
      names = profile->SectionNames();
    } else if (profile) {
      const std::size_t header = profile->FindSection(section);
      if (header < profile->lines().size()) names = profile->KeyNames(header);
    }
    return CopyList(names, buffer, size);
  }
  const auto value = ValueIn(profile, section, key);
  if (value) return CopyText(*value, buffer, size);
  // The default loses its trailing blanks, as on Windows.
  std::string fallback = defaultValue ? defaultValue : "";
  // For a text of blanks only, find_last_not_of answers npos, and npos + 1 is 0, so everything is
  // erased. Tabs stay.
  fallback.erase(fallback.find_last_not_of(' ') + 1);
  return CopyText(fallback, buffer, size);
}

// A key that is there but has no digits gives 0, not the default. "-5x" gives 0 - 5 in unsigned
// arithmetic, 4294967291, which a caller casting to INT sees as -5.
UINT IntIn(const std::optional<ProfileLines>& profile, LPCSTR section, LPCSTR key, INT defaultValue) {
  const auto value = ValueIn(profile, section, key);
  if (!value) return static_cast<UINT>(defaultValue);
  const char* text = value->c_str();
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  // Digits beyond 32 bits wrap, as the unsigned result does on Windows.
  UINT number = 0;
  // Stops at the first character that is no digit, or after 64 digits. "4294967297" wraps to 1.
  for (int digits = 0; std::isdigit(static_cast<unsigned char>(*text)) && digits < 64; ++digits, ++text) {
    number = number * 10u + static_cast<UINT>(*text - '0');
  }
  return negative ? 0u - number : number;
}

}  // namespace

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size, LPCSTR file) {
  return StringIn(ProfileLines::Load(HostFile(file)), section, key, defaultValue, buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file) {
  // Tested before the file is read, because ValueIn cannot take null names.
  if (!section || !key) return static_cast<UINT>(defaultValue);
  return IntIn(ProfileLines::Load(HostFile(file)), section, key, defaultValue);
}

// Defined here so that the header needs only the name and ProfileLines stays private to this code.
struct ProfileSnapshot::Lines {
  std::optional<ProfileLines> profile;
};

ProfileSnapshot::ProfileSnapshot(LPCSTR file) : lines_(new Lines{ProfileLines::Load(HostFile(file))}) {}

// Has to stand where Lines is complete, since unique_ptr deletes it here.
ProfileSnapshot::~ProfileSnapshot() = default;

DWORD ProfileSnapshot::GetString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) const {
  return StringIn(lines_->profile, section, key, defaultValue, buffer, size);
}

UINT ProfileSnapshot::GetInt(LPCSTR section, LPCSTR key, INT defaultValue) const {
  if (!section || !key) return static_cast<UINT>(defaultValue);
  return IntIn(lines_->profile, section, key, defaultValue);
}

namespace {

// One write of WritePrivateProfileString's rules on the lines in memory; false when nothing changed.
bool ApplyWrite(ProfileLines& profile, LPCSTR section, LPCSTR key, LPCSTR value) {
  // The cases are tested in this order because a null key removes the section whatever the value
  // is. Replacing a value by the same text still counts as a change.
  auto& lines = profile.lines();
  const std::size_t header = profile.FindSection(section);
  const bool sectionFound = header < lines.size();
  if (!key) {
    if (!sectionFound) return false;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header),
                lines.begin() + static_cast<std::ptrdiff_t>(profile.SectionEnd(header)));
  } else if (!value) {
    const auto line = sectionFound ? profile.FindKey(header, key) : std::nullopt;
    if (!line) return false;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*line));
  } else if (!sectionFound) {
    lines.push_back(std::string("[") + section + "]");
    lines.push_back(std::string(key) + "=" + value);
  } else if (const auto line = profile.FindKey(header, key)) {
    // The key keeps the spelling it has in the file: writing "PORT" over "Port=1" gives "Port=2".
    lines[*line] = ProfileLines::KeyValue(lines[*line])->first + "=" + value;
  } else {
    // After the section's last line that is not blank, so the blank line before the next section stays.
    std::size_t end = profile.SectionEnd(header);
    while (end > header + 1 && Trim(lines[end - 1]).empty()) --end;
    // With a header at 0, a key at 1, a blank line at 2 and the next header at 3, end goes from 3
    // back to 2 and the new key lands before the blank line.
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(end), std::string(key) + "=" + value);
  }
  return true;
}

}  // namespace

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (!section || !file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return WriteProfileValues({{section, key ? std::optional<std::string>(key) : std::nullopt,
                              value ? std::optional<std::string>(value) : std::nullopt}},
                            file);
}

BOOL WriteProfileValues(const std::vector<ProfileValue>& values, LPCSTR file) {
  if (!file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string host = HostFile(file);
  const ProfileWriteLock lock(host);
  // A file that cannot be loaded starts as no lines, which is how a first write creates it.
  ProfileLines profile = ProfileLines::Load(host).value_or(ProfileLines{});
  bool changed = false;
  for (const ProfileValue& v : values) {
    // The |= form still calls ApplyWrite after an earlier change; a short-circuiting "or" would
    // skip the later writes.
    changed |= ApplyWrite(profile, v.section.c_str(), v.key ? v.key->c_str() : nullptr,
                          v.value ? v.value->c_str() : nullptr);
  }
  // Removing what is not there succeeds without touching the disk.
  if (!changed) return TRUE;
  return Save(profile, host) ? TRUE : FALSE;
}
