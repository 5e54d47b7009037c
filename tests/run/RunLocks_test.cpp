/*
 * Takes one lock twice on a thread while a second thread waits for it.
 */
#include "run/RunLocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(RunLocks, AThreadMayTakeItsLockAgainAndOthersWaitUntilItIsFree) {
  CLock lock;
  std::atomic<bool> otherHadIt{false};
  lock.Lock();
  lock.Lock();
  EXPECT_EQ(lock.GetDepth(), 2);
  std::thread other([&] {
    CLockHold hold(lock);
    otherHadIt = true;
  });
  // Depth falls from 2 to 1, so the other thread must still wait.
  lock.Unlock();
  EXPECT_FALSE(otherHadIt);
  lock.Unlock();
  other.join();
  EXPECT_TRUE(otherHadIt);
  EXPECT_EQ(lock.GetDepth(), 0);
}
