#pragma once
// A file's whole new content written piece by piece, so that a long file is never held whole in
// memory, with the same safety as ReplaceFileContents (Files.h).

#include <cstddef>
#include <functional>

#include "platform/WinTypes.h"

// Puts the next piece of the new content into the file; false when it could not be written.
using ContentPiece = std::function<bool(const char* bytes, std::size_t length)>;

// The writer hands every piece to put; false from it stops the write and keeps the old file.
// Refuses and reports as ReplaceFileContents does.
BOOL ReplaceFileContentsInPieces(LPCSTR path, const std::function<bool(const ContentPiece& put)>& writer);
