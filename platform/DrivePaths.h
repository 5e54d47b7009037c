#pragma once
// Drive-letter paths on this computer. Each drive is a folder: QEN_DRIVE_<letter> when set, else
// <QEN_ROOT>/<letter> with QEN_ROOT defaulting to the folder "machine" beside the installation
// folder; relative settings are taken from the installation folder. "\" and "/" both separate, and a
// path component whose exact name is missing is looked up without regard to case. The process's
// current folder is the host's, shown as a drive path.

#include <optional>
#include <string>

// The folder that stands for a drive letter (it need not exist).
std::string DriveFolder(char letter);

// The host path of a Windows path: "C:\QEN\X", "A:/SLAVE.BIN", "A:TOOLTABLE.qen" (relative to the
// current folder when it is on that drive, else to the drive's root), ".\QENConfig.ini", "\QEN" (root
// of the current drive). Outside every drive, a path beginning with a separator is a host path.
std::string TranslatePath(const std::string& windowsPath);

// The drive path of a host path that lies on a drive ("C:\QEN"); nothing otherwise.
std::optional<std::string> DrivePathOf(const std::string& hostPath);
