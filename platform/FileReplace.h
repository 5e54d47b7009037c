#pragma once
// A file written whole or not at all, by host path. The new content goes into a file without a name
// in the target's folder, reaches the disk, and takes the target's place in one rename, so a reader,
// a crash or a kill at any moment finds the old file or the new one and no copy beside it. Only for
// the moment between naming the copy and the rename (or always, on a file system without unnamed
// files) does the copy have a name: "<target>.~qen" and six characters. RemoveStaleCopies takes away
// what a kill left of those at the next start.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

// Writes the content into the descriptor; false with errno set stops the write.
using FileFiller = std::function<bool(int descriptor)>;

// Fills a new file and puts it in place of the target with the given permission bits. keepExisting:
// the target must not exist yet, and one that appears meanwhile is kept (EEXIST). Answers 0, or the
// errno of the step that failed; the target is then as it was and no copy is left.
int ReplaceHostFile(const std::string& host, mode_t mode, const FileFiller& fill, bool keepExisting = false);

// What an ordinary new file gets: 0666 less the process's umask.
mode_t NewFileMode();

// Every byte into the descriptor, through short writes and interruptions.
bool WriteAllBytes(int descriptor, const char* bytes, std::size_t length);

// True for the name of a copy a killed write left behind: this layer's "<name>.~qen??????", and the
// earlier "<name>.??????" of the control's settings and program files ("QENConfig.ini.a1B2c3").
bool IsStaleCopyName(const std::string& name);

// Removes the stale copies in the folder and its sub-folders (a bounded walk); answers how many.
int RemoveStaleCopies(const std::string& hostFolder);
