/*
 * Checks the version text assembled from a build date, a time and a counter, and the stopwatch
 * that freezes its reading when stopped.
 */
#include "framework/VersionText.h"

#include "framework/TStopwatch.h"

#include <gtest/gtest.h>

#include <string>

TEST(VersionText, StampsMonthDayYearAndHour) {
  struct Case {
    const char* date;
    const char* time;
    int counter;
    const char* expected;
  };
  // The parts are month number, day, two-digit year and hour. "Feb  9 2006" gives 02, then the day
  // with its blank as " 9", then 06, which together read "02 906".
  const Case cases[] = {
      {"Feb  9 2006", "15:22:07", 4091, "4.2 (02 906.15 - 4091 )"},
      {"Dec 24 2026", "07:01:59", 12, "4.2 (122426.07 - 12 )"},
      {"Jan 31 1999", "23:00:00", 0, "4.2 (013199.23 - 0 )"},
  };
  for (const Case& c : cases) EXPECT_STREQ(FormatVersionText(c.date, c.time, c.counter), c.expected) << c.date;
  const std::string built = BuildVersionText();
  // The length is fixed: 5 characters up to the bracket, 9 for date and hour, and 9 for the
  // counter part, which makes 23.
  EXPECT_EQ(built.size(), 23u) << built;
  EXPECT_EQ(built.substr(0, 5), "4.2 (") << built;
  EXPECT_EQ(built.substr(14), " - 4091 )") << "the counter between the markers: " << built;
}

TEST(TStopwatch, KeepsItsValueOnceStopped) {
  TStopwatch watch;
  EXPECT_EQ(watch.GetSeconds(), 0.0);
  EXPECT_EQ(watch.Start(), 0);
  EXPECT_TRUE(watch.IsRunning());
  watch.Stop();
  EXPECT_FALSE(watch.IsRunning());
  const double first = watch.GetSeconds();
  EXPECT_GE(first, 0.0);
  EXPECT_EQ(watch.GetSeconds(), first);
  EXPECT_STREQ(watch.FormatSeconds(0), "0");
}
