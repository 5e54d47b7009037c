#pragma once
// A file written whole or not at all: a reader never finds an old version beside a new one, nor a
// piece of the new one.

#include <cstddef>
#include <string>

// Removes the file at the Windows path, then writes the bytes as its whole content and flushes them.
// False with the last error set when any step fails; what was written of it is removed again.
bool ReplaceWholeFile(const std::string& windowsPath, const char* bytes, std::size_t length);
