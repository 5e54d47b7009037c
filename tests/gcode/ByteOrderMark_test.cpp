/*
 * Runs texts through ByteOrderMarkLength, which answers 3 for a leading EF BB BF and 0 for a
 * partial or later one.
 */
#include <gtest/gtest.h>

#include "gcode/ByteOrderMark.h"

TEST(ByteOrderMark, OnlyTheWholeMarkAtTheStartCounts) {
  const struct {
    std::string_view text;
    std::size_t length;
  } cases[] = {
      {"\xEF\xBB\xBFG0 X1", 3}, {"\xEF\xBB\xBF", 3}, {"G0 X1", 0},       {"", 0},
      {"\xEF\xBBG0", 0},        {"\xEF", 0},         {"G0\xEF\xBB\xBF", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ByteOrderMarkLength(c.text), c.length) << c.text;
}
