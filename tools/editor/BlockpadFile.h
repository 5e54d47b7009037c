#pragma once
// Reading a file into the editor and writing its text out whole.

#include <string>

struct BlockpadRead {
  enum Outcome { Read, Unreadable, HoldsZeroByte } outcome = Unreadable;
  std::string text;
};

// The file's text: a UTF-16 file (by its byte-order mark, either order) becomes 8-bit text, '?' for
// what that cannot show. A file holding a zero byte is refused, since the text would end there and a
// save would cut the file.
BlockpadRead ReadBlockpadFile(const std::string& path);

// The text as the file's whole new content: the old file stays until the new one is complete.
bool WriteBlockpadFile(const std::string& path, const std::string& text);
