/*
 * Checks that a thread's id stays the same within the thread, differs from another thread's, and
 * equals the process id on the main thread.
 */
#include "platform/WinTypes.h"

#include <gtest/gtest.h>

#include <thread>

TEST(ThreadIds, DifferPerThreadAndStayPerThread) {
  const DWORD mine = GetCurrentThreadId();
  EXPECT_EQ(mine, GetCurrentThreadId());
  DWORD other = 0;
  std::thread([&] { other = GetCurrentThreadId(); }).join();
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, mine);
}

TEST(ThreadIds, MainThreadIdIsTheProcessId) {
  EXPECT_EQ(GetCurrentThreadId(), GetCurrentProcessId());
}
