#include "geometry/OffsetSide.h"

#include <gtest/gtest.h>

namespace {

// Every number a program or the G-code gives reads as the side the compensator and the offsets take,
// and each side gives the mode, opposite and signs the offsets work with.
TEST(OffsetSide, NumbersReadAsSidesAndSidesAsModes) {
  struct Case {
    int code;  // compensation G-code
    int sign;  // the same side as a request's sign
    OffsetSide side;
    OffsetMode mode;
    OffsetSide opposite;
    int rightSign, leftSign;
  };
  const Case cases[] = {
      {41, -1, OffsetSide::Left, OffsetMode::Left, OffsetSide::Right, -1, 1},
      {42, 1, OffsetSide::Right, OffsetMode::Right, OffsetSide::Left, 1, -1},
      {40, 0, OffsetSide::None, OffsetMode::None, OffsetSide::None, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OffsetSideOfGCode(c.code), c.side) << c.code;
    EXPECT_EQ(OffsetSideOfSign(c.sign), c.side) << c.sign;
    EXPECT_EQ(ModeOf(c.side), c.mode) << c.code;
    EXPECT_EQ(Opposite(c.side), c.opposite) << c.code;
    EXPECT_EQ(RightSign(c.side), c.rightSign) << c.code;
    EXPECT_EQ(LeftSign(c.side), c.leftSign) << c.code;
  }
  // Codes and signs that name no side give none, never a side by chance.
  for (int other : {0, 2, 3, 43, 4}) {
    EXPECT_EQ(OffsetSideOfGCode(other), OffsetSide::None) << other;
    EXPECT_EQ(OffsetSideOfSign(other), OffsetSide::None) << other;
  }
}

}  // namespace
