#pragma once
// The version every program of ours carries in its own file, where another program reads it without
// starting it: the build's date and time and the build counter, in a section of their own.

#include <optional>
#include <string>

struct VersionStamp {
  std::string date;  // as the compiler gives it: "Feb  9 2006"
  std::string time;  // "15:22:07"
  int counter = 0;
};

// The name of the section that holds the stamp.
inline constexpr const char* kVersionSection = ".qen_version";

// This program's own stamp.
VersionStamp OwnVersionStamp();

// The stamp in a program file; nothing when the file cannot be read, is no program of ours or carries
// no stamp.
std::optional<VersionStamp> ReadVersionStamp(const std::string& programPath);

// The stamp found in a section's bytes (the layout that OwnVersionStamp's program writes).
std::optional<VersionStamp> ParseVersionStamp(const std::string& sectionBytes);
