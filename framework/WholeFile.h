#pragma once
// A file written whole or not at all: a reader never finds an old version beside a new one, nor a
// piece of the new one.

#include <cstddef>
#include <string>

// Writes the bytes as the whole content of the file at the Windows path: into a new file beside it,
// flushed, then renamed over it. False with the last error set when any step fails; the old file is
// then as it was.
bool ReplaceWholeFile(const std::string& windowsPath, const char* bytes, std::size_t length);
