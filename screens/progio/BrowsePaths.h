#pragma once
// Path texts of the program I/O screens and the browse folder they share (the setting
// ProgIoCurrentDir). Paths are Windows paths with drive letters and backslashes.

#include <string>

class TString;

// Splits "NAME.EXT" into "NAME" and ".EXT"; false (base = path, no extension) when no dot follows the
// last '\' or ':' or the only dot is the first character.
bool SplitExtension(const char* path, std::string& base, std::string& extension);

// Drive ("C:" or "\\server"), the folders between it and the last backslash, and the file after it.
void SplitPath(const char* path, std::string& drive, std::string& directory, std::string& file);

// The browse folder without its trailing backslash; its length.
int GetBrowseDirNoSlash(TString& out);
std::string GetBrowseDirNoSlash();

// The browse folder, a name taken relative to it, with "." and ".." folded away (never above the
// drive's root); empty when the result would not fit a path.
std::string ResolveBrowsePath(const char* path);

// Makes the resolved path the browse folder when it names an existing folder.
bool SetBrowseDir(const char* path);

// True for "C:..." and "\\server..." paths.
bool HasDrivePart(const char* path);

// File and folder names compare without regard to case, in the C locale.
bool EqualsNoCase(const std::string& a, const std::string& b);

// The system's own folders, which program I/O never enters or touches.
bool IsSystemFolderName(const std::string& name);
