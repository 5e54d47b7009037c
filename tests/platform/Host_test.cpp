/*
 * Checks that a power-off request is refused under three settings that do not allow it, and that
 * memory figures are worked out from meminfo text, first from fixed text and then on the running
 * machine.
 */
#include "platform/Host.h"
#include "platform/LastError.h"

#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(Host, PowerOffIsRefusedUnlessAllowed) {
  for (const char* setting : {"", "0", "yes"}) {
    ScopedEnvironment allow("QEN_ALLOW_POWEROFF", setting);
    SetLastError(0);
    EXPECT_FALSE(ExitWindowsEx(EWX_SHUTDOWN | EWX_FORCE | EWX_POWEROFF, 0)) << setting;
    EXPECT_EQ(GetLastError(), ERROR_PRIVILEGE_NOT_HELD) << setting;
  }
}

TEST(Host, MemoryStatusComesFromMeminfo) {
  const MEMORYSTATUS status = MemoryStatusFromMeminfo(
      "MemTotal:        4000000 kB\nMemFree:          100000 kB\nMemAvailable:    1000000 kB\n"
      "SwapTotal:       2000000 kB\nSwapFree:        1500000 kB\n");
  EXPECT_EQ(status.dwTotalPhys, 4000000ull * 1024u);
  EXPECT_EQ(status.dwAvailPhys, 1000000ull * 1024u);
  // (4000000 - 1000000) / 4000000 gives 75 percent; counting from MemFree would give 97.
  EXPECT_EQ(status.dwMemoryLoad, 75u);
  // Physical memory plus swap: 4000000 + 2000000 kB in total, 1000000 + 1500000 kB available.
  EXPECT_EQ(status.dwTotalPageFile, 6000000ull * 1024u);
  EXPECT_EQ(status.dwAvailPageFile, 2500000ull * 1024u);
  const MEMORYSTATUS old = MemoryStatusFromMeminfo("MemTotal: 100 kB\nMemFree: 40 kB\n");
  EXPECT_EQ(old.dwAvailPhys, 40ull * 1024u) << "kernels without MemAvailable give the free memory";
  MEMORYSTATUS live{};
  GlobalMemoryStatus(&live);
  EXPECT_GT(live.dwTotalPhys, 0u);
  EXPECT_LE(live.dwAvailPhys, live.dwTotalPhys);
}

}  // namespace
