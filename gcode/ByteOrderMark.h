#pragma once
// A UTF-8 byte-order mark, which some editors write before a file's first character and none shows.

#include <cstddef>
#include <string_view>

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The length of the mark at the text's start: 3, or 0 where the text does not start with one.
std::size_t ByteOrderMarkLength(std::string_view text);
