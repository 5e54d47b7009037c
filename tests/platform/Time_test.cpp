/*
 * Checks that the performance and tick counters do not run backwards, and that the calendar clocks
 * agree with the C library. The calendar readings are taken between two calls of time(), so the
 * test needs no fixed date.
 */
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(Clocks, CountersOnlyGoForward) {
  LARGE_INTEGER frequency{}, first{}, second{};
  EXPECT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(frequency.QuadPart, 1000000000);
  EXPECT_TRUE(QueryPerformanceCounter(&first));
  const DWORD tick = GetTickCount();
  Sleep(0);
  EXPECT_TRUE(QueryPerformanceCounter(&second));
  EXPECT_GE(second.QuadPart, first.QuadPart);
  // The unsigned difference stays right when the tick count wraps. A step back by 1 would give
  // 4294967295 and fail the limit.
  EXPECT_LT(GetTickCount() - tick, 60000u) << "tick count went back";
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
}

TEST(Clocks, LocalTimeIsTheWallClockBrokenDown) {
  const time_t before = std::time(nullptr);
  SYSTEMTIME local{}, utc{};
  GetLocalTime(&local);
  GetSystemTime(&utc);
  const time_t after = std::time(nullptr);
  auto matches = [](const SYSTEMTIME& time, const tm& parts) {
    // tm counts years from 1900 and months from 0, SYSTEMTIME the full year and months from 1.
    return time.wYear == parts.tm_year + 1900 && time.wMonth == parts.tm_mon + 1 && time.wDay == parts.tm_mday &&
           time.wDayOfWeek == parts.tm_wday && time.wHour == parts.tm_hour && time.wMinute == parts.tm_min &&
           time.wSecond == parts.tm_sec;
  };
  tm localBefore{}, localAfter{}, utcBefore{}, utcAfter{};
  localtime_r(&before, &localBefore);
  localtime_r(&after, &localAfter);
  gmtime_r(&before, &utcBefore);
  gmtime_r(&after, &utcAfter);
  // The second may change between the readings, so matching either end is enough.
  EXPECT_TRUE(matches(local, localBefore) || matches(local, localAfter));
  EXPECT_TRUE(matches(utc, utcBefore) || matches(utc, utcAfter));
  EXPECT_LT(local.wMilliseconds, 1000);
}

}  // namespace
