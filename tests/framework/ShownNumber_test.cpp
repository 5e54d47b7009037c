/*
 * Checks that a number shown as zero carries no minus sign, whether the text is made from a value
 * or was already written. Values that keep a nonzero digit keep their sign.
 */
#include "framework/ShownNumber.h"

#include <gtest/gtest.h>

#include <string>

TEST(ShownNumber, AZeroIsShownWithoutASignAndEveryOtherValueAsPrintfWritesIt) {
  // With four decimals -0.00004 rounds to zero and loses its sign, while -0.00005001 rounds to
  // -0.0001 and keeps it.
  const struct {
    double value;
    int decimals;
    const char* shown;
  } cases[] = {
      {-7.35e-16, 4, "0.0000"}, {-0.0, 4, "0.0000"},   {-0.00004, 4, "0.0000"}, {-0.00005001, 4, "-0.0001"},
      {-0.4, 0, "0"},           {-0.6, 0, "-1"},       {-0.0, 6, "0.000000"},  {-2.85, 4, "-2.8500"},
      {24, 4, "24.0000"},       {-1e300, 1, nullptr},  {0.0, 3, "0.000"},      {-12.5, 1, "-12.5"},
  };
  for (const auto& c : cases) {
    const std::string shown = ShownNumber(c.value, c.decimals);
    if (c.shown) {
      EXPECT_EQ(shown, c.shown) << c.value;
    } else {
      EXPECT_EQ(shown.substr(0, 2), "-1") << "a large value keeps every digit and its sign";
      // A minus, 301 digits, the point and one decimal make 304.
      EXPECT_EQ(shown.size(), 304u);
    }
  }
}

TEST(ShownNumber, AZeroWrittenInAFormatOfItsOwnLosesItsMinusAndKeepsItsPlace) {
  // Behind leading blanks the minus becomes a blank, so right-aligned text keeps its width; at the
  // front it is dropped and the text shrinks by one.
  const struct {
    const char* written;
    const char* shown;
  } cases[] = {
      {"-0.000", "0.000"},     {"   -0.000", "    0.000"}, {"-0.000   ", "0.000   "}, {"-0", "0"},
      {"-0.001", "-0.001"},    {"  -1.000", "  -1.000"},   {"-10.00", "-10.00"},     {"-0.000000", "0.000000"},
      {"0.000", "0.000"},      {"", ""},                   {"-", "-"},               {"-0.00 mm", "-0.00 mm"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithoutZeroSign(c.written), c.shown) << '"' << c.written << '"';
}
