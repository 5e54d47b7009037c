#pragma once
// Settings files ("INI") with Windows' rules: sections and keys without regard to case, the first of
// duplicate sections counts, a missing file or key gives the default, writing creates the file and the
// section, a new key goes to the end of its section, other lines stay as they were. Each write reaches
// the disk before the call returns (a temporary file beside it, renamed over it). A file name without
// any folder lies in the Windows folder "C:\WINDOWS", as on Windows; the system names ".\<file>".

#include "platform/WinTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Copies at most size - 1 characters and ends them with NUL; answers the characters copied. A null
// section lists the section names, a null key the section's keys, each ended by NUL and the list by a
// second NUL (size - 2 when cut short). A value in matching quotes loses them.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size, LPCSTR file);
// The decimal number the value starts with (0 when it starts with none); the default when the key is
// missing.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file);
// One settings file read once, for a reader of many keys: each answer is the one the two calls above
// give on the file as it was when read.
class ProfileSnapshot {
 public:
  explicit ProfileSnapshot(LPCSTR file);
  ~ProfileSnapshot();
  ProfileSnapshot(const ProfileSnapshot&) = delete;
  ProfileSnapshot& operator=(const ProfileSnapshot&) = delete;

  DWORD GetString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) const;
  UINT GetInt(LPCSTR section, LPCSTR key, INT defaultValue) const;

 private:
  struct Lines;
  std::unique_ptr<Lines> lines_;
};

// A null value removes the key, a null key the whole section.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// One write of WritePrivateProfileString: no key removes the section, no value the key.
struct ProfileValue {
  std::string section;
  std::optional<std::string> key;
  std::optional<std::string> value;
};
// Several writes in order, as one replacement of the file: a reader or a kill finds all of them or none.
BOOL WriteProfileValues(const std::vector<ProfileValue>& values, LPCSTR file);
